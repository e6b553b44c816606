// The settings on the real play screen: the language buttons and their ends, the captions that
// follow a change over the title and over the history, the sliders and the emote toggle.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/Audio/SelfVoicing.h"
#include "tests/game/support/MenusWorld.h"
#include "runtime/widgets/Slider.h"
#include "runtime/widgets/Toggle.h"

namespace {

using namespace menus_test;
using Texts = std::vector<std::string>;

class SettingScreen : public ::testing::Test {
protected:
    // Launched, the settings open over the title once the theme song has faded in: a fade in
    // progress sets the music volume every frame.
    void OpenOverTheTitle()
    {
        world.Launch();
        world.Step(int(AudioMgr::kFirstFadeUpSeconds * 60) + 10);
        ASSERT_TRUE(world.Click(world.Title().setting)) << "the title's settings button";
        ASSERT_TRUE(MenusWorld::IsShown(UIManager::I->SettingPanel));
    }
    void PressLanguage(bool right, int times = 1)
    {
        for (int press = 0; press < times; ++press)
            ASSERT_TRUE(world.Click(right ? world.Settings().languageRight : world.Settings().languageLeft));
    }
    void Close() { ASSERT_TRUE(world.Click(world.Settings().exitButton)); }
    // The caption of an interface label below an object: what a player reads there.
    static std::string Caption(const rt::Behaviour* on) { return MenusWorld::LabelText(on->Object()); }
    static std::string Interface(int id) { return LanguageMgr::I->GetInterfaceText(id); }
    // Presses the slider at a share of its width, as a player puts the handle there.
    void PressSliderAt(const rt::Slider& slider, float share)
    {
        rt::Rect rect = slider.Object().LocalRect();
        world.PressAndRelease(MenusWorld::ScreenPoint(slider.Object(), {rect.x + rect.width * share, rect.y + rect.height / 2}));
    }

    MenusWorld world;
};

// --- Language

enum class Press { Left, Right };

struct LanguageCase {
    const char* behaviour;
    int from;
    Press press;
    int to;
    std::string name;

    friend void PrintTo(const LanguageCase& row, std::ostream* out) { *out << row.behaviour; }
};

class LanguageButtons : public SettingScreen, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageButtons, StepThroughTheLanguagesWithoutWrapping)
{
    const LanguageCase& row = GetParam();
    OpenOverTheTitle();
    world.Step();   // the panel's first start has written the name
    LanguageMgr::I->languageIndex = row.from;
    // From here on only a change may write the name.
    world.Settings().language->text = "unchanged";

    PressLanguage(row.press == Press::Right);
    EXPECT_EQ(LanguageMgr::I->languageIndex, row.to);
    EXPECT_EQ(world.Settings().language->text, row.from == row.to ? "unchanged" : row.name);
}

INSTANTIATE_TEST_SUITE_P(Presses, LanguageButtons,
                         ::testing::Values(LanguageCase{"LeftAtSimplifiedChineseStays", 1, Press::Left, 1, ""},
                                           LanguageCase{"RightAtJapaneseStays", 4, Press::Right, 4, ""},
                                           LanguageCase{"RightFromSimplifiedChinese", 1, Press::Right, 2, "繁體中文"},
                                           LanguageCase{"RightFromTraditionalChinese", 2, Press::Right, 3, "English"},
                                           LanguageCase{"RightFromEnglish", 3, Press::Right, 4, "日本語"},
                                           LanguageCase{"LeftFromJapanese", 4, Press::Left, 3, "English"},
                                           LanguageCase{"LeftFromTraditionalChinese", 2, Press::Left, 1, "简体中文"}),
                         [](const auto& test) { return std::string(test.param.behaviour); });

TEST_F(SettingScreen, OpensWithTheCurrentLanguagesNameAndChangesItsOwnCaptionsAtOnce)
{
    OpenOverTheTitle();
    EXPECT_EQ(world.Settings().language->text, "简体中文") << "already in the frame the panel opens";
    const rt::ScreenObject& screen = *UIManager::I->SettingPanel;
    auto shows = [&screen](const std::string& caption) {
        for (rt::Label* label : screen.FindAllInDescendants<rt::Label>())
            if (label->text == caption)
                return true;
        return false;
    };

    PressLanguage(true, 2);
    EXPECT_EQ(world.Settings().language->text, "English");
    for (const char* caption : {"Settings", "Language", "Music", "Sound", "Emotes", "Read aloud"})
        EXPECT_TRUE(shows(caption)) << caption;
    PressLanguage(false);
    EXPECT_EQ(world.Settings().language->text, "繁體中文");
    for (const char* caption : {"設定", "語言", "音樂", "音效", "表情", "朗讀"})
        EXPECT_TRUE(shows(caption)) << caption;
}

TEST_F(SettingScreen, ClosingOverTheTitleShowsTheTitlesCaptionsInTheNewLanguage)
{
    OpenOverTheTitle();
    const std::string before = Caption(world.Title().start);
    PressLanguage(true, 2);
    EXPECT_EQ(Caption(world.Title().start), before) << "the title is refreshed when the settings close";
    Close();
    EXPECT_FALSE(MenusWorld::IsShown(UIManager::I->SettingPanel));
    EXPECT_EQ(Caption(world.Title().start), "Start");
    EXPECT_EQ(Caption(world.Title().story), "Stories");
    EXPECT_TRUE(world.Click(world.Title().story)) << "the title is in front again";
}

