// Reading the two tables: the strict reader's messages, and loading the story table into the
// registry with its pictures, clips and log lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/MessagePosition.h"
#include "tests/game/support/StartUpWorld.h"
#include "game/TableJson.h"

namespace {

using game_test::StartUpWorld;
using nlohmann::json;

// --- Strict reading, without a play screen

struct ReadingFault {
    std::string name;
    std::function<std::string()> text;
    std::string expectedMessage;
    std::string pointsAt;   // what the message's line and column show in the table's text
};
void PrintTo(const ReadingFault& row, std::ostream* os)
{
    *os << row.name;
}

class StoryTableReading : public ::testing::TestWithParam<ReadingFault> {};

TEST_P(StoryTableReading, NamesTheResourceTheValueAtFaultThePlaceAndWhatWasExpected)
{
    std::string text = GetParam().text();
    auto table = TableReader::ReadTableRoot(text, "Story/Story.json");
    ASSERT_FALSE(table.IsOk());
    EXPECT_EQ(table.ErrorMessage(), GetParam().expectedMessage);
    EXPECT_TRUE(test_support::TextAtPositionOf(text, table.ErrorMessage()).starts_with(GetParam().pointsAt))
        << test_support::TextAtPositionOf(text, table.ErrorMessage());
}

std::function<std::string()> StoryWith(std::function<void(json&)> change)
{
    return [change] {
        json table = game_test::StoryTableJson();
        change(table);
        return table.dump(2);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StoryTableReading,
    ::testing::Values(
        ReadingFault{"TopIsNotAnObject", [] { return std::string("\n  []"); },
                     "Story/Story.json:2:3: expected an object holding the table's arrays, found an array", "[]"},
        // A missing array is shown by the object that should hold it.
        ReadingFault{"ArrayMissing", StoryWith([](json& story) { story.erase("ExtraStory_01"); }),
                     "Story/Story.json:1:1: the array \"ExtraStory_01\" is missing", "{"},
        ReadingFault{"ArrayIsAnObject", StoryWith([](json& story) { story["BGM"] = json::object(); }),
                     "Story/Story.json:2:10: BGM: expected an array, found an object", "{}"},
        ReadingFault{"RowIsNotAnObject", StoryWith([](json& story) { story["Place"][0] = "学校"; }),
                     "Story/Story.json:38:5: Place[0]: expected a row object, found a text", "\"学校\""},
        // A missing member is shown by its row.
        ReadingFault{"MemberMissing", StoryWith([](json& story) { story["Sound"][0].erase("sound"); }),
                     "Story/Story.json:60:5: Sound[0]: the member \"sound\" is missing", "{"},
        ReadingFault{"NumberForAText", StoryWith([](json& story) { story["Story_02"][1]["name"] = 17; }),
                     "Story/Story.json:107:15: Story_02[1].name: expected a text, found a number", "17"},
        ReadingFault{"NullForAText", StoryWith([](json& story) { story["Emoji"][1]["info"] = nullptr; }),
                     "Story/Story.json:21:15: Emoji[1].info: expected a text, found null", "null"},
        ReadingFault{"TextForAnInteger", StoryWith([](json& story) { story["Role"][0]["id"] = "1"; }),
                     "Story/Story.json:48:13: Role[0].id: expected an integer that fits 32 bits, found a text", "\"1\""},
        ReadingFault{"IntegerBeyond32Bits", StoryWith([](json& story) { story["Story_01"][0]["id"] = 2147483648LL; }),
                     "Story/Story.json:73:13: Story_01[0].id: expected an integer that fits 32 bits, found 2147483648", "2147483648"},
        ReadingFault{"IntegerBelow32Bits", StoryWith([](json& story) { story["Story_01"][0]["id"] = -2147483649LL; }),
                     "Story/Story.json:73:13: Story_01[0].id: expected an integer that fits 32 bits, found -2147483649", "-2147483649"},
        // The game stops at the first fault in table order.
        ReadingFault{"FirstFaultWins", StoryWith([](json& story) {
                         story["Role"][1].erase("name");
                         story["Role"][1]["info"] = 3;
                         story.erase("Story_03");
                     }),
                     "Story/Story.json:52:5: Role[1]: the member \"name\" is missing", "{"}),
    [](const auto& testCase) { return testCase.param.name; });

// --- Where a text that is no JSON goes wrong: the character at fault, and for a missing
// separator the place it belongs, right after the key or value before it

struct SyntaxFaultCase {
    std::string name;
    std::string text;
    std::string expectedStart;   // the message up to the parser's explanation of the fault
    std::string pointsAt;        // the rest of the line from the message's line and column
};
void PrintTo(const SyntaxFaultCase& row, std::ostream* os)
{
    *os << row.name;
}

class SyntaxFaultPosition : public ::testing::TestWithParam<SyntaxFaultCase> {};

TEST_P(SyntaxFaultPosition, PointsAtTheCharacterAnEditorUserMustChange)
{
    const SyntaxFaultCase& row = GetParam();
    auto table = TableReader::ReadTableRoot(row.text, "Story/Story.json");
    ASSERT_FALSE(table.IsOk());
    EXPECT_TRUE(table.ErrorMessage().starts_with(row.expectedStart)) << table.ErrorMessage();
    EXPECT_EQ(test_support::TextAtPositionOf(row.text, table.ErrorMessage()), row.pointsAt);
}

INSTANTIATE_TEST_SUITE_P(
    BrokenSnippets, SyntaxFaultPosition,
    ::testing::Values(
        SyntaxFaultCase{"ColonMissingAfterAKey", R"({"Role" []})",
                        "Story/Story.json:1:8: syntax error while parsing object separator - unexpected '['; expected ':'", " []}"},
        SyntaxFaultCase{"ColonMissingBeforeAValueOnTheNextLine", "{\n  \"Role\"\n    []\n}",
                        "Story/Story.json:2:9: syntax error while parsing object separator", ""},
        SyntaxFaultCase{"ColonMissingBeforeATextWithEscapedQuotes", R"({"a" "say \"hi\""})",
                        "Story/Story.json:1:5: syntax error while parsing object separator", R"( "say \"hi\""})"},
        SyntaxFaultCase{"TextEndsAfterAKey", "{\"Role\"\n",
                        "Story/Story.json:1:8: syntax error while parsing object separator - unexpected end of input", ""},
        SyntaxFaultCase{"CommaMissingBetweenMembers", R"({"a": 1 "b": 2})",
                        "Story/Story.json:1:8: syntax error while parsing object - unexpected string literal; expected '}'",
                        R"( "b": 2})"},
        SyntaxFaultCase{"CommaMissingBetweenRows", "[{\"id\": 1}\n {\"id\": 2}]",
                        "Story/Story.json:1:11: syntax error while parsing array - unexpected '{'; expected ']'", ""},
        // 阿明 is two characters: in bytes the column would be 18.
        SyntaxFaultCase{"CommaMissingAfterChineseText", R"({"name": "阿明" "icon": "x"})",
                        "Story/Story.json:1:14: syntax error while parsing object", R"( "icon": "x"})"},
        SyntaxFaultCase{"LetterAfterChineseText", "{\n  \"Role\": [{\"name\": \"阿明\" x}]\n}",
                        "Story/Story.json:2:26: syntax error while parsing object - invalid literal", "x}]"},
        SyntaxFaultCase{"TrailingCommaInAnObject", R"({"id": 1,})",
                        "Story/Story.json:1:10: syntax error while parsing object key - unexpected '}'", "}"},
        SyntaxFaultCase{"TrailingCommaInAnArray", R"({"Role": [1,]})",
                        "Story/Story.json:1:13: syntax error while parsing value - unexpected ']'", "]}"},
        SyntaxFaultCase{"ValueMissing", R"({"id": })", "Story/Story.json:1:8: syntax error while parsing value - unexpected '}'", "}"},
        SyntaxFaultCase{"MisspeltLiteral", R"({"ok": ture})",
                        "Story/Story.json:1:9: syntax error while parsing value - invalid literal", "ure}"},
        SyntaxFaultCase{"LineBreakInsideAText", "{\"info\": \"a\nb\"}",
                        "Story/Story.json:1:12: syntax error while parsing value - invalid string: control character U+000A", ""},
        SyntaxFaultCase{"TextNeverClosed", R"({"Role": "abc)",
                        "Story/Story.json:1:14: syntax error while parsing value - invalid string: missing closing quote", ""},
        SyntaxFaultCase{"ArrayNeverClosed", "{\n\"Interface\": [",
                        "Story/Story.json:2:15: syntax error while parsing value - unexpected end of input", ""},
        SyntaxFaultCase{"SecondTableAfterTheFirst", "{}\n{}",
                        "Story/Story.json:2:1: syntax error while parsing value - unexpected '{'; expected end of input", "{}"},
        SyntaxFaultCase{"TextWithEscapedQuotesAfterTheTable", R"({} "x \"y\"")",
                        "Story/Story.json:1:4: syntax error while parsing value - unexpected string literal", R"("x \"y\"")"},
        // Editors do not show a byte order mark, so it is no column.
        SyntaxFaultCase{"ByteOrderMarkBeforeTheTable", "\xEF\xBB\xBF{\"a\" 1}",
                        "Story/Story.json:1:5: syntax error while parsing object separator", " 1}"}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(TableReading, LineAndColumnCountFromOne)
{
    EXPECT_EQ(table_json::LineAndColumn("abc", 0), (std::pair<size_t, size_t>{1, 1}));
    EXPECT_EQ(table_json::LineAndColumn("ab\ncd", 3), (std::pair<size_t, size_t>{2, 1}));
    EXPECT_EQ(table_json::LineAndColumn("ab\n第cd", 6), (std::pair<size_t, size_t>{2, 2}));
    EXPECT_EQ(table_json::LineAndColumn("ab", 99), (std::pair<size_t, size_t>{1, 3}));
}

