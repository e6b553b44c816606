// The black-screen transitions, frame by frame: when the screens switch, when the titles and the
// closing line show, when the next story starts, and that nothing under the black can be pressed.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

#include "runtime/Platform.h"

#include "tests/game/support/TitleWorld.h"

namespace {

using title_test::kFramesPerSecond;
using title_test::SavedRecord;
using title_test::TitleWorld;

constexpr int Seconds(int seconds)
{
    return seconds * kFramesPerSecond;
}

// Steps a world to given frames counted from a moment the test marks.
class Clock {
public:
    explicit Clock(TitleWorld& world) : m_world(world) {}
    void StepTo(int frame)
    {
        ASSERT_GE(frame, m_elapsed);
        m_world.Step(frame - m_elapsed);
        m_elapsed = frame;
    }
    // Frames the test stepped some other way.
    void Stepped(int frames) { m_elapsed += frames; }

private:
    TitleWorld& m_world;
    int m_elapsed = 0;
};

float Alpha(const rt::Graphic* graphic)
{
    return graphic->colour.a;
}

// --- Begin

TEST(BeginTransition, SwitchesTheScreensAtThreeSecondsAndStartsTheStoryAtFour)
{
    TitleWorld world;
    world.Launch();
    world.Step(30);
    ASSERT_TRUE(world.audioMgr->IsFading()) << "the theme song plays";
    world.title->start->Click();
    Clock clock(world);

    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    EXPECT_TRUE(world.IsBlackScreenTextShown());
    EXPECT_EQ(world.BlackScreenText(), title_test::InterfaceRow(11).simplified);
    EXPECT_EQ(Alpha(world.blackScreen->image), 0);
    EXPECT_FALSE(world.audioMgr->IsFading()) << "the music fades out as the black comes up";

    clock.StepTo(Seconds(1));
    EXPECT_EQ(world.blackScreen->image->colour, rt::Colour::Black());
    EXPECT_EQ(world.blackScreen->text->colour, rt::Colour::White());

    clock.StepTo(Seconds(3) - 1);
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BeginPanel));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->MainUI));

    clock.StepTo(Seconds(3));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->BeginPanel));
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->MainUI));
    EXPECT_EQ(world.SelectedStoryNumber(), 0) << "the story waits for the black to lift";

    // Clicks on the dialogue screen while the black lifts: the black picture takes the pointer,
    // and the dialogue box refuses an advance while the black screen is up.
    clock.StepTo(Seconds(3) + 10);
    world.ClickAt(TitleWorld::Centre(world.mainUI->dialogueBackground->Object()));
    EXPECT_EQ(world.router->HoveredObject(), &world.blackScreen->image->Object());
    clock.Stepped(TitleWorld::kFramesPerClick);
    world.DialogueBox().Click();

    clock.StepTo(Seconds(4) - 1);
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    EXPECT_EQ(world.SelectedStoryNumber(), 0);

    clock.StepTo(Seconds(4));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    EXPECT_EQ(world.SelectedStoryNumber(), 1);
    EXPECT_EQ(world.Record().dialogueIndex, 0) << "the clicks under the black advanced nothing";
    EXPECT_TRUE(world.mainUI->IsTyping()) << "the first line is being typed";
    EXPECT_EQ(world.StoryTitleLogLines(), 1u);
    EXPECT_TRUE(world.ErrorLines().empty()) << world.ErrorLines().front();
}

// The page fetches a story's files after the title: a story whose files are not there yet holds
// the black, tells the player (and the page) that it waits, and goes on by itself once they are.
struct StoryContentWaits {
    std::set<int> here;
    std::vector<int> waits;   // what the game said it waits for; 0: no longer
    rt::Platform::StoryContent Content()
    {
        return {[this](int story) { return here.contains(story); }, [this](int story) { waits.push_back(story); }};
    }
};

