// Start-up refuses, with one message, a play screen that lacks a manager the game relies on,
// before anything reads a table or opens a screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/game/support/StartUpWorld.h"

namespace {

using game_test::StartUpWorld;

// Takes one manager off the loaded play screen and checks that the game then refuses to start.
// Each row pairs a manager's name with a function that finds its object. The test loads the world,
// destroys that object before the first frame, steps, and compares the log, the platform's failure
// and the title probe. The function takes the world as an argument because the objects can be
// looked up only after Load has built them.
struct MissingManager {
    std::string name;
    std::function<rt::ScreenObject&(StartUpWorld&)> objectOf;
};
// GoogleTest finds this overload by the argument's type, so a failing row is reported by its
// manager's name and not as raw bytes.
void PrintTo(const MissingManager& row, std::ostream* os)
{
    *os << row.name;
}

class PlayScreenWithout : public ::testing::TestWithParam<MissingManager> {};

TEST_P(PlayScreenWithout, StopsStartUpWithOneMessageNamingTheManager)
{
    StartUpWorld world(rt::SystemLanguage::English);
    world.Load();
    world.scene->DestroyNow(GetParam().objectOf(world));
    // The first frame runs start-up. The second would bring a further error line if the refusal
    // were repeated in every frame.
    world.Step(2);

    auto errors = world.ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], "GameManager: the play screen has no " + GetParam().name +
                             ", and the game needs every one of its managers");
    ASSERT_TRUE(world.platform.Failure().has_value());
    EXPECT_EQ(*world.platform.Failure(), errors[0]);
    // Reading the story table logs one such line per role card, so an empty result shows the
    // refusal came first.
    EXPECT_TRUE(world.LinesStartingWith("o.icon:").empty()) << "no table was read";
    EXPECT_FALSE(world.titleProbe->shown);
}

INSTANTIATE_TEST_SUITE_P(
    Managers, PlayScreenWithout,
    ::testing::Values(MissingManager{"DataPool", [](StartUpWorld& world) -> rt::ScreenObject& { return world.dataPool->Object(); }},
                      MissingManager{"LanguageMgr", [](StartUpWorld& world) -> rt::ScreenObject& { return world.languageMgr->Object(); }},
                      MissingManager{"UIManager", [](StartUpWorld& world) -> rt::ScreenObject& { return world.uiManager->Object(); }},
                      MissingManager{"MainUI", [](StartUpWorld& world) -> rt::ScreenObject& { return world.mainUI->Object(); }},
                      MissingManager{"AudioMgr", [](StartUpWorld& world) -> rt::ScreenObject& { return world.audioMgr->Object(); }},
                      MissingManager{"TheatreMgr", [](StartUpWorld& world) -> rt::ScreenObject& { return world.theatreMgr->Object(); }}),
    [](const auto& testCase) { return testCase.param.name; });

// With two managers gone the names share one message, joined by a comma and a space, instead of
// one error for each.
TEST(StartUp, PlayScreenWithoutSeveralManagersNamesThemAllInOneMessage)
{
    StartUpWorld world(rt::SystemLanguage::English);
    world.Load();
    world.scene->DestroyNow(world.audioMgr->Object());
    world.scene->DestroyNow(world.theatreMgr->Object());
    world.Step();

    auto errors = world.ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], "GameManager: the play screen has no AudioMgr, TheatreMgr, and the game needs every one of its managers");
}

} // namespace