TEST(TableReading, MultilingualFaultNamesItsArrayRowAndMember)
{
    json table = game_test::MultilingualTableJson();
    table["Interface"][2]["id"] = 3.5;
    std::string text = table.dump();
    auto read = TableReader::ReadMultilingualismRoot(text, "Story/Multilingualism.json");
    ASSERT_FALSE(read.IsOk());
    EXPECT_EQ(read.ErrorMessage(), "Story/Multilingualism.json:1:752: Interface[2].id: expected an integer that fits 32 bits, found 3.5");
    EXPECT_TRUE(test_support::TextAtPositionOf(text, read.ErrorMessage()).starts_with("3.5"));

    table = game_test::MultilingualTableJson();
    table.erase("PlaceInfo");
    read = TableReader::ReadMultilingualismRoot(table.dump(), "Story/Multilingualism.json");
    ASSERT_FALSE(read.IsOk());
    EXPECT_EQ(read.ErrorMessage(), "Story/Multilingualism.json:1:1: the array \"PlaceInfo\" is missing");
}

// --- Every fault of a table at once, for the authors' tools

TEST(TableReading, FaultsInSeveralRowsAreEachReportedInTableOrderAndTheGameStopsAtTheFirst)
{
    const std::string text = "{\"Role\": [\n"
                             "  {\"id\": \"1\", \"name\": \"阿明\", \"icon\": \"阿明\", \"info\": \"\"},\n"
                             "  {\"id\": 2, \"name\": \"小红\", \"icon\": \"小红\", \"info\": \"\"},\n"
                             "  {\"id\": 3, \"name\": 3, \"icon\": null, \"info\": \"\"},\n"
                             "  \"小川\"],\n"
                             "\"Place\": [], \"Emoji\": [], \"BGM\": [], \"Sound\": [{\"id\": 1}],\n"
                             "\"Story_01\": [], \"Story_02\": [], \"Story_03\": [], \"ExtraStory_01\": []}";

    auto reading = TableReader::ReadStoryTable(text, "Story/Story.json");

    EXPECT_FALSE(reading.table.has_value());
    EXPECT_EQ(reading.faults, (std::vector<std::string>{
                                  "Story/Story.json:2:10: Role[0].id: expected an integer that fits 32 bits, found a text",
                                  "Story/Story.json:4:21: Role[2].name: expected a text, found a number",
                                  "Story/Story.json:4:32: Role[2].icon: expected a text, found null",
                                  "Story/Story.json:5:3: Role[3]: expected a row object, found a text",
                                  "Story/Story.json:6:48: Sound[0]: the member \"abbreviation\" is missing",
                                  "Story/Story.json:6:48: Sound[0]: the member \"name\" is missing",
                                  "Story/Story.json:6:48: Sound[0]: the member \"sound\" is missing",
                                  "Story/Story.json:6:48: Sound[0]: the member \"info\" is missing",
                              }));
    for (const std::string& fault : reading.faults) {
        std::string there = test_support::TextAtPositionOf(text, fault);
        bool pointsAtTheValue = there.starts_with("\"1\"") || there.starts_with("3,") || there.starts_with("null") ||
                                there.starts_with("\"小川\"") || there.starts_with("{\"id\": 1}");
        EXPECT_TRUE(pointsAtTheValue) << fault << " points at " << there;
    }

    auto first = TableReader::ReadTableRoot(text, "Story/Story.json");
    ASSERT_FALSE(first.IsOk());
    EXPECT_EQ(first.ErrorMessage(), reading.faults.front());
}

