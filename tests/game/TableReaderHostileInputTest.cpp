// Tables no author meant to write: numbers beyond any number type, and garbage of any size. Each
// is one message that names the file and the place, as short as the fault is long.

#include <gtest/gtest.h>

#include <string>

#include "game/TableReader.h"

namespace {

// The smallest story table the reader accepts, with `role` as its one "Role" row.
std::string StoryTableWithRole(const std::string& role)
{
    return "{\"Role\": [" + role + "],\n\"Place\": [], \"Emoji\": [], \"BGM\": [], \"Sound\": [],\n"
           "\"Story_01\": [], \"Story_02\": [], \"Story_03\": [], \"ExtraStory_01\": []}";
}

struct NumberOutOfRange {
    const char* name;
    std::string text;
    bool storyTable;   // false: the multilingual table
    std::string expectedMessage;
};
void PrintTo(const NumberOutOfRange& row, std::ostream* os)
{
    *os << row.name;
}

class TableNumberOutOfRange : public ::testing::TestWithParam<NumberOutOfRange> {};

TEST_P(TableNumberOutOfRange, IsOneMessageWithTheFileAndThePlaceOfTheNumber)
{
    const NumberOutOfRange& row = GetParam();
    std::string message = row.storyTable
                              ? TableReader::ReadTableRoot(row.text, "Story/Story.json").ErrorMessage()
                              : TableReader::ReadMultilingualismRoot(row.text, "Story/Multilingualism.json").ErrorMessage();
    EXPECT_EQ(message, row.expectedMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableNumberOutOfRange,
    ::testing::Values(
        NumberOutOfRange{"WholeTable", "1e400", true, "Story/Story.json:1:1: the number 1e400 is out of range"},
        NumberOutOfRange{"NegativeId",
                         StoryTableWithRole(R"({"id": -1e309, "name": "阿明", "icon": "阿明", "info": ""})"), true,
                         "Story/Story.json:1:18: the number -1e309 is out of range"},
        NumberOutOfRange{"MemberNoRowKindKnows",
                         StoryTableWithRole(R"({"id": 1, "name": "阿明", "icon": "阿明", "info": "", "weight": 2E+999})"), true,
                         "Story/Story.json:1:71: the number 2E+999 is out of range"},
        NumberOutOfRange{"MultilingualRow",
                         "{\"Interface\": [\n  {\"id\": 1, \"SimChinese\": \"开始\", \"TraChinese\": 1e999}\n]}", false,
                         "Story/Multilingualism.json:2:47: the number 1e999 is out of range"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct Garbage {
    const char* name;
    std::string text;
    std::string expectedStart;   // the message, up to the quoted excerpt
};
void PrintTo(const Garbage& row, std::ostream* os)
{
    *os << row.name;
}

class TableGarbage : public ::testing::TestWithParam<Garbage> {};

TEST_P(TableGarbage, MessageQuotesOnlyTheStartOfWhatTheParserRead)
{
    const Garbage& row = GetParam();
    std::string message = TableReader::ReadTableRoot(row.text, "Story/Story.json").ErrorMessage();
    EXPECT_TRUE(message.starts_with(row.expectedStart)) << message.substr(0, 300);
    EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableGarbage,
    ::testing::Values(
        Garbage{"UnterminatedText", "{\"Role\": [\"" + std::string(1'000'000, 'x'),
                "Story/Story.json:1:1000012: syntax error while parsing value - invalid string: missing "
                "closing quote; last read: '\"xxxxxxxxx"},
        Garbage{"LongLiteral", std::string(1'000'000, 't'),
                "Story/Story.json:1:2: syntax error while parsing value - invalid literal; last read: 'tt'"},
        Garbage{"LongNumberOutOfRange", "[1" + std::string(1'000'000, '0') + "]",
                "Story/Story.json:1:2: the number 10000000000"},
        Garbage{"UnterminatedChineseText", "{\"" + [] {
                    std::string text;
                    for (int count = 0; count < 250'000; ++count)
                        text += "阿明";
                    return text;
                }(),
                "Story/Story.json:1:500003: syntax error while parsing object key - invalid string: "
                "missing closing quote; last read: '\"阿明阿明"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TableGarbageExcerpt, EndsWithAnEllipsisAndCutsNoCharacterInTwo)
{
    std::string text = "{\"";
    for (int count = 0; count < 1000; ++count)
        text += "阿明";
    std::string message = TableReader::ReadTableRoot(text, "Story/Story.json").ErrorMessage();
    size_t quote = message.find("last read: '");
    ASSERT_NE(quote, std::string::npos) << message;
    std::string quoted = message.substr(quote + 12);
    // 40 characters: the opening quote of the text and 39 of its Chinese characters.
    std::string expected = "\"";
    for (int count = 0; count < 39; ++count)
        expected += count % 2 == 0 ? "阿" : "明";
    expected += "…'";
    EXPECT_TRUE(quoted.starts_with(expected)) << quoted;
}

} // namespace
