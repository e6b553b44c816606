#pragma once

// What a typesetter would send back in a set paragraph, whatever set it: a line that starts
// with closing punctuation or ends with opening punctuation (kinsoku), a number parted from the
// unit or counter after it ("10" / "日"), and a lone last word or one- or two-character
// fragment that moving the last word of the line before down would have avoided.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The width a piece of text takes on one line, in the frame's own units.
using MeasureLine = std::function<float(std::string_view)>;

// The lines of one paragraph (its text as laid out, without markup) as set in a frame `width`
// wide; each fault as a phrase ("a lone last word \"notebook.\""), in the order of the lines.
std::vector<std::string> TypographicFaults(std::string_view paragraph, const std::vector<std::string>& lines, float width,
                                           const MeasureLine& measure);
