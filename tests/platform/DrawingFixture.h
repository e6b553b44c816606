#pragma once

// What the drawing tests share: an offscreen front end, a scene to build and draw, picture files
// of their own, and the colours they look for on the logical 1920x1080 frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "PlatformTestSupport.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/PngFile.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/widgets/Canvas.h"
#include "runtime/widgets/Picture.h"

namespace sdl::test {

inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};

inline constexpr rt::Colour kRedColour{1, 0, 0, 1};
inline constexpr rt::Colour kGreenColour{0, 1, 0, 1};
inline constexpr rt::Colour kBlueColour{0, 0, 1, 1};

inline rt::ScreenObject& AddScreenCanvas(rt::ScreenObject& parent, int sortOrder = 0)
{
    rt::ScreenObject& canvas = parent.CreateChild("Canvas");
    canvas.Add<rt::Canvas>().sortOrder = sortOrder;
    return canvas;
}

// An interface object centred on a screen point.
inline rt::ScreenObject& AddRect(rt::ScreenObject& parent, rt::Vec2 centre, rt::Vec2 size, const char* name = "Rect")
{
    rt::ScreenObject& object = parent.CreateChild(name);
    object.SetRect(size);
    object.SetLocalPosition({centre.x, centre.y, 0});
    return object;
}

inline rt::Picture& AddPicture(rt::ScreenObject& parent, rt::Vec2 centre, rt::Vec2 size, rt::Colour colour)
{
    rt::Picture& picture = AddRect(parent, centre, size, "Picture").Add<rt::Picture>();
    picture.colour = colour;
    return picture;
}

inline sdl::PixelImage Filled(int width, int height, const std::function<Rgba(int column, int row)>& colourAt)
{
    sdl::PixelImage image{width, height, {}};
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            image.pixels.push_back(colourAt(column, row));
    return image;
}

// An offscreen front end with the real font, and a scene to draw.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CJK_FONT();
        auto created = sdl::Frontend::Create({.headless = true, .offscreenRendering = true}, log);
        ASSERT_TRUE(created) << created.ErrorMessage();
        frontend = std::move(created.Value());
        scene = std::make_unique<rt::Scene>(rt::Services{.log = &log, .textMeasurer = &frontend->Measurer()});
    }

    sdl::PixelImage Draw(const rt::Builder& layout)
    {
        scene->Load(layout);
        return DrawAgain();
    }
    sdl::PixelImage DrawAgain()
    {
        frontend->Draw(*scene);
        auto frame = frontend->CaptureFrame();
        EXPECT_TRUE(frame) << frame.ErrorMessage();
        return frame ? frame.Value() : sdl::PixelImage{};
    }

    // A picture file of the test's own, loaded the way the game loads one.
    std::shared_ptr<const rt::Image> WritePicture(const char* name, const sdl::PixelImage& pixels)
    {
        auto saved = sdl::SavePng(pixels, folder.Path() / (std::string(name) + ".png"));
        EXPECT_TRUE(saved) << saved.ErrorMessage();
        return resources.LoadPicture(name);
    }

    rt::Log log;
    rt::test::TemporaryFolder folder;
    rt::Resources resources{folder.Path(), log};
    std::unique_ptr<sdl::Frontend> frontend;
    std::unique_ptr<rt::Scene> scene;
};

} // namespace sdl::test
