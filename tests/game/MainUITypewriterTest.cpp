// The dialogue box's typewriter: what the box shows frame by frame, when the click is released
// and the pointer shows, when auto-play may go on, and how a long text shrinks to fit.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/game/support/DialogueWorld.h"

namespace {

using namespace dialogue_test;

constexpr int kFirstStory = 0;
constexpr int kShapeStory = 1;

// --- Text after k frames

struct TypingCase {
    const char* name;
    int story;
    int line;
    int languageIndex;
    std::vector<std::pair<int, std::string>> textAfterFrames;   // in rising order of frames
};

class TypewriterText : public testing::TestWithParam<TypingCase> {};

TEST_P(TypewriterText, ShowsOneMoreUnitAfterEachWait)
{
    const TypingCase& row = GetParam();
    DialogueWorld world;
    world.ShowLineOf(row.story, row.line, row.languageIndex);

    int stepped = 0;
    for (const auto& [frames, text] : row.textAfterFrames) {
        world.Step(frames - stepped);
        stepped = frames;
        EXPECT_EQ(world.DialogueText(), text) << "after " << frames << " frames";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TypewriterText,
    testing::Values(
        // Six bytes of UTF-8, two 16-bit units: two steps, not six.
        TypingCase{"ChineseUnitsNotBytes", kShapeStory, shape::kTwo, kSimplifiedChinese,
                   {{0, "你"}, {4, "你"}, {5, "你好"}, {60, "你好"}}},
        // The character outside the basic plane appears whole at its first unit; its second unit
        // takes a step of its own before the next character comes.
        TypingCase{"SupplementaryCharacterTakesTwoSteps", kShapeStory, shape::kSupplementary, kSimplifiedChinese,
                   {{0, "a"}, {4, "a"}, {5, "a\U0001F600"}, {14, "a\U0001F600"}, {15, "a\U0001F600b"}}},
        TypingCase{"MarkupIsTypedLikeAnyText", kShapeStory, shape::kMarkup, kSimplifiedChinese,
                   {{0, "<"}, {5, "<b"}, {15, "<b>强"}, {25, "<b>强</"}, {30, "<b>强</b"}, {35, "<b>强</b>"}}},
        TypingCase{"EnglishIsTypedFaster", kFirstStory, line::kNarration, kEnglish,
                   {{0, "L"}, {1, "L"}, {2, "Lo"}, {13, "Long ag"}, {14, "Long ago"}}},
        TypingCase{"JapaneseIsTypedFaster", kFirstStory, line::kNarration, kJapanese, {{0, "昔"}, {1, "昔"}, {2, "昔々"}}},
        // A chapter row whose own text is empty still types its three spaces, one per step.
        TypingCase{"ChapterTitleThenThreeSpaces", kFirstStory, line::kFirstChapter, kSimplifiedChinese,
                   {{0, "第"}, {10, "第一章"}, {14, "第一章"}, {15, "第一章 "}, {20, "第一章  "}, {25, "第一章   "}, {90, "第一章   "}}},
        TypingCase{"ChapterTitleInTheCurrentLanguage", kFirstStory, line::kSecondChapter, kEnglish,
                   {{20, "Chapter Two"}, {26, "Chapter Two   "}, {28, "Chapter Two   A"}, {44, "Chapter Two   A new day"}}},
        TypingCase{"EmptyTextTypesNothing", kShapeStory, shape::kEmpty, kSimplifiedChinese, {{0, ""}, {30, ""}}}),
    [](const testing::TestParamInfo<TypingCase>& testCase) { return testCase.param.name; });

// --- Release, pointer and auto-play readiness

struct ReleaseCase {
    const char* name;
    int story;
    int line;
    int languageIndex;
    int releaseFrame;   // units x frames per unit + the 0.2 s pause
};

class TypewriterRelease : public testing::TestWithParam<ReleaseCase> {};

TEST_P(TypewriterRelease, OpensTheClickAndShowsThePointerExactlyAfterEveryUnitAndThePause)
{
    const ReleaseCase& row = GetParam();
    DialogueWorld world;
    world.ShowLineOf(row.story, row.line, row.languageIndex);

    for (int frame = 0; frame < row.releaseFrame; ++frame) {
        ASSERT_FALSE(world.mainUI->IsReleaseClickDialogueLimit()) << "released early, at frame " << frame;
        ASSERT_FALSE(world.IsPointerShown()) << "pointer shown early, at frame " << frame;
        world.Step();
    }
    EXPECT_TRUE(world.mainUI->IsReleaseClickDialogueLimit());
    EXPECT_TRUE(world.IsPointerShown());
}

TEST_P(TypewriterRelease, LetsAutoPlayGoOnTwoSecondsAfterTheRelease)
{
    const ReleaseCase& row = GetParam();
    DialogueWorld world;
    world.ShowLineOf(row.story, row.line, row.languageIndex);

    world.Step(row.releaseFrame + kReadinessFrames - 1);
    EXPECT_FALSE(world.theatreMgr->isReadyAutoRunTheatre);
    EXPECT_TRUE(world.mainUI->IsTyping());
    world.Step();
    EXPECT_TRUE(world.theatreMgr->isReadyAutoRunTheatre);
    EXPECT_FALSE(world.mainUI->IsTyping());
    // Auto-play is off: the readiness waits and nothing advances.
    world.Step(10);
    EXPECT_EQ(world.DialogueIndex(), row.line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TypewriterRelease,
    testing::Values(ReleaseCase{"TwoChineseUnits", kShapeStory, shape::kTwo, kSimplifiedChinese, 2 * kFramesPerChineseUnit + kReleaseWaitFrames},
                    ReleaseCase{"SupplementaryCharacter", kShapeStory, shape::kSupplementary, kSimplifiedChinese,
                                4 * kFramesPerChineseUnit + kReleaseWaitFrames},
                    ReleaseCase{"EnglishText", kFirstStory, line::kNarration, kEnglish, 8 * kFramesPerOtherUnit + kReleaseWaitFrames},
                    ReleaseCase{"ChapterRowWithEmptyText", kFirstStory, line::kFirstChapter, kSimplifiedChinese,
                                6 * kFramesPerChineseUnit + kReleaseWaitFrames},
                    ReleaseCase{"EmptyText", kShapeStory, shape::kEmpty, kSimplifiedChinese, kReleaseWaitFrames},
                    // A card that leaves holds nothing back, but the pause still comes first.
                    ReleaseCase{"ActionOnlyLineOfALeavingCard", kFirstStory, line::kMingLeaves, kSimplifiedChinese, kReleaseWaitFrames}),
    [](const testing::TestParamInfo<ReleaseCase>& testCase) { return testCase.param.name; });

TEST(Typewriter, ActionOnlyLineOfAnEnteringCardIsReleasedWhenTheCardHasArrived)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.ShowLine(line::kMingEnters);
    ASSERT_FALSE(world.theatreMgr->isActioned);

    int arrivalFrame = -1;
    int releaseFrame = -1;
    for (int frame = 0; frame <= kCardEntryFrames + 10 && releaseFrame < 0; ++frame) {
        if (world.theatreMgr->isActioned && arrivalFrame < 0)
            arrivalFrame = frame;
        if (world.mainUI->IsReleaseClickDialogueLimit()) {
            releaseFrame = frame;
        } else {
            EXPECT_FALSE(world.IsPointerShown()) << "frame " << frame;
        }
        if (!world.theatreMgr->isActioned) {
            ASSERT_FALSE(world.mainUI->IsReleaseClickDialogueLimit()) << "released while the card moves, frame " << frame;
        }
        world.Step();
    }
    EXPECT_EQ(arrivalFrame, kCardEntryFrames);
    // The condition is tested once per frame: the release comes in the frame of the arrival or
    // in the one after it.
    EXPECT_GE(releaseFrame, arrivalFrame);
    EXPECT_LE(releaseFrame, arrivalFrame + 1);
    EXPECT_TRUE(world.IsPointerShown());
}

TEST(Typewriter, RunStoppedByTheNextLineNeverReleasesTheClick)
{
    DialogueWorld world;
    world.EnterStory(kShapeStory);
    world.ShowLine(shape::kTwo);
    // All typed; the old run is in its 0.2 s pause when the next line comes.
    world.Step(2 * kFramesPerChineseUnit);
    world.ShowLine(shape::kShort);

    const int newRelease = 1 * kFramesPerChineseUnit + kReleaseWaitFrames;
    for (int frame = 0; frame < newRelease; ++frame) {
        ASSERT_FALSE(world.mainUI->IsReleaseClickDialogueLimit()) << "frame " << frame;
        world.Step();
    }
    EXPECT_TRUE(world.mainUI->IsReleaseClickDialogueLimit());
    EXPECT_EQ(world.DialogueText(), "短");
}

TEST(Typewriter, RunStoppedInItsTwoSecondWaitNeverSetsTheReadiness)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.ShowLine(line::kNarration);
    ASSERT_EQ(world.StepUntilReleased(), 4 * kFramesPerChineseUnit + kReleaseWaitFrames);
    world.Step(kReadinessFrames / 2);
    world.ClickDialogueBox();
    ASSERT_EQ(world.DialogueIndex(), line::kMingEnters);

    // The old run would have set it now.
    world.Step(kReadinessFrames / 2);
    EXPECT_FALSE(world.theatreMgr->isReadyAutoRunTheatre);

    const int released = world.StepUntilReleased();
    ASSERT_GE(released, 0);
    world.Step(kReadinessFrames - 1);
    EXPECT_FALSE(world.theatreMgr->isReadyAutoRunTheatre);
    world.Step();
    EXPECT_TRUE(world.theatreMgr->isReadyAutoRunTheatre);
}

TEST(Typewriter, ClicksWhileTypingNeitherCompleteTheTextNorAdvance)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    world.ShowLine(line::kNarration);

