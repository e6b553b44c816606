// The window tests' X servers, as ctest starts them: many at once, each test with its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "ProgramRunner.h"

namespace {

TEST(VirtualDisplay, ServersStartedAtOnceEachGetADisplayOfTheirOwnThatAnswersAtOnce)
{
    if (!std::filesystem::exists("/usr/bin/Xvfb") || !std::filesystem::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed";

    constexpr int kServers = 8;
    std::vector<std::unique_ptr<e2e::VirtualDisplay>> displays(kServers);
    std::vector<std::thread> starting;
    for (auto& display : displays)
        starting.emplace_back([&display] { display = std::make_unique<e2e::VirtualDisplay>(); });
    for (std::thread& thread : starting)
        thread.join();

    std::set<std::string> names;
    for (const auto& display : displays) {
        ASSERT_FALSE(display->Display().empty()) << "a server did not start";
        names.insert(display->Display());
        // Asked straight away, without waiting: a test's program opens its window at once.
        e2e::ProgramResult geometry = e2e::Run("/usr/bin/xdotool", {"getdisplaygeometry"}, {{"DISPLAY", display->Display()}});
        EXPECT_EQ(geometry.output, "1920 1080\n") << display->Display() << ": " << geometry.errors;
    }
    EXPECT_EQ(names.size(), size_t(kServers)) << "two tests would share one server, and the first to end takes it from the other";
}

} // namespace
