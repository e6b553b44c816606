// The history screen on the real play screen: one row per entry of the record, in the style its
// texts call for, the text fitted into the row, newest at the top; and the three ways out.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/game/support/MenusWorld.h"

namespace {

using namespace menus_test;
using Texts = std::vector<std::string>;
using Entry = TheatreMgr::StoryBacktrackStruct;

// A launch in the middle of the first story, the line `onScreen` being shown.
class HistoryScreen : public ::testing::Test {
protected:
    void PlayTo(int onScreen)
    {
        world.Launch();
        world.EnterStory(0);
        world.ShowLine(onScreen);
    }
    // The history filled with exactly these entries, as if the record held them.
    void ShowEntries(std::vector<Entry> entries)
    {
        TheatreMgr::I->StoryBacktrack = std::move(entries);
        UIManager::I->ShowStoryBacktrackPanel();
    }
    std::vector<std::string> LoggedNames() const { return world.LinesStartingWith("ShowStoryBacktrack() data.name: "); }
    float TemplateFontSize() const
    {
        return world.History().storyBacktrackTextTemplate->FindInDescendants<StoryBacktrackTextSlip>(true)->dialogue->fontSize;
    }

    MenusWorld world;
};

TEST_F(HistoryScreen, OpeningTwiceShowsEachLineOnceNewestFirst)
{
    PlayTo(first::kSchool);
    const Texts lines{"学校里", "再见", "你好", "早上好", "第一章   开学了"};

    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));
    EXPECT_EQ(world.HistoryTexts(), lines);
    ASSERT_TRUE(world.Click(world.History().exitButton));
    world.capture->Clear();
    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));
    EXPECT_EQ(world.HistoryTexts(), lines);
    EXPECT_EQ(LoggedNames(), (Texts{"ShowStoryBacktrack() data.name: 学校", "ShowStoryBacktrack() data.name: 阿明",
                                    "ShowStoryBacktrack() data.name: 阿明", "ShowStoryBacktrack() data.name: ",
                                    "ShowStoryBacktrack() data.name: 第一章"}));

    // Rebuilt twice within one frame: the rows of the first rebuild are gone at its end.
    UIManager::I->ShowStoryBacktrackPanel();
    UIManager::I->ShowStoryBacktrackPanel();
    world.Step();
    EXPECT_EQ(world.History().textParent->ChildCount(), lines.size());
}

TEST_F(HistoryScreen, NewestLineStandsAtTheTopEvenAfterThePlayerScrolledAway)
{
    PlayTo(18);
    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));
    rt::ScrollView& view = *world.History().textParent->Parent()->Parent()->Get<rt::ScrollView>();
    ASSERT_GT(view.ScrollableHeight(), 0) << "more rows than the list shows";
    rt::Input& input = world.scene->GetInput();
    input.SetPointerPosition(MenusWorld::ScreenPoint(*view.viewport, {10, 10}));
    input.TurnWheel(-20);
    world.Step();
    ASSERT_LT(view.verticalNormalizedPosition, 1);
    ASSERT_TRUE(world.Click(world.History().exitButton));

    world.ShowLine(19);
    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));
    ASSERT_FALSE(world.HistoryRows().empty());
    EXPECT_EQ(world.HistoryTexts().front(), LanguageMgr::I->GetStoryText(1, 19));
    const float padding = view.content->Get<rt::VerticalStack>()->paddingTop;
    EXPECT_NEAR(MenusWorld::ScreenTop(world.HistoryRows().front()->Object()), MenusWorld::ScreenTop(*view.viewport), padding + 0.5f)
        << "the newest row is at the top of the list, in view";
}

// --- Row styles

enum class Style { Role, Place, Chapter };

struct StyleCase {
    const char* behaviour;
    Entry entry;
    Style style;
    std::string shownName;   // roleName or placeName
    std::string dialogue;

    friend void PrintTo(const StyleCase& row, std::ostream* out) { *out << row.behaviour; }
};

class RowStyle : public HistoryScreen, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(RowStyle, FollowsTheEntrysTexts)
{
    const StyleCase& row = GetParam();
    PlayTo(first::kFirstChapter);
    world.capture->Clear();
    ShowEntries({row.entry});
    world.Step();

