#pragma once

// Reading and writing UTF-8 one code point at a time, for the text layout and the measurers.

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point that starts at offset, moving offset past it. A broken sequence gives the
// replacement character and moves on by one byte, so a corrupt text still lays out.
char32_t DecodeUtf8(std::string_view text, size_t& offset);
void AppendUtf8(std::string& out, char32_t codePoint);
size_t CountCodePoints(std::string_view text);

} // namespace rt
