// The multilingual table: choosing the language from the system language, and every lookup.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game/support/StartUpWorld.h"

namespace {

using game_test::StartUpWorld;

// --- Choosing the language

struct SystemLanguageCase {
    rt::SystemLanguage language;
    int languageIndex;
    std::string logLine;
};
void PrintTo(const SystemLanguageCase& row, std::ostream* os)
{
    *os << rt::SystemLanguageName(row.language);
}

// Notes languageIndex at the moment the language line is written.
class LanguageLineWatcher final : public rt::LogSink {
public:
    int indexAtLine = -1;
    void Write(rt::LogLevel, std::string_view text) override
    {
        if (text.starts_with("当前游戏语言") && LanguageMgr::I)
            indexAtLine = LanguageMgr::I->languageIndex;
    }
};

class StartingLanguage : public ::testing::TestWithParam<SystemLanguageCase> {};

TEST_P(StartingLanguage, ComesFromTheSystemLanguageAfterOneLogLine)
{
    StartUpWorld world(GetParam().language);
    auto watcher = std::make_shared<LanguageLineWatcher>();
    world.log.AddSink(watcher);
    world.LoadAndStart();

    EXPECT_EQ(world.languageMgr->languageIndex, GetParam().languageIndex);
    EXPECT_EQ(world.LinesStartingWith("当前游戏语言"), (std::vector<std::string>{GetParam().logLine}));
    EXPECT_EQ(watcher->indexAtLine, 1);
}

INSTANTIATE_TEST_SUITE_P(
    SystemLanguages, StartingLanguage,
    ::testing::Values(SystemLanguageCase{rt::SystemLanguage::ChineseSimplified, 1, "当前游戏语言: ChineseSimplified"},
                      SystemLanguageCase{rt::SystemLanguage::ChineseTraditional, 2, "当前游戏语言: ChineseTraditional"},
                      SystemLanguageCase{rt::SystemLanguage::English, 3, "当前游戏语言: English"},
                      SystemLanguageCase{rt::SystemLanguage::Japanese, 4, "当前游戏语言: Japanese"},
                      SystemLanguageCase{rt::SystemLanguage::German, 3, "当前游戏语言: German"},
                      SystemLanguageCase{rt::SystemLanguage::Korean, 3, "当前游戏语言: Korean"},
                      // Chinese without a script tells neither one.
                      SystemLanguageCase{rt::SystemLanguage::Chinese, 3, "当前游戏语言: Chinese"},
                      SystemLanguageCase{rt::SystemLanguage::Unknown, 3, "当前游戏语言: Unknown"}),
    [](const auto& testCase) { return std::string(rt::SystemLanguageName(testCase.param.language)); });

// --- Lookups

class Lookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.LoadAndStart();
        ASSERT_TRUE(world.ErrorLines().empty()) << ::testing::PrintToString(world.ErrorLines());
        world.capture->Clear();
    }

    const LanguageMgr& Languages() const { return *world.languageMgr; }
    StartUpWorld world;
};

struct LookupCase {
    std::string name;
    int languageIndex;
    std::function<std::string(const LanguageMgr&)> lookup;
    std::string expected;
};
void PrintTo(const LookupCase& row, std::ostream* os)
{
    *os << row.name;
}

