// The title screen and the screen manager's switching: the continue button's one-frame rule, the
// theme song, the five buttons, the overlays and the captions.

#include <gtest/gtest.h>

#include <ostream>

#include "game/UI/MultilingualismText.h"
#include "tests/game/support/TitleWorld.h"

namespace {

using title_test::SavedRecord;
using title_test::TitleWorld;

// --- The continue button

struct ContinueCase {
    const char* name;
    SavedRecord saved;
    bool offered;

    friend void PrintTo(const ContinueCase& row, std::ostream* out) { *out << row.name; }
};

class TitleContinueButton : public ::testing::TestWithParam<ContinueCase> {};

TEST_P(TitleContinueButton, IsOfferedOnlyWhenTheSavedRecordHoldsAPosition)
{
    TitleWorld world(GetParam().saved);
    world.Load();
    EXPECT_FALSE(world.IsContinueShown()) << "hidden before the record has been looked at";
    world.Step();
    EXPECT_EQ(world.IsContinueShown(), GetParam().offered);
    world.Step(30);
    EXPECT_EQ(world.IsContinueShown(), GetParam().offered) << "decided once, and it stays so";
}

INSTANTIATE_TEST_SUITE_P(SavedRecords, TitleContinueButton,
                         ::testing::Values(ContinueCase{"FirstLaunch", {}, false},
                                           ContinueCase{"StoredZeros", {0, 0, 0}, false},
                                           ContinueCase{"SecondChapterOfTheFirstStory", {0, 1, 0}, true},
                                           ContinueCase{"SecondStory", {1, 0, 1}, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// Ways back to the title from the dialogue screen, each called between frames.
struct ReturnCase {
    const char* name;
    void (*returnToTitle)(UIManager&);

    friend void PrintTo(const ReturnCase& row, std::ostream* out) { *out << row.name; }
};

class TitleReturn : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(TitleReturn, HidesContinueForOneFrameEvenWhenItWillBeShown)
{
    TitleWorld world({1, 0, 1});
    world.Launch();
    ASSERT_TRUE(world.IsContinueShown());
    world.EnterStory(1);
    world.Step(10);
    ASSERT_FALSE(TitleWorld::IsShown(world.uiManager->BeginPanel));

    GetParam().returnToTitle(*world.uiManager);
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BeginPanel));
    EXPECT_FALSE(world.IsContinueShown()) << "the title is back, the button not yet";
    world.Step();
    EXPECT_TRUE(world.IsContinueShown()) << "one frame later, the record still holds story 2";
}

INSTANTIATE_TEST_SUITE_P(WaysBack, TitleReturn,
                         ::testing::Values(ReturnCase{"BackToTitle", [](UIManager& screens) { screens.OnBegin(); }},
                                           ReturnCase{"EndOfGame", [](UIManager& screens) { screens.OnEndGame(); }}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- The theme song

TEST(TitleThemeSong, StartsOneFrameAfterTheTitleIsShown)
{
    TitleWorld world;
    world.Load();
    EXPECT_EQ(world.Music().PlayCount(), 0u);
    world.Step();
    EXPECT_TRUE(world.Music().IsPlaying());
    EXPECT_EQ(world.Music().Clip(), world.audioMgr->themeSong);
    EXPECT_EQ(world.Music().PlayCount(), 1u);
}

TEST(TitleThemeSong, OnBeginOverAShownTitleNeitherRestartsTheSongNorDecidesContinueAgain)
{
    TitleWorld world({1, 0, 1});
    world.Launch();
    world.Step(200);
    ASSERT_TRUE(world.IsContinueShown());
    // Were the button decided again, this record would hide it.
    world.Record().stotyIndex = 0;

    world.uiManager->OnBegin();
    world.Step(200);
    EXPECT_EQ(world.Music().PlayCount(), 1u);
    EXPECT_TRUE(world.IsContinueShown());
}

TEST(TitleThemeSong, ATitleHiddenWithinItsFirstFrameStartsNothing)
{
    TitleWorld world({1, 0, 1});
    world.Launch();
    world.uiManager->OnIntoGame();
    world.Step(300);
    unsigned playsBefore = world.Music().PlayCount();

    world.uiManager->OnBegin();
    world.uiManager->OnIntoGame();
    world.Step(300);
    EXPECT_EQ(world.Music().PlayCount(), playsBefore);
    EXPECT_FALSE(world.IsContinueShown());
}

// --- The buttons

TEST(TitleButtons, StartBeginsANewGameInMemoryAndLeavesTheSavedRecordAlone)
{
    TitleWorld world({2, 1, 2});
    world.Launch();
    world.title->start->Click();

    EXPECT_EQ(world.Record().stotyIndex, 0);
    EXPECT_EQ(world.Record().chapterIndex, 0);
    EXPECT_EQ(world.Record().storyProcess, 2) << "the story selection still offers what was reached";
    EXPECT_EQ(world.store.GetInt("storyIndex"), 2);
    EXPECT_EQ(world.store.GetInt("chapterIndex"), 1);
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel)) << "the begin transition runs";
    EXPECT_EQ(world.BlackScreenText(), title_test::InterfaceRow(11).simplified);
}

TEST(TitleButtons, ContinueEntersTheRecordedStoryAtTheRecordedChapter)
{
    TitleWorld world({1, 1, 1});
    world.Launch();
    world.title->continueBtn->Click();
    EXPECT_EQ(world.BlackScreenText(), title_test::InterfaceRow(12).simplified);
    world.Step(4 * title_test::kFramesPerSecond);

    EXPECT_EQ(world.SelectedStoryNumber(), 2);
    EXPECT_EQ(world.Record().dialogueIndex, world.dataPool->currentChapters.at(1));
}

TEST(TitleButtons, QuitAsksThePlatformToEndTheProgram)
{
    TitleWorld world;
    world.Launch();
    EXPECT_FALSE(world.platform.IsQuitRequested());
    world.ClickAt(TitleWorld::Centre(world.title->exit->Object()));
    EXPECT_TRUE(world.platform.IsQuitRequested());
}

TEST(TitleButtons, WhereTheProgramCannotEndItselfThereIsNoQuitAndTheOthersStandWhereTheyWere)
{
    TitleWorld shown;
    shown.Launch();
    TitleWorld page;
    page.platform.SetCanQuit(false);
    page.Launch();
    EXPECT_TRUE(shown.title->exit->Object().IsShownInHierarchy());
    EXPECT_FALSE(page.title->exit->Object().IsShownInHierarchy());
    for (auto button : {&BeginPanel::start, &BeginPanel::story, &BeginPanel::setting}) {
        EXPECT_TRUE((page.title->*button)->Object().IsShownInHierarchy());
        EXPECT_EQ((page.title->*button)->Object().WorldPosition(), (shown.title->*button)->Object().WorldPosition());
    }
    page.ClickAt(TitleWorld::Centre(page.title->exit->Object()));
    EXPECT_FALSE(page.platform.IsQuitRequested());
}

TEST(TitleButtons, AreWiredOnceHoweverOftenTheTitleIsShown)
{
    TitleWorld world;
    world.Launch();
    for (int visit = 0; visit < 3; ++visit) {
        world.uiManager->OnIntoGame();
        world.Step();
        world.uiManager->OnBegin();
        world.Step();
    }
    EXPECT_EQ(world.title->start->onClick.ListenerCount(), 1u);
    EXPECT_EQ(world.title->exit->onClick.ListenerCount(), 1u);
}

// --- The overlays

struct OverlayCase {
    const char* name;
    bool storyFirst;   // story selection first, then settings; or the other way round

    friend void PrintTo(const OverlayCase& row, std::ostream* out) { *out << row.name; }
};

class TitleOverlays : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(TitleOverlays, StorySelectionAndSettingsNeverShowTogether)
{
    TitleWorld world;
    world.Launch();
    rt::Button* first = GetParam().storyFirst ? world.title->story : world.title->setting;
    rt::Button* second = GetParam().storyFirst ? world.title->setting : world.title->story;
    rt::ScreenObject* firstScreen = GetParam().storyFirst ? world.uiManager->StoryPanel : world.uiManager->SettingPanel;
    rt::ScreenObject* secondScreen = GetParam().storyFirst ? world.uiManager->SettingPanel : world.uiManager->StoryPanel;

    first->Click();
    EXPECT_TRUE(TitleWorld::IsShown(firstScreen));
    EXPECT_FALSE(TitleWorld::IsShown(secondScreen));
    second->Click();
    EXPECT_TRUE(TitleWorld::IsShown(secondScreen));
    EXPECT_FALSE(TitleWorld::IsShown(firstScreen));
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BeginPanel)) << "both are drawn over the title";
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->MainUI));
}

