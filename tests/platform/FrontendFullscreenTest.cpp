// Switching the window into full screen and back, on SDL's dummy video driver: the window
// covers its display, and leaving full screen gives back the size it had.

#include "platform/sdl/Frontend.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "PlatformTestSupport.h"
#include "runtime/Log.h"

namespace {

TEST(FrontendFullscreen, CoversTheDisplayAndGivesTheWindowedSizeBack)
{
    sdl::test::ScopedEnvironment videoDriver{"SDL_VIDEODRIVER", "dummy"};
    sdl::test::ScopedEnvironment audioDriver{"SDL_AUDIODRIVER", "dummy"};
    SKIP_WITHOUT_CJK_FONT();
    rt::Log log;
    sdl::FrontendOptions options;
    options.windowWidth = 640;
    options.windowHeight = 360;
    options.title = "storyplayer test";
    auto created = sdl::Frontend::Create(options, log);
    ASSERT_TRUE(created) << created.ErrorMessage();
    auto frontend = std::move(created.Value());
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 1000 && !window; ++id)
        window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();

    frontend->SetFullscreen(true);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_TRUE(frontend->IsFullscreen());
    EXPECT_EQ(width, display.w);
    EXPECT_EQ(height, display.h);

    frontend->SetFullscreen(false);
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_FALSE(frontend->IsFullscreen());
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 360);
}

} // namespace
