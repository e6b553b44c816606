// What a typesetter sends back in a set paragraph, read from its lines alone, whatever breaker
// set them.

#include "authoring/Typography.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text/Utf8.h"

namespace {

struct SettingCase {
    const char* name;
    std::string paragraph;
    std::vector<std::string> lines;
    float width;   // a Latin character 10 wide, any other 20
    std::vector<std::string> faults;
};

void PrintTo(const SettingCase& row, std::ostream* os)
{
    *os << row.name;
}

float FixedWidth(std::string_view text)
{
    float width = 0;
    for (size_t offset = 0; offset < text.size();)
        width += rt::DecodeUtf8(text, offset) < 0x100 ? 10 : 20;
    return width;
}

class Setting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(Setting, FindsWhatATypesetterWouldSendBack)
{
    const SettingCase& row = GetParam();
    EXPECT_EQ(TypographicFaults(row.paragraph, row.lines, row.width, FixedWidth), row.faults);
}

INSTANTIATE_TEST_SUITE_P(
    Typography, Setting,
    ::testing::Values(
        SettingCase{"WellSetEnglish", "I put the drawing back into the notebook.", {"I put the drawing back into", "the notebook."}, 360, {}},
        SettingCase{"LoneLastWord", "I put the drawing back into the notebook.", {"I put the drawing back into the", "notebook."}, 360,
                    {"a lone last word \"notebook.\""}},
        // "two notebook." is wider than the line: nothing else could have been done.
        SettingCase{"UnavoidableLoneWord", "Extraordinarily notebook.", {"Extraordinarily", "notebook."}, 150, {}},
        SettingCase{"OneLineIsNeverLone", "notebook.", {"notebook."}, 360, {}},
        SettingCase{"LoneCjkFragment", "九月十五日、くもり。", {"九月十五日、くも", "り。"}, 160, {"a lone last fragment \"り。\""}},
        SettingCase{"QuotedCjkLineIsNotLone", "“嘀嘀”地按了两下喇叭。", {"“嘀嘀”地按了", "两下喇叭。"}, 160, {}},
        SettingCase{"ThreeCharactersAreNotLone", "我们今天去公园玩啊", {"我们今", "天去公", "园玩啊"}, 60, {}},
        SettingCase{"ClosingPunctuationStartsALine", "你好吗。我很好", {"你好吗", "。我很好"}, 80, {"line 2 starts with \"。\""}},
        SettingCase{"OpeningBracketEndsALine", "我们去「公园」", {"我们去「", "公园」"}, 80,
                    {"line 1 ends with \"「\"", "a lone last fragment \"公园」\""}},
        SettingCase{"NumberPartedFromItsCounter", "今天是十月10日。", {"今天是十月10", "日。"}, 160,
                    {"a number parted from its unit: \"0\" / \"日\""}},
        SettingCase{"NumberBeforeASpaceIsNotParted", "It was 1990 2000 then", {"It was 1990", "2000 then"}, 120, {}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
