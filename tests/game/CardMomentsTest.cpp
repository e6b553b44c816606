// Moments of play where the movements of one card meet: an advance that lowers the raised card
// while another card is still entering, and a press during a card's speaking jolt.

#include <gtest/gtest.h>

#include "tests/game/support/TheatreWorld.h"

namespace {

using namespace theatre_test;

constexpr float kRaisedY = 0.5f;

TEST(CardMoments, AnAdvanceThatLowersTheRaisedCardLetsAnEnteringCardArrive)
{
    TheatreWorld world;
    world.SetStory(1, {Line("阿明", "进入"), Line("小红", "进入"), Narration("然后"), Narration("完")});
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();   // 小红 sets off from the entry point
    world.Step(10);
    Card* ming = world.CardNamed("阿明");
    ming->PointerDown({});
    world.Step(5);
    ASSERT_TRUE(world.uiManager->IsOpenedCardInfoPanel());

    world.ClickDialogue();   // closes the panel; refused as an advance while 小红 is on her way

    EXPECT_FALSE(world.uiManager->IsOpenedCardInfoPanel());
    EXPECT_FLOAT_EQ(ming->Object().WorldPosition().y, kRestingY);
    world.Step(kGateFrames);
    EXPECT_EQ(world.PositionOf("小红"), kRolePositions[1]);
    EXPECT_EQ(world.PositionOf("阿明"), kRolePositions[0]);
}

class PressDuringTheJolt : public ::testing::TestWithParam<int> {};

TEST_P(PressDuringTheJolt, RaisesTheCardWhileTheJoltGoesOnAndItStaysRaised)
{
    TheatreWorld world;
    world.SetStory(1, {Line("阿明", "进入"), Line("阿明", "", "", "说话"), Narration("后来")});
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();   // the jolt starts
    world.Step(GetParam());
    Card* ming = world.CardNamed("阿明");

    ming->PointerDown({});
    world.Step(60);   // past the end of the rise (0.5 s) and of the jolt (0.75 s)

    EXPECT_TRUE(world.uiManager->IsOpenedCardInfoPanel());
    const rt::Vec3 rest = kRolePositions[0];
    EXPECT_EQ(world.PositionOf("阿明"), (rt::Vec3{rest.x, kRaisedY, rest.z}));
}

// Frames into the jolt: its first frame, within its first quarter second, and its last part.
INSTANTIATE_TEST_SUITE_P(FramesIntoTheJolt, PressDuringTheJolt, ::testing::Values(0, 8, 14, 40));

} // namespace
