// The cards on the table: the entry gate, role positions reused lowest first, the place-index
// rule, group actions, leaving cards, clearing the table, and what happens beyond the table's
// limits.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/game/support/TheatreWorld.h"

namespace {

using namespace theatre_test;
using Lines = std::vector<std::string>;

std::vector<std::string> Names(const std::vector<Card*>& cards)
{
    std::vector<std::string> names;
    for (const Card* card : cards)
        names.push_back(card->name);
    return names;
}

int RolePositionOf(const TheatreWorld& world, const std::string& name)
{
    auto* card = dynamic_cast<RoleCard*>(world.CardNamed(name));
    auto found = world.theatreMgr->roleCardPosIndices.find(card);
    return found == world.theatreMgr->roleCardPosIndices.end() ? -1 : found->second;
}

// A world whose first story is the given script, entered at its first line.
class Table : public ::testing::Test {
protected:
    void Play(std::vector<ScriptLine> script) { world.PlayScript(std::move(script)); }
    // Advances to line `index` of the script (the chapter row is line 0) and lets every card
    // that entered on the way arrive.
    void PlayTo(int index)
    {
        world.AdvanceTo(index);
        world.Step(kGateFrames);
    }

    TheatreWorld world;
};

// --- The entry gate

TEST_F(Table, AnEnteringCardClosesTheGateForExactly75FramesAndHoldsTheLineBack)
{
    Play({Line("阿明", "进入", "", "你好")});
    world.Advance();
    rt::ScreenObject& card = world.CardNamed("阿明")->Object();
    EXPECT_EQ(card.WorldPosition(), kEntryPoint);

    for (int frame = 1; frame < kGateFrames; ++frame) {
        world.Step();
        ASSERT_FALSE(world.theatreMgr->isActioned) << "frame " << frame;
        ASSERT_FALSE(world.mainUI->IsReleaseClickDialogueLimit()) << "frame " << frame;
        ASSERT_NE(card.WorldPosition(), kRolePositions[0]) << "frame " << frame;
    }
    world.ClickDialogue();
    EXPECT_EQ(world.DialogueIndex(), 1);

    world.Step();
    EXPECT_TRUE(world.theatreMgr->isActioned);
    EXPECT_EQ(card.WorldPosition(), kRolePositions[0]);
    // The typewriter looks at the gate once a frame: the line is released at the latest in the
    // frame after the gate opens.
    EXPECT_LE(world.StepUntilReleased(), 1);
    world.ClickDialogue();
    EXPECT_EQ(world.DialogueIndex(), 2);
}

TEST_F(Table, ALeavingCardLeavesTheGateOpenAndIsGoneWhenItReachesTheExit)
{
    Play({Line("阿明", "进入"), Line("阿明", "离开", "", "再见")});
    PlayTo(1);
    rt::ObjectRef<rt::ScreenObject> card = world.CardNamed("阿明")->Object().Ref();
    world.Advance();
    EXPECT_TRUE(world.theatreMgr->isActioned);
    EXPECT_EQ(world.CardNamed("阿明"), nullptr);   // off the table at once

    // "再见" is released long before the card arrives.
    EXPECT_LT(world.StepUntilReleased(), kGateFrames);
    world.ClickDialogue();
    EXPECT_EQ(world.DialogueIndex(), 3);
    ASSERT_TRUE(card);

    while (card && world.scene->GetTime().time < 10)
        world.Step();
    EXPECT_FALSE(card);
    EXPECT_EQ(world.CardsInCanvas(), 0u);
}

TEST_F(Table, ALeavingCardIsDestroyedInTheFrameItArrives)
{
    Play({Line("阿明", "进入"), Line("阿明", "离开", "", "")});
    PlayTo(1);
    world.Advance();
    rt::ScreenObject* card = nullptr;
    for (rt::ScreenObject* child : world.theatreMgr->worldCanvas->Children())
        card = child;
    rt::ObjectRef<rt::ScreenObject> leaving = card->Ref();

    world.Step(kGateFrames - 1);
    ASSERT_TRUE(leaving);
    EXPECT_GT(leaving->WorldPosition().x, kExitPoint.x - 0.1f);
    world.Step();
    EXPECT_FALSE(leaving);
}

TEST_F(Table, ALeaveForACardNotOnTheTableDoesNothing)
{
    Play({Line("阿明", "离开", "", "")});
    world.Advance();
    EXPECT_TRUE(world.theatreMgr->isActioned);
    EXPECT_EQ(world.CardsInCanvas(), 0u);
    EXPECT_TRUE(world.ErrorLines().empty());
}

// --- Positions

TEST_F(Table, RolePositionsAreTakenAndReusedLowestFirst)
{
    Play({Line("阿明", "进入"), Line("小红", "进入"), Line("小刚", "进入"), Line("小红", "离开"), Line("阿明", "离开"),
          Line("小丽", "进入")});
    PlayTo(3);
    EXPECT_EQ(RolePositionOf(world, "阿明"), 0);
    EXPECT_EQ(RolePositionOf(world, "小红"), 1);
    EXPECT_EQ(RolePositionOf(world, "小刚"), 2);

    PlayTo(6);

    EXPECT_EQ(RolePositionOf(world, "小丽"), 0);
    EXPECT_EQ(world.PositionOf("小丽"), kRolePositions[0]);
    EXPECT_EQ(world.theatreMgr->roleCardPoseOwns, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(world.theatreMgr->roleCardPosIndices.size(), 2u);
    EXPECT_EQ(Names(world.theatreMgr->GetAllCards()), (Lines{"小刚", "小丽"}));
}

TEST_F(Table, APlaceCardTakesTheIndexOfItsPlaceInTheListWhenItEnters)
{
    Play({Line("学校", "进入"), Line("公园", "进入"), Line("学校", "离开"), Line("商店", "进入")});
    PlayTo(2);
    EXPECT_EQ(world.PositionOf("学校"), kPlacePositions[0]);
    EXPECT_EQ(world.PositionOf("公园"), kPlacePositions[1]);

    PlayTo(4);

    // Where 公园 still stands.
    EXPECT_EQ(world.PositionOf("商店"), kPlacePositions[1]);
    EXPECT_EQ(world.PositionOf("公园"), kPlacePositions[1]);
    EXPECT_TRUE(world.ErrorLines().empty());
}

TEST_F(Table, ACardThatEntersAgainIsNotDuplicatedAndKeepsItsPosition)
{
    Play({Line("小红", "进入"), Line("阿明", "进入"), Line("小红", "进入", "", "又是我")});
    PlayTo(3);

    EXPECT_EQ(world.theatreMgr->tableRoleCards.size(), 2u);
    EXPECT_EQ(world.CardsInCanvas(), 2u);
    EXPECT_EQ(RolePositionOf(world, "小红"), 0);
    EXPECT_EQ(world.PositionOf("小红"), kRolePositions[0]);
    EXPECT_EQ(world.LinesStartingWith("GenerateCard() name: 小红").size(), 1u);
}

// A card's object may go with something else than its exit (a container destroyed, the end of
// a scene): the table then reads it as gone, and its position is free for the next card.
TEST_F(Table, ACardWhoseObjectIsDestroyedIsGoneFromTheTableAndFreesItsPosition)
{
    Play({Line("阿明", "进入"), Line("小红", "进入"), Line("学校", "进入"), Line("小刚", "进入"), Line("阿明", "进入")});
    PlayTo(3);
    world.CardNamed("阿明")->Object().Destroy();
    world.CardNamed("学校")->Object().Destroy();
    world.Step();

    EXPECT_EQ(world.CardNamed("阿明"), nullptr);
    EXPECT_FALSE(world.theatreMgr->IsExistTableCard("学校"));
    EXPECT_EQ(Names(world.theatreMgr->GetAllCards()), (Lines{"小红"}));

    PlayTo(5);

    EXPECT_EQ(RolePositionOf(world, "小刚"), 0) << "the position the destroyed card held";
    EXPECT_EQ(RolePositionOf(world, "阿明"), 2);
    EXPECT_EQ(Names(world.theatreMgr->GetAllCards()), (Lines{"小红", "小刚", "阿明"}));
    EXPECT_EQ(world.theatreMgr->roleCardPosIndices.size(), 3u);
}

TEST_F(Table, CardsAreListedRolesFirstThenPlacesEachInOrderOfEntry)
{
    Play({Line("学校", "进入"), Line("小红", "进入"), Line("公园", "进入"), Line("阿明", "进入")});
    EXPECT_TRUE(world.theatreMgr->GetAllCards().empty());
    PlayTo(4);

    EXPECT_EQ(Names(world.theatreMgr->GetAllCards()), (Lines{"小红", "阿明", "学校", "公园"}));
    auto* role = dynamic_cast<RoleCard*>(world.CardNamed("阿明"));
    auto* place = dynamic_cast<PlaceCard*>(world.CardNamed("公园"));
    ASSERT_NE(role, nullptr);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(role->roleDataIndex, 0);
    EXPECT_EQ(role->info, "阿明的介绍");
    EXPECT_EQ(role->iconPicture->picture, world.dataPool->RoleCards[0].icon);
    EXPECT_EQ(place->placeDataIndex, 1);
}

// --- Group actions

struct GroupCase {
    const char* behaviour;
    std::vector<ScriptLine> script;   // the group line is the script's first line
    Lines cardsAfter;

    friend void PrintTo(const GroupCase& row, std::ostream* out) { *out << row.behaviour; }
};

class GroupAction : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupAction, ActsOnTheFollowingLinesAtOnceWithoutShowingThem)
{
    const GroupCase& row = GetParam();
    TheatreWorld world;
    std::vector<ScriptLine> script = row.script;
    script.insert(script.begin(), Chapter("第一章", "开始"));
    world.SetStory(1, script);
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();

