// A dialogue screen whose layout gives none of its widgets: it binds, starts, presents and
// answers clicks and the wheel without touching a missing field.

#include <gtest/gtest.h>

#include "tests/game/support/StartUpWorld.h"
#include "runtime/Input.h"

namespace {

TEST(DialogueScreenWithoutWidgets, PlaysItsLinesWithoutTouchingMissingFields)
{
    game_test::StartUpWorld world;
    world.LoadAndStart();
    world.uiManager->MainUI->Show();

    world.mainUI->OnStart();
    world.mainUI->StartStory();
    world.mainUI->ShowDialogue();
    world.mainUI->ShowPlaceInfo();
    world.mainUI->ShowEmoji("开心");
    world.mainUI->ShowEssayImage();
    world.mainUI->HideEssayImage();
    world.mainUI->ShowEssayText();
    world.mainUI->OnClick_AutoPlay();
    EXPECT_TRUE(world.theatreMgr->isCanAutoRunTheatre);
    world.Step(200);
    // The line is released and auto-play went on to the next one, all with no widget to show it.
    EXPECT_EQ(world.dataPool->recorder->dialogueIndex, 1);

    world.scene->GetInput().TurnWheel(1);
    world.Step();
    EXPECT_TRUE(world.uiManager->IsOpenedStoryBacktrackPanel());
    EXPECT_TRUE(world.ErrorLines().empty());
}

} // namespace
