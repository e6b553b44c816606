// World canvases seen through the main camera and lit by the light.

#include <gtest/gtest.h>

#include <optional>

#include "DrawingFixture.h"
#include "runtime/Camera.h"
#include "runtime/Light.h"

namespace {

using namespace sdl::test;
using sdl::Rgba;

// Each test builds a small scene, draws it and compares single pixels with the colour worked out
// by hand. Most scenes share one layout: a camera at z = 10 looking at the origin, where white
// cards lie on a world canvas, so that a pixel on a card shows the light's colour directly.
// LightSetting carries the optional light into DrawTable(); tests that need another arrangement
// build their own scene. Points are given in screen coordinates whose centre is (960, 540).
struct LightSetting {
    float intensity = 1;
    rt::Colour colour = rt::Colour::White();
};

class WorldDrawingTest : public DrawingTest {
protected:
    // A camera ten units in front of the origin looking at it, and a white 2x2 card there.
    sdl::PixelImage DrawTable(std::optional<LightSetting> light)
    {
        return Draw([light](rt::ScreenObject& root) {
            root.CreateChild("Camera").Add<rt::Camera>().SetLookAt({0, 0, 10}, {0, 0, 0});
            // Without a setting no light object is made at all, and the first test expects the
            // card in its full white then: a world with no light is not dark.
            if (light) {
                rt::Light& added = root.CreateChild("Light").Add<rt::Light>();
                added.intensity = light->intensity;
                added.colour = light->colour;
            }
            rt::ScreenObject& table = root.CreateChild("Table");
            table.Add<rt::Canvas>().space = rt::Canvas::Space::World;
            rt::ScreenObject& card = table.CreateChild("Card");
            card.SetRect({2, 2});
            card.Add<rt::Picture>();
        });
    }
};

TEST_F(WorldDrawingTest, WorldPicturesAreSeenThroughTheMainCamera)
{
    auto frame = DrawTable(std::nullopt);
    // At ten units a 60 degree view is 11.5 units high: the card is about 187 pixels across.
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 960, 540), kWhite));
    // Half of 187 is about 93, so 80 to the right and 80 along the other axis is still on the
    // card, while 110 along either axis is past its edge.
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 960 + 80, 540 + 80), kWhite));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 960 + 110, 540), kBlack));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 960, 540 - 110), kBlack));
}

TEST_F(WorldDrawingTest, TheLightTintsWorldPicturesByItsColourTimesItsIntensity)
{
    auto frame = DrawTable(LightSetting{0.5f, {0.5f, 0.5f, 1.0f, 1}});
    // 0.5 times 0.5 is 0.25, or 64 of 255, for red and green; 1.0 times 0.5 is 0.5, or 128, for
    // blue.
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 960, 540), Rgba{64, 64, 128, 255}));
}

TEST_F(WorldDrawingTest, ScreenCanvasesAreDrawnOverTheWorldAndAreNotLit)
{
    scene->Load([](rt::ScreenObject& root) {
        root.CreateChild("Camera").Add<rt::Camera>().SetLookAt({0, 0, 10}, {0, 0, 0});
        rt::Light& light = root.CreateChild("Light").Add<rt::Light>();
        light.intensity = 0.25f;
        // The screen canvas is created before the table on purpose: if creation order decided the
        // drawing, the white card would cover the red picture.
        AddPicture(AddScreenCanvas(root), {960, 540}, {50, 50}, kRedColour);
        rt::ScreenObject& table = root.CreateChild("Table");
        table.Add<rt::Canvas>().space = rt::Canvas::Space::World;
        table.CreateChild("Card").SetRect({2, 2});
        table.Child(0).Add<rt::Picture>();
    });
    auto frame = DrawAgain();
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 960, 540), kRed)) << "built before the world, drawn after it";
    // 60 pixels to the side is beyond the 50 pixel picture but within the card's 93, so the lit
    // world shows: white times 0.25 is 64. The red at the centre keeps its full strength under the
    // same light.
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 960 + 60, 540), Rgba{64, 64, 64, 255}));
}

TEST_F(WorldDrawingTest, WithoutACameraTheWorldIsNotDrawn)
{
    auto frame = Draw([](rt::ScreenObject& root) {
        rt::ScreenObject& table = root.CreateChild("Table");
        table.Add<rt::Canvas>().space = rt::Canvas::Space::World;
        // Were it drawn straight on, this would cover the centre of the screen.
        AddPicture(table, {960, 540}, {400, 400}, kRedColour);
    });
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 960, 540), kBlack));
}

TEST_F(WorldDrawingTest, ALightResponseLightensItsObjectAndWhatLiesBelowItButNothingBeside)
{
    auto frame = Draw([](rt::ScreenObject& root) {
        root.CreateChild("Camera").Add<rt::Camera>().SetLookAt({0, 0, 10}, {0, 0, 0});
        rt::Light& light = root.CreateChild("Light").Add<rt::Light>();
        light.intensity = 0.5f;
        light.colour = {0.5f, 0.5f, 1.0f, 1};
        rt::ScreenObject& table = root.CreateChild("Table");
        table.Add<rt::Canvas>().space = rt::Canvas::Space::World;
        rt::ScreenObject& card = table.CreateChild("Card");
        card.SetRect({2, 2});
        // The card spans x from -2.5 to -0.5 and its neighbour from 0.5 to 2.5, so the two do not
        // touch and each sample belongs to one of them.
        card.SetLocalPosition({-1.5f, 0, 0});
        // A strength of 0.5 moves the light halfway to white: 0.25 becomes 0.25 + 0.75 * 0.5 =
        // 0.625, or 159, and 0.5 becomes 0.75, or 191.
        card.Add<rt::LightResponse>().strength = 0.5f;
        card.Add<rt::Picture>();
        // This child has no response of its own and must take the card's once. Applied a second
        // time, 0.625 would become 0.8125, or 207, and the check would fail.
        rt::ScreenObject& name = card.CreateChild("Name");
        name.SetRect({1, 1});
        name.Add<rt::Picture>();
        rt::ScreenObject& beside = table.CreateChild("Beside");
        beside.SetRect({2, 2});
        beside.SetLocalPosition({1.5f, 0, 0});
        beside.Add<rt::Picture>();
    });
    // Light (0.25, 0.25, 0.5) taken by half: (0.625, 0.625, 0.75).
    sdl::Rgba lightened{159, 159, 191, 255};
    // The child covers half a unit each way from the card's centre and the card a whole one. An
    // offset of 0.75 therefore meets the bare card, and 0.25 in the next line meets the child.
    rt::Vec3 card = rt::Camera::Main(*scene)->WorldToScreenPoint({-1.5f + 0.75f, 0.75f, 0});
    rt::Vec3 name = rt::Camera::Main(*scene)->WorldToScreenPoint({-1.5f + 0.25f, 0.25f, 0});
    rt::Vec3 beside = rt::Camera::Main(*scene)->WorldToScreenPoint({1.5f + 0.5f, 0.5f, 0});
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, card.x, card.y), lightened));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, name.x, name.y), lightened)) << "what lies on the card takes the same light";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, beside.x, beside.y), Rgba{64, 64, 128, 255})) << "the table takes the full light";
}

} // namespace