    std::vector<StoryBacktrackTextSlip*> rows = world.HistoryRows();
    ASSERT_EQ(rows.size(), 1u);
    const StoryBacktrackTextSlip& slip = *rows.front();
    EXPECT_EQ(MenusWorld::IsShown(slip.role), row.style == Style::Role);
    EXPECT_EQ(MenusWorld::IsShown(slip.palce), row.style == Style::Place);
    if (row.style == Style::Role) {
        EXPECT_EQ(slip.roleName->text, row.shownName);
        EXPECT_EQ(slip.emojiName->text, row.entry.emoji);
    }
    if (row.style == Style::Place) {
        EXPECT_EQ(slip.placeName->text, row.shownName);
    }
    EXPECT_EQ(slip.dialogue->text, row.dialogue);
    EXPECT_EQ(world.LinesStartingWith("ShowChapterRow()").size(), row.style == Style::Chapter ? 1u : 0u);
    EXPECT_EQ(LoggedNames(), Texts{"ShowStoryBacktrack() data.name: " + row.entry.name});
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RowStyle,
    ::testing::Values(StyleCase{"RoleWithAnEmote", {"阿明", "开心", "你好"}, Style::Role, "阿明", "你好"},
                      StyleCase{"RoleWithoutAnEmoteIsLaidOutAsAPlace", {"阿明", "", "再见"}, Style::Place, "阿明", "再见"},
                      StyleCase{"NarrationIsLaidOutAsAPlaceWithoutAName", {"", "", "早上好"}, Style::Place, "", "早上好"},
                      StyleCase{"Place", {"学校", "", "学校里"}, Style::Place, "学校", "学校里"},
                      StyleCase{"ChapterTitle", {"第一章", "", "开学了"}, Style::Chapter, "", "第一章   开学了"},
                      StyleCase{"ChapterTitleOfAnotherLanguage", {"Chapter 2", "", "The next day"}, Style::Chapter, "", "Chapter 2   The next day"},
                      StyleCase{"EmoteComesBeforeTheChapterTest", {"第一章", "开心", "开学了"}, Style::Role, "第一章", "开学了"}),
    [](const auto& test) { return std::string(test.param.behaviour); });

// --- Fitting the text

struct FitCase {
    const char* behaviour;
    int characters;   // of one CJK character, a font size wide
    enum { KeepsTheTemplateSize, ShrinksUntilItFits, StopsAtTheFloor } expectation;

    friend void PrintTo(const FitCase& row, std::ostream* out) { *out << row.behaviour; }
};

class TextFitting : public HistoryScreen, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextFitting, ShrinksInStepsOfFiveWithinTheFirstFrameNeverBelowTheFloor)
{
    const FitCase& row = GetParam();
    PlayTo(first::kFirstChapter);
    const float templateSize = TemplateFontSize();
    ShowEntries({{"阿明", "开心", Repeat("字", row.characters)}});
    ASSERT_EQ(world.HistoryRows().size(), 1u);
    rt::Label& text = *world.HistoryRows().front()->dialogue;
    const float boxHeight = text.Object().Size().y;
    const float fitted = text.fontSize;   // before any frame

    switch (row.expectation) {
    case FitCase::KeepsTheTemplateSize:
        EXPECT_EQ(fitted, templateSize);
        break;
    case FitCase::ShrinksUntilItFits: {
        EXPECT_LT(fitted, templateSize);
        EXPECT_GT(fitted, StoryBacktrackTextSlip::kMinimumFontSize);
        EXPECT_EQ(std::fmod(templateSize - fitted, StoryBacktrackTextSlip::kFontStep), 0) << "in steps of 5";
        EXPECT_LE(text.PreferredHeight(), boxHeight) << "it fits";
        text.fontSize = fitted + StoryBacktrackTextSlip::kFontStep;
        EXPECT_GT(text.PreferredHeight(), boxHeight) << "the step before did not fit";
        text.fontSize = fitted;
        break;
    }
    case FitCase::StopsAtTheFloor:
        EXPECT_EQ(fitted, StoryBacktrackTextSlip::kMinimumFontSize);
        EXPECT_GT(text.PreferredHeight(), boxHeight) << "the floor wins over a text no size would fit";
        break;
    }

