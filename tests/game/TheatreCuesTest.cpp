// The stage cues of a line: the light across lines, the emote icon and its setting, music,
// sound, the essay view, and cues that name entries the story table does not have.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/game/support/TheatreWorld.h"

namespace {

using namespace theatre_test;
using Lines = std::vector<std::string>;

void ExpectColour(rt::Colour actual, rt::Colour expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

// A world playing the given lines after a chapter row, with every line released and advanced.
class Cues : public ::testing::Test {
protected:
    void Play(std::vector<ScriptLine> script) { world.PlayScript(std::move(script)); }
    void PlayThrough(int index) { world.AdvanceTo(index); }

    TheatreWorld world;
};

// --- The light

ScriptLine Cue(std::string name, std::string para)
{
    return Line(std::move(name), "", std::move(para), "台词");
}

struct LightCase {
    const char* behaviour;
    std::vector<ScriptLine> lines;
    bool day;

    friend void PrintTo(const LightCase& row, std::ostream* out) { *out << row.behaviour; }
};

class LightAcrossLines : public ::testing::TestWithParam<LightCase> {};

TEST_P(LightAcrossLines, EndsInTheStateTheKeywordsLeaveAndReachesItsTargets)
{
    const LightCase& row = GetParam();
    TheatreWorld world;
    std::vector<ScriptLine> script = row.lines;
    script.insert(script.begin(), Chapter("第一章", "开始"));
    script.push_back(Narration("完"));
    world.SetStory(1, script);
    world.LoadAndStart();
    world.EnterStory();
    while (world.DialogueIndex() < int(row.lines.size()))
        world.Advance();
    world.Step(60);

    EXPECT_EQ(world.theatreMgr->IsOpenedLight(), row.day);
    EXPECT_FLOAT_EQ(world.light->intensity, row.day ? 1.0f : 0.5f);
    ExpectColour(world.light->colour, row.day ? kDayColour : kNightColour);
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, LightAcrossLines,
    ::testing::Values(
        LightCase{"NoKeywordDrivesTheLayoutsLightToDay", {Cue("", "")}, true},
        LightCase{"NightByPara", {Cue("", "天黑")}, false},
        LightCase{"NightStaysOverLinesWithoutKeyword", {Cue("", "天黑"), Cue("阿明", ""), Cue("学校", "")}, false},
        LightCase{"DayAfterNight", {Cue("", "天黑"), Cue("", "天亮")}, true},
        LightCase{"TheRoomSwitchesToNight", {Cue("我的房间_夜", "")}, false},
        LightCase{"TheRoomTwiceSwitchesBackToDay", {Cue("我的房间_夜", ""), Cue("我的房间_夜", "")}, true},
        LightCase{"TheRoomThreeTimesIsNightAgain", {Cue("我的房间_夜", ""), Cue("我的房间_夜", ""), Cue("我的房间_夜", "")}, false},
        LightCase{"TheRoomInParaSwitchesToo", {Cue("", "我的房间_夜")}, false},
        // The name switches first, then para sets the state: day.
        LightCase{"TheRoomByNameThenDayByPara", {Cue("我的房间_夜", "天亮")}, true},
        LightCase{"TheRoomByNameThenNightByPara", {Cue("", "天黑"), Cue("我的房间_夜", "天黑")}, false}),
    [](const ::testing::TestParamInfo<LightCase>& param) { return std::string(param.param.behaviour); });

TEST_F(Cues, NightReachesHalfIntensityAndTheNightColourInExactlyOneSecond)
{
    Play({Cue("", "天黑")});
    world.Step(60);   // the chapter row's day
    world.Advance();

    world.Step(59);
    EXPECT_GT(world.light->intensity, 0.5f);
    EXPECT_LT(world.light->intensity, 0.52f);
    world.Step();
    EXPECT_FLOAT_EQ(world.light->intensity, 0.5f);
    ExpectColour(world.light->colour, kNightColour);
}

TEST_F(Cues, TheLightKeepsItsStateIntoTheNextStory)
{
    world.SetStory(1, {Chapter("第一章", "开始"), Cue("", "天黑")});
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();
    world.Advance();   // the end of story 1
    world.uiManager->BlackScreenPanel->Hide();

    world.EnterStory(1, 0);
    world.Step(60);

    EXPECT_FALSE(world.theatreMgr->IsOpenedLight());
    EXPECT_FLOAT_EQ(world.light->intensity, 0.5f);
}

// --- Emote

struct EmoteCase {
    const char* behaviour;
    bool setting;
    std::string emotion;
    bool shown;

    friend void PrintTo(const EmoteCase& row, std::ostream* out) { *out << row.behaviour; }
};

class EmoteCue : public ::testing::TestWithParam<EmoteCase> {};

TEST_P(EmoteCue, ShowsTheIconOnlyForAnEmotionWhileEmotesAreOn)
{
    const EmoteCase& row = GetParam();
    TheatreWorld world;
    ScriptLine line = Line("阿明", "", "", "哈");
    line.emotion = row.emotion;
    ScriptLine before = Line("阿明", "", "", "先");
    before.emotion = "生气";
    world.SetStory(1, {Chapter("第一章", "开始"), before, line, Narration("完")});
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();
    ASSERT_TRUE(world.mainUI->emojiCard->IsShownSelf());
    world.theatreMgr->isShowEmoji = row.setting;

    world.Advance();

    EXPECT_EQ(world.mainUI->emojiCard->IsShownSelf(), row.shown);
    if (row.shown) {
        EXPECT_EQ(world.mainUI->emoji->picture, world.dataPool->FindEmojiData(row.emotion)->icon);
    }
    world.Advance();
    EXPECT_FALSE(world.mainUI->emojiCard->IsShownSelf());
}

INSTANTIATE_TEST_SUITE_P(Settings, EmoteCue,
                         ::testing::Values(EmoteCase{"EmotionWithEmotesOn", true, "开心", true},
                                           EmoteCase{"NoEmotionHidesTheIconOfTheLineBefore", true, "", false},
                                           EmoteCase{"EmotionWithEmotesOff", false, "开心", false}),
                         [](const ::testing::TestParamInfo<EmoteCase>& param) { return std::string(param.param.behaviour); });

// --- Music and sound

TEST_F(Cues, AMusicCueChangesTheMusicAndStopFadesItOutForGood)
{
    ScriptLine music = Line("", "", "", "音乐");
    music.bgm = "主题";
    ScriptLine stop = Line("", "", "", "停下");
    stop.bgm = "停";
    Play({music, stop, Narration("安静")});
    world.Advance();
    EXPECT_EQ(world.bgmChannel->Clip(), world.dataPool->FindBGM("主题")->bgm);
    EXPECT_TRUE(world.bgmChannel->IsPlaying());

    world.Advance();
    world.Step(int(AudioMgr::kFadeOutSeconds * 60) + 2);
    EXPECT_FALSE(world.bgmChannel->IsPlaying());
    world.Advance();
    world.Step(120);
    EXPECT_FALSE(world.bgmChannel->IsPlaying());
}

TEST_F(Cues, ASoundCuePlaysItsClipOnceAndEveryLineLogsItsSound)
{
    ScriptLine door = Line("", "", "", "咚咚");
    door.sound = "门";
    Play({door, Narration("然后")});
    world.capture->Clear();
    world.Advance();
    world.Advance();

    EXPECT_EQ(world.soundChannel->PlayCount(), 1u);
    EXPECT_EQ(world.soundChannel->Clip(), world.dataPool->FindSound("门")->sound);
    EXPECT_EQ(world.LinesStartingWith("PlaySound() sound: "), (Lines{"PlaySound() sound: 门", "PlaySound() sound: "}));
}

// --- Essay

TEST_F(Cues, TheEssayViewStaysOpenForItsOneLine)
{
    Play({Line("", "", "（展示作文原文）", "作文"), Narration("读完了")});
    EXPECT_FALSE(world.mainUI->essayPanel->Object().IsShownSelf());
    world.Advance();
    EXPECT_TRUE(world.mainUI->essayPanel->Object().IsShownSelf());
    world.Advance();
    EXPECT_FALSE(world.mainUI->essayPanel->Object().IsShownSelf());
}

// --- Entries the story table does not have

struct MissingCase {
    const char* behaviour;
    std::string bgm;
    std::string sound;
    std::string emotion;
    std::string error;

    friend void PrintTo(const MissingCase& row, std::ostream* out) { *out << row.behaviour; }
};

class MissingEntry : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingEntry, IsReportedOnceNamingTheLineAndTheStoryGoesOn)
{
    const MissingCase& row = GetParam();
    TheatreWorld world;
    // The group action moves the index on before the cues run; the error still names line 2.
    ScriptLine line = Line("阿明", "", "一起进入_1", "台词");
    line.bgm = row.bgm;
    line.sound = row.sound;
    line.emotion = row.emotion;
    world.SetStory(1, {Chapter("第一章", "开始"), line, Line("学校", "进入", "", ""), Narration("完")});
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();

    EXPECT_EQ(world.ErrorLines(), Lines{row.error});
    EXPECT_FALSE(world.mainUI->emojiCard->IsShownSelf());
    EXPECT_EQ(world.bgmChannel->Clip(), nullptr);
    EXPECT_EQ(world.soundChannel->PlayCount(), 0u);
    EXPECT_EQ(world.TypedLine(), "台词");
    world.ClickDialogue();
    EXPECT_EQ(world.TypedLine(), "完");
}

INSTANTIATE_TEST_SUITE_P(
    Cues, MissingEntry,
    ::testing::Values(
        MissingCase{"Music", "xyz", "", "", "PlayBGM(): line 2 names the music \"xyz\", which the story table does not have"},
        MissingCase{"Sound", "", "xyz", "", "PlaySound(): line 2 names the sound \"xyz\", which the story table does not have"},
        MissingCase{"Emote", "", "", "xyz", "Emote(): line 2 names the emote \"xyz\", which the story table does not have"}),
    [](const ::testing::TestParamInfo<MissingCase>& param) { return std::string(param.param.behaviour); });

} // namespace
