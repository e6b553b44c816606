#include "apps/storyplayer/Options.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>
#include <limits>
#include <string_view>

#include "platform/sdl/Frontend.h"
#include "runtime/text/Excerpt.h"

namespace storyplayer {

namespace {

// Digits only, the whole text: no sign, no blanks, no hexadecimal, nothing after.
template <typename Number>
std::optional<Number> ParseWholeNumber(std::string_view text, std::errc& error)
{
    Number value{};
    error = text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos ? std::errc::invalid_argument : std::errc();
    if (error != std::errc())
        return std::nullopt;
    auto [end, result] = std::from_chars(text.data(), text.data() + text.size(), value);
    error = result;
    if (result != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool ParseWindowSize(const std::string& text, int& width, int& height)
{
    size_t separator = text.find('x');
    if (separator == std::string::npos)
        return false;
    std::errc error{};
    auto parsedWidth = ParseWholeNumber<int>(std::string_view(text).substr(0, separator), error);
    auto parsedHeight = ParseWholeNumber<int>(std::string_view(text).substr(separator + 1), error);
    if (!parsedWidth || !parsedHeight || *parsedWidth < 1 || *parsedHeight < 1)
        return false;
    width = *parsedWidth;
    height = *parsedHeight;
    return true;
}

// The number of frames, or the message that says what is wrong with the text.
std::optional<long> ParseFrameCount(const std::string& text, std::string& problem)
{
    std::errc error{};
    auto frames = ParseWholeNumber<long>(text, error);
    if (error == std::errc::result_out_of_range)
        problem = "--frames " + rt::Excerpt(text) + " is more frames than can be counted (at most " +
                  std::to_string(std::numeric_limits<long>::max()) + ")";
    else if (!frames || *frames < 1)
        problem = "--frames wants a whole number of frames, 1 or more, not \"" + rt::Excerpt(text) + "\"";
    return problem.empty() ? frames : std::nullopt;
}

// Why the screenshot could not be written at the end; none when it can. A file the check creates
// is removed again, and one that is there already is left as it was.
std::optional<std::string> ScreenshotProblem(const std::filesystem::path& file)
{
    int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        ::close(descriptor);
        ::unlink(file.c_str());
        return std::nullopt;
    }
    int error = errno;
    if (error == EEXIST) {
        descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor >= 0) {
            ::close(descriptor);
            return std::nullopt;
        }
        error = errno;
    }
    return "--screenshot " + file.string() + " cannot be written (" + std::strerror(error) + ")";
}

} // namespace

std::optional<std::string> ReadFlagValues(Options& options)
{
    if (!ParseWindowSize(options.window, options.windowWidth, options.windowHeight))
        return "--window wants WIDTHxHEIGHT, for example 1280x720, not \"" + rt::Excerpt(options.window) + "\"";
    if (options.frames) {
        std::string problem;
        options.frameCount = ParseFrameCount(*options.frames, problem);
        if (!options.frameCount)
            return problem;
    }
    if (options.screenshot)
        return ScreenshotProblem(*options.screenshot);
    return std::nullopt;
}

sdl::FrontendOptions FrontendOptionsFor(const Options& options, const std::filesystem::path& content)
{
    sdl::FrontendOptions frontend;
    frontend.headless = options.headless;
    frontend.windowWidth = options.windowWidth;
    frontend.windowHeight = options.windowHeight;
    frontend.fullscreen = options.fullscreen;
    frontend.title = "storyplayer";
    frontend.iconFile = content / "icons" / "hicolor" / "256x256" / "apps" / "storyplayer.png";
    frontend.bundledFontFolder = content / "fonts";
    frontend.offscreenRendering = options.headless && options.screenshot.has_value();
    frontend.decodePicturesAhead = !options.headless;
    return frontend;
}

int Fail(const std::string& message)
{
    std::cerr << "storyplayer: " << message << "\n";
    return kExitBadInput;
}

} // namespace storyplayer
