// The real storyplayer in a window on a machine where ALSA finds no sound device: the game plays
// silently, and what libasound says about it goes to the log, not to the player's terminal.

#include <gtest/gtest.h>

#include "ProgramRunner.h"

namespace {

TEST(StoryplayerWithoutASoundDevice, KeepsTheTerminalQuietAndLogsWhatAlsaSaid)
{
    e2e::VirtualDisplay display;
    if (display.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    e2e::TemporaryFolder folder;
    // A configuration that names no device at all, so that no card of the machine running the
    // test is found either.
    e2e::WriteFile(folder / "alsa.conf", "");
    e2e::ProgramResult result = e2e::Run(
        e2e::ProgramPath("storyplayer"),
        {"--frames", "120", "--window", "640x360", "--data", e2e::SourceDataFolder().string(), "--save-dir",
         (folder / "saves").string(), "--log", (folder / "log.txt").string()},
        {{"DISPLAY", display.Display()},
         {"SDL_AUDIODRIVER", "alsa"},
         {"ALSA_CONFIG_PATH", (folder / "alsa.conf").string()},
         // The X server's GL driver leaves a few bytes behind in a library it has unloaded by the
         // time the leak check runs, where no suppression can name it.
         {"ASAN_OPTIONS", "detect_leaks=0"},
         {"LANGUAGE", ""},
         {"LC_ALL", ""},
         {"LANG", "en_GB.UTF-8"}});

    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(result.errors.find("ALSA lib"), std::string::npos) << result.errors;
    std::string log = e2e::ReadFile(folder / "log.txt");
    EXPECT_NE(log.find("ALSA lib pcm.c:"), std::string::npos) << log;
    EXPECT_NE(log.find("(snd_pcm_open_noupdate) Unknown PCM default"), std::string::npos) << log;
    EXPECT_NE(log.find("playing silently"), std::string::npos) << log;
}

} // namespace