    const std::vector<std::string> expected = {"很", "很久", "很久以", "很久以前"};
    for (int frame = 0; frame < 4 * kFramesPerChineseUnit; ++frame) {
        world.ClickDialogueBox();
        EXPECT_EQ(world.DialogueText(), expected[size_t(frame / kFramesPerChineseUnit)]) << "frame " << frame;
        world.Step();
    }
    EXPECT_EQ(world.DialogueIndex(), line::kNarration);
    // Neither sooner nor later than without the clicks.
    world.Step(kReleaseWaitFrames - 1);
    EXPECT_FALSE(world.mainUI->IsReleaseClickDialogueLimit());
    world.Step();
    EXPECT_TRUE(world.mainUI->IsReleaseClickDialogueLimit());
}

TEST(Typewriter, ReleasedClickAdvancesByOneLineAndClosesTheGateAgain)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    ASSERT_GE(world.StepUntilReleased(), 0);

    world.ClickDialogueBox();
    EXPECT_EQ(world.DialogueIndex(), line::kNarration);
    EXPECT_FALSE(world.mainUI->IsReleaseClickDialogueLimit());
    EXPECT_FALSE(world.IsPointerShown());
    EXPECT_EQ(world.DialogueText(), "很");
    // A second click in the same moment is refused: one click, one line.
    world.ClickDialogueBox();
    EXPECT_EQ(world.DialogueIndex(), line::kNarration);
}

