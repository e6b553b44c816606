// The real storyplayer's window on a virtual display, as a dock sees it: its class (X11's
// WM_CLASS, from which SDL also takes Wayland's app id) is the launcher's name, so the dock ties
// the window to the launcher's entry and icon.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

#include "ProgramRunner.h"

namespace {

using e2e::ProgramResult;

const std::string kAppId = STORYPLAYER_APP_ID;

struct ClassCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::string windowClass;   // what xprop prints for WM_CLASS

    friend void PrintTo(const ClassCase& row, std::ostream* out) { *out << row.name; }
};

class StoryplayerWindowClass : public ::testing::TestWithParam<ClassCase> {};

// The WM_CLASS line of the first shown window with a name, as xprop prints it; "" if none comes
// before the game has ended, with what the server showed last in `seen`. Asked for as long as
// the game runs, however slowly a loaded machine starts it.
std::string WindowClass(const std::map<std::string, std::string>& display, const std::atomic<bool>& gameEnded,
                        std::string& seen)
{
    while (!gameEnded) {
        // Found by being there rather than by its class: the display holds the game's window only.
        ProgramResult windows = e2e::Run("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "."}, display, 10);
        std::string window = windows.output.substr(0, windows.output.find('\n'));
        seen = "windows [" + windows.output + "] " + windows.errors;
        if (!window.empty()) {
            ProgramResult property = e2e::Run("/usr/bin/xprop", {"-id", window, "WM_CLASS"}, display, 10);
            seen += " its class [" + property.output + "] " + property.errors;
            if (property.exitStatus == 0 && property.output.starts_with("WM_CLASS(STRING)"))
                return property.output;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

TEST_P(StoryplayerWindowClass, IsTheLaunchersName)
{
    if (!std::filesystem::exists("/usr/bin/xdotool") || !std::filesystem::exists("/usr/bin/xprop"))
        GTEST_SKIP() << "xdotool or xprop (x11-utils) is not installed";
    e2e::VirtualDisplay display;
    if (display.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    e2e::TemporaryFolder folder;
    std::map<std::string, std::string> environment = {{"DISPLAY", display.Display()},
                                                      {"SDL_AUDIODRIVER", "dummy"},
                                                      {"ASAN_OPTIONS", "detect_leaks=0"},
                                                      {"SDL_VIDEO_X11_WMCLASS", ""},
                                                      {"SDL_VIDEO_WAYLAND_WMCLASS", ""}};
    for (const auto& [name, value] : GetParam().environment)
        environment[name] = value;

    std::atomic<bool> gameEnded = false;
    ProgramResult game;
    std::thread playing([&] {
        game = e2e::Run(e2e::ProgramPath("storyplayer"),
                        {"--frames", "300", "--window", "640x360", "--data", e2e::SourceDataFolder().string(),
                         "--save-dir", (folder / "saves").string(), "--log", (folder / "log.txt").string()},
                        environment);
        gameEnded = true;
    });
    std::string seen;
    std::string windowClass = WindowClass({{"DISPLAY", display.Display()}}, gameEnded, seen);
    playing.join();
    EXPECT_EQ(game.exitStatus, 0) << game.errors;
    EXPECT_EQ(windowClass, GetParam().windowClass) << "last seen: " << seen;
}

INSTANTIATE_TEST_SUITE_P(
    Environments, StoryplayerWindowClass,
    ::testing::Values(
        ClassCase{"NoneAskedFor", {}, "WM_CLASS(STRING) = \"" + kAppId + "\", \"" + kAppId + "\"\n"},
        // As SDL's own hints give way to the environment, so does the game's name.
        ClassCase{"TheEnvironmentsOwn", {{"SDL_VIDEO_X11_WMCLASS", "asked-for"}}, "WM_CLASS(STRING) = \"asked-for\", \"asked-for\"\n"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
