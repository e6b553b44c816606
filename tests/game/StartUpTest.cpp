// Start-up of the play screen: the single instances, the frame rate, the order of the four
// start-up steps, and start-up stopping cleanly at a table that cannot be read.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game/support/StartUpWorld.h"

namespace {

using game_test::StartUpWorld;
using Lines = std::vector<std::string>;

TEST(StartUp, EveryInstanceDesignatesItsObjectOnceCreationStepsHaveRun)
{
    StartUpWorld world;
    world.Load();

    EXPECT_EQ(GameManager::I, world.gameManager);
    EXPECT_EQ(DataPool::I, world.dataPool);
    EXPECT_EQ(LanguageMgr::I, world.languageMgr);
    EXPECT_EQ(UIManager::I, world.uiManager);
    EXPECT_EQ(MainUI::I, world.mainUI);
    EXPECT_EQ(AudioMgr::I, world.audioMgr);
    EXPECT_EQ(DeepSeekChat::I, world.deepSeekChat);
    EXPECT_EQ(TheatreMgr::I, world.theatreMgr);
    EXPECT_EQ(Timer_Tool::I, world.timerTool);
}

TEST(StartUp, NoInstanceOutlivesItsPlayScreen)
{
    {
        StartUpWorld world;
        world.LoadAndStart();
    }
    EXPECT_EQ(GameManager::I, nullptr);
    EXPECT_EQ(DataPool::I, nullptr);
    EXPECT_EQ(LanguageMgr::I, nullptr);
    EXPECT_EQ(UIManager::I, nullptr);
    EXPECT_EQ(MainUI::I, nullptr);
    EXPECT_EQ(AudioMgr::I, nullptr);
    EXPECT_EQ(DeepSeekChat::I, nullptr);
    EXPECT_EQ(TheatreMgr::I, nullptr);
    EXPECT_EQ(Timer_Tool::I, nullptr);
}

TEST(StartUp, FrameRateIsSixtyFromCreationOnBeforeAnyTableIsRead)
{
    StartUpWorld world;
    world.scene->SetTargetFrameRate(30);
    world.Load();

    EXPECT_EQ(world.scene->TargetFrameRate(), 60);
    EXPECT_TRUE(world.dataPool->RoleCards.empty());
    EXPECT_TRUE(world.languageMgr->InterfaceLanguage.empty());
}

TEST(StartUp, FirstFrameReadsBothTablesChoosesTheLanguageThenOpensTheTitleScreen)
{
    StartUpWorld world(rt::SystemLanguage::Japanese);
    world.LoadAndStart();

    EXPECT_EQ(world.capture->Texts(), (Lines{"o.icon:  阿明", "o.icon:  不存在", "当前游戏语言: Japanese"}));
    EXPECT_TRUE(world.ErrorLines().empty());
    EXPECT_FALSE(world.platform.Failure().has_value());

    // The title screen opened after the tables and the language were in place, so its first
    // texts come out in the chosen language.
    ASSERT_TRUE(world.titleProbe->shown);
    EXPECT_EQ(world.titleProbe->roleCardsAtShow, 2u);
    EXPECT_EQ(world.titleProbe->interfaceRowsAtShow, 3u);
    EXPECT_EQ(world.titleProbe->languageIndexAtShow, 4);
    EXPECT_EQ(world.titleProbe->logAtShow.back(), "当前游戏语言: Japanese");

    for (rt::ScreenObject* screen : world.Screens())
        EXPECT_EQ(screen->IsShownSelf(), screen == world.uiManager->BeginPanel) << screen->Name();
}

TEST(StartUp, TablesAreReadOnlyInTheFirstFrame)
{
    StartUpWorld world;
    world.LoadAndStart();
    world.Step(3);

    EXPECT_EQ(world.capture->Count("o.icon:  阿明"), 1u);
    EXPECT_EQ(world.dataPool->RoleCards.size(), 2u);
    EXPECT_EQ(world.languageMgr->InterfaceLanguage.size(), 3u);
}

TEST(StartUp, OpeningTheTitleScreenSkipsScreensTheLayoutDidNotGive)
{
    rt::Log log;
    rt::Scene scene(rt::Services{&log});
    rt::ScreenObject* title = nullptr;
    rt::ScreenObject* settings = nullptr;
    scene.Load([&](rt::ScreenObject& root) {
        auto& screens = root.CreateChild("UIManager").Add<UIManager>();
        title = &root.CreateChild("BeginPanel");
        title->Hide();
        settings = &root.CreateChild("SettingPanel");
        screens.BeginPanel = title;
        screens.SettingPanel = settings;
    });

    UIManager::I->OnBegin();

    EXPECT_TRUE(title->IsShownSelf());
    EXPECT_FALSE(settings->IsShownSelf());
}

// --- A second instance replaces the first

struct Replacement {
    std::string name;
    std::function<rt::Behaviour&(rt::ScreenObject&)> add;
    std::function<rt::Behaviour*()> instance;
};
void PrintTo(const Replacement& row, std::ostream* os)
{
    *os << row.name;
}

class SecondInstance : public ::testing::TestWithParam<Replacement> {};

TEST_P(SecondInstance, DestroysTheFirstAndBecomesTheInstance)
{
    rt::Log log;
    rt::Scene scene(rt::Services{&log});
    rt::Behaviour* first = nullptr;
    scene.Load([&](rt::ScreenObject& root) { first = &GetParam().add(root.CreateChild("First")); });
    ASSERT_EQ(GetParam().instance(), first);
    rt::ObjectRef<rt::ScreenObject> firstObject = first->Object().Ref();

    rt::Behaviour& second = GetParam().add(scene.Root().CreateChild("Second"));

    EXPECT_EQ(GetParam().instance(), &second);
    EXPECT_TRUE(firstObject->IsDestroyPending());
    scene.Step(1 / 60.f);
    EXPECT_FALSE(firstObject);
    EXPECT_EQ(GetParam().instance(), &second);
}

template <typename T>
Replacement ReplacementOf(std::string name)
{
    return {std::move(name), [](rt::ScreenObject& object) -> rt::Behaviour& { return object.Add<T>(); },
            []() -> rt::Behaviour* { return T::I; }};
}

INSTANTIATE_TEST_SUITE_P(OwnAndInheritedInstances, SecondInstance,
                         ::testing::Values(ReplacementOf<GameManager>("GameManager"), ReplacementOf<TheatreMgr>("TheatreMgr"),
                                           ReplacementOf<Timer_Tool>("Timer_Tool"), ReplacementOf<DataPool>("DataPool"),
                                           ReplacementOf<UIManager>("UIManager")),
                         [](const auto& testCase) { return testCase.param.name; });

// --- A table that cannot be read stops start-up with one clear message

struct BrokenContent {
    std::string name;
    std::function<void(StartUpWorld&)> breakIt;
    std::string expectedMessage;   // the whole message, or its beginning when it ends in "..."
    bool storyTableLoaded;         // the fault is in the multilingual table
};
void PrintTo(const BrokenContent& row, std::ostream* os)
{
    *os << row.name;
}

class BrokenTable : public ::testing::TestWithParam<BrokenContent> {};

TEST_P(BrokenTable, StopsStartUpWithOneMessageAndLoadsNothingOfThatTable)
{
    StartUpWorld world(rt::SystemLanguage::English);
    GetParam().breakIt(world);
    world.LoadAndStart();
    world.Step(2);

    auto errors = world.ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    std::string expected = GetParam().expectedMessage;
    if (expected.ends_with("..."))
        EXPECT_TRUE(errors[0].starts_with(expected.substr(0, expected.size() - 3))) << errors[0];
    else
        EXPECT_EQ(errors[0], expected);
    ASSERT_TRUE(world.platform.Failure().has_value());
    EXPECT_EQ(*world.platform.Failure(), errors[0]);
    EXPECT_TRUE(world.platform.IsQuitRequested());
    EXPECT_EQ(*world.tableReader->Failure(), errors[0]);

    // Nothing after the failing step ran.
    EXPECT_TRUE(world.LinesStartingWith("当前游戏语言").empty());
    EXPECT_EQ(world.languageMgr->languageIndex, 1);
    EXPECT_FALSE(world.titleProbe->shown);
    EXPECT_TRUE(world.languageMgr->InterfaceLanguage.empty());
    EXPECT_TRUE(world.languageMgr->StoryLanguages.empty());
    if (GetParam().storyTableLoaded) {
        EXPECT_EQ(world.dataPool->RoleCards.size(), 2u);
        EXPECT_EQ(world.dataPool->Stories.size(), 4u);
    } else {
        EXPECT_TRUE(world.LinesStartingWith("o.icon:").empty());
        EXPECT_TRUE(world.dataPool->AllCards.empty());
        EXPECT_TRUE(world.dataPool->RoleCards.empty());
        EXPECT_TRUE(world.dataPool->Stories.empty());
    }
}

void WriteStory(StartUpWorld& world, const std::function<void(nlohmann::json&)>& change)
{
    auto table = game_test::StoryTableJson();
    change(table);
    world.WriteStoryTable(table.dump());
}

void WriteMultilingual(StartUpWorld& world, const std::function<void(nlohmann::json&)>& change)
{
    auto table = game_test::MultilingualTableJson();
    change(table);
    world.WriteMultilingualTable(table.dump());
}

INSTANTIATE_TEST_SUITE_P(
    StoryAndMultilingualTables, BrokenTable,
    ::testing::Values(
        BrokenContent{"StoryTableWithBadJson",
                      [](StartUpWorld& world) { world.WriteStoryTable("{\n  \"Role\": [{\"name\": \"阿明\" x}]\n}"); },
                      "Story/Story.json:2:26: syntax error...", false},
        BrokenContent{"StoryTableWithoutAStory",
                      [](StartUpWorld& world) { WriteStory(world, [](nlohmann::json& table) { table.erase("Story_02"); }); },
                      "Story/Story.json:1:1: the array \"Story_02\" is missing", false},
        BrokenContent{"StoryTableWithANumberForAText",
                      [](StartUpWorld& world) { WriteStory(world, [](nlohmann::json& table) { table["Story_02"][1]["name"] = 5; }); },
                      "Story/Story.json:1:890: Story_02[1].name: expected a text, found a number", false},
        BrokenContent{"StoryTableWithoutAMember",
                      [](StartUpWorld& world) { WriteStory(world, [](nlohmann::json& table) { table["Role"][1].erase("icon"); }); },
                      "Story/Story.json:1:407: Role[1]: the member \"icon\" is missing", false},
        BrokenContent{"StoryTableMissing", [](StartUpWorld& world) { world.RemoveResource("Story/Story.json"); },
                      "Story/Story: no such resource...", false},
        BrokenContent{"MultilingualTableWithBadJson",
                      [](StartUpWorld& world) { world.WriteMultilingualTable("{\"Interface\": [}"); },
                      "Story/Multilingualism.json:1:16: syntax error...", true},
        BrokenContent{"MultilingualTableWithAFractionForAnId",
                      [](StartUpWorld& world) {
                          WriteMultilingual(world, [](nlohmann::json& table) { table["Interface"][2]["id"] = 3.5; });
                      },
                      "Story/Multilingualism.json:1:752: Interface[2].id: expected an integer that fits 32 bits, found 3.5", true},
        BrokenContent{"MultilingualTableMissing", [](StartUpWorld& world) { world.RemoveResource("Story/Multilingualism.json"); },
                      "Story/Multilingualism: no such resource...", true}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(StartUp, WithoutATableReaderStopsWithAMessageInsteadOfCrashing)
{
    StartUpWorld world;
    world.Load();
    world.gameManager->tableReader = nullptr;
    world.Step();

    ASSERT_EQ(world.ErrorLines().size(), 1u);
    EXPECT_TRUE(world.platform.Failure().has_value());
    EXPECT_FALSE(world.titleProbe->shown);
}

} // namespace
