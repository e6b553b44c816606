// The presentations of the kinds of line: which group of the dialogue box is shown, which name,
// and what the typewriter writes; the emote icon and the essay view.

#include <gtest/gtest.h>

#include <string>

#include "tests/game/support/DialogueWorld.h"

namespace {

using namespace dialogue_test;

constexpr int kFirstStory = 0;

// A label or group the presentation leaves alone keeps this.
const std::string kUntouched = "untouched";

struct PresentationCase {
    const char* name;
    int line;
    int languageIndex;
    bool roleGroupShown;
    bool placeGroupShown;
    std::string talker;      // kUntouched: the presentation sets no talker
    std::string placeName;   // kUntouched: the presentation sets no place name
    std::string typed;       // the whole text, once typed
};

class LinePresentation : public testing::TestWithParam<PresentationCase> {};

TEST_P(LinePresentation, ShowsItsGroupItsNameAndTypesItsText)
{
    const PresentationCase& row = GetParam();
    DialogueWorld world;
    world.EnterStory(kFirstStory, 0, row.languageIndex);
    // The groups start the opposite way, so that a presentation that forgets one is seen.
    world.mainUI->roleCardParent->SetShown(!row.roleGroupShown);
    world.mainUI->placeCardParent->SetShown(!row.placeGroupShown);
    world.mainUI->talker->text = kUntouched;
    world.mainUI->placeName->text = kUntouched;

    world.ShowLine(row.line);
    world.Step(300);

    EXPECT_EQ(world.mainUI->roleCardParent->IsShownSelf(), row.roleGroupShown);
    EXPECT_EQ(world.mainUI->placeCardParent->IsShownSelf(), row.placeGroupShown);
    EXPECT_EQ(world.mainUI->talker->text, row.talker);
    EXPECT_EQ(world.mainUI->placeName->text, row.placeName);
    EXPECT_EQ(world.DialogueText(), row.typed);
    EXPECT_TRUE(world.mainUI->IsReleaseClickDialogueLimit());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LinePresentation,
    testing::Values(
        PresentationCase{"Narration", line::kNarration, kSimplifiedChinese, false, false, kUntouched, kUntouched, "很久以前"},
        PresentationCase{"NarrationInJapanese", line::kNarration, kJapanese, false, false, kUntouched, kUntouched, "昔々"},
        PresentationCase{"RoleLine", line::kMingSpeaks, kSimplifiedChinese, true, false, "阿明", kUntouched, "你好"},
        PresentationCase{"RoleLineInEnglish", line::kMingSpeaks, kEnglish, true, false, "Ming", kUntouched, "Hello"},
        PresentationCase{"RoleLineInTraditionalChinese", line::kMingSpeaks, kTraditionalChinese, true, false, "阿明（繁）", kUntouched,
                         "你好（繁）"},
        PresentationCase{"PlaceLine", line::kSchool, kSimplifiedChinese, false, true, kUntouched, "学校", "学校里"},
        PresentationCase{"PlaceLineInEnglish", line::kSchool, kEnglish, false, true, kUntouched, "School", "At school"},
        PresentationCase{"ChapterRowWithEmptyText", line::kFirstChapter, kSimplifiedChinese, false, false, kUntouched, kUntouched,
                         "第一章   "},
        PresentationCase{"ChapterRowInJapanese", line::kSecondChapter, kJapanese, false, false, kUntouched, kUntouched,
                         "第二章（日）   新しい日"},
        PresentationCase{"EnteringCardWithoutText", line::kMingEnters, kSimplifiedChinese, false, false, kUntouched, kUntouched, ""},
        PresentationCase{"LeavingCardWithoutText", line::kMingLeaves, kSimplifiedChinese, false, false, kUntouched, kUntouched, ""},
        // Only entering and leaving make a line without text an action alone.
        PresentationCase{"OtherActionWithoutTextIsARoleLine", line::kMingWaves, kSimplifiedChinese, true, false, "阿明", kUntouched, ""},
        // Whether a line has text depends on the language shown.
        PresentationCase{"EnteringCardWithText", line::kHongEnters, kSimplifiedChinese, true, false, "小红", kUntouched, "来了"},
        PresentationCase{"EnteringCardWithoutTextInThisLanguage", line::kHongEnters, kEnglish, false, false, kUntouched, kUntouched,
                         ""}),
    [](const testing::TestParamInfo<PresentationCase>& testCase) { return testCase.param.name; });

TEST(LinePresentation, IsEmptyInfoLooksAtTheTextInTheCurrentLanguage)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.Record().dialogueIndex = line::kHongEnters;
    EXPECT_FALSE(world.mainUI->IsEmptyInfo());
    world.languageMgr->languageIndex = kEnglish;
    EXPECT_TRUE(world.mainUI->IsEmptyInfo());
}

TEST(LinePresentation, ChapterRowSavesTheProgressAtThatChapter)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.ShowLine(line::kSecondChapter);
    EXPECT_EQ(world.store.GetInt(std::string(DataPool::kChapterIndexKey)), 1);
    EXPECT_EQ(world.store.GetInt(std::string(DataPool::kStoryIndexKey)), kFirstStory);
}