TEST_F(SettingScreen, ClosingOverTheHistoryRebuildsItInTheNewLanguage)
{
    world.Launch();
    world.EnterStory(0);
    world.ShowLine(first::kSchool);
    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));
    ASSERT_EQ(world.HistoryTexts(), (Texts{"学校里", "再见", "你好", "早上好", "第一章   开学了"}));
    ASSERT_TRUE(world.Click(world.History().settingBtn));

    PressLanguage(true, 2);
    Close();
    EXPECT_FALSE(MenusWorld::IsShown(UIManager::I->SettingPanel));
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->StoryBacktrackPanel));
    EXPECT_EQ(world.HistoryTexts(), (Texts{"At school", "Goodbye", "Hello", "Good morning", "Chapter 1   School starts"}));
    StoryBacktrackTextSlip& speaker = *world.HistoryRows().at(2);
    EXPECT_EQ(speaker.roleName->text, "Ming");
    EXPECT_EQ(speaker.emojiName->text, "Happy");
    EXPECT_EQ(Caption(world.History().settingBtn), "Settings");
    EXPECT_EQ(Caption(world.History().backToMainPageBtn), Interface(21));
    EXPECT_EQ(world.History().textParent->ChildCount(), 5u) << "the rows are rebuilt, not appended";
}

// --- Volumes and emotes

TEST_F(SettingScreen, SlidersShowTheMusicLevelAndTheSoundVolumeAtEveryOpeningAlsoAfterAFadeOut)
{
    OpenOverTheTitle();
    EXPECT_FLOAT_EQ(world.Settings().bgmSlider->value, AudioMgr::I->bgmVolume);
    EXPECT_FLOAT_EQ(world.Settings().soundSlider->value, world.Sounds().Volume());
    Close();

    // The music fades out while the settings are closed.
    AudioMgr::I->FadeOut();
    world.Step(int(AudioMgr::kFadeOutSeconds * 60) + 10);
    world.Sounds().SetVolume(0.3f);
    ASSERT_LT(world.Music().Volume(), 0.1f);

    ASSERT_TRUE(world.Click(world.Title().setting));
    EXPECT_FLOAT_EQ(world.Settings().bgmSlider->value, AudioMgr::I->bgmVolume)
        << "the level the next music comes back at, not the silence of the fade-out";
    EXPECT_GT(world.Settings().bgmSlider->value, 0.1f);
    EXPECT_FLOAT_EQ(world.Settings().soundSlider->value, 0.3f);
}

TEST_F(SettingScreen, OpeningWhileTheMusicFadesInKeepsTheLevelLaterMusicRisesTo)
{
    world.Launch();
    world.Step(30);   // half way through the theme song's rise
    const float level = AudioMgr::I->bgmVolume;
    ASSERT_LT(world.Music().Volume(), level * 0.9f);
    ASSERT_TRUE(world.Click(world.Title().setting));
    EXPECT_FLOAT_EQ(world.Settings().bgmSlider->value, level) << "the slider shows the level the music rises to";
    EXPECT_FLOAT_EQ(AudioMgr::I->bgmVolume, level) << "opening is not the player's choice of a quieter level";
    world.Step(int(AudioMgr::kFirstFadeUpSeconds * 60));
    EXPECT_NEAR(world.Music().Volume(), level, 1e-4) << "the theme song still rises to the laid-out level";
}

struct SliderCase {
    const char* behaviour;
    bool music;
    float share;

    friend void PrintTo(const SliderCase& row, std::ostream* out) { *out << row.behaviour; }
};

class VolumeSliders : public SettingScreen, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(VolumeSliders, SetTheirChannelWhereThePlayerPutsTheHandle)
{
    const SliderCase& row = GetParam();
    OpenOverTheTitle();
    const float musicBefore = world.Music().Volume();
    const float soundBefore = world.Sounds().Volume();
    const float levelBefore = AudioMgr::I->bgmVolume;
    PressSliderAt(row.music ? *world.Settings().bgmSlider : *world.Settings().soundSlider, row.share);

    EXPECT_NEAR(row.music ? world.Music().Volume() : world.Sounds().Volume(), row.share, 0.01f);
    EXPECT_FLOAT_EQ(row.music ? world.Sounds().Volume() : world.Music().Volume(), row.music ? soundBefore : musicBefore);
    EXPECT_NEAR(AudioMgr::I->bgmVolume, row.music ? row.share : levelBefore, 0.01f) << "later music fades rise to the music slider's level";
}

INSTANTIATE_TEST_SUITE_P(Sliders, VolumeSliders,
                         ::testing::Values(SliderCase{"MusicAtAQuarter", true, 0.25f}, SliderCase{"MusicAtTheLeftEnd", true, 0.0f},
                                           SliderCase{"SoundAtThreeQuarters", false, 0.75f}),
                         [](const auto& test) { return std::string(test.param.behaviour); });

