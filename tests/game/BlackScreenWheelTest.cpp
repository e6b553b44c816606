// The mouse wheel while the black screen of a transition is up: nothing under the black reacts,
// so the history can neither open over a story that has not begun nor stay open over the title.

#include <gtest/gtest.h>

#include "tests/game/support/TitleWorld.h"

namespace {

using title_test::kFramesPerSecond;
using title_test::TitleWorld;

// Turns the wheel forward over the middle of the screen in each frame while the black screen is
// up; the frames it took, or -1 when it was still up after `limit` frames.
int TurnTheWheelWhileTheBlackScreenIsUp(TitleWorld& world, int limit = 20 * kFramesPerSecond)
{
    for (int frame = 0; frame < limit; ++frame) {
        if (!TitleWorld::IsShown(world.uiManager->BlackScreenPanel))
            return frame;
        world.scene->GetInput().SetPointerPosition({960, 540});
        world.scene->GetInput().TurnWheel(1);
        world.Step();
        EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->StoryBacktrackPanel)) << "frame " << frame;
    }
    return -1;
}

TEST(BlackScreenWheel, DuringTheBeginTransitionOpensNoHistoryOverTheNewStory)
{
    TitleWorld world;
    world.Launch();
    world.title->start->Click();

    ASSERT_GT(TurnTheWheelWhileTheBlackScreenIsUp(world), 0);
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->MainUI));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->StoryBacktrackPanel));

    // Once the story is on screen the wheel opens the history again.
    world.scene->GetInput().TurnWheel(1);
    world.Step();
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->StoryBacktrackPanel));
}

TEST(BlackScreenWheel, DuringTheEndTransitionLeavesNoHistoryOpenOverTheTitle)
{
    TitleWorld world;
    world.Launch();
    world.EnterStory(2);
    ASSERT_TRUE(world.PlayToEndOfStory());

    ASSERT_GT(TurnTheWheelWhileTheBlackScreenIsUp(world), 0);
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BeginPanel));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->StoryBacktrackPanel));
}

} // namespace
