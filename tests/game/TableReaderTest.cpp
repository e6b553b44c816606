// Reading the two tables: the strict reader's messages, and loading the story table into the
// registry with its pictures, clips and log lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
};
void PrintTo(const ReadingFault& row, std::ostream* os)
{
    *os << row.name;
}

class StoryTableReading : public ::testing::TestWithParam<ReadingFault> {};

TEST_P(StoryTableReading, NamesTheResourceThePlaceAndWhatWasExpected)
{
    auto table = TableReader::ReadTableRoot(GetParam().text(), "Story/Story.json");
    ASSERT_FALSE(table.IsOk());
    EXPECT_EQ(table.ErrorMessage(), GetParam().expectedMessage);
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
        ReadingFault{"TopIsNotAnObject", [] { return std::string("[]"); },
                     "Story/Story.json: expected an object holding the table's arrays, found an array"},
        ReadingFault{"ArrayMissing", StoryWith([](json& story) { story.erase("ExtraStory_01"); }),
                     "Story/Story.json: the array \"ExtraStory_01\" is missing"},
        ReadingFault{"ArrayIsAnObject", StoryWith([](json& story) { story["BGM"] = json::object(); }),
                     "Story/Story.json: BGM: expected an array, found an object"},
        ReadingFault{"RowIsNotAnObject", StoryWith([](json& story) { story["Place"][0] = "学校"; }),
                     "Story/Story.json: Place[0]: expected a row object, found a text"},
        ReadingFault{"MemberMissing", StoryWith([](json& story) { story["Sound"][0].erase("sound"); }),
                     "Story/Story.json: Sound[0]: the member \"sound\" is missing"},
        ReadingFault{"NumberForAText", StoryWith([](json& story) { story["Story_02"][1]["name"] = 17; }),
                     "Story/Story.json: Story_02[1].name: expected a text, found a number"},
        ReadingFault{"NullForAText", StoryWith([](json& story) { story["Emoji"][1]["info"] = nullptr; }),
                     "Story/Story.json: Emoji[1].info: expected a text, found null"},
        ReadingFault{"TextForAnInteger", StoryWith([](json& story) { story["Role"][0]["id"] = "1"; }),
                     "Story/Story.json: Role[0].id: expected an integer that fits 32 bits, found a text"},
        ReadingFault{"IntegerBeyond32Bits", StoryWith([](json& story) { story["Story_01"][0]["id"] = 2147483648LL; }),
                     "Story/Story.json: Story_01[0].id: expected an integer that fits 32 bits, found 2147483648"},
        ReadingFault{"IntegerBelow32Bits", StoryWith([](json& story) { story["Story_01"][0]["id"] = -2147483649LL; }),
                     "Story/Story.json: Story_01[0].id: expected an integer that fits 32 bits, found -2147483649"},
        // The first fault in table order is the one reported.
        ReadingFault{"FirstFaultWins", StoryWith([](json& story) {
                         story["Role"][1].erase("name");
                         story["Role"][1]["info"] = 3;
                         story.erase("Story_03");
                     }),
                     "Story/Story.json: Role[1]: the member \"name\" is missing"}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(TableReading, SyntaxErrorGivesLineAndColumnInCharacters)
{
    // Column 26 counts 阿明 as two characters; in bytes the x would be at column 30.
    std::string text = "{\n  \"Role\": [{\"name\": \"阿明\" x}]\n}";
    auto table = TableReader::ReadTableRoot(text, "Story/Story.json");
    ASSERT_FALSE(table.IsOk());
    EXPECT_TRUE(table.ErrorMessage().starts_with("Story/Story.json: line 2, column 26: syntax error")) << table.ErrorMessage();
}

TEST(TableReading, SyntaxErrorAtTheEndOfTheTextPointsPastTheLastCharacter)
{
    auto table = TableReader::ReadMultilingualismRoot("{\n\"Interface\": [", "Story/Multilingualism.json");
    ASSERT_FALSE(table.IsOk());
    EXPECT_TRUE(table.ErrorMessage().starts_with("Story/Multilingualism.json: line 2, column 15: syntax error"))
        << table.ErrorMessage();
}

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
    auto read = TableReader::ReadMultilingualismRoot(table.dump(), "Story/Multilingualism.json");
    ASSERT_FALSE(read.IsOk());
    EXPECT_EQ(read.ErrorMessage(), "Story/Multilingualism.json: Interface[2].id: expected an integer that fits 32 bits, found 3.5");

    table = game_test::MultilingualTableJson();
    table.erase("PlaceInfo");
    read = TableReader::ReadMultilingualismRoot(table.dump(), "Story/Multilingualism.json");
    ASSERT_FALSE(read.IsOk());
    EXPECT_EQ(read.ErrorMessage(), "Story/Multilingualism.json: the array \"PlaceInfo\" is missing");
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
