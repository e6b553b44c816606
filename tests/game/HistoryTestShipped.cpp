// The history over the shipped first story, reached as a player reaches it: start on the title,
// a few clicks, the wheel; then the settings over it in another language, and back to the title.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/support/MenusWorld.h"

namespace {

using namespace menus_test;

// Clicks the dialogue box each time the line on screen is released, until line `index` shows.
bool AdvanceTo(MenusWorld& world, int index)
{
    rt::Button* box = MainUI::I->dialogueBackground->Object().Get<rt::Button>();
    for (int frame = 0; frame < 60 * 600 && world.Record().dialogueIndex < index; ++frame) {
        if (MainUI::I->IsReleaseClickDialogueLimit()) {
            if (!world.Click(box))
                return false;
        } else {
            world.Step();
        }
    }
    return world.Record().dialogueIndex == index;
}

TEST(ShippedHistory, OpensWithTheWheelFollowsTheLanguageAndLeadsBackToTheTitle)
{
    MenusWorld world(Content::Shipped);
    world.Launch();
    ASSERT_TRUE(world.Click(world.Title().start));
    world.Step(kBeginTransitionFrames);
    ASSERT_TRUE(AdvanceTo(world, 12));

    rt::Input& input = world.scene->GetInput();
    input.SetPointerPosition({960, 700});
    input.TurnWheel(1);
    world.Step();
    ASSERT_TRUE(MenusWorld::IsShown(UIManager::I->StoryBacktrackPanel));
    std::vector<std::string> chinese = world.HistoryTexts();
    ASSERT_FALSE(chinese.empty());
    EXPECT_EQ(chinese.front(), LanguageMgr::I->GetStoryText(1, 12)) << "the line on screen heads the list";
    EXPECT_EQ(chinese.back(), LanguageMgr::I->GetChapterText(DataPool::I->currentStories->front().name) + "   " +
                                  LanguageMgr::I->GetStoryText(1, 0))
        << "the story's first chapter row ends it";

    ASSERT_TRUE(world.Click(world.History().settingBtn));
    ASSERT_TRUE(world.Click(world.Settings().languageRight));
    ASSERT_TRUE(world.Click(world.Settings().languageRight));
    ASSERT_TRUE(world.Click(world.Settings().exitButton));
    std::vector<std::string> english = world.HistoryTexts();
    ASSERT_EQ(english.size(), chinese.size());
    EXPECT_EQ(english.front(), LanguageMgr::I->GetStoryText(1, 12));
    EXPECT_NE(english.front(), chinese.front());
    EXPECT_TRUE(english.back().starts_with("Chapter 1")) << english.back();

    ASSERT_TRUE(world.Click(world.History().backToMainPageBtn));
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->BeginPanel));
    EXPECT_FALSE(MenusWorld::IsShown(UIManager::I->MainUI));
    EXPECT_TRUE(TheatreMgr::I->tableRoleCards.empty() && TheatreMgr::I->tablePlaceCards.empty());
    EXPECT_EQ(MenusWorld::LabelText(world.Title().start->Object()), "Start") << "the title follows the language too";
    EXPECT_TRUE(world.ErrorLines().empty()) << world.ErrorLines().front();
}

} // namespace
