// The real program in a window on a virtual X display, on a screen where nothing moves (the title,
// a line fully shown): its main thread waits on its events and spends no processor time, where a
// loop that stepped and looked for a changed frame 60 times a second kept it busy.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRunner.h"

namespace {

// Clock ticks of user and system time of the process's main thread.
long MainThreadTicks(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> after(13);
    for (auto& field : after)
        fields >> field;   // state ... cmajflt
    long user = 0, system = 0;
    fields >> user >> system;
    return user + system;
}

struct RestCase {
    std::string name;
    std::vector<std::string> arguments;
};

class StoryplayerRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(StoryplayerRest, TheWindowAtRestSpendsNoTimeOnItsMainThread)
{
    e2e::VirtualDisplay display;
    if (display.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    e2e::TemporaryFolder folder;
    std::vector<std::string> arguments = {"--window", "640x360", "--data", e2e::SourceDataFolder().string(), "--save-dir",
                                          (folder / "saves").string(), "--log", (folder / "log.txt").string()};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    e2e::RunningProgram game(e2e::ProgramPath("storyplayer"), arguments, folder / "output",
                             {{"DISPLAY", display.Display()}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    // Start-up, typing and the fades are work; the screen comes to rest within seconds once it is
    // up, which a loaded machine may take long to get to. Rest is two whole seconds without a tick.
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    int quietSeconds = 0;
    std::vector<long> perSecond;
    for (int second = 0; second < 90 && quietSeconds < 2 && game.IsRunning(); ++second) {
        const long before = MainThreadTicks(game.Pid());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long used = MainThreadTicks(game.Pid()) - before;
        perSecond.push_back(used);
        quietSeconds = used == 0 ? quietSeconds + 1 : 0;
    }
    std::ostringstream seen;
    for (long ticks : perSecond)
        seen << ticks << " ";
    ASSERT_EQ(quietSeconds, 2) << "the main thread never rested; its clock ticks (" << ticksPerSecond
                               << " a second) in each second: " << seen.str();
    const long before = MainThreadTicks(game.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_LE(MainThreadTicks(game.Pid()) - before, 1) << "at rest for 3 s";
    EXPECT_TRUE(game.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Screens, StoryplayerRest,
                         ::testing::Values(RestCase{"TheTitle", {}},
                                           RestCase{"AFullyShownLine", {"--story", "1", "--chapter", "1", "--line", "2"}}),
                         [](const ::testing::TestParamInfo<RestCase>& row) { return row.param.name; });

} // namespace