INSTANTIATE_TEST_SUITE_P(Orders, TitleOverlays,
                         ::testing::Values(OverlayCase{"StoriesThenSettings", true}, OverlayCase{"SettingsThenStories", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TitleOverlays, StartingAGameClosesTheSettings)
{
    TitleWorld world({1, 0, 1});
    world.Launch();
    world.title->setting->Click();
    world.title->continueBtn->Click();
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->SettingPanel));
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
}

// --- What the title looks like

TEST(TitleCaptions, AreWrittenOnceTheTablesHaveBeenRead)
{
    TitleWorld world({1, 0, 1});
    world.Load();
    world.Step(2);
    for (int id : {1, 2, 3, 4, 5, 6}) {
        bool found = false;
        for (MultilingualismText* caption : world.uiManager->BeginPanel->FindAllInDescendants<MultilingualismText>(true))
            if (caption->id == id) {
                found = true;
                EXPECT_EQ(caption->Object().Get<rt::Label>()->text, title_test::InterfaceRow(id).simplified) << "id " << id;
            }
        EXPECT_TRUE(found) << "the title shows interface text " << id;
    }
}

TEST(TitleCaptions, RefreshFollowsTheLanguageOnShownLabelsAndLeavesHiddenOnesForTheirNextShow)
{
    TitleWorld world;   // no position: the continue button stays hidden
    world.Launch();
    world.Step();
    auto caption = [](rt::Button* button) { return button->Object().FindInDescendants<rt::Label>(true)->text; };
    std::string hiddenCaption = caption(world.title->continueBtn);
    world.languageMgr->languageIndex = title_test::kJapanese;
    world.title->RefreshMultilingualismText();

    EXPECT_EQ(caption(world.title->start), title_test::InterfaceRow(1).japanese);
    EXPECT_EQ(caption(world.title->exit), title_test::InterfaceRow(5).japanese);
    EXPECT_EQ(caption(world.title->continueBtn), hiddenCaption) << "hidden: left alone";
    world.title->continueBtn->Object().Show();
    EXPECT_EQ(caption(world.title->continueBtn), title_test::InterfaceRow(2).japanese) << "written as it is shown";
}

