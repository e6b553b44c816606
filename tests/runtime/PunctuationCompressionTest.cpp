// The layout's punctuation compression, with a font whose marks hold the blanks Noto Sans CJK JP's
// half-width forms leave out: half an em before an opening bracket, after a closing one and after
// a stop, a quarter on either side of a middle dot. Every character is an em (10) wide.

#include "runtime/text/PunctuationSpacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/LineTexts.h"
#include "runtime/text/TextLayout.h"
#include "runtime/text/TextMeasurer.h"
#include "runtime/text/Utf8.h"

namespace {

constexpr float kEm = 10;

using rt::PunctuationCompression;
using rt::test::LineTexts;

class HalfWidthFormsMetrics final : public rt::GlyphMetrics {
public:
    float Advance(std::string_view utf8, float fontSize, bool, bool) override
    {
        return float(rt::CountCodePoints(utf8)) * fontSize;
    }
    float LineHeight(float fontSize) override { return fontSize * 1.2f; }
    float Ascent(float fontSize) override { return fontSize; }
    rt::PunctuationBlanks Blanks(char32_t codePoint, float fontSize, bool, bool) override
    {
        switch (codePoint) {
        case U'「': case U'（': case U'“': return {fontSize / 2, 0};
        case U'」': case U'）': case U'”': case U'、': case U'。': case U'，': return {0, fontSize / 2};
        case U'・': return {fontSize / 4, fontSize / 4};
        default: return {};
        }
    }
};

rt::TextLayoutResult Layout(std::string_view text, float width, PunctuationCompression compression, size_t shownBytes = std::string_view::npos)
{
    HalfWidthFormsMetrics metrics;
    rt::LayoutOptions options;
    options.punctuation = compression;
    options.shownBytes = shownBytes;
    return rt::LayoutText(text, rt::TextStyle{kEm}, width, metrics, options);
}

std::vector<float> LineWidths(const rt::TextLayoutResult& layout)
{
    std::vector<float> widths;
    for (const rt::TextLine& line : layout.lines)
        widths.push_back(line.width);
    return widths;
}

struct SpacingCase {
    std::string name;
    std::string text;
    float width;   // of the frame; 0: one line
    std::vector<std::string> lines;
    std::vector<float> widthsWithout;                  // every mark whole
    std::vector<float> widthsConsecutive;              // Traditional Chinese
    std::vector<float> widthsConsecutiveAndLineEdges;  // Japanese, Simplified Chinese
};

class PunctuationSpacingTest : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(PunctuationSpacingTest, EachLineTakesTheWidthItsMarksLeave)
{
    const SpacingCase& row = GetParam();
    const std::pair<PunctuationCompression, std::vector<float>> expectations[] = {
        {PunctuationCompression::None, row.widthsWithout},
        {PunctuationCompression::Consecutive, row.widthsConsecutive},
        {PunctuationCompression::ConsecutiveAndLineEdges, row.widthsConsecutiveAndLineEdges}};
    for (const auto& [compression, widths] : expectations) {
        const rt::TextLayoutResult layout = Layout(row.text, row.width, compression);
        EXPECT_EQ(LineTexts(layout), row.lines) << int(compression);
        EXPECT_EQ(LineWidths(layout), widths) << int(compression);
        // What a line is drawn as is what it measures.
        for (const rt::TextLine& line : layout.lines) {
            float sum = 0;
            for (const rt::TextRun& run : line.runs) {
                EXPECT_EQ(run.x, sum);
                sum += run.width;
            }
            EXPECT_EQ(sum, line.width);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Marks, PunctuationSpacingTest,
    ::testing::Values(
        SpacingCase{"StopBeforeClosingBracket", "あ。」", 0, {"あ。」"}, {30}, {25}, {25}},
        SpacingCase{"ClosingBeforeOpeningBracket", "あ」「い", 0, {"あ」「い"}, {40}, {35}, {35}},
        SpacingCase{"TwoOpeningBrackets", "（「あ", 0, {"（「あ"}, {30}, {25}, {25}},
        SpacingCase{"EmptyBracketsHaveNoBlankBetweenTheirInks", "「」", 0, {"「」"}, {20}, {20}, {20}},
        SpacingCase{"CommaBeforeQuote", "あ，“い”", 0, {"あ，“い”"}, {50}, {45}, {45}},
        // Without a bracket, Traditional Chinese keeps both marks whole.
        SpacingCase{"TwoStops", "あ、。", 0, {"あ、。"}, {30}, {30}, {25}},
        SpacingCase{"MiddleDotBeforeBracketKeepsItsQuarter", "あ・「い", 0, {"あ・「い"}, {40}, {35}, {35}},
        SpacingCase{"MarksApartAreWhole", "「あ」い", 0, {"「あ」い"}, {40}, {40}, {40}},
        // A wrapped line's opening bracket gives up its blank; the paragraph's first keeps it.
        SpacingCase{"OpeningBracketStartingAWrappedLine", "「あいうえ「かきく」", 50, {"「あいうえ", "「かきく」"},
                    {50, 50}, {50, 50}, {50, 45}},
        // The stop hangs at the line's end, set half-width; the paragraph's last stays whole.
        SpacingCase{"StopEndingAWrappedLine", "あいうえ、かきく。", 40, {"あいうえ、", "かきく。"}, {50, 40}, {50, 40},
                    {45, 40}},
        // A closing and an opening bracket parted by the break each stand at a line's edge.
        SpacingCase{"BracketsPartedByTheBreak", "あいう」「かき", 40, {"あいう」", "「かき"}, {40, 30}, {40, 30},
                    {35, 25}}),
    [](const auto& row) { return row.param.name; });

TEST(PunctuationSpacing, ALineThatFitsOnlyWithItsMarksCompressed)
{
    // Two ems of marks side by side take one and a half, twice: six ems of characters in five.
    EXPECT_EQ(LineTexts(Layout("あ。」「いう", 55, PunctuationCompression::ConsecutiveAndLineEdges)),
              (std::vector<std::string>{"あ。」「いう"}));
    EXPECT_EQ(LineTexts(Layout("あ。」「いう", 55, PunctuationCompression::None)).size(), 2u);
}

TEST(PunctuationSpacing, ACompressedOpeningBracketIsDrawnFromBeforeItsRoom)
{
    const rt::TextLayoutResult layout = Layout("「あいうえ「かきく」", 50, PunctuationCompression::ConsecutiveAndLineEdges);
    ASSERT_EQ(layout.lines.size(), 2u);
    ASSERT_GE(layout.lines[1].runs.size(), 2u);
    const rt::TextRun& bracket = layout.lines[1].runs.front();
    EXPECT_EQ(bracket.text, "「");
    EXPECT_EQ(bracket.x, 0);
    EXPECT_EQ(bracket.width, 5);
    // The ink of 「 is the right half of its em: drawn from half an em before the line.
    EXPECT_EQ(bracket.originOffset, -5);
    EXPECT_EQ(layout.lines[1].runs[1].x, 5);
}

TEST(PunctuationSpacing, AMarkBeingTypedStandsWhereTheWholeLineSetsIt)
{
    // Typed up to 。, before 」 has come: 。 already gives up the blank 」 will take.
    const std::string text = "あいう。」「かき";
    const rt::TextLayoutResult whole = Layout(text, 0, PunctuationCompression::ConsecutiveAndLineEdges);
    const size_t typed = std::string("あいう。").size();
    const rt::TextLayoutResult partial = Layout(text, 0, PunctuationCompression::ConsecutiveAndLineEdges, typed);
    ASSERT_EQ(partial.lines.size(), 1u);
    ASSERT_FALSE(partial.lines[0].runs.empty());
    const rt::TextRun& stop = partial.lines[0].runs.back();
    EXPECT_EQ(stop.text, "。");
    EXPECT_EQ(stop.width, 5);
    EXPECT_EQ(partial.lines[0].width, 35);
    EXPECT_EQ(whole.lines[0].width, 70);
}

// A font with its own spacing of a pair of marks (OpenType `chws`) is taken at its word.
class ContextualSpacingMetrics final : public rt::GlyphMetrics {
public:
    float Advance(std::string_view utf8, float fontSize, bool bold, bool italic) override
    {
        return m_halfWidth.Advance(utf8, fontSize, bold, italic);
    }
    float LineHeight(float fontSize) override { return fontSize * 1.2f; }
    float Ascent(float fontSize) override { return fontSize; }
    rt::PunctuationBlanks Blanks(char32_t codePoint, float fontSize, bool bold, bool italic) override
    {
        return m_halfWidth.Blanks(codePoint, fontSize, bold, italic);
    }
    std::optional<float> ContextualCompression(char32_t first, char32_t second, float fontSize, bool, bool) override
    {
        if (first == U'。' && second == U'」')
            return fontSize / 4;
        return 0.0f;
    }

private:
    HalfWidthFormsMetrics m_halfWidth;
};

TEST(PunctuationSpacing, AFontsOwnSpacingOfAPairIsTakenOverTheRule)
{
    ContextualSpacingMetrics metrics;
    rt::LayoutOptions options;
    options.punctuation = PunctuationCompression::ConsecutiveAndLineEdges;
    EXPECT_EQ(rt::LayoutText("あ。」", rt::TextStyle{kEm}, 0, metrics, options).width, 27.5f);
    EXPECT_EQ(rt::LayoutText("あ」「い", rt::TextStyle{kEm}, 0, metrics, options).width, 40);
}

TEST(PunctuationSpacing, AFontWithoutHalfWidthFormsSetsEveryMarkWhole)
{
    rt::FixedWidthTextMeasurer metrics;
    rt::LayoutOptions options;
    options.punctuation = PunctuationCompression::ConsecutiveAndLineEdges;
    EXPECT_EQ(rt::LayoutText("あ。」「い", rt::TextStyle{kEm}, 0, metrics.Metrics(), options).width, 50);
}

} // namespace
