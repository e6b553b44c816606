// A text with no break opportunity, tens of thousands of characters long (a pasted link, a row
// of dashes, a corrupt line): breaking it must cost work in proportion to its length. The work is
// counted in what the layout asks the font to measure, not timed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text/TextLayout.h"
#include "runtime/text/Utf8.h"

namespace {

// Fixed widths (a Latin character is half the size wide, any other the whole size) that count
// every character the layout has measured.
class CountingMetrics final : public rt::GlyphMetrics {
public:
    float Advance(std::string_view utf8, float fontSize, bool, bool) override
    {
        ++calls;
        float advance = 0;
        for (size_t offset = 0; offset < utf8.size(); ++measuredCharacters)
            advance += rt::DecodeUtf8(utf8, offset) <= 0xFF ? fontSize * 0.5f : fontSize;
        return advance;
    }
    float LineHeight(float fontSize) override { return fontSize * 1.2f; }
    float Ascent(float fontSize) override { return fontSize; }

    size_t calls = 0;
    size_t measuredCharacters = 0;
};

struct UnbrokenText {
    const char* name;
    std::string (*make)(size_t characters);
    bool richText;
};
void PrintTo(const UnbrokenText& row, std::ostream* os)
{
    *os << row.name;
}

class LongUnbrokenText : public ::testing::TestWithParam<UnbrokenText> {
protected:
    // A 200-pixel line at size 20 holds 20 Latin characters.
    static constexpr float kWidth = 200;

    CountingMetrics LaidOut(size_t characters, std::vector<size_t>* lineLengths = nullptr) const
    {
        CountingMetrics metrics;
        rt::TextLayoutResult layout =
            rt::LayoutText(GetParam().make(characters), rt::TextStyle{20, false, false, GetParam().richText, 1}, kWidth, metrics);
        if (lineLengths) {
            for (const auto& line : layout.lines) {
                size_t length = 0;
                for (const auto& run : line.runs)
                    length += rt::CountCodePoints(run.text);
                lineLengths->push_back(length);
            }
        }
        return metrics;
    }
};

TEST_P(LongUnbrokenText, IsMeasuredInProportionToItsLength)
{
    CountingMetrics small = LaidOut(2'000);
    CountingMetrics large = LaidOut(16'000);
    // Eight times the text, eight times the work; the square of it would be sixty-four times.
    EXPECT_LE(large.measuredCharacters, small.measuredCharacters * 9) << small.measuredCharacters << " then " << large.measuredCharacters;
    EXPECT_LE(large.calls, small.calls * 9) << small.calls << " then " << large.calls;
    // Each character is measured a few times at most: alone, in the word, and in its line.
    EXPECT_LE(large.measuredCharacters, 16'000u * 4);
}

TEST_P(LongUnbrokenText, IsCutIntoFullLinesAndARest)
{
    std::vector<size_t> lengths;
    LaidOut(1'005, &lengths);
    ASSERT_EQ(lengths.size(), 51u);
    for (size_t line = 0; line + 1 < lengths.size(); ++line)
        EXPECT_EQ(lengths[line], 20u) << "line " << line;
    EXPECT_EQ(lengths.back(), 5u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LongUnbrokenText,
    ::testing::Values(UnbrokenText{"Letters", [](size_t characters) { return std::string(characters, 'x'); }, false},
                      UnbrokenText{"LettersInRichText", [](size_t characters) { return std::string(characters, 'x'); }, true},
                      // Style runs inside the word: a bold letter every tenth.
                      UnbrokenText{"LettersWithStyleRuns",
                                   [](size_t characters) {
                                       std::string text;
                                       for (size_t index = 0; index < characters; ++index)
                                           text += index % 10 == 0 ? "<b>y</b>" : "x";
                                       return text;
                                   },
                                   true}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