TEST(TitleLayout, EveryButtonLiesInsideTheScreenBelowTheTitleWithoutOverlapping)
{
    TitleWorld world({1, 0, 1});
    world.Launch();
    world.Step();
    auto bounds = [](const rt::ScreenObject& object) {
        auto corners = object.WorldCorners();
        return rt::Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    };
    rt::Rect titleArea = bounds(*world.uiManager->BeginPanel->Find("Title"));
    std::vector<rt::Rect> buttons;
    for (rt::Button* button : {world.title->continueBtn, world.title->start, world.title->story, world.title->setting, world.title->exit}) {
        rt::Rect area = bounds(button->Object());
        EXPECT_GE(area.x, 0);
        EXPECT_GE(area.y, 0);
        EXPECT_LE(area.x + area.width, 1920);
        EXPECT_LE(area.y + area.height, titleArea.y) << button->Object().Name() << " reaches into the title";
        for (const rt::Rect& other : buttons)
            EXPECT_TRUE(area.y + area.height <= other.y || other.y + other.height <= area.y) << button->Object().Name();
        buttons.push_back(area);
    }
}

TEST(TitleLayout, HoveringAButtonFramesItUntilThePointerLeaves)
{
    TitleWorld world;
    world.Launch();
    world.Step();
    rt::ScreenObject* frame = world.title->start->Object().FindChild("Frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsShownSelf());

    world.MovePointerTo(TitleWorld::Centre(world.title->start->Object()));
    EXPECT_TRUE(frame->IsShownSelf());
    world.MovePointerTo(TitleWorld::Centre(world.title->story->Object()));
    EXPECT_FALSE(frame->IsShownSelf());
    EXPECT_TRUE(world.title->story->Object().FindChild("Frame")->IsShownSelf());
}

} // namespace
