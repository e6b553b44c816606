// The real storyplayer in a window on a virtual display without a window manager, whose size
// is then not what was asked for: the picture and the clicks follow the size the window really
// has. The click is a real X pointer event on the title's quit button, at the place the button
// is shown; landing there ends the game long before its frame limit.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <cstdlib>
#include <string>
#include <thread>

#include "ProgramRunner.h"

namespace {

// The quit button's centre on the 1920x1080 screen, from its top-left corner.
constexpr double kQuitX = 1040;
constexpr double kQuitY = 844;
const std::string kAppId = STORYPLAYER_APP_ID;

struct WindowCase {
    const char* name;
    std::vector<std::string> flags;
    // xdotool commands run once the window is there (on %1), before the click; "" for none.
    std::string change;
    // Where the logical screen is shown on the display: its top-left corner and scale.
    double left, top, scale;

    friend void PrintTo(const WindowCase& row, std::ostream* out) { *out << row.name; }
};

class StoryplayerWindowSize : public ::testing::TestWithParam<WindowCase> {};

TEST_P(StoryplayerWindowSize, AClickWhereTheQuitButtonIsShownQuitsTheGame)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed";
    e2e::VirtualDisplay display;
    if (display.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    e2e::TemporaryFolder folder;
    const WindowCase& row = GetParam();

    const long x = std::lround(row.left + kQuitX * row.scale);
    const long y = std::lround(row.top + kQuitY * row.scale);
    // The window is found by its class: its title becomes the game's name in the player's language.
    // Waits for the window and for the title's first seconds, then changes the window and clicks.
    std::string script = "export DISPLAY=" + display.Display() +
                         "; xdotool search --sync --classname '^" + kAppId + "$' >/dev/null; sleep 3; " +
                         (row.change.empty() ? "" : "xdotool search --classname '^" + kAppId + "$' " + row.change + "; sleep 1; ") +
                         "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                         " sleep 0.3 mousedown 1 sleep 0.2 mouseup 1";
    std::thread player([&] { std::system(("sh -c \"" + script + "\" >/dev/null 2>&1").c_str()); });

    std::vector<std::string> arguments = {"--frames", "7200", "--data", e2e::SourceDataFolder().string(),
                                          "--save-dir", (folder / "saves").string(), "--log", (folder / "log.txt").string()};
    arguments.insert(arguments.end(), row.flags.begin(), row.flags.end());
    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"), arguments,
                                         {{"DISPLAY", display.Display()},
                                          {"SDL_AUDIODRIVER", "dummy"},
                                          {"LANGUAGE", ""},
                                          {"LC_ALL", ""},
                                          {"LANG", "en_GB.UTF-8"},
                                          // See OpensAWindowOnADisplayAndSavesItsLastFrame.
                                          {"ASAN_OPTIONS", "detect_leaks=0"}},
                                         40);
    player.join();
    EXPECT_EQ(result.exitStatus, 0) << "the click missed the quit button, so the game ran until it was stopped\n"
                                    << result.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, StoryplayerWindowSize,
    ::testing::Values(
        // Without a window manager nothing but the game itself can make the window cover the display.
        WindowCase{"FullScreenAskedFor", {"--window", "1280x720", "--fullscreen"}, "", 0, 0, 1},
        // 1600x900 shows the 1920x1080 screen at five sixths.
        WindowCase{"ResizedFromOutside", {"--window", "1280x720"}, "windowmove %1 0 0 windowsize %1 1600 900", 0, 0, 1600.0 / 1920}),
    [](const ::testing::TestParamInfo<WindowCase>& row) { return std::string(row.param.name); });

} // namespace