TEST(BeginTransition, HoldsTheBlackUntilTheStorysFilesAreThereThenStartsIt)
{
    TitleWorld world;
    StoryContentWaits content;
    world.platform.SetStoryContent(content.Content());
    world.Launch();
    world.Step(30);
    world.title->start->Click();
    Clock clock(world);

    clock.StepTo(Seconds(10));
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    EXPECT_EQ(world.blackScreen->image->colour, rt::Colour::Black());
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BeginPanel)) << "the screens switch only once the files are there";
    EXPECT_EQ(world.SelectedStoryNumber(), 0);
    EXPECT_EQ(content.waits, std::vector<int>{1});

    // Asked four times a second: within a quarter of a second the wait is over.
    content.here.insert(1);
    clock.StepTo(Seconds(10) + kFramesPerSecond / 4);
    EXPECT_EQ(content.waits, (std::vector<int>{1, 0})) << "the wait is over";
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->MainUI));
    clock.StepTo(Seconds(11) + kFramesPerSecond / 4 + 1);
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    EXPECT_EQ(world.SelectedStoryNumber(), 1);
    EXPECT_TRUE(world.mainUI->IsTyping()) << "the first line is being typed";
    EXPECT_TRUE(world.ErrorLines().empty()) << world.ErrorLines().front();
}

TEST(ContinueTransition, TheNextStoryWaitsForItsFilesAndTheOneThereDoesNot)
{
    TitleWorld world;
    StoryContentWaits content;
    content.here = {1};
    world.platform.SetStoryContent(content.Content());
    world.Launch();
    world.EnterStory(0, 0);
    world.Step(Seconds(4));
    EXPECT_TRUE(content.waits.empty()) << "story 1's files are there: no wait";
    ASSERT_TRUE(world.PlayToEndOfStory());
    Clock clock(world);

    clock.StepTo(Seconds(20));
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    EXPECT_EQ(world.SelectedStoryNumber(), 1);
    EXPECT_EQ(content.waits, std::vector<int>{2});
    content.here.insert(2);
    clock.StepTo(Seconds(21) + kFramesPerSecond / 4 + 1);
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    EXPECT_EQ(world.SelectedStoryNumber(), 2);
    EXPECT_EQ(content.waits, (std::vector<int>{2, 0}));
}

// --- Continue

class ContinueTransition : public ::testing::TestWithParam<int> {};

TEST_P(ContinueTransition, ShowsTheNextTitleAtSevenSecondsAndStartsItsFirstChapterAtTwelve)
{
    const int enteredChapter = GetParam();
    TitleWorld world;
    world.Launch();
    world.EnterStory(0, enteredChapter);
    world.Step(Seconds(3));   // the music of the first story is up
    ASSERT_TRUE(world.PlayToEndOfStory());
    Clock clock(world);

    EXPECT_FALSE(world.IsBlackScreenTextShown()) << "the title stays away while the table is cleared";
    EXPECT_EQ(Alpha(world.blackScreen->image), 0);

    clock.StepTo(Seconds(4) - 1);
    EXPECT_TRUE(world.audioMgr->IsFading()) << "the music still plays";
    clock.StepTo(Seconds(4));
    EXPECT_FALSE(world.audioMgr->IsFading()) << "the music fades out at 4 s";

    clock.StepTo(Seconds(7) - 1);
    EXPECT_FALSE(world.IsBlackScreenTextShown());
    EXPECT_TRUE(world.mainUI->dialogueBackground->Object().IsShownSelf());

    clock.StepTo(Seconds(7));
    EXPECT_TRUE(world.IsBlackScreenTextShown());
    EXPECT_EQ(world.BlackScreenText(), title_test::InterfaceRow(12).simplified);
    EXPECT_FALSE(world.mainUI->dialogueBackground->Object().IsShownSelf()) << "the dialogue box is cleared behind the black";

    clock.StepTo(Seconds(8));
    EXPECT_EQ(Alpha(world.blackScreen->text), 1);

    clock.StepTo(Seconds(12) - 1);
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    EXPECT_EQ(world.SelectedStoryNumber(), 1);

    clock.StepTo(Seconds(12));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    EXPECT_EQ(world.SelectedStoryNumber(), 2);
    EXPECT_EQ(world.Record().chapterIndex, 0);
    EXPECT_EQ(world.Record().dialogueIndex, 0) << "the next story starts at its first chapter";
    EXPECT_TRUE(world.mainUI->dialogueBackground->Object().IsShownSelf());
}

INSTANTIATE_TEST_SUITE_P(EnteredAtChapter, ContinueTransition, ::testing::Values(0, 1),
                         [](const auto& row) { return "Chapter" + std::to_string(row.param); });

// --- End

struct EndCase {
    const char* name;
    int storyIndex;
    int languageIndex;
    std::string closingText;

