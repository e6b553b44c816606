// The desktop's own keys and habits of a window: F11 and Alt+Enter switch full screen and stay
// out of the game, the pointer hides in full screen when it rests, the window's title and icon.
// A real window on SDL's dummy video driver; frames are fixed steps of 1/60 s.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "PlatformTestSupport.h"
#include "WindowFixture.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/PointerHider.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Scene.h"

namespace {

// Two levels are tested here. The WindowKeys tests push key and mouse events through SDL's queue
// into a real front end, frame by frame, and read the outcome from the front end, the scene's
// input, SDL itself or the captured log. The PointerHiderRule tests call the hiding rule directly
// with this step, so its three-second limit can be approached from both sides without a window. In
// the window tests Open() has to come first, because the window, scene and front end do not exist
// before it.
constexpr float kFrame = 1 / 60.f;

class WindowKeys : public sdl::test::WindowFixture {
protected:
    // The size is set here whatever the caller passes; the other options go through as given,
    // which is how the icon tests choose their file.
    void Open(sdl::FrontendOptions options = {})
    {
        options.windowWidth = 960;
        options.windowHeight = 540;
        OpenWindow(options);
    }
    // Each empty delivery ends the previous frame's input and polls once, so the count is a number
    // of frames: 60 make a second.
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            Deliver({});
    }

    // The sink joins the log while the fixture is being built, after the base class has made the
    // log and before Open() runs, so lines written while the front end is created are caught too.
    std::shared_ptr<rt::CaptureSink> capture = [this] {
        auto sink = std::make_shared<rt::CaptureSink>();
        log.AddSink(sink);
        return sink;
    }();
};

struct SwitchCase {
    const char* name;
    SDL_Keycode key;
    Uint16 modifiers;
};

class FullscreenSwitch : public WindowKeys, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FullscreenSwitch, GoesIntoFullScreenAndBackAndNeverReachesTheGame)
{
    Open();
    ASSERT_FALSE(frontend->IsFullscreen());
    const SwitchCase& row = GetParam();

    // This refers to the scene's own input, not to a snapshot. The two key checks must come before
    // the next Deliver(), which starts a new frame's input.
    rt::Input& pressed = Deliver({Key(SDL_KEYDOWN, row.key, row.modifiers)});
    EXPECT_TRUE(frontend->IsFullscreen());
    EXPECT_FALSE(pressed.GetKeyDown(rt::Key::Return));
    EXPECT_FALSE(pressed.GetKeyDown(rt::Key::F11));
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) << "desktop full screen, not a mode change";

    // A held key repeats and is let go: neither switches back.
    Deliver({Key(SDL_KEYDOWN, row.key, row.modifiers, 1), Key(SDL_KEYUP, row.key, row.modifiers)});
    EXPECT_TRUE(frontend->IsFullscreen());

    // A fresh press, with no repeat flag, is what switches back.
    Deliver({Key(SDL_KEYDOWN, row.key, row.modifiers)});
    EXPECT_FALSE(frontend->IsFullscreen());
}

