// The history holds up to 101 rows, each fitted to its box by measuring its text: that is done
// when a row gets its text, not again in every frame the history stays open.

#include <gtest/gtest.h>

#include "game/DataPool.h"
#include "game/Recorder.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "tests/game/support/MenusWorld.h"

namespace {

using menus_test::MenusWorld;

TEST(HistoryMeasuring, AnOpenHistoryMeasuresNothingWhileItsRowsStayTheSame)
{
    MenusWorld world(menus_test::Content::Shipped);
    world.Launch();
    world.EnterStory(0);
    for (int frame = 0; frame < 60 * 600 && DataPool::I->recorder->dialogueIndex < 30; ++frame) {
        if (MainUI::I->IsReleaseClickDialogueLimit())
            MainUI::I->OnClick_NextDialogue();
        world.Step();
    }
    ASSERT_EQ(DataPool::I->recorder->dialogueIndex, 30);
    world.Step(120);   // the line on screen is typed to its end
    world.OpenHistory();
    world.Step(2);
    ASSERT_TRUE(MenusWorld::IsShown(UIManager::I->StoryBacktrackPanel));
    ASSERT_GT(world.HistoryRows().size(), 20u);

    const size_t measured = world.measurer.MeasuredCount();
    world.Step(60);
    EXPECT_EQ(world.measurer.MeasuredCount() - measured, 0u);
}

} // namespace