// --- The gates of an advance, with the card panel open over a raised card

struct GateCase {
    const char* name;
    void (*arrange)(DialogueWorld&);
    bool advances;
};

class AdvanceGate : public testing::TestWithParam<GateCase> {};

TEST_P(AdvanceGate, ClosesTheCardPanelAndAdvancesOnlyThroughOpenGates)
{
    const GateCase& row = GetParam();
    DialogueWorld world;
    world.EnterStory(kFirstStory);
    RoleCard* ming = world.PressTheEnteringCard();
    ASSERT_NE(ming, nullptr) << "the line was released with Ming's card on the table";
    ASSERT_TRUE(world.uiManager->IsOpenedCardInfoPanel());
    ASSERT_GT(ming->Object().WorldPosition().y, ming->DefaultY() + 0.3f);

    row.arrange(world);
    const int before = world.DialogueIndex();
    world.ClickDialogueBox();

    EXPECT_FALSE(world.uiManager->IsOpenedCardInfoPanel());
    EXPECT_FLOAT_EQ(ming->Object().WorldPosition().y, ming->DefaultY()) << "the card snaps back at once";
    EXPECT_EQ(world.DialogueIndex(), row.advances ? before + 1 : before);
    if (row.advances) {
        EXPECT_EQ(world.DialogueText(), "你");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gates, AdvanceGate,
    testing::Values(GateCase{"AllOpen", [](DialogueWorld&) {}, true},
                    GateCase{"CardActionRunning", [](DialogueWorld& world) { world.theatreMgr->Action("小红", "进入"); }, false},
                    GateCase{"BlackScreenShown", [](DialogueWorld& world) { world.uiManager->BlackScreenPanel->Show(); }, false},
                    // The next line by a click, and the card raised again while that line types.
                    GateCase{"LineStillTyping",
                             [](DialogueWorld& world) {
                                 world.ClickDialogueBox();
                                 world.FirstRoleCard()->PointerDown({});
                                 world.Step(kFramesPerChineseUnit);
                                 ASSERT_TRUE(world.uiManager->IsOpenedCardInfoPanel());
                             },
                             false}),
    [](const testing::TestParamInfo<GateCase>& testCase) { return testCase.param.name; });

// --- The over-length reduction

// Types `units` units of the current line and gives the font size after each of them.
std::vector<float> FontSizeAfterEachUnit(DialogueWorld& world, int units)
{
    std::vector<float> sizes{world.DialogueFontSize()};
    for (int unit = 1; unit < units; ++unit) {
        world.Step(kFramesPerChineseUnit);
        sizes.push_back(world.DialogueFontSize());
    }
    return sizes;
}

TEST(OverLength, LongTextShrinksByFiveForEachUnitTypedWhileItOverflows)
{
    DialogueWorld world;
    world.EnterStory(kShapeStory);
    world.ShowLine(shape::kLong);
    std::vector<float> sizes = FontSizeAfterEachUnit(world, 160);

    // The rectangle is 600 x 130: at 50 it holds 2 lines of 12, at 45 2 of 13, at 40 2 of 15, at
    // 35 3 of 17, at 30 3 of 20, at 25 4 of 24, at 20 5 of 30. The typed text stands where the
    // whole line's breaks put it: at 25 the 160 units are set in seven even lines of about 23,
    // so the fifth line, which overflows, begins at unit 95.
    const std::vector<std::pair<int, float>> sizeAfterUnit = {{1, 50},  {24, 50}, {25, 45}, {26, 45}, {27, 40},
                                                              {30, 40}, {31, 35}, {51, 35}, {52, 30}, {60, 30},
                                                              {61, 25}, {94, 25}, {95, 20}, {160, 20}};
    for (const auto& [unit, size] : sizeAfterUnit)
        EXPECT_FLOAT_EQ(sizes[size_t(unit - 1)], size) << "after unit " << unit;
}

TEST(OverLength, OneReductionPerUnitEvenWhenTheTextStillOverflows)
{
    DialogueWorld world;
    world.EnterStory(kShapeStory);
    world.ShowLine(shape::kNewLines);
    std::vector<float> sizes = FontSizeAfterEachUnit(world, 9);
    // The second line break makes three lines, which overflow at every size above 35; still the
    // size goes down by one step per unit, and never below the floor.
    EXPECT_EQ(sizes, (std::vector<float>{50, 45, 40, 35, 30, 25, 20, 20, 20}));
}

TEST(OverLength, TextThatFitsAtFullSizeIsNeverReduced)
{
    DialogueWorld world;
    world.EnterStory(kShapeStory);
    world.ShowLine(shape::kFitsExactly);
    for (float size : FontSizeAfterEachUnit(world, 24))
        EXPECT_FLOAT_EQ(size, MainUI::kDialogueFontSize);
}

TEST(OverLength, NextLineStartsAgainAtFullSize)
{
    DialogueWorld world;
    world.EnterStory(kShapeStory);
    world.ShowLine(shape::kLong);
    world.Step(160 * kFramesPerChineseUnit);
    ASSERT_FLOAT_EQ(world.DialogueFontSize(), MainUI::kMinimumDialogueFontSize);

    world.ShowLine(shape::kShort);
    EXPECT_FLOAT_EQ(world.DialogueFontSize(), MainUI::kDialogueFontSize);
    EXPECT_EQ(world.DialogueText(), "短");
}

// --- Typing speed by language

struct SpeedCase {
    int languageIndex;
    float offset;
};

class TypewriterSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(TypewriterSpeed, IsSetFromTheLanguageAtTheStoryStart)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory, 0, GetParam().languageIndex);
    EXPECT_FLOAT_EQ(world.mainUI->TypewriterOffsetTime(), GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Languages, TypewriterSpeed,
                         testing::Values(SpeedCase{kSimplifiedChinese, 0.07f}, SpeedCase{kTraditionalChinese, 0.07f},
                                         SpeedCase{kEnglish, 0.03f}, SpeedCase{kJapanese, 0.03f}, SpeedCase{0, 0.03f},
                                         SpeedCase{5, 0.03f}),
                         [](const testing::TestParamInfo<SpeedCase>& testCase) {
                             return "LanguageIndex" + std::to_string(testCase.param.languageIndex);
                         });

TEST(TypewriterSpeed, LanguageChangedDuringAStoryChangesTheTextAtOnceAndTheSpeedAtTheNextStart)
{
    DialogueWorld world;
    world.EnterStory(kFirstStory, 0, kSimplifiedChinese);
    world.languageMgr->languageIndex = kEnglish;
    world.ShowLine(line::kNarration);
    EXPECT_EQ(world.DialogueText(), "L");
    world.Step(kFramesPerChineseUnit - 1);
    EXPECT_EQ(world.DialogueText(), "L");
    world.Step();
    EXPECT_EQ(world.DialogueText(), "Lo");

    world.EnterStory(kFirstStory, 0, kEnglish);
    EXPECT_FLOAT_EQ(world.mainUI->TypewriterOffsetTime(), 0.03f);
}

} // namespace
