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
// while the game runs, within the runner's patient bound, with what the server showed last in
// `seen`. Asked for again and again, however slowly a loaded machine starts the game.
std::string WindowClass(const std::map<std::string, std::string>& display, e2e::RunningProgram& game, std::string& seen)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(e2e::kPatientSeconds);
    while (game.IsRunning() && std::chrono::steady_clock::now() < deadline) {
        // Found by being there rather than by its class: the display holds the game's window only.
        ProgramResult windows = e2e::Run("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "."}, display);
        std::string window = windows.output.substr(0, windows.output.find('\n'));
        seen = "windows [" + windows.output + "] " + windows.errors;
        if (!window.empty()) {
            ProgramResult property = e2e::Run("/usr/bin/xprop", {"-id", window, "WM_CLASS"}, display);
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

    // Without a frame limit: the game is stopped once its window's class has been read.
    e2e::RunningProgram game(e2e::ProgramPath("storyplayer"),
                             {"--window", "640x360", "--data", e2e::SourceDataFolder().string(), "--save-dir",
                              (folder / "saves").string(), "--log", (folder / "log.txt").string()},
                             folder / "game", environment);
    std::string seen;
    std::string windowClass = WindowClass({{"DISPLAY", display.Display()}}, game, seen);
    ProgramResult ended = game.Stop();
    EXPECT_EQ(ended.exitStatus, 0) << ended.errors;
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