TEST(TableReading, CleanTableKnowsWhereEachArrayRowAndMemberStands)
{
    const std::string text(game_test::kStoryTable);
    auto reading = TableReader::ReadStoryTable(text, "Story/Story.json");
    ASSERT_TRUE(reading.table.has_value()) << ::testing::PrintToString(reading.faults);
    EXPECT_TRUE(reading.faults.empty());

    struct Case {
        std::string place;
        std::string pointsAt;
    };
    const Case cases[] = {
        {"", "{"},
        {"Place", "[{\"id\": 1, \"name\": \"学校\""},
        {"Role[1]", "{\"id\": 2, \"name\": \"小红\""},
        {"Role[1].name", "\"小红\", \"icon\""},
        {"Emoji[1].info", "\"the later one\""},
        {"Story_02[1].para", "\"天黑\""},
        // What the text lacks is shown by what would hold it.
        {"Role[1].colour", "{\"id\": 2, \"name\": \"小红\""},
        {"Role[7].name", "["},
        {"Notes", "{"},
    };
    for (const Case& row : cases) {
        auto [line, column] = table_json::LineAndColumn(text, reading.places.Find(row.place));
        EXPECT_TRUE(test_support::TextAt(text, line, column).starts_with(row.pointsAt))
            << row.place << " points at " << test_support::TextAt(text, line, column);
    }
}