    friend void PrintTo(const EndCase& row, std::ostream* out) { *out << row.name; }
};

class EndTransition : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndTransition, ShowsTheClosingTextThenTheTitleWithoutContinueAndKeepsTheSavedRecord)
{
    const EndCase& row = GetParam();
    TitleWorld world;
    world.Launch();
    world.languageMgr->languageIndex = row.languageIndex;
    world.Record().stotyIndex = row.storyIndex;
    world.Record().chapterIndex = 0;
    world.uiManager->OnIntoGame_BlackScreen();
    world.Step(Seconds(4));
    ASSERT_TRUE(world.PlayToEndOfStory());
    Clock clock(world);

    EXPECT_TRUE(world.IsBlackScreenTextShown());
    EXPECT_EQ(world.BlackScreenText(), row.closingText);

    clock.StepTo(Seconds(6) - 1);
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->MainUI));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->BeginPanel));

    clock.StepTo(Seconds(6));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->MainUI));
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BeginPanel));
    EXPECT_EQ(world.Record().stotyIndex, 0);
    EXPECT_EQ(world.Record().chapterIndex, 0);

    clock.StepTo(Seconds(7) - 1);
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    clock.StepTo(Seconds(7));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    EXPECT_FALSE(world.IsContinueShown()) << "nothing to continue in memory";
    EXPECT_EQ(world.store.GetInt("storyIndex"), row.storyIndex) << "the saved record keeps the story reached";
    EXPECT_EQ(world.BlackScreenText(), row.closingText);

    clock.StepTo(Seconds(10));
    EXPECT_EQ(world.Music().Clip(), world.audioMgr->themeSong) << "the title plays its song again";
}

INSTANTIATE_TEST_SUITE_P(
    LastStories, EndTransition,
    ::testing::Values(EndCase{"ThirdStorySimplified", 2, title_test::kSimplifiedChinese, title_test::ClosingLine().simplified},
                      EndCase{"ThirdStoryTraditional", 2, title_test::kTraditionalChinese, title_test::ClosingLine().traditional},
                      EndCase{"ThirdStoryEnglish", 2, title_test::kEnglish, title_test::ClosingLine().english},
                      EndCase{"ThirdStoryJapanese", 2, title_test::kJapanese, title_test::ClosingLine().japanese},
                      EndCase{"ExtraStoryShowsItsTitleAgain", title_test::kExtraStoryIndex, title_test::kJapanese,
                              title_test::InterfaceRow(16).japanese}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Ending a transition from outside, and a second one

class TransitionInterrupted : public ::testing::TestWithParam<int> {};

TEST_P(TransitionInterrupted, OnBeginEndsItWhereItStands)
{
    TitleWorld world;
    world.Launch();
    world.title->start->Click();
    world.Step(GetParam());

    world.uiManager->OnBegin();
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    world.Step(Seconds(10));
    EXPECT_TRUE(TitleWorld::IsShown(world.uiManager->BeginPanel));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->MainUI));
    EXPECT_EQ(world.SelectedStoryNumber(), 0) << "the story never started";
    EXPECT_EQ(world.StoryTitleLogLines(), 1u);
}

INSTANTIATE_TEST_SUITE_P(At, TransitionInterrupted, ::testing::Values(Seconds(1) + 40, Seconds(3) + 20),
                         [](const auto& row) { return row.param < Seconds(3) ? "BeforeTheScreensSwitch" : "AfterTheScreensSwitch"; });

struct PressedButton {
    const char* name;
    rt::Button* BeginPanel::*button;

    friend void PrintTo(const PressedButton& row, std::ostream* out) { *out << row.name; }
};

class TransitionUnderThePointer : public ::testing::TestWithParam<PressedButton> {};