// The rows cover a key that needs no modifier, both Alt keys, and both the main and the keypad
// Enter.
INSTANTIATE_TEST_SUITE_P(Keys, FullscreenSwitch,
                         ::testing::Values(SwitchCase{"F11", SDLK_F11, KMOD_NONE},
                                           SwitchCase{"AltEnter", SDLK_RETURN, KMOD_LALT},
                                           SwitchCase{"RightAltKeypadEnter", SDLK_KP_ENTER, KMOD_RALT}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WindowKeys, EnterWithoutAltStaysTheGamesKey)
{
    Open();
    rt::Input& pressed = Deliver({Key(SDL_KEYDOWN, SDLK_RETURN)});
    EXPECT_TRUE(pressed.GetKeyDown(rt::Key::Return));
    EXPECT_FALSE(frontend->IsFullscreen());
}

TEST_F(WindowKeys, ThePointerHidesAfterThreeStillSecondsInFullScreenAndReturnsWithAMove)
{
    Open();
    Frames(5 * 60);
    EXPECT_TRUE(frontend->IsPointerShown()) << "a window keeps its pointer";

    Deliver({Key(SDL_KEYDOWN, SDLK_F11)});
    // The 300 still frames in the window do not count towards the wait. With the frame that
    // delivered F11 this makes 180 in full screen, and the pointer still shows; two more make 182
    // and it is gone.
    Frames(3 * 60 - 1);
    EXPECT_TRUE(frontend->IsPointerShown());
    // SDL_QUERY only asks for the cursor's state, so the check does not disturb what it measures.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    Frames(2);
    EXPECT_FALSE(frontend->IsPointerShown());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    Deliver({Motion(10, 10)});
    EXPECT_TRUE(frontend->IsPointerShown());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    Frames(4 * 60);
    // The switch back proves something only if the pointer is hidden at this point, hence the
    // ASSERT.
    ASSERT_FALSE(frontend->IsPointerShown());
    Deliver({Key(SDL_KEYDOWN, SDLK_F11)});
    EXPECT_TRUE(frontend->IsPointerShown()) << "back in the window the pointer is there at once";
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(WindowKeys, TheTitleCanChangeWhileTheWindowIsOpen)
{
    Open();
    frontend->SetTitle("故事");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "故事");
}

// Content of an author's own may come without the icon: a line in the log, not an error that
// would reach the player's terminal.
TEST_F(WindowKeys, AnIconThatCannotBeReadIsLoggedAndTheWindowStillOpens)
{
    sdl::FrontendOptions options;
    options.iconFile = "/nonexistent/storyplayer.png";
    Open(options);
    ASSERT_EQ(capture->Lines().size(), 1u);
    EXPECT_EQ(capture->Lines()[0].level, rt::LogLevel::Normal);
    EXPECT_NE(capture->Lines()[0].text.find("/nonexistent/storyplayer.png"), std::string::npos);
}

TEST_F(WindowKeys, TheShippedIconIsReadWithoutComplaint)
{
    sdl::FrontendOptions options;
    options.iconFile = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data/icons/hicolor/256x256/apps/storyplayer.png";
    Open(options);
    // The streamed text is evaluated only when the expectation fails, so the first line is not
    // looked up while the list is empty.
    EXPECT_TRUE(capture->Lines().empty()) << capture->Lines()[0].text;
}

// The rule alone, frame by frame.
struct HiderCase {
    const char* name;
    std::vector<std::pair<int, bool>> frames;   // how many frames, moved in the first of them
    bool fullscreen;
    bool shown;
};

class PointerHiderRule : public ::testing::TestWithParam<HiderCase> {};

TEST_P(PointerHiderRule, ShowsThePointerUnlessItRestsInFullScreen)
{
    sdl::PointerHider hider;
    // A move belongs to the first frame of its run only. In AMoveStartsTheWaitAgain 300 frames
    // pass in all, but just 149 still ones follow the move, about 2.5 seconds, so the pointer
    // shows.
    for (auto [count, moved] : GetParam().frames)
        for (int frame = 0; frame < count; ++frame)
            hider.Advance(kFrame, moved && frame == 0, GetParam().fullscreen);
    EXPECT_EQ(hider.IsShown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PointerHiderRule,
    ::testing::Values(HiderCase{"WindowNeverHides", {{600, false}}, false, true},
                      HiderCase{"FullScreenJustUnderThreeSeconds", {{180, false}}, true, true},
                      HiderCase{"FullScreenAfterThreeSeconds", {{182, false}}, true, false},
                      HiderCase{"AMoveStartsTheWaitAgain", {{150, false}, {150, true}}, true, true},
                      HiderCase{"AMoveAfterHidingShowsIt", {{300, false}, {1, true}}, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
