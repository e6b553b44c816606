// Screenshots of the offscreen frame as PNG files.

#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "platform/sdl/PngFile.h"

namespace {

using namespace sdl::test;
using sdl::Rgba;

class ScreenshotTest : public DrawingTest {};

TEST_F(ScreenshotTest, IsAPngOfTheLogicalScreen)
{
    Draw([](rt::ScreenObject& root) { AddPicture(AddScreenCanvas(root), {300, 300}, {200, 100}, kRedColour); });
    auto file = folder.Path() / "shot.png";
    auto saved = frontend->SaveScreenshot(file);
    ASSERT_TRUE(saved) << saved.ErrorMessage();
    auto picture = sdl::LoadPng(file);
    ASSERT_TRUE(picture) << picture.ErrorMessage();
    EXPECT_EQ(picture.Value().width, 1920);
    EXPECT_EQ(picture.Value().height, 1080);
    auto pixelAt = [&picture](int column, int row) { return picture.Value().pixels[size_t(row) * 1920 + size_t(column)]; };
    EXPECT_TRUE(LooksLike(pixelAt(300, 1080 - 300), kRed));
    EXPECT_TRUE(LooksLike(pixelAt(300, 1080 - 400), kBlack));
}

TEST_F(ScreenshotTest, ThatCannotBeWrittenNamesTheFile)
{
    Draw([](rt::ScreenObject& root) { AddScreenCanvas(root); });
    auto file = folder.Path() / "no such folder" / "shot.png";
    auto saved = frontend->SaveScreenshot(file);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.ErrorMessage().find(file.string()), std::string::npos) << saved.ErrorMessage();
}

} // namespace