TEST_P(TransitionUnderThePointer, NoTitleButtonCanBePressedThroughTheBlack)
{
    TitleWorld world({1, 0, 1});
    world.Launch();
    world.Step();
    world.ClickAt(TitleWorld::Centre(world.title->start->Object()));
    ASSERT_TRUE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel)) << "start pressed through the pointer";

    world.Step(Seconds(1));
    world.ClickAt(TitleWorld::Centre((world.title->*GetParam().button)->Object()));
    EXPECT_EQ(world.router->HoveredObject(), &world.blackScreen->image->Object());
    EXPECT_EQ(world.StoryTitleLogLines(), 1u) << "no second transition";
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->StoryPanel));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->SettingPanel));
    EXPECT_FALSE(world.platform.IsQuitRequested());

    world.Step(Seconds(3));
    EXPECT_FALSE(TitleWorld::IsShown(world.uiManager->BlackScreenPanel));
    EXPECT_EQ(world.SelectedStoryNumber(), 1);
    EXPECT_EQ(world.Record().dialogueIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, TransitionUnderThePointer,
                         ::testing::Values(PressedButton{"Start", &BeginPanel::start}, PressedButton{"Continue", &BeginPanel::continueBtn},
                                           PressedButton{"Stories", &BeginPanel::story}, PressedButton{"Settings", &BeginPanel::setting},
                                           PressedButton{"Quit", &BeginPanel::exit}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- The lines over the black

struct TitleCase {
    int storyIndex;
    std::optional<int> titleId;   // none: the label keeps what it had

    friend void PrintTo(const TitleCase& row, std::ostream* out) { *out << "story index " << row.storyIndex; }
};

class StoryTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(StoryTitle, FollowsTheStoryIndexAndLogsIt)
{
    TitleWorld world;
    world.Launch();
    world.languageMgr->languageIndex = title_test::kEnglish;
    world.blackScreen->text->text = "before";
    world.Record().stotyIndex = GetParam().storyIndex;

    world.blackScreen->SetStoryTextInfo();
    EXPECT_EQ(world.BlackScreenText(), GetParam().titleId ? title_test::InterfaceRow(*GetParam().titleId).english : "before");
    auto lines = world.capture->Texts();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "SetStoryTextInfo() DataPool.I.recorder.stotyIndex: " + std::to_string(GetParam().storyIndex));
}

INSTANTIATE_TEST_SUITE_P(StoryIndexes, StoryTitle,
                         ::testing::Values(TitleCase{0, 11}, TitleCase{1, 12}, TitleCase{2, 13}, TitleCase{3, 16}, TitleCase{4, std::nullopt},
                                           TitleCase{-1, std::nullopt}),
                         [](const auto& row) {
                             return "Index" + std::to_string(row.param.storyIndex + 1) + (row.param.titleId ? "" : "Unknown");
                         });

struct ConclusionCase {
    const char* name;
    int storyIndex;
    int languageIndex;
    bool writesClosingLine;

    friend void PrintTo(const ConclusionCase& row, std::ostream* out) { *out << row.name; }
};

class ClosingLine : public ::testing::TestWithParam<ConclusionCase> {};

TEST_P(ClosingLine, IsTheRowAtPosition14InTheCurrentLanguage)
{
    TitleWorld world;
    world.Launch();
    world.languageMgr->languageIndex = GetParam().languageIndex;
    world.Record().stotyIndex = GetParam().storyIndex;
    world.blackScreen->text->text = "before";

    world.blackScreen->StoryConclusion();
    EXPECT_EQ(world.BlackScreenText(), GetParam().writesClosingLine ? title_test::ClosingLine().In(GetParam().languageIndex) : "before");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingLine,
    ::testing::Values(ConclusionCase{"FirstStory", 0, title_test::kSimplifiedChinese, true},
                      ConclusionCase{"SecondStoryTraditional", 1, title_test::kTraditionalChinese, true},
                      ConclusionCase{"ThirdStoryEnglish", 2, title_test::kEnglish, true},
                      ConclusionCase{"ThirdStoryJapanese", 2, title_test::kJapanese, true},
                      ConclusionCase{"ExtraStoryKeepsItsTitle", title_test::kExtraStoryIndex, title_test::kEnglish, false},
                      ConclusionCase{"UnknownLanguage", 2, 5, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ClosingLineMissing, IsReportedAndTheLabelKeepsItsText)
{
    TitleWorld world;
    nlohmann::json table = title_test::MultilingualTableJson();
    table["Interface"].erase(table["Interface"].begin() + 5, table["Interface"].end());
    world.WriteMultilingualTable(table);
    world.Launch();
    world.Record().stotyIndex = 2;
    world.blackScreen->text->text = "before";

    world.blackScreen->StoryConclusion();
    EXPECT_EQ(world.BlackScreenText(), "before");
    auto errors = world.ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("position 14"), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find("has 5 rows"), std::string::npos) << errors.front();
}

} // namespace
