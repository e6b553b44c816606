#include "runtime/text/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text/TextMeasurer.h"
#include "runtime/LineTexts.h"

namespace {

// With the fixed-width measurer at size 20: a Latin character is 10 wide, a CJK one 20, a line 24.
constexpr float kSize = 20;

using rt::test::LineTexts;

rt::TextLayoutResult Layout(std::string_view text, float width, bool richText = true, float lineSpacing = 1)
{
    rt::FixedWidthTextMeasurer measurer;
    return measurer.Layout(text, rt::TextStyle{kSize, false, false, richText, lineSpacing}, width);
}

struct BreakCase {
    std::string name;
    std::string text;
    float width;
    bool richText;
    std::vector<std::string> lines;
};

class LineBreaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, SplitsTheTextIntoTheExpectedLines)
{
    const BreakCase& row = GetParam();
    EXPECT_EQ(LineTexts(Layout(row.text, row.width, row.richText)), row.lines);
}

INSTANTIATE_TEST_SUITE_P(
    TextLayout, LineBreaking,
    ::testing::Values(
        BreakCase{"LatinWrapsAtSpaces", "the quick brown fox", 100, true, {"the quick", "brown fox"}},
        BreakCase{"SpaceAtTheBreakIsDropped", "aaaa bbbb", 40, true, {"aaaa", "bbbb"}},
        BreakCase{"TextThatFitsStaysOnOneLine", "aaaa bbbb", 90, true, {"aaaa bbbb"}},
        BreakCase{"NoWidthMeansNoWrapping", "the quick brown fox", 0, true, {"the quick brown fox"}},
        BreakCase{"LeadingSpacesAreKept", "  ab", 100, true, {"  ab"}},
        BreakCase{"CjkBreaksBetweenAnyTwoCharacters", "我们今天去公园玩啊", 60, true, {"我们今", "天去公", "园玩啊"}},
        BreakCase{"ClosingPunctuationStaysOnItsLine", "你好吗。我很好", 60, true, {"你好吗。", "我很好"}},
        BreakCase{"ClosingQuoteAndFullStopStayTogether", "他说「好」。然后", 80, true, {"他说「好」。", "然后"}},
        BreakCase{"OpeningBracketDoesNotEndALine", "我们去「公园」", 70, true, {"我们去", "「公园」"}},
        BreakCase{"LatinWordInsideCjkTextIsKeptWhole", "我喜欢Apple手机", 80, true, {"我喜欢", "Apple手", "机"}},
        BreakCase{"KanaAndHangulBreakLikeIdeographs", "ひらがな한국어요", 80, true, {"ひらがな", "한국어요"}},
        BreakCase{"NewlineBreaks", "ab\ncd", 0, true, {"ab", "cd"}},
        BreakCase{"TwoNewlinesLeaveAnEmptyLine", "ab\n\ncd", 0, true, {"ab", "", "cd"}},
        BreakCase{"TrailingNewlineStartsAnEmptyLine", "ab\n", 0, true, {"ab", ""}},
        BreakCase{"WindowsLineEndsBreakOnce", "ab\r\ncd", 0, true, {"ab", "cd"}},
        BreakCase{"OverLongWordIsBrokenWhereItOverflows", "abcdefghij", 40, true, {"abcd", "efgh", "ij"}},
        BreakCase{"OverLongWordAfterAShortOne", "go extraordinarily", 60, true, {"go", "extrao", "rdinar", "ily"}},
        BreakCase{"TagsInsideAWordDoNotBreakIt", "un<b>believ</b>able", 100, true, {"unbelievab", "le"}},
        BreakCase{"KnownTagsAreNotShown", "<b>bold</b> and <i>it</i>", 0, true, {"bold and it"}},
        BreakCase{"UnknownTagsStayLiteral", "<wave>hi</wave>", 0, true, {"<wave>hi</wave>"}},
        BreakCase{"ClosingTagWithNothingOpenStaysLiteral", "a</b>c", 0, true, {"a</b>c"}},
        BreakCase{"MalformedColourStaysLiteral", "<color=#12>x</color>", 0, true, {"<color=#12>x</color>"}},
        BreakCase{"PlainTextKeepsTagsLiteral", "<b>hi</b>", 0, false, {"<b>hi</b>"}},
        BreakCase{"EmptyTextHasNoLines", "", 100, true, {}}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(TextLayout, RunsFollowTheStyleChangesAndTheLineTakesTheLargestSize)
{
    auto layout = Layout("ab<size=40>cd</size>e", 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& runs = layout.lines[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "ab");
    EXPECT_FLOAT_EQ(runs[0].x, 0);
    EXPECT_FLOAT_EQ(runs[0].width, 20);
    EXPECT_EQ(runs[1].text, "cd");
    EXPECT_FLOAT_EQ(runs[1].fontSize, 40);
    EXPECT_FLOAT_EQ(runs[1].x, 20);
    EXPECT_FLOAT_EQ(runs[1].width, 40);
    EXPECT_FLOAT_EQ(runs[2].fontSize, kSize);
    EXPECT_FLOAT_EQ(runs[2].x, 60);
    EXPECT_FLOAT_EQ(layout.lines[0].width, 70);
    EXPECT_FLOAT_EQ(layout.lines[0].height, 48);
    EXPECT_FLOAT_EQ(layout.lines[0].ascent, 40);
}

TEST(TextLayout, EachLineIsAsHighAsItsLargestSizeTimesTheLineSpacing)
{
    auto layout = Layout("<size=40>big</size>\nsmall", 0, true, 1.5f);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].height, 48 * 1.5f);
    EXPECT_FLOAT_EQ(layout.lines[1].y, 48 * 1.5f);
    EXPECT_FLOAT_EQ(layout.lines[1].height, 24 * 1.5f);
    EXPECT_FLOAT_EQ(layout.height, 72 * 1.5f);
    EXPECT_FLOAT_EQ(layout.width, 60) << "the widest line: three characters at size 40";
}

TEST(TextLayout, ColourTagsColourTheirRunsAndNestBackToTheOuterColour)
{
    auto layout = Layout("<color=red>a<color=#00ff0080>b</color>c</color>d<color=\"blue\">e</color>", 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& runs = layout.lines[0].runs;
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_TRUE(runs[0].hasColour);
    EXPECT_EQ(runs[0].colour, (rt::Colour{1, 0, 0, 1}));
    EXPECT_EQ(runs[1].colour, (rt::Colour{0, 1, 0, 128 / 255.0f}));
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_EQ(runs[2].colour, (rt::Colour{1, 0, 0, 1}));
    EXPECT_FALSE(runs[3].hasColour);
    EXPECT_EQ(runs[4].colour, (rt::Colour{0, 0, 1, 1}));
}

TEST(TextLayout, BoldAndItalicTagsMarkTheirRuns)
{
    auto layout = Layout("a<b>b<i>c</i></b>", 0);
    const auto& runs = layout.lines.at(0).runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_FALSE(runs[1].italic);
    EXPECT_TRUE(runs[2].bold);
    EXPECT_TRUE(runs[2].italic);
}

// A font with kerning: every pair of neighbouring characters sits one unit closer.
class KerningMetrics : public rt::GlyphMetrics {
public:
    float Advance(std::string_view utf8, float, bool, bool) override
    {
        return utf8.empty() ? 0 : float(utf8.size()) * 10 - float(utf8.size() - 1);
    }
    float LineHeight(float fontSize) override { return fontSize; }
    float Ascent(float fontSize) override { return fontSize; }
};

TEST(TextLayout, RunWidthsComeFromTheFontForTheWholeRun)
{
    KerningMetrics metrics;
    auto layout = rt::LayoutText("abc<b>de</b>", rt::TextStyle{kSize, false, false, true, 1}, 0, metrics);
    const auto& runs = layout.lines.at(0).runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FLOAT_EQ(runs[0].width, 28);
    EXPECT_FLOAT_EQ(runs[1].x, 28);
    EXPECT_FLOAT_EQ(runs[1].width, 19);
    EXPECT_FLOAT_EQ(layout.lines[0].width, 47);
}

// A font whose widths are rounded once per measured piece: a quarter unit a character adds up over
// a whole line, but not over its words measured one by one.
class RoundingMetrics : public rt::GlyphMetrics {
public:
    float Advance(std::string_view utf8, float, bool, bool) override
    {
        return float(utf8.size()) * 10 + float(utf8.size() / 4);
    }
    float LineHeight(float fontSize) override { return fontSize; }
    float Ascent(float fontSize) override { return fontSize; }
};

// The words fit when their widths are added, but the line drawn as one piece would not: the
// line is broken by what is drawn, so nothing runs past the width.
TEST(TextLayout, ALineIsBrokenByTheWidthOfTheWholeLineNotTheSumOfItsWords)
{
    RoundingMetrics metrics;
    // "aaa" 30, " " 10, "aaa" 30: 70 added up; "aaa aaa" 71 as one piece.
    auto layout = rt::LayoutText("aaa aaa", rt::TextStyle{kSize, false, false, false, 1}, 70.5f, metrics);
    EXPECT_EQ(LineTexts(layout), (std::vector<std::string>{"aaa", "aaa"}));
    for (const auto& line : layout.lines)
        EXPECT_LE(line.width, 70.5f);
}

TEST(TextLayout, BrokenUtf8IsShownAsReplacementCharacters)
{
    EXPECT_EQ(LineTexts(Layout("a\xff" "b\xe4\xbd", 0)), (std::vector<std::string>{"a\uFFFDb\uFFFD\uFFFD"}));
}

TEST(TextLayout, CombiningMarksStayWithTheirLetter)
{
    // "e" + combining acute accent, twice; each is wider than the whole width.
    EXPECT_EQ(LineTexts(Layout("e\u0301e\u0301", 15)), (std::vector<std::string>{"e\u0301", "e\u0301"}));
}

} // namespace