class Lookup : public Lookups, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(Lookup, GivesTheTextInTheChosenLanguage)
{
    world.languageMgr->languageIndex = GetParam().languageIndex;
    EXPECT_EQ(GetParam().lookup(Languages()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Lookup,
    ::testing::Values(
        // Interface: the first row with the id.
        LookupCase{"InterfaceSimplified", 1, [](auto& l) { return l.GetInterfaceText(11); }, "故事一"},
        LookupCase{"InterfaceTraditional", 2, [](auto& l) { return l.GetInterfaceText(12); }, "故事二（繁）"},
        LookupCase{"InterfaceUnknownId", 3, [](auto& l) { return l.GetInterfaceText(99); }, ""},
        LookupCase{"InterfaceLanguageIndexZero", 0, [](auto& l) { return l.GetInterfaceText(11); }, ""},
        LookupCase{"InterfaceLanguageIndexFive", 5, [](auto& l) { return l.GetInterfaceText(11); }, ""},
        // Chapters: the first row that holds the title in any column.
        LookupCase{"ChapterByEnglishTitleInSimplified", 1, [](auto& l) { return l.GetChapterText("Chapter One"); }, "第一章"},
        LookupCase{"ChapterByJapaneseTitleInEnglish", 3, [](auto& l) { return l.GetChapterText("第一章（日）"); }, "Chapter One"},
        LookupCase{"ChapterInJapanese", 4, [](auto& l) { return l.GetChapterText("第一章"); }, "第一章（日）"},
        LookupCase{"ChapterUnknown", 1, [](auto& l) { return l.GetChapterText("第九章"); }, ""},
        LookupCase{"ChapterLanguageIndexZero", 0, [](auto& l) { return l.GetChapterText("第一章"); }, ""},
        // Emotes and cards: the last row with the key.
        LookupCase{"EmojiLastRowWins", 3, [](auto& l) { return l.GetEmojiText("开心"); }, "Happy again"},
        LookupCase{"EmojiUnknown", 3, [](auto& l) { return l.GetEmojiText("Happy"); }, ""},
        LookupCase{"RoleName", 3, [](auto& l) { return l.GetCardText("阿明", 1); }, "Ming"},
        LookupCase{"RoleInfo", 4, [](auto& l) { return l.GetCardText("阿明的介绍", 2); }, "アミンについて"},
        LookupCase{"PlaceName", 2, [](auto& l) { return l.GetCardText("学校", 3); }, "學校"},
        LookupCase{"PlaceInfo", 3, [](auto& l) { return l.GetCardText("学校的介绍", 4); }, "About the school"},
        LookupCase{"PlaceNameAmongRoleNames", 3, [](auto& l) { return l.GetCardText("学校", 1); }, ""},
        LookupCase{"CardTextOfAnUnknownType", 3, [](auto& l) { return l.GetCardText("阿明", 5); }, ""},
        LookupCase{"CardTextLanguageIndexZero", 0, [](auto& l) { return l.GetCardText("阿明", 1); }, ""},
        // Display names: role names, role descriptions, place names, then chapter titles.
        LookupCase{"BlackScreenNameOfARole", 3, [](auto& l) { return l.GetBlackScreenName("阿明"); }, "Ming"},
        LookupCase{"BlackScreenNameOfARoleDescription", 3, [](auto& l) { return l.GetBlackScreenName("阿明的介绍"); }, "About Ming"},
        LookupCase{"BlackScreenNameOfAPlace", 3, [](auto& l) { return l.GetBlackScreenName("学校"); }, "School"},
        LookupCase{"BlackScreenNameOfAChapter", 3, [](auto& l) { return l.GetBlackScreenName("第一章"); }, "Chapter One"},
        LookupCase{"BlackScreenNameSkipsPlaceDescriptions", 3, [](auto& l) { return l.GetBlackScreenName("学校的介绍"); }, ""},
        // Lines: row i of the story's array is line i.
        LookupCase{"StoryLine", 4, [](auto& l) { return l.GetStoryText(2, 0); }, "始まり"},
        LookupCase{"StoryLineOfTheExtraStory", 3, [](auto& l) { return l.GetStoryText(4, 0); }, "Extra"},
        LookupCase{"StoryLineBeyondTheStory", 3, [](auto& l) { return l.GetStoryText(2, 2); }, ""},
        LookupCase{"StoryLineBeforeTheStory", 3, [](auto& l) { return l.GetStoryText(2, -1); }, ""},
        LookupCase{"StoryLineOfAnUnknownStory", 3, [](auto& l) { return l.GetStoryText(5, 0); }, ""},
        LookupCase{"StoryLineLanguageIndexZero", 0, [](auto& l) { return l.GetStoryText(2, 0); }, ""}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(Lookups, FindLanguageInterfaceGivesTheFirstRowWithTheIdOrNone)
{
    ASSERT_NE(Languages().FindLanguage_Interface(11), nullptr);
    EXPECT_EQ(Languages().FindLanguage_Interface(11), &Languages().InterfaceLanguage[0]);
    EXPECT_EQ(Languages().FindLanguage_Interface(13), nullptr);
}

TEST_F(Lookups, CheckChapterTextLogsTheTitleAndFindsTheFirstRowHoldingItInAnyColumn)
{
    const Language* row = Languages().CheckChapterText("Chapter One");

    EXPECT_EQ(row, &Languages().ChapterLanguage[0]);
    EXPECT_EQ(world.capture->Texts(), (std::vector<std::string>{"CheckChapterText() chapter: Chapter One"}));
    EXPECT_EQ(Languages().CheckChapterText("Chapter On"), nullptr);
}

TEST_F(Lookups, BlackScreenNameAsksForTheChapterOnlyWhenNoCardTextMatched)
{
    EXPECT_EQ(Languages().GetBlackScreenName("阿明"), "阿明");
    EXPECT_TRUE(world.capture->Texts().empty());

    EXPECT_EQ(Languages().GetBlackScreenName("没有这个"), "");
    EXPECT_EQ(world.capture->Texts(), (std::vector<std::string>{"CheckChapterText() chapter: 没有这个"}));
}

TEST_F(Lookups, GetStoryTextLogsTheStoryNumberBeforeAnythingElse)
{
    EXPECT_EQ(Languages().GetStoryText(2, 1), "你好");
    world.languageMgr->languageIndex = 0;
    EXPECT_EQ(Languages().GetStoryText(9, 40), "");

    EXPECT_EQ(world.capture->Texts(), (std::vector<std::string>{"GetStoryText() storyNumber: 2", "GetStoryText() storyNumber: 9"}));
}

TEST_F(Lookups, TheTableFillsEveryListInTableOrder)
{
    EXPECT_EQ(Languages().InterfaceLanguage.size(), 3u);
    EXPECT_EQ(Languages().InterfaceLanguage[2].English, "Duplicate");
    EXPECT_EQ(Languages().ChapterLanguage.size(), 2u);
    EXPECT_EQ(Languages().EmojiLanguage.size(), 2u);
    ASSERT_EQ(Languages().CardLanguages.size(), 4u);
    EXPECT_EQ(Languages().CardLanguages.at(2)[0].SimChinese, "阿明的介绍");
    ASSERT_EQ(Languages().StoryLanguages.size(), 4u);
    EXPECT_EQ(Languages().StoryLanguages.at(1).size(), 2u);
    EXPECT_TRUE(Languages().StoryLanguages.at(3).empty());
    EXPECT_EQ(Languages().StoryLanguages.at(4)[0].id, 1);
}

} // namespace