TEST(LinePresentation, SpeakerPicturesFollowTheRoleAndThePlace)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.ShowLine(line::kMingSpeaks);
    EXPECT_EQ(world.mainUI->role->picture, world.dataPool->FindRoleData("阿明")->icon);
    world.ShowLine(line::kSchool);
    EXPECT_EQ(world.mainUI->place->picture, world.dataPool->FindPlaceData("学校")->icon);
    EXPECT_EQ(world.mainUI->role->picture, world.dataPool->FindRoleData("阿明")->icon);
}

// --- The emote icon

TEST(EmoteIcon, ShowsTheIconOfTheNamedEmote)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.mainUI->ShowEmoji("生气");
    ASSERT_NE(world.dataPool->FindEmojiData("生气")->icon, nullptr);
    EXPECT_EQ(world.mainUI->emoji->picture, world.dataPool->FindEmojiData("生气")->icon);
}

TEST(EmoteIcon, UnknownEmoteLeavesThePictureAsItWas)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.mainUI->ShowEmoji("开心");
    world.mainUI->ShowEmoji("不存在");
    EXPECT_EQ(world.mainUI->emoji->picture, world.dataPool->FindEmojiData("开心")->icon);
}

// --- The essay view

rt::Vec3 EssayPagePosition(const DialogueWorld& world)
{
    return world.mainUI->essayImage->Object().WorldPosition();
}

TEST(EssayView, PageSlidesUpFromItsStartToItsRestInHalfASecond)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.ShowLine(line::kEssay);

    EXPECT_TRUE(world.mainUI->essayPanel->Object().IsShownSelf());
    EXPECT_FLOAT_EQ(EssayPagePosition(world).y, kEssayBegin.y);
    world.Step(15);
    // Out-quad: three quarters of the way at half the time.
    EXPECT_NEAR(EssayPagePosition(world).y, kEssayBegin.y + 0.75f * (kEssayRest.y - kEssayBegin.y), 0.5f);
    world.Step(15);
    EXPECT_FLOAT_EQ(EssayPagePosition(world).y, kEssayRest.y);
    EXPECT_FLOAT_EQ(EssayPagePosition(world).x, kEssayBegin.x) << "only the height slides";
}

TEST(EssayView, SecondEssayLineSlidesThePageInAgainFromItsStart)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.ShowLine(line::kEssay);
    world.Step(40);
    world.ShowLine(line::kEssayAgain);
    EXPECT_FLOAT_EQ(EssayPagePosition(world).y, kEssayBegin.y);
    world.Step(30);
    EXPECT_FLOAT_EQ(EssayPagePosition(world).y, kEssayRest.y);
}

TEST(EssayView, StaysOpenForItsLineOnly)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.ShowLine(line::kEssayAgain);
    ASSERT_GE(world.StepUntilReleased(), 0);
    world.ClickDialogueBox();
    EXPECT_EQ(world.DialogueIndex(), line::kAfterEssay);
    EXPECT_FALSE(world.mainUI->essayPanel->Object().IsShownSelf());
}

TEST(EssayView, EssayTextOutlivesTheViewUntilItsOwnClick)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.ShowLine(line::kEssayAgain);
    world.mainUI->readBtn->Click();
    EXPECT_TRUE(world.mainUI->essayText->Object().IsShownSelf());

    ASSERT_GE(world.StepUntilReleased(), 0);
    world.ClickDialogueBox();
    ASSERT_FALSE(world.mainUI->essayPanel->Object().IsShownSelf());
    EXPECT_TRUE(world.mainUI->essayText->Object().IsShownSelf()) << "closing the view leaves the essay text";

    world.essayTextButton->Click();
    EXPECT_FALSE(world.mainUI->essayText->Object().IsShownSelf());
}

TEST(EssayView, InitClosesTheEssayTextAndTheBox)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.ShowLine(line::kEssay);
    world.mainUI->readBtn->Click();

    world.mainUI->Init();
    EXPECT_FALSE(world.mainUI->essayText->Object().IsShownSelf());
    EXPECT_FALSE(world.mainUI->essayPanel->Object().IsShownSelf());
    EXPECT_FALSE(world.mainUI->dialogueBackground->Object().IsShownSelf());
}

// --- Story start

TEST(StoryStart, ShowsTheBoxAndStartsOnTheRecordedChapterWithTheClickClosed)
{
    DialogueWorld world;
    EXPECT_FALSE(world.mainUI->dialogueBackground->Object().IsShownSelf()) << "hidden from the first activation";

    world.EnterStory(kFirstStory, 1);
    EXPECT_TRUE(world.mainUI->dialogueBackground->Object().IsShownSelf());
    EXPECT_EQ(world.DialogueIndex(), line::kSecondChapter);
    EXPECT_EQ(world.DialogueText(), "第");
    EXPECT_FALSE(world.mainUI->IsReleaseClickDialogueLimit());
    EXPECT_FALSE(world.IsPointerShown());
}

TEST(StoryStart, ClosesAnOpenClickAndClearsTheBox)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.ShowLine(line::kMingSpeaks);
    ASSERT_GE(world.StepUntilReleased(), 0);

    world.mainUI->OnStart();
    EXPECT_FALSE(world.mainUI->IsReleaseClickDialogueLimit());
    EXPECT_FALSE(world.IsPointerShown());
    EXPECT_EQ(world.DialogueText(), "");
    EXPECT_FALSE(world.mainUI->roleCardParent->IsShownSelf());
    EXPECT_FALSE(world.mainUI->placeCardParent->IsShownSelf());
}

} // namespace