TEST(TableReading, MemberWrittenTwiceIsShownWhereTheValueTheGameReadsStands)
{
    const std::string text = "{\"Role\": [{\"id\": 1, \"name\": \"阿明\", \"name\": 5, \"icon\": \"\", \"info\": \"\"}],\n"
                             "\"Place\": [], \"Emoji\": [], \"BGM\": [], \"Sound\": [],\n"
                             "\"Story_01\": [], \"Story_02\": [], \"Story_03\": [], \"ExtraStory_01\": []}";
    auto table = TableReader::ReadTableRoot(text, "Story/Story.json");
    ASSERT_FALSE(table.IsOk());
    EXPECT_EQ(table.ErrorMessage(), "Story/Story.json:1:43: Role[0].name: expected a text, found a number");
    EXPECT_TRUE(test_support::TextAtPositionOf(text, table.ErrorMessage()).starts_with("5, \"icon\""));
}

TEST(TableReading, UnknownMembersAreIgnored)
{
    json table = game_test::StoryTableJson();
    table["Notes"] = "for the authors";
    table["Role"][0]["colour"] = 3;
    auto read = TableReader::ReadTableRoot(table.dump(), "Story/Story.json");
    ASSERT_TRUE(read.IsOk()) << read.ErrorMessage();
    EXPECT_EQ(read->Role[0].name, "阿明");
}

TEST(TableReading, RowsKeepTheirMembersAndTableOrder)
{
    auto read = TableReader::ReadTableRoot(game_test::kStoryTable, "Story/Story.json");
    ASSERT_TRUE(read.IsOk()) << read.ErrorMessage();
    ASSERT_EQ(read->Story_02.size(), 2u);
    const auto& row = read->Story_02[1];
    EXPECT_EQ(row.id, 2);
    EXPECT_EQ(row.bgm, "停");
    EXPECT_EQ(row.name, "阿明");
    EXPECT_EQ(row.action, "进入");
    EXPECT_EQ(row.emotion, "开心");
    EXPECT_EQ(row.info, "你好");
    EXPECT_EQ(row.para, "天黑");
    EXPECT_EQ(read->BGM[0].bgm, "主题曲");
    EXPECT_EQ(read->Sound[0].sound, "开门");

    auto languages = TableReader::ReadMultilingualismRoot(game_test::kMultilingualTable, "Story/Multilingualism.json");
    ASSERT_TRUE(languages.IsOk()) << languages.ErrorMessage();
    EXPECT_EQ(languages->Interface[1].id, 12);
    EXPECT_EQ(languages->Interface[1].Japanese, "物語二");
    EXPECT_EQ(languages->ExtraStory_01[0].English, "Extra");
}

// --- Loading the story table into the registry

TEST(StoryTableLoading, NineEmptyArraysLoadIntoEmptyListsAndFourEmptyStories)
{
    StartUpWorld world;
    world.WriteStoryTable(R"({"Role": [], "Place": [], "Emoji": [], "BGM": [], "Sound": [],
                              "Story_01": [], "Story_02": [], "Story_03": [], "ExtraStory_01": []})");
    world.LoadAndStart();

    EXPECT_TRUE(world.ErrorLines().empty()) << ::testing::PrintToString(world.ErrorLines());
    const DataPool& pool = *world.dataPool;
    EXPECT_TRUE(pool.AllCards.empty());
    EXPECT_TRUE(pool.RoleCards.empty());
    EXPECT_TRUE(pool.PlaceCards.empty());
    EXPECT_TRUE(pool.EmojiCards.empty());
    EXPECT_TRUE(pool.BGMs.empty());
    EXPECT_TRUE(pool.Sounds.empty());
    ASSERT_EQ(pool.Stories.size(), 4u);
    for (int storyNumber = 1; storyNumber <= 4; ++storyNumber) {
        ASSERT_TRUE(pool.Stories.contains(storyNumber));
        EXPECT_TRUE(pool.Stories.at(storyNumber).empty());
    }
}

