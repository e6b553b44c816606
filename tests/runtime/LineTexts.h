#pragma once

// What each line of a laid-out text reads, its runs joined: what the tables of line-breaking
// cases compare.

#include <string>
#include <vector>

#include "runtime/text/TextLayout.h"

namespace rt::test {

inline std::vector<std::string> LineTexts(const TextLayoutResult& layout)
{
    std::vector<std::string> texts;
    for (const TextLine& line : layout.lines) {
        std::string text;
        for (const TextRun& run : line.runs)
            text += run.text;
        texts.push_back(text);
    }
    return texts;
}

} // namespace rt::test
