#include "runtime/text/Excerpt.h"

#include "runtime/text/Utf8.h"

namespace rt {

std::string Excerpt(std::string_view text, size_t maxCharacters)
{
    size_t offset = 0;
    for (size_t characters = 0; offset < text.size() && characters < maxCharacters; ++characters)
        DecodeUtf8(text, offset);
    if (offset >= text.size())
        return std::string(text);
    return std::string(text.substr(0, offset)) + "…";
}

} // namespace rt