TEST(StoryTableLoading, AllCardsHoldsRolesAsOneAndPlacesAsTwoAndNothingElse)
{
    StartUpWorld world;
    world.LoadAndStart();

    EXPECT_EQ(world.dataPool->AllCards, (std::map<std::string, int, std::less<>>{{"阿明", 1}, {"小红", 1}, {"学校", 2}}));
}

TEST(StoryTableLoading, TheNthRowOfAStoryIsItsNthLineWithEveryFieldUnchanged)
{
    StartUpWorld world;
    world.LoadAndStart();

    const auto& lines = world.dataPool->Stories.at(2);
    ASSERT_EQ(lines.size(), 2u);
    const Story& line = lines[1];
    EXPECT_EQ(line.id, 2);
    EXPECT_EQ(line.bgm, "停");
    EXPECT_EQ(line.sound, "");
    EXPECT_EQ(line.name, "阿明");
    EXPECT_EQ(line.action, "进入");
    EXPECT_EQ(line.emotion, "开心");
    EXPECT_EQ(line.info, "你好");
    EXPECT_EQ(line.para, "天黑");
    EXPECT_EQ(lines[0].bgm, "主题");
    EXPECT_EQ(lines[0].sound, "门");
    EXPECT_EQ(world.dataPool->Stories.at(4).at(0).info, "番外");
}

TEST(StoryTableLoading, RecordsKeepTableOrderAndLoadTheirPicturesAndClips)
{
    StartUpWorld world;
    world.LoadAndStart();
    const DataPool& pool = *world.dataPool;

    ASSERT_EQ(pool.RoleCards.size(), 2u);
    EXPECT_EQ(pool.RoleCards[0].name, "阿明");
    EXPECT_EQ(pool.RoleCards[0].info, "阿明的介绍");
    ASSERT_NE(pool.RoleCards[0].icon, nullptr);
    EXPECT_EQ(pool.RoleCards[0].icon->name, "Sprite/Role/阿明");
    EXPECT_EQ(pool.RoleCards[0].icon->width, 1);
    EXPECT_EQ(pool.RoleCards[1].id, 2);

    ASSERT_EQ(pool.PlaceCards.size(), 1u);
    ASSERT_NE(pool.PlaceCards[0].icon, nullptr);
    EXPECT_EQ(pool.PlaceCards[0].icon->name, "Sprite/Place/学校");

    ASSERT_EQ(pool.EmojiCards.size(), 2u);
    ASSERT_NE(pool.EmojiCards[0].icon, nullptr);
    EXPECT_EQ(pool.EmojiCards[0].icon->name, "Sprite/Emoji/开心");
    EXPECT_EQ(pool.EmojiCards[1].icon, nullptr);

    ASSERT_EQ(pool.BGMs.size(), 1u);
    EXPECT_EQ(pool.BGMs[0].abbreviation, "主题");
    EXPECT_EQ(pool.BGMs[0].name, "Theme");
    ASSERT_NE(pool.BGMs[0].bgm, nullptr);
    EXPECT_EQ(pool.BGMs[0].bgm->name, "Audio/BGM/主题曲");

    ASSERT_EQ(pool.Sounds.size(), 1u);
    ASSERT_NE(pool.Sounds[0].sound, nullptr);
    EXPECT_EQ(pool.Sounds[0].sound->name, "Audio/Sound/开门");
}

TEST(StoryTableLoading, MissingPictureOrClipGivesNoneWithoutAMessageAndTheRoleLineStays)
{
    StartUpWorld world;
    world.RemoveResource("Audio/BGM/主题曲.ogg");
    world.LoadAndStart();

    EXPECT_EQ(world.dataPool->RoleCards[1].icon, nullptr);
    EXPECT_EQ(world.dataPool->BGMs[0].bgm, nullptr);
    EXPECT_EQ(world.capture->Count("o.icon:  不存在"), 1u);
    EXPECT_TRUE(world.ErrorLines().empty());
}

TEST(StoryTableLoading, TheIconLineIsWrittenOncePerRoleAndForNothingElse)
{
    StartUpWorld world;
    world.LoadAndStart();

    EXPECT_EQ(world.LinesStartingWith("o.icon:"), (std::vector<std::string>{"o.icon:  阿明", "o.icon:  不存在"}));
}

} // namespace
