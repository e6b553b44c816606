#pragma once

// emscripten 3.1.6's libc++ has std::from_chars for integers only; a call with a float or double
// would quietly pick the deleted bool overload and fail to compile. These overloads read numbers
// the way from_chars does (no leading blanks or '+', no hexadecimal without being asked, the
// "C" locale, which is the only one a page has) on top of strtod. Forced into every file of the
// browser build only (platform/web/WebDependencies.cmake).

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result storyplayer_from_chars_floating(const char* first, const char* last, double& value)
{
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+')
        return {first, errc::invalid_argument};
    const std::string text(first, last);
    if (text.find_first_of("xX") != std::string::npos)
        return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE)
        return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value)
{
    return storyplayer_from_chars_floating(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value)
{
    double wide = 0;
    from_chars_result result = storyplayer_from_chars_floating(first, last, wide);
    if (result.ec == errc())
        value = static_cast<float>(wide);
    return result;
}

} // namespace std