    world.Step(3);
    EXPECT_EQ(text.fontSize, fitted) << "later frames neither shrink further nor raise it";
}

INSTANTIATE_TEST_SUITE_P(Lengths, TextFitting,
                         ::testing::Values(FitCase{"ShortText", 4, FitCase::KeepsTheTemplateSize},
                                           FitCase{"LongText", 150, FitCase::ShrinksUntilItFits},
                                           FitCase{"EndlessText", 3000, FitCase::StopsAtTheFloor}),
                         [](const auto& test) { return std::string(test.param.behaviour); });

TEST_F(HistoryScreen, EveryOpeningStartsFromFreshRowsAtTheTemplatesSize)
{
    PlayTo(first::kFirstChapter);
    ShowEntries({{"", "", Repeat("字", 3000)}});
    ASSERT_EQ(world.HistoryRows().front()->dialogue->fontSize, StoryBacktrackTextSlip::kMinimumFontSize);
    ShowEntries({{"", "", "短"}});
    world.Step();
    ASSERT_EQ(world.HistoryRows().size(), 1u);
    EXPECT_EQ(world.HistoryRows().front()->dialogue->fontSize, TemplateFontSize());
}

TEST_F(HistoryScreen, EmptyRecordEmptiesTheList)
{
    PlayTo(first::kSchool);
    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));
    ASSERT_FALSE(world.HistoryRows().empty());
    ShowEntries({});
    world.Step();
    EXPECT_EQ(world.History().textParent->ChildCount(), 0u);
}

// --- The ways out

TEST_F(HistoryScreen, CloseBringsBackTheDialogueWithAutoPlayOff)
{
    PlayTo(first::kSchool);
    ASSERT_TRUE(world.Click(MainUI::I->autoPlayBtn));
    ASSERT_TRUE(TheatreMgr::I->isCanAutoRunTheatre);
    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));
    EXPECT_FALSE(world.Click(MainUI::I->dialogueBackground->Object().Get<rt::Button>())) << "the history covers the dialogue box";

    ASSERT_TRUE(world.Click(world.History().exitButton));
    EXPECT_FALSE(MenusWorld::IsShown(UIManager::I->StoryBacktrackPanel));
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->MainUI));
    EXPECT_FALSE(TheatreMgr::I->isCanAutoRunTheatre);
    EXPECT_TRUE(world.Click(MainUI::I->dialogueBackground->Object().Get<rt::Button>())) << "the dialogue box is in front again";
}

TEST_F(HistoryScreen, BackToTheTitleClearsTheTableAndSavesNothing)
{
    PlayTo(first::kMingEnters);
    world.Step(90);
    ASSERT_FALSE(TheatreMgr::I->tableRoleCards.empty()) << "a card is on the table";
    world.Record().chapterIndex = 5;   // what a save would write
    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));

    ASSERT_TRUE(world.Click(world.History().backToMainPageBtn));
    EXPECT_TRUE(TheatreMgr::I->tableRoleCards.empty());
    EXPECT_TRUE(TheatreMgr::I->tablePlaceCards.empty());
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->BeginPanel));
    EXPECT_FALSE(MenusWorld::IsShown(UIManager::I->MainUI));
    EXPECT_FALSE(MenusWorld::IsShown(UIManager::I->StoryBacktrackPanel));
    EXPECT_EQ(world.store.GetInt(DataPool::kChapterIndexKey), 0) << "the record was saved at the chapter row only";
}

TEST_F(HistoryScreen, SettingsOpenOverTheHistoryWithTheDialogueBeneath)
{
    PlayTo(first::kSchool);
    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));
    ASSERT_TRUE(world.Click(world.History().settingBtn));
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->SettingPanel));
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->StoryBacktrackPanel));
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->MainUI));
    EXPECT_FALSE(world.Click(world.History().exitButton)) << "the settings cover the history";
}

} // namespace
