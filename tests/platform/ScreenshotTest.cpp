// Screenshots of the offscreen frame as PNG files.

#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include "DrawingFixture.h"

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
    SDL_Surface* picture = IMG_Load(file.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 1920);
    EXPECT_EQ(picture->h, 1080);
    SDL_Surface* readable = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(readable, nullptr) << SDL_GetError();
    auto pixelAt = [readable](int column, int row) {
        const auto* bytes = static_cast<const uint8_t*>(readable->pixels) + row * readable->pitch + column * 4;
        return Rgba{bytes[0], bytes[1], bytes[2], bytes[3]};
    };
    EXPECT_TRUE(LooksLike(pixelAt(300, 1080 - 300), kRed));
    EXPECT_TRUE(LooksLike(pixelAt(300, 1080 - 400), kBlack));
    SDL_FreeSurface(readable);
    SDL_FreeSurface(picture);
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
