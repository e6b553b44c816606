// Reading aloud on the dialogue screen: what is handed to the voice for each kind of line and
// in each language, what stops it, auto-play waiting for it, and the music held down under it.

#include <gtest/gtest.h>

#include <vector>

#include "game/Audio/SelfVoicing.h"
#include "tests/game/support/DialogueWorld.h"

namespace {

using namespace dialogue_test;

constexpr int kFirstStory = 0;
constexpr int kEnglishIndex = 3;
constexpr int kJapaneseIndex = 4;
constexpr int kTraditionalIndex = 2;
constexpr int kSimplifiedIndex = 1;

class SelfVoicingTest : public testing::Test {
protected:
    SelfVoicing& Voice() { return *SelfVoicing::I; }
    // Enters the story in the language with reading aloud on, and forgets what was said so far.
    void EnterReadingAloud(int languageIndex)
    {
        Voice().SwitchOn();
        world.EnterStory(kFirstStory, 0, languageIndex);
        world.speech.heard.clear();
    }
    const std::vector<Utterance>& Heard() const { return world.speech.heard; }

    DialogueWorld world;
};

struct LineCase {
    const char* name;
    int languageIndex;
    int line;
    std::vector<Utterance> heard;
};

class EachLine : public SelfVoicingTest, public testing::WithParamInterface<LineCase> {};

TEST_P(EachLine, IsSpokenAsItStartsSpeakerFirstInItsLanguage)
{
    EnterReadingAloud(GetParam().languageIndex);
    world.ShowLine(GetParam().line);
    std::vector<Utterance> expected{kStopped};
    expected.insert(expected.end(), GetParam().heard.begin(), GetParam().heard.end());
    EXPECT_EQ(Heard(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EachLine,
    testing::Values(LineCase{"Narration", kTraditionalIndex, line::kNarration, {{"zh-TW", "很久以前（繁）"}}},
                    LineCase{"RoleSpeaks", kEnglishIndex, line::kMingSpeaks, {{"en", "Ming"}, {"en", "Hello"}}},
                    LineCase{"RoleSpeaksJapanese", kJapaneseIndex, line::kMingSpeaks, {{"ja", "アミン"}, {"ja", "こんにちは"}}},
                    LineCase{"Place", kEnglishIndex, line::kSchool, {{"en", "School"}, {"en", "At school"}}},
                    LineCase{"ChapterRow", kJapaneseIndex, line::kSecondChapter, {{"ja", "第二章（日）"}, {"ja", "新しい日"}}},
                    LineCase{"ActionWithoutText", kSimplifiedIndex, line::kMingLeaves, {}}),
    [](const testing::TestParamInfo<LineCase>& row) { return std::string(row.param.name); });

TEST_F(SelfVoicingTest, OffHandsNothingOverAWholeChapter)
{
    world.EnterStory(kFirstStory);
    for (int line = 0; line < 12 && world.StepUntilReleased() >= 0; ++line)
        world.ClickDialogueBox();
    EXPECT_GT(world.DialogueIndex(), line::kAfterEssay);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(SelfVoicingTest, EachLineIsTheCaptionForAScreenReaderWhetherReadAloudOrNot)
{
    world.EnterStory(kFirstStory, 0, kEnglishIndex);
    world.ShowLine(line::kMingSpeaks);
    world.ShowLine(line::kNarration);
    EXPECT_TRUE(Heard().empty());
    ASSERT_GE(world.speech.captions.size(), 2u);
    EXPECT_EQ(world.speech.captions[world.speech.captions.size() - 2], (Utterance{"en", "Ming: Hello"}));
    EXPECT_EQ(world.speech.captions.back(), (Utterance{"en", "Long ago"}));

    world.ShowLineOf(kFirstStory, line::kMingSpeaks, kJapaneseIndex);
    EXPECT_EQ(world.speech.captions.back(), (Utterance{"ja", "アミン：こんにちは"}));
}

TEST_F(SelfVoicingTest, ThePlayedChapterIsHeardLineByLineWithAStopBetween)
{
    EnterReadingAloud(kEnglishIndex);
    while (world.DialogueIndex() < line::kSchool) {
        ASSERT_GE(world.StepUntilReleased(), 0);
        world.ClickDialogueBox();
    }
    // Each click stops what was said; a line with nothing to say leaves nothing to stop.
    EXPECT_EQ(Heard(), (std::vector<Utterance>{kStopped, {"en", "Long ago"}, kStopped, {"en", "Ming"}, {"en", "Hello"}, kStopped,
                                               {"en", "School"}, {"en", "At school"}}));
}

TEST_F(SelfVoicingTest, AClickStopsSpeechWithoutAdvancingATypingLine)
{
    EnterReadingAloud(kEnglishIndex);
    world.ShowLine(line::kMingSpeaks);
    world.speech.heard.clear();
    world.Step();
    world.ClickDialogueBox();
    EXPECT_EQ(Heard(), std::vector<Utterance>{kStopped});
    EXPECT_EQ(world.DialogueIndex(), line::kMingSpeaks);
}

TEST_F(SelfVoicingTest, OpeningTheHistoryStopsSpeech)
{
    EnterReadingAloud(kEnglishIndex);
    world.ShowLine(line::kMingSpeaks);
    world.speech.heard.clear();
    world.mainUI->memoryBtn->Click();
    EXPECT_EQ(Heard(), std::vector<Utterance>{kStopped});
}

TEST_F(SelfVoicingTest, AutoPlaysPauseBeginsWhenSpeechEnds)
{
    EnterReadingAloud(kEnglishIndex);
    world.ShowLine(line::kNarration);
    world.mainUI->autoPlayBtn->Click();
    const int released = world.StepUntilReleased();
    ASSERT_GE(released, 0);
    // Heard for a long while after the release: the line waits for it.
    constexpr int kSpeechFrames = 300;
    world.Step(kSpeechFrames);
    EXPECT_EQ(world.DialogueIndex(), line::kNarration);
    world.speech.FinishSpeaking();
    world.Step(kReadinessFrames + 1);
    EXPECT_EQ(world.DialogueIndex(), line::kNarration) << "the 2 s are counted from the end of speech";
    world.Step();
    EXPECT_EQ(world.DialogueIndex(), line::kMingEnters);
}

TEST_F(SelfVoicingTest, AutoPlayKeepsItsTimeWhenSpeechEndsBeforeTheRelease)
{
    EnterReadingAloud(kEnglishIndex);
    world.ShowLine(line::kNarration);
    world.speech.FinishSpeaking();
    world.mainUI->autoPlayBtn->Click();
    ASSERT_GE(world.StepUntilReleased(), 0);
    world.Step(kReadinessFrames + 1);
    EXPECT_EQ(world.DialogueIndex(), line::kMingEnters);
}

TEST_F(SelfVoicingTest, MusicIsLoweredWhileSpeechIsHeardAndComesBack)
{
    rt::AudioChannel& music = *world.audioMgr->bgmSource;
    const float volume = music.Volume();
    EnterReadingAloud(kEnglishIndex);
    world.ShowLine(line::kNarration);
    world.Step(60);
    EXPECT_FLOAT_EQ(music.HeardVolume(), volume * SelfVoicing::kLoweredMusic);
    EXPECT_FLOAT_EQ(music.Volume(), volume) << "the volume the fades and the slider see is untouched";
    world.speech.FinishSpeaking();
    world.Step(60);
    EXPECT_FLOAT_EQ(music.HeardVolume(), volume);
}

TEST_F(SelfVoicingTest, SwitchingOffStopsAndSilencesTheNextLines)
{
    EnterReadingAloud(kEnglishIndex);
    world.ShowLine(line::kMingSpeaks);
    world.speech.heard.clear();
    Voice().SwitchOff();
    world.ShowLine(line::kSchool);
    EXPECT_EQ(Heard(), std::vector<Utterance>{kStopped});
    EXPECT_FALSE(Voice().IsSpeaking());
}

} // namespace
