// The line player: the fixed order of a line's steps, how each kind of line is presented, the
// speaking jolt, the end of a story, the progress saved at chapter rows and the auto-play tick.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/game/support/TheatreWorld.h"

namespace {

using namespace theatre_test;
using Lines = std::vector<std::string>;

bool IsStepLine(const std::string& text)
{
    for (const char* prefix : {"剧情序号:", "Show() ", "Action() ", "IsExistTableCard() ", "GenerateCard() ", "PlaySound() "})
        if (text.starts_with(prefix))
            return true;
    return false;
}

Lines StepLines(const TheatreWorld& world)
{
    Lines found;
    for (const std::string& text : world.capture->Texts())
        if (IsStepLine(text))
            found.push_back(text);
    return found;
}

// --- The order of a line's steps

// A line that speaks and takes the next line's card along onto the table.
std::vector<ScriptLine> GroupEntryScript()
{
    return {
        Line("阿明", "进入", "一起进入_1", "你好"),
        Line("小红", "进入", "", "不会显示"),
        Narration("之后"),
    };
}

TEST(TheatreShow, ALineIsLoggedPresentedThenActedOnInItsFixedOrder)
{
    TheatreWorld world;
    world.SetStory(1, GroupEntryScript());
    world.scripts[1][0].sound = "门";
    world.LoadAndStart();
    world.capture->Clear();

    world.EnterStory();

    EXPECT_EQ(StepLines(world), (Lines{
                                    "剧情序号:  1",
                                    "Show() show.info: 你好",
                                    "Show() show.para: 一起进入_1",
                                    "Action() name:阿明",
                                    "Action() action:进入",
                                    "IsExistTableCard() name:阿明",
                                    "GenerateCard() name: 阿明",
                                    "GenerateCard() card.name: 阿明",
                                    "Action() name:小红",
                                    "Action() action:进入",
                                    "IsExistTableCard() name:小红",
                                    "GenerateCard() name: 小红",
                                    "GenerateCard() card.name: 小红",
                                    "PlaySound() sound: 门",
                                }));
}

TEST(TheatreShow, TheLineIsPresentedBeforeItsGroupActionMovesTheIndexOn)
{
    TheatreWorld world;
    world.SetStory(1, GroupEntryScript());
    world.LoadAndStart();
    world.EnterStory();

    // Presented after the group action, the box would name the last line acted on.
    EXPECT_EQ(world.mainUI->talker->text, "阿明");
    EXPECT_EQ(world.TypedLine(), "你好");
    EXPECT_EQ(world.DialogueIndex(), 1);
    EXPECT_EQ(world.mainUI->role->picture, world.dataPool->FindRoleData("阿明")->icon);
}

// --- Presentations

struct PresentationCase {
    const char* behaviour;
    ScriptLine line;
    bool roleGroupShown;
    bool placeGroupShown;
    std::string typed;
    std::string talker;
    std::string placeName;
    const char* rolePicture;    // whose picture the role image holds afterwards
    const char* placePicture;   // whose picture the place image holds afterwards, "" for none

