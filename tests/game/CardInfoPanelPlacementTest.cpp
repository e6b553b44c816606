// The card info panel stays on the screen and off the buttons above the dialogue box, beside
// whichever card it is opened for.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/Layout/PlayScreen.h"
#include "game/UI/Panel/CardInfoPanel.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"

namespace {

struct PlacementCase {
    const char* name;
    rt::Vec3 pressed;   // the screen point beside the card
};

class CardInfoPanelPlacement : public ::testing::TestWithParam<PlacementCase> {};

bool Overlap(const rt::Rect& a, const rt::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_P(CardInfoPanelPlacement, ThePanelStaysInsideTheScreenAndClearOfTheButtons)
{
    rt::Log log;
    rt::Resources resources(std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data/_Project/Resources", log);
    rt::MemoryKeyValueStore store;
    rt::Scene scene(rt::Services{&log, &resources, &store, nullptr, nullptr});
    scene.Load(PlayScreenLayout());
    CardInfoPanel* panel = scene.FindFirst<CardInfoPanel>(/*includeHidden=*/true);
    ASSERT_NE(panel, nullptr);

    panel->RefreshPos(GetParam().pressed);
    const rt::Vec3 position = panel->Object().WorldPosition();
    const rt::Rect local = panel->Object().LocalRect();
    const rt::Rect placed{position.x + local.x, position.y + local.y, local.width, local.height};
    EXPECT_GE(placed.x, 0);
    EXPECT_GE(placed.y, 0);
    EXPECT_LE(placed.x + placed.width, 1920);
    EXPECT_LE(placed.y + placed.height, 1080);
    for (const rt::Rect& button : panel->keepClearOf)
        EXPECT_FALSE(Overlap(placed, button)) << "covers the button at " << button.x << ", " << button.y;
    EXPECT_EQ(panel->keepClearOf.size(), 2u) << "the auto-play and history buttons";
}

INSTANTIATE_TEST_SUITE_P(Positions, CardInfoPanelPlacement,
                         ::testing::Values(PlacementCase{"RightmostRole", {1760, 420, 0}},
                                           PlacementCase{"RightEdge", {1915, 700, 0}},
                                           PlacementCase{"OverTheButtons", {1500, 300, 0}},
                                           PlacementCase{"TopRight", {1900, 1075, 0}},
                                           PlacementCase{"LeftMiddle", {300, 600, 0}}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
