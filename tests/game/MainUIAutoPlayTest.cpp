// Auto-play, the history button and the mouse wheel of the dialogue screen.

#include <gtest/gtest.h>

#include "tests/game/support/DialogueWorld.h"

namespace {

using namespace dialogue_test;

constexpr int kFirstStory = 0;
// The first chapter row types "第一章   ": six units.
constexpr int kChapterRelease = 6 * kFramesPerChineseUnit + kReleaseWaitFrames;
// The narration after it types "很久以前": four units.
constexpr int kNarrationRelease = 4 * kFramesPerChineseUnit + kReleaseWaitFrames;

class AutoPlay : public testing::Test {
protected:
    void SetUp() override { world.EnterStory(kFirstStory); }

    void PressAutoPlay() { world.mainUI->autoPlayBtn->Click(); }
    bool IsAutoPlayOn() const { return world.theatreMgr->isCanAutoRunTheatre; }

    DialogueWorld world;
};

TEST_F(AutoPlay, StartsOffWithTheOffFace)
{
    EXPECT_FALSE(IsAutoPlayOn());
    EXPECT_EQ(world.AutoPlayFace(), world.autoPlayImage);
}

TEST_F(AutoPlay, PressingTwiceReturnsToOffWithoutAdvancing)
{
    ASSERT_EQ(world.StepUntilReleased(), kChapterRelease);
    PressAutoPlay();
    EXPECT_TRUE(IsAutoPlayOn());
    EXPECT_EQ(world.AutoPlayFace(), world.pausePlayImage);
    PressAutoPlay();
    EXPECT_FALSE(IsAutoPlayOn());
    EXPECT_EQ(world.AutoPlayFace(), world.autoPlayImage);

    world.Step(kReadinessFrames + 10);
    EXPECT_EQ(world.DialogueIndex(), line::kFirstChapter);
    EXPECT_TRUE(world.theatreMgr->isReadyAutoRunTheatre) << "the readiness is left for a later switch-on";
}

TEST_F(AutoPlay, AdvancesEachLineTwoSecondsAfterItsRelease)
{
    PressAutoPlay();
    world.Step(kChapterRelease + kReadinessFrames);
    EXPECT_EQ(world.DialogueIndex(), line::kFirstChapter);
    // The readiness is set after the frame steps; the stage's tick takes it in the next frame.
    world.Step();
    EXPECT_EQ(world.DialogueIndex(), line::kNarration);
    EXPECT_FALSE(world.theatreMgr->isReadyAutoRunTheatre);

    world.Step(kNarrationRelease + kReadinessFrames);
    EXPECT_EQ(world.DialogueIndex(), line::kNarration);
    world.Step();
    EXPECT_EQ(world.DialogueIndex(), line::kMingEnters);
    EXPECT_TRUE(IsAutoPlayOn());
}

TEST_F(AutoPlay, ReadinessSurvivesAManualAdvanceAndIsSpentOnALineStillTyping)
{
    world.Step(kChapterRelease + kReadinessFrames);
    ASSERT_TRUE(world.theatreMgr->isReadyAutoRunTheatre);
    world.ClickDialogueBox();
    ASSERT_EQ(world.DialogueIndex(), line::kNarration);
    EXPECT_TRUE(world.theatreMgr->isReadyAutoRunTheatre);

    // Switched on while the line types: the left-over readiness is spent on a refused request...
    world.Step(2);
    PressAutoPlay();
    world.Step();
    EXPECT_FALSE(world.theatreMgr->isReadyAutoRunTheatre);
    EXPECT_EQ(world.DialogueIndex(), line::kNarration);

    // ... and the line goes on 2 s after its own release.
    world.Step(kNarrationRelease + kReadinessFrames - 3);
    EXPECT_EQ(world.DialogueIndex(), line::kNarration);
    world.Step();
    EXPECT_EQ(world.DialogueIndex(), line::kMingEnters);
}

TEST_F(AutoPlay, SwitchedOnLongAfterAReleaseAdvancesAtTheNextFrame)
{
    world.Step(kChapterRelease + kReadinessFrames + 200);
    PressAutoPlay();
    EXPECT_EQ(world.DialogueIndex(), line::kFirstChapter) << "switching on does not advance by itself";
    world.Step();
    EXPECT_EQ(world.DialogueIndex(), line::kNarration);
}

TEST_F(AutoPlay, ClickOnTheDialogueBoxSwitchesItOffAndAdvances)
{
    PressAutoPlay();
    ASSERT_EQ(world.StepUntilReleased(), kChapterRelease);
    world.ClickDialogueBox();
    EXPECT_FALSE(IsAutoPlayOn());
    EXPECT_EQ(world.AutoPlayFace(), world.autoPlayImage);
    EXPECT_EQ(world.DialogueIndex(), line::kNarration);

    world.Step(kNarrationRelease + kReadinessFrames + 30);
    EXPECT_EQ(world.DialogueIndex(), line::kNarration);
}

TEST_F(AutoPlay, ClickWhileTypingStillSwitchesItOff)
{
    PressAutoPlay();
    world.Step(3);
    world.ClickDialogueBox();
    EXPECT_FALSE(IsAutoPlayOn());
    EXPECT_EQ(world.DialogueIndex(), line::kFirstChapter);
}

TEST_F(AutoPlay, TickClosesTheCardPanelAndAdvances)
{
    RoleCard* ming = world.PressTheEnteringCard();
    ASSERT_NE(ming, nullptr) << "the line was released with Ming's card on the table";
    ASSERT_TRUE(world.uiManager->IsOpenedCardInfoPanel());

    PressAutoPlay();
    world.Step(kReadinessFrames - 30 + 1);
    EXPECT_EQ(world.DialogueIndex(), line::kMingSpeaks);
    EXPECT_FALSE(world.uiManager->IsOpenedCardInfoPanel());
    EXPECT_FLOAT_EQ(ming->Object().WorldPosition().y, ming->DefaultY());
}

TEST_F(AutoPlay, StoryStartSwitchesItOffAndForgetsTheReadiness)
{
    PressAutoPlay();
    world.Step(kChapterRelease + kReadinessFrames);
    ASSERT_TRUE(world.theatreMgr->isReadyAutoRunTheatre);

    world.EnterStory(kFirstStory);
    EXPECT_FALSE(IsAutoPlayOn());
    EXPECT_FALSE(world.theatreMgr->isReadyAutoRunTheatre);
    EXPECT_EQ(world.AutoPlayFace(), world.autoPlayImage);
}

// --- The history: button and wheel

class History : public testing::Test {
protected:
    void SetUp() override
    {
        world.EnterStory(kFirstStory);
        world.ShowLine(line::kMingSpeaks);
        world.mainUI->autoPlayBtn->Click();
        world.scene->GetInput().SetScreenSize({800, 600});
    }

