// How a paragraph's breaks are chosen together: even lines, no lone last word or fragment, a
// heading broken at its wide space, a number kept with its unit; never more lines than filling
// each line in turn takes, and a typed beginning of a text standing where the whole text will.

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "runtime/text/TextLayout.h"
#include "runtime/text/TextMeasurer.h"
#include "runtime/LineTexts.h"

namespace {

// With the fixed-width measurer at size 20: a Latin character is 10 wide, a CJK one 20.
constexpr float kSize = 20;

using rt::test::LineTexts;

rt::TextLayoutResult Layout(std::string_view text, float width, rt::LayoutOptions options = {})
{
    rt::FixedWidthTextMeasurer measurer;
    return measurer.Layout(text, rt::TextStyle{kSize, false, false, true, 1}, width, options);
}

rt::LayoutOptions Greedy()
{
    return rt::LayoutOptions{rt::LineBreaking::Greedy};
}

struct BalanceCase {
    std::string name;
    std::string text;
    float width;
    std::vector<std::string> greedy;     // what filling each line in turn gives
    std::vector<std::string> balanced;   // what choosing the breaks together gives
};

class Balancing : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(Balancing, ChoosesTheBreaksOfTheWholeParagraph)
{
    const BalanceCase& row = GetParam();
    EXPECT_EQ(LineTexts(Layout(row.text, row.width, Greedy())), row.greedy) << "the case no longer shows the fault";
    EXPECT_EQ(LineTexts(Layout(row.text, row.width)), row.balanced);
}

INSTANTIATE_TEST_SUITE_P(
    TextLayout, Balancing,
    ::testing::Values(
        // 40 characters a line.
        BalanceCase{"EnglishHeadingBreaksAtItsWideSpace", "Chapter 3: Sports Day   October 10th. Bright and sunny.", 400,
                    {"Chapter 3: Sports Day   October 10th.", "Bright and sunny."},
                    {"Chapter 3: Sports Day", "October 10th. Bright and sunny."}},
        BalanceCase{"NoLoneLastWord", "I put the drawing back into the notebook.", 360,
                    {"I put the drawing back into the", "notebook."},
                    {"I put the drawing back into", "the notebook."}},
        BalanceCase{"ADateStaysTogether", "It rained all day on September 15th. Cloudy.", 330,
                    {"It rained all day on September", "15th. Cloudy."},
                    {"It rained all day on", "September 15th. Cloudy."}},
        // 8 characters a line.
        BalanceCase{"NoLoneCjkFragment", "第四章　雨の日　十月二十日、くもり。", 160,
                    {"第四章　雨の日　", "十月二十日、くも", "り。"},
                    {"第四章　雨の日　", "十月二十日、", "くもり。"}},
        BalanceCase{"CjkHeadingBreaksAtItsIdeographicSpace", "第三章　运动会　十月十日。晴。", 200,
                    {"第三章　运动会　十月", "十日。晴。"},
                    {"第三章　运动会　", "十月十日。晴。"}}),
    [](const auto& row) { return row.param.name; });

// Filling each line in turn broke "10日" and "１５日" between the number and its counter.
TEST(Balancing, ANumberIsNeverPartedFromItsUnit)
{
    for (const char* text : {"今天是星期五，十月10日。", "今天是星期五十月１５日", "毎朝7時に起きる", "10日10日10日10日"}) {
        for (float width = 60; width <= 260; width += 10) {   // from the widest unit on
            for (rt::LayoutOptions options : {rt::LayoutOptions{}, Greedy()}) {
                std::vector<std::string> lines = LineTexts(Layout(text, width, options));
                for (size_t line = 0; line + 1 < lines.size(); ++line) {
                    const std::string& end = lines[line];
                    bool endsWithDigit = !end.empty() && (std::isdigit((unsigned char)end.back()) || end.ends_with("１") ||
                                                          end.ends_with("５") || end.ends_with("０"));
                    EXPECT_FALSE(endsWithDigit) << text << " at " << width << ": \"" << end << "\" / \"" << lines[line + 1] << "\"";
                }
            }
        }
    }
}

TEST(Balancing, ASpaceInsideBracketsIsNoBreak)
{
    // "( a )": the closing bracket would start a line, the opening one end one.
    EXPECT_EQ(LineTexts(Layout("words ( aside ) here", 110)), (std::vector<std::string>{"words", "( aside )", "here"}));
}

TEST(Balancing, TextThatFitsOneLineIsLeftAlone)
{
    EXPECT_EQ(LineTexts(Layout("short words here", 400)), (std::vector<std::string>{"short words here"}));
}

// Texts of random words and CJK runs, set at every width from narrow to wide.
std::string RandomText(std::mt19937& random)
{
    static const char* const kWords[] = {"a", "to", "the", "sunny", "notebook.", "September", "15th.", "我们", "今天",
                                         "去公园玩。", "「好」", "十月10日", "くもり。", "　", "   ", "（笑）"};
    std::uniform_int_distribution<size_t> word(0, std::size(kWords) - 1);
    std::uniform_int_distribution<int> words(1, 40);
    std::string text;
    for (int count = words(random); count > 0; --count) {
        if (!text.empty() && random() % 2 == 0)
            text += ' ';
        text += kWords[word(random)];
    }
    return text;
}

TEST(Balancing, NeverTakesMoreLinesThanFillingEachLineAndEveryLineFits)
{
    std::mt19937 random(20270102);
    for (int sample = 0; sample < 300; ++sample) {
        std::string text = RandomText(random);
        for (float width = 120; width <= 600; width += 70) {
            rt::TextLayoutResult balanced = Layout(text, width);
            rt::TextLayoutResult greedy = Layout(text, width, Greedy());
            ASSERT_LE(balanced.lines.size(), greedy.lines.size()) << text << " at " << width;
            std::string joined, greedyJoined;
            for (const auto& line : LineTexts(balanced))
                joined += line;
            for (const auto& line : LineTexts(greedy))
                greedyJoined += line;
            // The same characters, only the spaces at the breaks dropped.
            std::erase(joined, ' ');
            std::erase(greedyJoined, ' ');
            EXPECT_EQ(joined, greedyJoined) << text << " at " << width;
        }
    }
}

TEST(Balancing, ATypedBeginningStandsWhereTheWholeTextWill)
{
    std::mt19937 random(7);
    for (int sample = 0; sample < 40; ++sample) {
        std::string text = RandomText(random);
        const std::vector<std::string> whole = LineTexts(Layout(text, 300));
        for (size_t typed = 0; typed <= text.size(); ++typed) {
            rt::LayoutOptions options;
            options.shownBytes = typed;
            const std::vector<std::string> shown = LineTexts(Layout(text, 300, options));
            ASSERT_LE(shown.size(), whole.size()) << text << " typed " << typed;
            for (size_t line = 0; line < shown.size(); ++line) {
                // Each shown line is the beginning of the whole text's line, and every line before
                // the last shown one is already whole.
                EXPECT_TRUE(whole[line].starts_with(shown[line])) << text << " typed " << typed << " line " << line;
                if (line + 1 < shown.size()) {
                    EXPECT_EQ(shown[line], whole[line]) << text << " typed " << typed << " line " << line;
                }
            }
        }
    }
}

TEST(Balancing, ATypedTagShowsNothingUntilItsTextArrives)
{
    rt::LayoutOptions options;
    const std::string text = "ab<b>cd</b>";
    options.shownBytes = 4;   // "ab<b"
    EXPECT_EQ(LineTexts(Layout(text, 0, options)), (std::vector<std::string>{"ab"}));
    options.shownBytes = 6;   // "ab<b>c"
    EXPECT_EQ(LineTexts(Layout(text, 0, options)), (std::vector<std::string>{"abc"}));
    options.shownBytes = 3;   // "ab\n": the next line is reached, and still empty
    EXPECT_EQ(LineTexts(Layout("ab\ncd", 0, options)), (std::vector<std::string>{"ab", ""}));
    options.shownBytes = 0;
    EXPECT_TRUE(Layout(text, 0, options).lines.empty());
}

} // namespace
