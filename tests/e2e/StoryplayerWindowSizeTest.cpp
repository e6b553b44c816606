// The real storyplayer in a window on a virtual display without a window manager, whose size
// is then not what was asked for: the picture and the clicks follow the size the window really
// has. The click is a real X pointer event on the title's quit button, at the place the button
// is shown; landing there is the only way the game ends before the test gives up on it.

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
    // xdotool commands run on the window (%1) before each click; "" for none.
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
    // Once the window is there, it is changed and a click made where the quit button is shown, every
    // second until the game has quit, however long a loaded machine takes to show its title: a
    // click before the game has taken in the window's size, or before the title answers, lands
    // where the title has no button and does nothing, and the change is made again in case the
    // game set its own size after the last one.
    const std::string window = "xdotool search --classname '^" + std::string(kAppId) + "$'";
    std::string script = "export DISPLAY=" + display.Display() + "; xdotool search --sync --classname '^" + kAppId + "$' >/dev/null; " +
                         "while " + window + " >/dev/null; do " + (row.change.empty() ? "" : window + " " + row.change + "; ") +
                         "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                         " sleep 0.3 mousedown 1 sleep 0.2 mouseup 1 sleep 1; done";
    // Bounded, so that a window that never comes leaves no player behind.
    std::thread player([&] {
        std::system(("timeout " + std::to_string(2 * e2e::kPatientSeconds) + " sh -c \"" + script + "\" >/dev/null 2>&1").c_str());
    });

    // Without a frame limit: only the click (or the runner's patient bound) ends the game.
    std::vector<std::string> arguments = {"--data", e2e::SourceDataFolder().string(), "--save-dir", (folder / "saves").string(),
                                          "--log", (folder / "log.txt").string()};
    arguments.insert(arguments.end(), row.flags.begin(), row.flags.end());
    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"), arguments,
                                         {{"DISPLAY", display.Display()},
                                          {"SDL_AUDIODRIVER", "dummy"},
                                          {"LANGUAGE", ""},
                                          {"LC_ALL", ""},
                                          {"LANG", "en_GB.UTF-8"},
                                          // See OpensAWindowOnADisplayAndSavesItsLastFrame.
                                          {"ASAN_OPTIONS", "detect_leaks=0"}});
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