    void TurnWheel(float amount, rt::Vec2 pointer)
    {
        world.scene->GetInput().SetPointerPosition(pointer);
        world.scene->GetInput().TurnWheel(amount);
        world.Step();
    }
    bool IsHistoryOpen() const { return world.uiManager->IsOpenedStoryBacktrackPanel(); }

    DialogueWorld world;
};

TEST_F(History, ButtonRebuildsTheHistorySwitchesAutoPlayOffAndOpensIt)
{
    world.mainUI->memoryBtn->Click();
    EXPECT_TRUE(IsHistoryOpen());
    ASSERT_FALSE(world.theatreMgr->StoryBacktrack.empty());
    EXPECT_EQ(world.theatreMgr->StoryBacktrack.front().info, "你好");
    EXPECT_FALSE(world.theatreMgr->isCanAutoRunTheatre);
    EXPECT_EQ(world.AutoPlayFace(), world.autoPlayImage);
}

struct WheelCase {
    const char* name;
    float wheel;
    rt::Vec2 pointer;
    bool opens;
};

class WheelCheck : public History, public testing::WithParamInterface<WheelCase> {};

TEST_P(WheelCheck, OpensTheHistoryOnlyForAForwardTurnOverTheScreen)
{
    const WheelCase& row = GetParam();
    TurnWheel(row.wheel, row.pointer);
    EXPECT_EQ(IsHistoryOpen(), row.opens);
    EXPECT_EQ(!world.theatreMgr->StoryBacktrack.empty(), row.opens);
    EXPECT_EQ(world.theatreMgr->isCanAutoRunTheatre, !row.opens);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, WheelCheck,
    testing::Values(WheelCase{"ForwardInTheMiddle", 1, {400, 300}, true},
                    WheelCase{"TheSmallestForwardTurn", 0.001f, {400, 300}, true},
                    WheelCase{"AtTheOrigin", 1, {0, 0}, true},
                    WheelCase{"AtTheFarCorner", 1, {800, 600}, true},
                    WheelCase{"AtTheRightEdge", 1, {800, 10}, true},
                    WheelCase{"AtTheTopEdge", 1, {10, 600}, true},
                    WheelCase{"LeftOfTheScreen", 1, {-1, 300}, false},
                    WheelCase{"BelowTheScreen", 1, {400, -1}, false},
                    WheelCase{"RightOfTheScreen", 1, {801, 300}, false},
                    WheelCase{"AboveTheScreen", 1, {400, 601}, false},
                    WheelCase{"Backward", -1, {400, 300}, false},
                    WheelCase{"NotTurned", 0, {400, 300}, false}),
    [](const testing::TestParamInfo<WheelCase>& testCase) { return testCase.param.name; });

TEST_F(History, WheelWhileTheHistoryIsOpenDoesNotRebuildIt)
{
    TurnWheel(1, {400, 300});
    ASSERT_TRUE(IsHistoryOpen());
    world.theatreMgr->StoryBacktrack.clear();
    TurnWheel(1, {400, 300});
    EXPECT_TRUE(world.theatreMgr->StoryBacktrack.empty());
}

TEST_F(History, WheelIsNotCheckedWhileTheDialogueScreenIsHidden)
{
    world.uiManager->MainUI->Hide();
    TurnWheel(1, {400, 300});
    EXPECT_FALSE(IsHistoryOpen());
}

} // namespace
