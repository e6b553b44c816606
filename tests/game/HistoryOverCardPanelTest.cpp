// Opening the history while a card is raised with its panel open: the history covers the
// dialogue screen, so the panel closes and the card comes down, and no screen shows a panel of a
// card the player can no longer see.
#include <gtest/gtest.h>

#include "game/Model/Card.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/Input.h"
#include "tests/game/support/MenusWorld.h"

namespace {

using menus_test::MenusWorld;

void RaiseTheFirstCard(MenusWorld& world)
{
    world.EnterStory(0);
    for (int frame = 0; frame < 60 * 30 && TheatreMgr::I->GetAllCards().empty(); ++frame) {
        if (MainUI::I->IsReleaseClickDialogueLimit())
            MainUI::I->OnClick_NextDialogue();
        world.Step();
    }
    ASSERT_FALSE(TheatreMgr::I->GetAllCards().empty()) << "the story brings a card onto the table";
    world.Step(90);   // the entry arrives
    TheatreMgr::I->GetAllCards().front()->PointerDown({});
    world.Step(40);   // the rise takes half a second
    ASSERT_TRUE(UIManager::I->IsOpenedCardInfoPanel());
}

TEST(HistoryOverCardPanel, TheHistoryButtonClosesThePanelAndLowersTheCard)
{
    MenusWorld world(menus_test::Content::Shipped);
    world.Launch();
    RaiseTheFirstCard(world);
    Card& card = *TheatreMgr::I->GetAllCards().front();
    ASSERT_GT(card.Object().WorldPosition().y, card.DefaultY() + 0.1f);

    world.OpenHistory();
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->StoryBacktrackPanel));
    EXPECT_FALSE(UIManager::I->IsOpenedCardInfoPanel());
    world.Step(40);
    EXPECT_NEAR(card.Object().WorldPosition().y, card.DefaultY(), 1e-3f);
}

TEST(HistoryOverCardPanel, TheWheelClosesThePanelToo)
{
    MenusWorld world(menus_test::Content::Shipped);
    world.Launch();
    RaiseTheFirstCard(world);
    world.scene->GetInput().TurnWheel(1);
    world.Step();
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->StoryBacktrackPanel));
    EXPECT_FALSE(UIManager::I->IsOpenedCardInfoPanel());
}

} // namespace