    friend void PrintTo(const PresentationCase& row, std::ostream* out) { *out << row.behaviour; }
};

class TheatrePresentation : public ::testing::TestWithParam<PresentationCase> {};

// Every case follows a role line of 阿明, so the portraits it leaves alone keep his.
TEST_P(TheatrePresentation, ShowsTheGroupNameTextAndPicturesOfItsKind)
{
    const PresentationCase& row = GetParam();
    TheatreWorld world;
    world.SetStory(1, {Chapter("第一章", "开始"), Line("阿明", "", "", "先说"), row.line, Narration("后来")});
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();
    world.Advance();

    EXPECT_EQ(world.TypedLine(), row.typed);
    EXPECT_EQ(world.mainUI->roleCardParent->IsShownSelf(), row.roleGroupShown);
    EXPECT_EQ(world.mainUI->placeCardParent->IsShownSelf(), row.placeGroupShown);
    EXPECT_EQ(world.mainUI->talker->text, row.talker);
    EXPECT_EQ(world.mainUI->placeName->text, row.placeName);
    EXPECT_EQ(world.mainUI->role->picture, world.dataPool->FindRoleData(row.rolePicture)->icon);
    if (std::string(row.placePicture).empty())
        EXPECT_EQ(world.mainUI->place->picture, nullptr);
    else
        EXPECT_EQ(world.mainUI->place->picture, world.dataPool->FindPlaceData(row.placePicture)->icon);
    EXPECT_TRUE(world.ErrorLines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    LineKinds, TheatrePresentation,
    ::testing::Values(
        PresentationCase{"NarrationKeepsThePortraits", Narration("旁白"), false, false, "旁白", "阿明", "", "阿明", ""},
        PresentationCase{"ChapterRowTypesItsTitleThenItsText", Chapter("第二章", "新的开始"), false, false, "第二章   新的开始",
                         "阿明", "", "阿明", ""},
        PresentationCase{"ChapterRowInAnotherLanguageIsRecognised", Chapter("Chapter Two", "新的开始"), false, false,
                         "第二章   新的开始", "阿明", "", "阿明", ""},
        PresentationCase{"RoleLineNamesItsSpeakerAndSetsThePortrait", Line("小红", "", "", "嗨"), true, false, "嗨", "小红", "",
                         "小红", ""},
        PresentationCase{"EnteringRoleWithTextIsDialogue", Line("小红", "进入", "", "我来了"), true, false, "我来了", "小红", "",
                         "小红", ""},
        PresentationCase{"EnteringRoleWithoutTextOnlyMovesTheCard", Line("小红", "进入", "", ""), false, false, "", "阿明", "",
                         "小红", ""},
        PresentationCase{"RoleWithoutTextAndWithoutActionIsStillDialogue", Line("小红", "", "", ""), true, false, "", "小红", "",
                         "小红", ""},
        PresentationCase{"PlaceLineNamesThePlaceAndSetsItsPicture", Line("学校", "", "", "操场上"), false, true, "操场上", "阿明",
                         "学校", "阿明", "学校"}),
    [](const ::testing::TestParamInfo<PresentationCase>& param) { return std::string(param.param.behaviour); });

TEST(TheatreShow, ALineNamingNoKindIsShownAsNarrationSoTheStoryGoesOn)
{
    TheatreWorld world;
    world.SetStory(1, {Chapter("第一章", "开始"), Line("路人", "", "", "谁在说话"), Narration("后来")});
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();

    EXPECT_EQ(world.TypedLine(), "谁在说话");
    EXPECT_FALSE(world.mainUI->roleCardParent->IsShownSelf());
    EXPECT_EQ(world.ErrorLines(),
              (Lines{"Show(): line 2 names \"路人\", which is no role, place or chapter of the tables; it is shown as narration"}));
    world.ClickDialogue();
    EXPECT_EQ(world.DialogueIndex(), 2);
}

// --- The speaking jolt

TEST(TheatreShow, ASpeakingRoleWithoutActionJoltsItsCardAndComesBackToRest)
{
    TheatreWorld world;
    world.SetStory(1, {Line("阿明", "进入"), Line("阿明", "", "", "说话"), Narration("后来")});
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();
    const rt::Vec3 rest = kRolePositions[0];
    ASSERT_EQ(world.PositionOf("阿明"), rest);

    float furthest = 0;
    for (int frame = 0; frame < 45; ++frame) {   // the jolt's 0.75 s
        world.Step();
        furthest = std::max(furthest, std::abs(world.PositionOf("阿明").z - rest.z));
    }
    EXPECT_GT(furthest, 0.2f);
    EXPECT_EQ(world.PositionOf("阿明"), rest);
}

TEST(TheatreShow, ALineWithAnActionOrWithoutTheCardOnTheTableMakesNoJolt)
{
    TheatreWorld world;
    world.SetStory(1, {Line("阿明", "进入"), Line("阿明", "进入", "", "又来了"), Line("小红", "", "", "我不在桌上"), Narration("后来")});
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();
    for (int line = 0; line < 2; ++line) {
        for (int frame = 0; frame < 10; ++frame) {
            world.Step();
            EXPECT_EQ(world.PositionOf("阿明"), kRolePositions[0]);
        }
        world.Advance();
    }
    EXPECT_EQ(world.CardNamed("小红"), nullptr);
}

TEST(TheatreShow, TheJoltFirstSnapsARaisedCardBackToItsRestingHeight)
{
    TheatreWorld world;
    world.SetStory(1, {Line("阿明", "进入"), Narration("后来")});
    world.LoadAndStart();
    world.EnterStory();
    world.Step(kGateFrames);
    auto* card = dynamic_cast<RoleCard*>(world.CardNamed("阿明"));
    card->PointerDown({});
    world.Step(10);
    ASSERT_GT(card->Object().WorldPosition().y, 0.2f);

    world.theatreMgr->RoleCardDialogueAni(card, "");

    EXPECT_FLOAT_EQ(card->Object().WorldPosition().y, kRestingY);
    for (int frame = 0; frame < 45; ++frame) {
        world.Step();
        // The rise no longer runs; only the punch moves the card, along z.
        EXPECT_FLOAT_EQ(card->Object().WorldPosition().y, kRestingY);
    }
}

// --- The end of a story

struct EndCase {
    const char* behaviour;
    int storyIndex;
    bool saved;
    int recordedStoryIndex;
    int recordedProcess;

    friend void PrintTo(const EndCase& row, std::ostream* out) { *out << row.behaviour; }
};

class TheatreEndStory : public ::testing::TestWithParam<EndCase> {};

TEST_P(TheatreEndStory, AdvancingPastTheLastLineEndsTheStory)
{
    const EndCase& row = GetParam();
    TheatreWorld world;
    world.SetStory(row.storyIndex + 1, {Chapter("第一章", "开始"), Line("阿明", "进入", "", "再见")});
    world.LoadAndStart();
    world.EnterStory(row.storyIndex, 0);
    world.dataPool->recorder->storyProcess = 4;
    world.Advance();
    world.store.SetInt("storyIndex", 9);   // anything a save would overwrite
    world.StepUntilReleased();
    world.theatreMgr->isCanAutoRunTheatre = true;
    world.theatreMgr->isReadyAutoRunTheatre = true;

    // The request alone, as the auto-play tick makes it: a click would switch auto-play off itself.
    world.mainUI->OnClick_NextDialogue();

    const Recorder& record = *world.dataPool->recorder;
    EXPECT_FALSE(world.theatreMgr->isCanAutoRunTheatre);
    EXPECT_FALSE(world.theatreMgr->isReadyAutoRunTheatre);
    EXPECT_EQ(record.dialogueIndex, 0);
    EXPECT_EQ(record.chapterIndex, 0);
    EXPECT_EQ(record.stotyIndex, row.recordedStoryIndex);
    EXPECT_EQ(record.storyProcess, row.recordedProcess);
    EXPECT_TRUE(world.theatreMgr->tableRoleCards.empty());
    EXPECT_TRUE(world.uiManager->BlackScreenPanel->IsShownSelf());
    if (row.saved) {
        EXPECT_EQ(world.StoredInteger("storyIndex"), row.storyIndex + 1);
        EXPECT_EQ(world.StoredInteger("chapterIndex"), 0);
        EXPECT_EQ(world.StoredInteger("storyProcess"), 5);
    } else {
        EXPECT_EQ(world.StoredInteger("storyIndex"), 9);
    }
    world.Step();
    EXPECT_EQ(world.CardsInCanvas(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stories, TheatreEndStory,
                         ::testing::Values(EndCase{"FirstStoryAdvancesAndSaves", 0, true, 1, 5},
                                           EndCase{"SecondStoryAdvancesAndSaves", 1, true, 2, 5},
                                           EndCase{"ThirdStoryEndsTheGameUnsaved", 2, false, 2, 4},
                                           EndCase{"ExtraStoryEndsTheGameUnsaved", 3, false, 3, 4}),
                         [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.behaviour); });

// --- Progress saved at chapter rows

TEST(TheatreShow, AStoryEnteredAtAChapterShowsItsRowFirstAndSaves)
{
    TheatreWorld world;
    world.SetStory(2, {Chapter("第一章", "一"), Narration("a"), Chapter("第二章", "二"), Narration("b")});
    world.LoadAndStart();

    world.EnterStory(1, 1);

    EXPECT_EQ(world.DialogueIndex(), 2);
    EXPECT_EQ(world.TypedLine(), "第二章   二");
    EXPECT_EQ(world.StoredInteger("storyIndex"), 1);
    EXPECT_EQ(world.StoredInteger("chapterIndex"), 1);
}

TEST(TheatreShow, AChapterRowReachedInPlaySavesThatChapterSoContinueResumesThere)
{
    TheatreWorld world;
    world.SetStory(1, {Chapter("第一章", "一"), Narration("a"), Chapter("第二章", "二"), Narration("b"), Chapter("第三章", "三"),
                       Narration("c")});
    world.LoadAndStart();
    world.EnterStory(0, 0);
    EXPECT_EQ(world.StoredInteger("chapterIndex"), 0);

    world.Advance();
    world.Advance();
    EXPECT_EQ(world.StoredInteger("chapterIndex"), 1);
    world.Advance();
    world.Advance();
    EXPECT_EQ(world.StoredInteger("chapterIndex"), 2);
    EXPECT_EQ(world.dataPool->recorder->chapterIndex, 2);

    // Continue, as the title screen does it: the record as it stands.
    world.dataPool->LoadStory();
    world.EnterStory(world.dataPool->recorder->stotyIndex, world.dataPool->recorder->chapterIndex);
    EXPECT_EQ(world.DialogueIndex(), 4);
}

// --- The auto-play tick

TEST(TheatreShow, AutoPlayAdvancesTwoSecondsAfterEachRelease)
{
    TheatreWorld world;
    world.SetStory(1, {Narration("一"), Narration("二"), Narration("三")});
    world.LoadAndStart();
    world.EnterStory();
    world.mainUI->OnClick_AutoPlay();
    ASSERT_TRUE(world.theatreMgr->isCanAutoRunTheatre);

    for (int line = 0; line < 2; ++line) {
        world.StepUntilReleased();
        world.Step(120);   // the readiness is set in this frame's routines; the tick comes next frame
        EXPECT_EQ(world.DialogueIndex(), line);
        world.Step();
        EXPECT_EQ(world.DialogueIndex(), line + 1);
    }
}

TEST(TheatreShow, AReadinessRefusedWhileTypingIsConsumedAndTheLineWaitsForItsOwn)
{
    TheatreWorld world;
    world.SetStory(1, {Narration("一二三四五六"), Narration("二")});
    world.LoadAndStart();
    world.EnterStory();
    world.theatreMgr->isReadyAutoRunTheatre = true;   // left over from a line advanced by click
    world.theatreMgr->isCanAutoRunTheatre = true;

    world.Step();
    EXPECT_FALSE(world.theatreMgr->isReadyAutoRunTheatre);
    EXPECT_EQ(world.DialogueIndex(), 0);

    world.StepUntilReleased();
    world.Step(120);
    EXPECT_EQ(world.DialogueIndex(), 0);
    world.Step();
    EXPECT_EQ(world.DialogueIndex(), 1);
}

TEST(TheatreShow, AutoPlaySwitchedOnLongAfterAReleaseAdvancesOnTheNextFrame)
{
    TheatreWorld world;
    world.SetStory(1, {Narration("一"), Narration("二")});
    world.LoadAndStart();
    world.EnterStory();
    world.StepUntilReleased();
    world.Step(200);
    EXPECT_EQ(world.DialogueIndex(), 0);

    world.mainUI->OnClick_AutoPlay();
    world.Step();

    EXPECT_EQ(world.DialogueIndex(), 1);
}

} // namespace
