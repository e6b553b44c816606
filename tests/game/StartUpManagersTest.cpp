// Start-up refuses, with one message, a play screen that lacks a manager the game relies on,
// before anything reads a table or opens a screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameWorld.h"

namespace {

using game_test::GameWorld;

struct MissingManager {
    std::string name;
    std::function<rt::ScreenObject&(GameWorld&)> objectOf;
};
void PrintTo(const MissingManager& row, std::ostream* os)
{
    *os << row.name;
}

class PlayScreenWithout : public ::testing::TestWithParam<MissingManager> {};

TEST_P(PlayScreenWithout, StopsStartUpWithOneMessageNamingTheManager)
{
    GameWorld world(rt::SystemLanguage::English);
    world.Load();
    world.scene->DestroyNow(GetParam().objectOf(world));
    world.Step(2);

    auto errors = world.ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], "GameManager: the play screen has no " + GetParam().name +
                             ", and the game needs every one of its managers");
    ASSERT_TRUE(world.platform.Failure().has_value());
    EXPECT_EQ(*world.platform.Failure(), errors[0]);
    EXPECT_TRUE(world.LinesStartingWith("o.icon:").empty()) << "no table was read";
    EXPECT_FALSE(world.titleProbe->shown);
}

INSTANTIATE_TEST_SUITE_P(
    Managers, PlayScreenWithout,
    ::testing::Values(MissingManager{"DataPool", [](GameWorld& world) -> rt::ScreenObject& { return world.dataPool->Object(); }},
                      MissingManager{"LanguageMgr", [](GameWorld& world) -> rt::ScreenObject& { return world.languageMgr->Object(); }},
                      MissingManager{"UIManager", [](GameWorld& world) -> rt::ScreenObject& { return world.uiManager->Object(); }},
                      MissingManager{"MainUI", [](GameWorld& world) -> rt::ScreenObject& { return world.mainUI->Object(); }},
                      MissingManager{"AudioMgr", [](GameWorld& world) -> rt::ScreenObject& { return world.audioMgr->Object(); }},
                      MissingManager{"TheatreMgr", [](GameWorld& world) -> rt::ScreenObject& { return world.theatreMgr->Object(); }}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(StartUp, PlayScreenWithoutSeveralManagersNamesThemAllInOneMessage)
{
    GameWorld world(rt::SystemLanguage::English);
    world.Load();
    world.scene->DestroyNow(world.audioMgr->Object());
    world.scene->DestroyNow(world.theatreMgr->Object());
    world.Step();

    auto errors = world.ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], "GameManager: the play screen has no AudioMgr, TheatreMgr, and the game needs every one of its managers");
}

} // namespace
