// The Escape key on the real play screen over the shipped content: it closes the topmost screen
// that has a close or back button, as a click on that button does, and never moves the story on.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/game/support/MenusWorld.h"
#include "game/UI/BackKey.h"
#include "runtime/Input.h"

namespace {

using menus_test::Content;
using menus_test::MenusWorld;

void PressEscape(MenusWorld& world)
{
    world.scene->GetInput().PressKey(rt::Key::Escape);
    world.Step();
    world.scene->GetInput().ReleaseKey(rt::Key::Escape);
    world.Step();
}

struct OpenScreens {
    bool title, stories, chapters, settings, history, cards;
    friend bool operator==(const OpenScreens&, const OpenScreens&) = default;
    friend std::ostream& operator<<(std::ostream& out, const OpenScreens& open)
    {
        return out << "title " << open.title << ", stories " << open.stories << ", chapters " << open.chapters
                   << ", settings " << open.settings << ", history " << open.history << ", card panel " << open.cards;
    }
};

OpenScreens ScreensOf(const MenusWorld& world)
{
    UIManager& screens = *UIManager::I;
    return {MenusWorld::IsShown(screens.BeginPanel), MenusWorld::IsShown(screens.StoryPanel),
            MenusWorld::IsShown(world.Stories().chapterButtonsParent), MenusWorld::IsShown(screens.SettingPanel),
            MenusWorld::IsShown(screens.StoryBacktrackPanel), screens.IsOpenedCardInfoPanel()};
}

struct EscapeCase {
    const char* name;
    std::function<void(MenusWorld&)> open;
    OpenScreens before;
    OpenScreens after;
};

class EscapeClosesTheTopmostScreen : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeClosesTheTopmostScreen, AsItsCloseOrBackButtonDoes)
{
    MenusWorld world(Content::Shipped);
    world.Launch();
    GetParam().open(world);
    ASSERT_EQ(ScreensOf(world), GetParam().before);
    PressEscape(world);
    EXPECT_EQ(ScreensOf(world), GetParam().after);
    EXPECT_EQ(world.ErrorLines(), std::vector<std::string>{});
}

void OpenStories(MenusWorld& world)
{
    ASSERT_TRUE(world.Click(world.Title().story));
}
void OpenChapters(MenusWorld& world)
{
    OpenStories(world);
    // On a first launch only the extra story is offered.
    ASSERT_TRUE(world.Click(world.Stories().stories.at(3)));
}
void OpenSettingsOverTitle(MenusWorld& world)
{
    world.Click(world.Title().setting);
}
void OpenHistory(MenusWorld& world)
{
    world.EnterStory(0);
    world.OpenHistory();
}
void OpenSettingsOverHistory(MenusWorld& world)
{
    OpenHistory(world);
    world.Click(world.History().settingBtn);
}
void OpenCardPanel(MenusWorld& world)
{
    world.EnterStory(0);
    UIManager::I->ShowCardInfoPanel();
    world.Step();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EscapeClosesTheTopmostScreen,
    ::testing::Values(
        EscapeCase{"TitleScreenStays", [](MenusWorld&) {}, {true, false, false, false, false, false},
                   {true, false, false, false, false, false}},
        EscapeCase{"StorySelectionCloses", OpenStories, {true, true, false, false, false, false},
                   {true, false, false, false, false, false}},
        EscapeCase{"ChapterListGoesBackToTheStories", OpenChapters, {true, true, true, false, false, false},
                   {true, true, false, false, false, false}},
        EscapeCase{"SettingsOverTheTitleClose", OpenSettingsOverTitle, {true, false, false, true, false, false},
                   {true, false, false, false, false, false}},
        EscapeCase{"HistoryCloses", OpenHistory, {false, false, false, false, true, false},
                   {false, false, false, false, false, false}},
        EscapeCase{"SettingsOverTheHistoryCloseAlone", OpenSettingsOverHistory,
                   {false, false, false, true, true, false}, {false, false, false, false, true, false}},
        EscapeCase{"CardPanelCloses", OpenCardPanel, {false, false, false, false, false, true},
                   {false, false, false, false, false, false}}),
    [](const auto& row) { return std::string(row.param.name); });

// Escape is no way to go on with the story: not while a line is typed, not once it can be
// clicked on, not when it closes the card panel (which a click on the dialogue box would do
// and go on).
TEST(EscapeKey, NeverMovesTheStoryOn)
{
    MenusWorld world(Content::Shipped);
    world.Launch();
    world.EnterStory(0);
    const int shown = world.Record().dialogueIndex;

    PressEscape(world);                 // while the first line is typed
    world.Step(10 * 60);                // long enough to be released
    EXPECT_EQ(world.Record().dialogueIndex, shown);
    PressEscape(world);                 // once a click would go on
    UIManager::I->ShowCardInfoPanel();
    world.Step();
    PressEscape(world);
    world.Step(5 * 60);
    EXPECT_EQ(world.Record().dialogueIndex, shown);
    EXPECT_FALSE(UIManager::I->IsOpenedCardInfoPanel());
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->MainUI));
}

TEST(EscapeKey, DoesNothingWhileTheBlackScreenIsUp)
{
    MenusWorld world(Content::Shipped);
    world.Launch();
    world.Click(world.Title().start);
    ASSERT_TRUE(MenusWorld::IsShown(UIManager::I->BlackScreenPanel));
    PressEscape(world);
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->BlackScreenPanel));
    world.Step(10 * 60);
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->MainUI)) << "the begin transition ran to its end";
    EXPECT_FALSE(MenusWorld::IsShown(UIManager::I->BeginPanel));
}

} // namespace
