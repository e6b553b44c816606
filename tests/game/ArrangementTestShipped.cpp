// The shipped play screen laid out for each shape a window or a phone gives it: every screen
// covers the whole logical screen (its shade, the black of the transitions), and every text and
// control of the interface stands inside it, so none is cut off at an edge of a tall screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/UI/UIManager.h"
#include "runtime/Input.h"
#include "runtime/Scene.h"
#include "runtime/ScreenShape.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "tests/game/support/TitleWorld.h"

namespace {

using game_test::SaveFolder;
using title_test::ShippedLaunch;

struct Window {
    const char* name;
    rt::Vec2 points;
};
const Window kWindows[] = {
    {"DefaultWindow", {1280, 720}},
    {"PhoneUpright", {390, 844}},
    {"PhoneSideways", {844, 390}},
    {"TabletUpright", {820, 1180}},
    {"SquarishWindow", {900, 1000}},
    {"TallestPhone", {360, 800}},
};

struct Extent {
    float left, bottom, right, top;
};
Extent ExtentOf(const rt::ScreenObject& object)
{
    const auto corners = object.WorldCorners();
    Extent extent{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const rt::Vec3& corner : corners) {
        extent.left = std::min(extent.left, corner.x);
        extent.right = std::max(extent.right, corner.x);
        extent.bottom = std::min(extent.bottom, corner.y);
        extent.top = std::max(extent.top, corner.y);
    }
    return extent;
}

bool IsInsideATemplate(const rt::ScreenObject& object)
{
    for (const rt::ScreenObject* above = &object; above; above = above->Parent())
        if (above->IsTemplate())
            return true;
    return false;
}

// What stands beyond the screen on purpose: the title's picture is cut to the screen, with the
// words written on its book; the essay page waits below the screen until it slides in; the card
// panel is placed beside the card it is opened for.
bool MayStandBeyond(const rt::ScreenObject& object)
{
    for (const rt::ScreenObject* above = &object; above; above = above->Parent())
        for (const char* name : {"Background", "EssayPage", "CardInfoPanel", "Content"})
            if (above->Name() == name)
                return true;
    return false;
}

class Arrangement : public ::testing::TestWithParam<Window> {
protected:
    void SetUp() override
    {
        shape = rt::ShapeForWindow(GetParam().points);
        world.scene->GetInput().SetShape(shape);
        world.Step();
    }

    SaveFolder save;
    ShippedLaunch world{save.saveFile};
    rt::ScreenShape shape;
};

TEST_P(Arrangement, EveryScreenCoversTheWholeScreen)
{
    ASSERT_EQ(world.scene->GetArrangement().Shape(), shape);
    UIManager& screens = *world.uiManager;
    for (rt::ScreenObject* screen : {screens.MainUI, screens.BeginPanel, screens.StoryPanel, screens.SettingPanel,
                                     screens.StoryBacktrackPanel, screens.BlackScreenPanel}) {
        ASSERT_NE(screen, nullptr);
        const Extent extent = ExtentOf(*screen);
        EXPECT_FLOAT_EQ(extent.left, 0) << screen->Name();
        EXPECT_FLOAT_EQ(extent.bottom, 0) << screen->Name();
        EXPECT_FLOAT_EQ(extent.right, shape.size.x) << screen->Name();
        EXPECT_FLOAT_EQ(extent.top, shape.size.y) << screen->Name();
    }
    const rt::ScreenObject* black = screens.BlackScreenPanel->Find("Black");
    ASSERT_NE(black, nullptr);
    const Extent extent = ExtentOf(*black);
    EXPECT_EQ(extent.right - extent.left, shape.size.x) << "the black of the transitions";
    EXPECT_EQ(extent.top - extent.bottom, shape.size.y) << "the black of the transitions";
}

TEST_P(Arrangement, EveryTextAndControlStandsInsideTheScreen)
{
    std::vector<std::string> outside;
    rt::ScreenObject& interface = *world.uiManager->MainUI->Parent();
    auto check = [&](const rt::ScreenObject& object) {
        if (IsInsideATemplate(object) || MayStandBeyond(object) || !object.HasRect())
            return;
        const Extent extent = ExtentOf(object);
        constexpr float kSlack = 0.5f;
        if (extent.left < -kSlack || extent.bottom < -kSlack || extent.right > shape.size.x + kSlack || extent.top > shape.size.y + kSlack)
            outside.push_back(object.Name() + " under " + (object.Parent() ? object.Parent()->Name() : ""));
    };
    for (const rt::Label* label : interface.FindAllInDescendants<rt::Label>(true))
        check(label->Object());
    for (const rt::InteractiveWidget* control : interface.FindAllInDescendants<rt::InteractiveWidget>(true))
        check(control->Object());
    EXPECT_TRUE(outside.empty()) << ::testing::PrintToString(outside);
}

INSTANTIATE_TEST_SUITE_P(Shipped, Arrangement, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& row) { return std::string(row.param.name); });

} // namespace
