#pragma once

// The start of a text that a message quotes. A message quotes what it could not read so the
// reader can find it, and a few dozen characters do that: a table or a script of garbage must
// not turn into a message of the same size on the terminal and in the log.

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

inline constexpr size_t kExcerptCharacters = 40;

// The text itself when it has at most maxCharacters code points; otherwise its first
// maxCharacters code points followed by "…". The cut never falls inside a character.
std::string Excerpt(std::string_view text, size_t maxCharacters = kExcerptCharacters);

} // namespace rt