TEST_F(SettingScreen, MusicLevelChosenOnTheSliderIsWhereTheNextMusicRisesTo)
{
    OpenOverTheTitle();
    PressSliderAt(*world.Settings().bgmSlider, 0.4f);
    Close();
    AudioMgr::I->FadeOut();
    world.Step(int(AudioMgr::kFadeOutSeconds * 60) + 10);
    AudioMgr::I->PlayThemeSong();
    world.Step(6 * 60);
    EXPECT_NEAR(world.Music().Volume(), 0.4f, 0.01f);
}

TEST_F(SettingScreen, EmoteToggleOffHidesTheEmotesOfTheFollowingLines)
{
    OpenOverTheTitle();
    EXPECT_TRUE(world.Settings().emojiToggle->IsOn()) << "emotes are on at launch";
    ASSERT_TRUE(world.Click(world.Settings().emojiToggle));
    EXPECT_FALSE(world.Settings().emojiToggle->IsOn());
    EXPECT_FALSE(TheatreMgr::I->isShowEmoji);
    Close();

    world.EnterStory(0);
    world.ShowLine(first::kMingHappy);
    EXPECT_FALSE(MenusWorld::IsShown(MainUI::I->emojiCard)) << "the line's emote stays hidden";

    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));
    ASSERT_TRUE(world.Click(world.History().settingBtn));
    EXPECT_FALSE(world.Settings().emojiToggle->IsOn()) << "the toggle opens as the stage has it";
    ASSERT_TRUE(world.Click(world.Settings().emojiToggle));
    Close();
    ASSERT_TRUE(world.Click(world.History().exitButton));
    world.ShowLine(first::kMingHappy);
    EXPECT_TRUE(MenusWorld::IsShown(MainUI::I->emojiCard)) << "switched on again, the emote shows";
}

TEST_F(SettingScreen, ReadAloudIsOffAtLaunchAndSaysSoWhenSwitchedOn)
{
    OpenOverTheTitle();
    rt::Toggle* toggle = world.Settings().selfVoicingToggle;
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_TRUE(world.speech.heard.empty());
    PressLanguage(true, 2);
    ASSERT_TRUE(world.Click(toggle));
    EXPECT_TRUE(SelfVoicing::I->IsOn());
    EXPECT_EQ(world.speech.heard, (std::vector<game_test::Utterance>{{"en", "Reading aloud is on"}}));
    Close();
    ASSERT_TRUE(world.Click(world.Title().setting));
    EXPECT_TRUE(toggle->IsOn()) << "the toggle opens as the voice has it";

    ASSERT_TRUE(world.Click(toggle));
    EXPECT_FALSE(SelfVoicing::I->IsOn());
    EXPECT_EQ(world.speech.heard.back(), game_test::kStopped);
}

// --- Controls reached by the pointer, read aloud

struct ReachedCase {
    const char* name;
    rt::Behaviour* (*control)(SettingPanel&);
    std::string heard;
};

class ReachedControl : public SettingScreen, public testing::WithParamInterface<ReachedCase> {};

TEST_P(ReachedControl, IsSaidOnceWhenThePointerComesToIt)
{
    OpenOverTheTitle();
    PressLanguage(true, 2);
    ASSERT_TRUE(world.Click(world.Settings().selfVoicingToggle));
    world.Step();
    world.speech.heard.clear();

    const rt::ScreenObject& control = GetParam().control(world.Settings())->Object();
    rt::Rect rect = control.LocalRect();
    world.scene->GetInput().SetPointerPosition(MenusWorld::ScreenPoint(control, {rect.x + rect.width / 2, rect.y + rect.height / 2}));
    world.Step(3);
    EXPECT_EQ(world.speech.heard, (std::vector<game_test::Utterance>{game_test::kStopped, {"en", GetParam().heard}}));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ReachedControl,
    testing::Values(ReachedCase{"Close", [](SettingPanel& panel) -> rt::Behaviour* { return panel.exitButton; }, "Close"},
                    ReachedCase{"NextLanguage", [](SettingPanel& panel) -> rt::Behaviour* { return panel.languageRight; }, "Next language"},
                    ReachedCase{"MusicSlider", [](SettingPanel& panel) -> rt::Behaviour* { return panel.bgmSlider; }, "Music"},
                    ReachedCase{"EmotesToggle", [](SettingPanel& panel) -> rt::Behaviour* { return panel.emojiToggle; }, "Emotes"}),
    [](const testing::TestParamInfo<ReachedCase>& row) { return std::string(row.param.name); });

TEST_F(SettingScreen, ControlsReachedWhileReadingAloudIsOffSayNothing)
{
    OpenOverTheTitle();
    for (rt::Behaviour* control : std::vector<rt::Behaviour*>{world.Settings().exitButton, world.Settings().bgmSlider}) {
        rt::Rect rect = control->Object().LocalRect();
        world.scene->GetInput().SetPointerPosition(MenusWorld::ScreenPoint(control->Object(), {rect.x + 4, rect.y + 4}));
        world.Step();
    }
    EXPECT_TRUE(world.speech.heard.empty());
}

} // namespace