    EXPECT_EQ(world.DialogueIndex(), 3);
    EXPECT_EQ(world.TypedLine(), "一起");
    world.Step(kGateFrames);
    EXPECT_EQ(Names(world.theatreMgr->GetAllCards()), row.cardsAfter);
    // What the lines acted on carry besides name and action never plays.
    EXPECT_EQ(world.bgmChannel->Clip(), nullptr);
    EXPECT_EQ(world.soundChannel->PlayCount(), 0u);
    EXPECT_FALSE(world.mainUI->emojiCard->IsShownSelf());
    EXPECT_TRUE(world.theatreMgr->IsOpenedLight());

    world.ClickDialogue();
    EXPECT_EQ(world.DialogueIndex(), 4);
    EXPECT_EQ(world.TypedLine(), "之后");
}

ScriptLine WithCues(ScriptLine line)
{
    line.bgm = "雨";
    line.sound = "门";
    line.emotion = "开心";
    line.para = "天黑";
    return line;
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, GroupAction,
    ::testing::Values(GroupCase{"EnterTogether",
                                {Line("", "", "一起进入_2", "一起"), WithCues(Line("阿明", "进入", "", "不显示")),
                                 Line("学校", "进入", "", "不显示"), Narration("之后")},
                                {"阿明", "学校"}},
                      GroupCase{"LeaveTogetherBehavesAlike",
                                {Line("", "", "一起离开_2", "一起"), WithCues(Line("小红", "进入", "", "不显示")),
                                 Line("学校", "进入", "", "不显示"), Narration("之后")},
                                {"小红", "学校"}},
                      GroupCase{"FieldsAfterTheCountAreIgnored",
                                {Line("", "", "一起进入_2_慢慢地", "一起"), WithCues(Line("小红", "进入", "", "不显示")),
                                 Line("小刚", "进入", "", "不显示"), Narration("之后")},
                                {"小红", "小刚"}}),
    [](const ::testing::TestParamInfo<GroupCase>& param) { return std::string(param.param.behaviour); });

TEST_F(Table, CardsEnteringTogetherMoveTogetherAndTheGateReopensOnce)
{
    Play({Line("", "", "一起进入_2", "一起"), Line("阿明", "进入", "", ""), Line("小红", "进入", "", "")});
    world.Advance();
    for (int frame = 1; frame < kGateFrames; ++frame) {
        world.Step();
        ASSERT_FALSE(world.theatreMgr->isActioned) << "frame " << frame;
        // The same share of each one's way, frame by frame.
        float first = (world.PositionOf("阿明").x - kEntryPoint.x) / (kRolePositions[0].x - kEntryPoint.x);
        float second = (world.PositionOf("小红").x - kEntryPoint.x) / (kRolePositions[1].x - kEntryPoint.x);
        ASSERT_NEAR(first, second, 1e-4f) << "frame " << frame;
    }
    world.Step();
    EXPECT_TRUE(world.theatreMgr->isActioned);
    EXPECT_EQ(world.PositionOf("阿明"), kRolePositions[0]);
    EXPECT_EQ(world.PositionOf("小红"), kRolePositions[1]);
}

TEST_F(Table, GroupedLinesChangeTheLightByTheirNames)
{
    Play({Line("", "", "一起进入_1", "一起"), Line("我的房间_夜", "", "", "")});
    world.Advance();
    world.Step(60);
    EXPECT_FALSE(world.theatreMgr->IsOpenedLight());
    EXPECT_FLOAT_EQ(world.light->intensity, 0.5f);
}

// --- Clearing the table

TEST_F(Table, ClearingTheTableFreesEveryPositionAndLetsLeavingCardsFinish)
{
    Play({Line("阿明", "进入"), Line("学校", "进入"), Line("小红", "进入"), Line("小红", "离开", "", "")});
    PlayTo(3);
    world.Advance();
    world.Step(10);
    world.theatreMgr->isActioned = false;   // as if an entry were under way

    world.theatreMgr->ClearTableCards();

    EXPECT_EQ(world.theatreMgr->roleCardPoseOwns, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(world.theatreMgr->roleCardPosIndices.empty());
    EXPECT_TRUE(world.theatreMgr->GetAllCards().empty());
    EXPECT_FALSE(world.theatreMgr->isActioned);
    world.Step();
    EXPECT_EQ(world.CardsInCanvas(), 1u);   // 小红, still on her way out
    world.Step(kGateFrames);
    EXPECT_EQ(world.CardsInCanvas(), 0u);
}

// --- Beyond the table's limits

TEST_F(Table, ARoleCardOnAFullTableSharesTheLastPositionAndTheStoryGoesOn)
{
    Play({Line("阿明", "进入"), Line("小红", "进入"), Line("小刚", "进入"), Line("小丽", "进入", "", "挤一挤"), Line("小丽", "离开")});
    PlayTo(4);

    EXPECT_EQ(world.ErrorLines(), (Lines{"Action(): line 5 brings the role card \"小丽\" onto a table whose 3 role positions are all "
                                         "taken; it shares the last one"}));
    EXPECT_EQ(world.PositionOf("小丽"), kRolePositions[2]);
    EXPECT_TRUE(world.theatreMgr->isActioned);
    EXPECT_EQ(world.TypedLine(), "挤一挤");

    world.Advance();
    // 小刚 still stands at the last position.
    EXPECT_EQ(world.theatreMgr->roleCardPoseOwns, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(world.theatreMgr->GetEmptyRolePos(), -1);
}

TEST_F(Table, APlaceCardBeyondThePlacePositionsSharesTheLastOne)
{
    Play({Line("学校", "进入"), Line("公园", "进入"), Line("商店", "进入", "", "")});
    PlayTo(3);

    EXPECT_EQ(world.ErrorLines(),
              (Lines{"Action(): line 4 brings the place card \"商店\" onto a table with 2 place positions; it shares the last one"}));
    EXPECT_EQ(world.PositionOf("商店"), kPlacePositions[1]);
    EXPECT_TRUE(world.theatreMgr->isActioned);
    EXPECT_GE(world.StepUntilReleased(), 0);
}

struct BadGroupCase {
    const char* behaviour;
    std::string para;
    Lines cardsAfter;
    int indexAfter;
    std::string error;

    friend void PrintTo(const BadGroupCase& row, std::ostream* out) { *out << row.behaviour; }
};

class BadGroupAction : public ::testing::TestWithParam<BadGroupCase> {};

TEST_P(BadGroupAction, IsReportedOnceAndNeverReadsPastTheStory)
{
    const BadGroupCase& row = GetParam();
    TheatreWorld world;
    world.SetStory(1, {Chapter("第一章", "开始"), Line("", "", row.para, "一起"), Line("阿明", "进入", "", ""), Line("小红", "进入", "", "")});
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();
    world.Step(kGateFrames);

    EXPECT_EQ(world.ErrorLines(), Lines{row.error});
    EXPECT_EQ(Names(world.theatreMgr->GetAllCards()), row.cardsAfter);
    EXPECT_EQ(world.DialogueIndex(), row.indexAfter);
    EXPECT_GE(world.StepUntilReleased(), 0);
    // The story goes on, to its end.
    world.ClickDialogue();
    for (int line = 0; line < 3 && !world.uiManager->BlackScreenPanel->IsShownSelf(); ++line)
        world.Advance();
    EXPECT_TRUE(world.uiManager->BlackScreenPanel->IsShownSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, BadGroupAction,
    ::testing::Values(
        BadGroupCase{"MissingCount", "一起进入", {}, 1,
                     "TogetherAction(): line 2 asks for a group action \"一起进入\" without a count of lines; no line is acted on"},
        BadGroupCase{"CountThatIsNoNumber", "一起进入_两", {}, 1,
                     "TogetherAction(): line 2 asks for a group action \"一起进入_两\" without a count of lines; no line is acted on"},
        BadGroupCase{"CountWithTrailingLetters", "一起离开_2x", {}, 1,
                     "TogetherAction(): line 2 asks for a group action \"一起离开_2x\" without a count of lines; no line is acted on"},
        BadGroupCase{"CountBeyondTheEnd", "一起进入_5", {"阿明", "小红"}, 3,
                     "TogetherAction(): line 2 acts on 5 lines, but 2 follow it in the story; it acts on those"}),
    [](const ::testing::TestParamInfo<BadGroupCase>& param) { return std::string(param.param.behaviour); });

TEST_F(Table, AnEntryForANameThatIsNoCardIsReportedAndLeavesTheGateOpen)
{
    Play({Line("", "进入", "", "谁进来了")});
    world.Advance();

    EXPECT_TRUE(world.theatreMgr->isActioned);
    EXPECT_EQ(world.CardsInCanvas(), 0u);
    EXPECT_EQ(world.ErrorLines(),
              (Lines{"Action(): line 2 brings \"\" onto the table, which is no role or place card of the story table"}));
}

} // namespace
