// The real storyplayer's window on a virtual display, as the desktop sees it: its title is the
// game's name in the player's language, the title screen's own text.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "ProgramRunner.h"

namespace {

using e2e::ProgramResult;

const std::string kAppId = STORYPLAYER_APP_ID;

struct TitleCase {
    const char* name;
    const char* locale;
    std::string title;
};

class StoryplayerWindowTitle : public ::testing::TestWithParam<TitleCase> {};

// What the X server calls the game's window, once it has one that is named; "" if none comes
// while the game runs, within the runner's patient bound, with what the server showed last in
// `seen`, for the failure to say. Asked for again and again, however slowly a loaded machine
// starts the game.
std::string WindowName(const std::map<std::string, std::string>& display, e2e::RunningProgram& game, std::string& seen)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(e2e::kPatientSeconds);
    while (game.IsRunning() && std::chrono::steady_clock::now() < deadline) {
        // By the window's class, which stays what it is: a search by name depends on the name
        // being readable in xdotool's own locale.
        ProgramResult windows = e2e::Run("/usr/bin/xdotool", {"search", "--classname", "^" + kAppId + "$"}, display);
        std::string window = windows.output.substr(0, windows.output.find('\n'));
        seen = "windows [" + windows.output + "] " + windows.errors;
        if (!window.empty()) {
            ProgramResult name = e2e::Run("/usr/bin/xdotool", {"getwindowname", window}, display);
            seen += " the first named [" + name.output + "] " + name.errors;
            // The program names its window "storyplayer" until the tables are read.
            if (name.exitStatus == 0 && name.output != "storyplayer\n" && !name.output.empty())
                return name.output.substr(0, name.output.size() - 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

struct TitleSeen {
    ProgramResult game;
    std::string name;
    std::string seen;   // what the server showed last
    std::string display;
    std::string log;
};

// The game played on a display of its own until its window's name has been read; then it is
// stopped, as a desktop's user closes it.
TitleSeen PlayAndReadTheTitle(const e2e::VirtualDisplay& display, const TitleCase& row)
{
    e2e::TemporaryFolder folder;
    std::map<std::string, std::string> environment = {
        {"DISPLAY", display.Display()}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"},
        {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", row.locale}};
    TitleSeen result;
    result.display = display.Display();
    e2e::RunningProgram game(e2e::ProgramPath("storyplayer"),
                             {"--window", "640x360", "--data", e2e::SourceDataFolder().string(), "--save-dir",
                              (folder / "saves").string(), "--log", (folder / "log.txt").string()},
                             folder / "output", environment);
    result.name = WindowName({{"DISPLAY", display.Display()}}, game, result.seen);
    result.game = game.Stop();
    result.log = e2e::ReadFile(folder / "log.txt");
    return result;
}

TEST_P(StoryplayerWindowTitle, IsTheGamesNameInThePlayersLanguage)
{
    if (!std::filesystem::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    std::optional<TitleSeen> seen;
    // Now and then, on a loaded machine running many X servers at once, xdotool sees no window of
    // the game at all on a display the game ran on for its whole run; that says nothing of the
    // title, so the run is taken again on a new server once.
    for (int attempt = 0; attempt < 2 && (!seen || seen->seen.starts_with("windows [] ")); ++attempt) {
        e2e::VirtualDisplay display;
        if (display.Display().empty())
            GTEST_SKIP() << "Xvfb is not installed";
        seen = PlayAndReadTheTitle(display, GetParam());
    }
    EXPECT_EQ(seen->game.exitStatus, 0) << seen->game.errors;
    EXPECT_EQ(seen->name, GetParam().title) << "on " << seen->display << ", last seen: " << seen->seen
                                            << "\nthe game's log:\n" << seen->log;
}

INSTANTIATE_TEST_SUITE_P(Languages, StoryplayerWindowTitle,
                         ::testing::Values(TitleCase{"Japanese", "ja_JP.UTF-8", "わたしの作文帳"},
                                           TitleCase{"English", "en_GB.UTF-8", "My Essay Book"},
                                           TitleCase{"TraditionalChinese", "zh_TW.UTF-8", "我的作文本"}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
