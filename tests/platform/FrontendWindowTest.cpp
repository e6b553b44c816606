// The front end with a real window on SDL's dummy video driver: no display needed. Events are
// pushed into SDL's queue the way the system would deliver them.

#include "platform/sdl/Frontend.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "PlatformTestSupport.h"
#include "WindowFixture.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/widgets/Canvas.h"
#include "runtime/widgets/Picture.h"

namespace {

sdl::FrontendOptions WindowOptions(int width, int height)
{
    sdl::FrontendOptions options;
    options.windowWidth = width;
    options.windowHeight = height;
    options.title = "storyplayer test";
    return options;
}

class FrontendWindowTest : public sdl::test::WindowFixture {
protected:
    void Open(int width, int height) { OpenWindow(WindowOptions(width, height)); }
};

struct PointerCase {
    const char* name;
    int windowWidth, windowHeight;
    int eventX, eventY;   // window pixels, y down
    rt::Vec2 expected;    // logical pixels, y up
    rt::Vec2 screen{1920, 1080};   // the logical screen the window's shape gets
};

class PointerPlacementTest : public FrontendWindowTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerPlacementTest, ThePointerIsInLogicalPixelsWithYUpWhateverTheWindowSize)
{
    const PointerCase& pointer = GetParam();
    Open(1280, 720);
    if (pointer.windowWidth != 1280 || pointer.windowHeight != 720)
        SDL_SetWindowSize(window, pointer.windowWidth, pointer.windowHeight);   // the player resizes it
    rt::Input& input = Deliver({Motion(pointer.eventX, pointer.eventY)});
    EXPECT_NEAR(input.PointerPosition().x, pointer.expected.x, 2);
    EXPECT_NEAR(input.PointerPosition().y, pointer.expected.y, 2);
    EXPECT_EQ(input.ScreenSize(), pointer.screen);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PointerPlacementTest,
    ::testing::Values(PointerCase{"TopLeftCorner", 1280, 720, 0, 0, {0, 1080}},
                      PointerCase{"Middle", 1280, 720, 640, 360, {960, 540}},
                      PointerCase{"HalfSizeWindow", 960, 540, 240, 135, {480, 810}},
                      // Too wide: bars left and right, the screen is 960 pixels wide from x 480.
                      PointerCase{"WideWindowIsPillarboxed", 1920, 540, 480 + 240, 135, {480, 810}},
                      // Taller than wide: a tall screen, 3:4 at the least, so here with bars
                      // left and right: 810 pixels wide from x 75, three quarters of a pixel each.
                      PointerCase{"TallWindowGetsATallScreen", 960, 1080, 480, 405, {540, 900}, {1080, 1440}},
                      // Taller than the tallest phone: bars above and below, 889 high from y 155.
                      PointerCase{"TallerThanAPhoneIsLetterboxed", 400, 1200, 200, 600, {540, 1200}, {1080, 2400}}),
    [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(FrontendWindowTest, ButtonsGoDownAndUpWhereThePointerIs)
{
    Open(1920, 1080);
    rt::Input& pressed = Deliver({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200)});
    EXPECT_TRUE(pressed.GetPointerButtonDown(rt::PointerButton::Left));
    EXPECT_TRUE(pressed.GetPointerButton(rt::PointerButton::Left));
    EXPECT_EQ(pressed.PointerPosition(), (rt::Vec2{100, 880}));

    rt::Input& released = Deliver({Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 200),
                                   Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 110, 200)});
    EXPECT_TRUE(released.GetPointerButtonUp(rt::PointerButton::Left));
    EXPECT_FALSE(released.GetPointerButton(rt::PointerButton::Left));
    EXPECT_TRUE(released.GetPointerButtonDown(rt::PointerButton::Right));
}

TEST_F(FrontendWindowTest, TheWheelIsPositiveForwardInFractionsOfANotch)
{
    Open(1280, 720);
    SDL_Event forward{};
    forward.type = SDL_MOUSEWHEEL;
    forward.wheel.y = 1;
    forward.wheel.preciseY = 1.5f;
    forward.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    EXPECT_FLOAT_EQ(Deliver({forward}).GetAxis(rt::kWheelAxis), 1.5f);

    SDL_Event flipped = forward;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_FLOAT_EQ(Deliver({flipped}).GetAxis(rt::kWheelAxis), -1.5f);
    EXPECT_FLOAT_EQ(Deliver({}).GetAxis(rt::kWheelAxis), 0.0f);
}

struct KeyCase {
    const char* name;
    SDL_Keycode sdlKey;
    rt::Key key;
};

class KeyTranslationTest : public FrontendWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTranslationTest, SdlKeysBecomeTheGamesKeys)
{
    Open(1280, 720);
    rt::Input& down = Deliver({Key(SDL_KEYDOWN, GetParam().sdlKey)});
    EXPECT_TRUE(down.GetKeyDown(GetParam().key));
    EXPECT_TRUE(down.GetKey(GetParam().key));
    rt::Input& up = Deliver({Key(SDL_KEYUP, GetParam().sdlKey)});
    EXPECT_FALSE(up.GetKey(GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslationTest,
    ::testing::Values(KeyCase{"A", SDLK_a, rt::Key::A}, KeyCase{"Z", SDLK_z, rt::Key::Z},
                      KeyCase{"Digit0", SDLK_0, rt::Key::Digit0}, KeyCase{"Digit7", SDLK_7, rt::Key::Digit7},
                      KeyCase{"Keypad7", SDLK_KP_7, rt::Key::Digit7}, KeyCase{"Escape", SDLK_ESCAPE, rt::Key::Escape},
                      KeyCase{"Space", SDLK_SPACE, rt::Key::Space}, KeyCase{"Return", SDLK_RETURN, rt::Key::Return},
                      KeyCase{"KeypadEnter", SDLK_KP_ENTER, rt::Key::Return}, KeyCase{"Tab", SDLK_TAB, rt::Key::Tab},
                      KeyCase{"Backspace", SDLK_BACKSPACE, rt::Key::Backspace},
                      KeyCase{"Left", SDLK_LEFT, rt::Key::Left}, KeyCase{"Right", SDLK_RIGHT, rt::Key::Right},
                      KeyCase{"Up", SDLK_UP, rt::Key::Up}, KeyCase{"Down", SDLK_DOWN, rt::Key::Down},
                      KeyCase{"F1", SDLK_F1, rt::Key::F1}, KeyCase{"F12", SDLK_F12, rt::Key::F12}),
    [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(FrontendWindowTest, AHeldKeysRepeatsAreNoNewPresses)
{
    Open(1280, 720);
    Deliver({Key(SDL_KEYDOWN, SDLK_SPACE)});
    rt::Input& repeated = Deliver({Key(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, 1)});
    EXPECT_FALSE(repeated.GetKeyDown(rt::Key::Space));
    EXPECT_TRUE(repeated.GetKey(rt::Key::Space));
}

TEST_F(FrontendWindowTest, ClosingTheWindowAsksToQuit)
{
    Open(1280, 720);
    EXPECT_FALSE(platform.IsQuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Deliver({quit});
    EXPECT_TRUE(platform.IsQuitRequested());
}

TEST_F(FrontendWindowTest, AScreenshotOfTheWindowIsTheLogicalScreen)
{
    Open(960, 540);
    rt::Scene drawn(rt::Services{.log = &log, .textMeasurer = &frontend->Measurer()});
    drawn.Load([](rt::ScreenObject& root) {
        rt::ScreenObject& canvas = root.CreateChild("Canvas");
        canvas.Add<rt::Canvas>();
        rt::ScreenObject& box = canvas.CreateChild("Box");
        box.SetRect({400, 200});
        box.SetLocalPosition({400, 300, 0});
        box.Add<rt::Picture>().colour = {1, 0, 0, 1};
    });
    frontend->Draw(drawn);
    auto frame = frontend->CaptureFrame();
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    EXPECT_EQ(frame->width, 1920);
    EXPECT_EQ(frame->height, 1080);
    EXPECT_TRUE(sdl::test::LooksLike(sdl::test::PixelAtScreenPoint(*frame, 400, 300), {255, 0, 0, 255}, 12));
    EXPECT_TRUE(sdl::test::LooksLike(sdl::test::PixelAtScreenPoint(*frame, 400, 500), {0, 0, 0, 255}, 12));
}

TEST(FrontendWithoutDisplay, FailsWithSdlsReason)
{
    SKIP_WITHOUT_CJK_FONT();
    sdl::test::ScopedEnvironment videoDriver{"SDL_VIDEODRIVER", "no-such-display"};
    rt::Log log;
    auto created = sdl::Frontend::Create(WindowOptions(1280, 720), log);
    ASSERT_FALSE(created);
    EXPECT_NE(created.ErrorMessage().find("window"), std::string::npos) << created.ErrorMessage();
    EXPECT_NE(created.ErrorMessage().find("no-such-display"), std::string::npos) << created.ErrorMessage();
}

// No X server, no Wayland compositor: SDL would fall back on a driver whose window nobody sees.
class FrontendWithNoDisplayAtAll : public ::testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_CJK_FONT(); }

    rt::test::TemporaryFolder runtimeFolder;   // holds no compositor's socket
    sdl::test::ScopedEnvironment x{"DISPLAY", nullptr};
    sdl::test::ScopedEnvironment wayland{"WAYLAND_DISPLAY", nullptr};
    sdl::test::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", runtimeFolder.Path().c_str()};
    sdl::test::ScopedEnvironment audioDriver{"SDL_AUDIODRIVER", "dummy"};
    rt::Log log;
};

TEST_F(FrontendWithNoDisplayAtAll, RefusesToOpenAnInvisibleWindow)
{
    sdl::test::ScopedEnvironment videoDriver{"SDL_VIDEODRIVER", nullptr};
    auto created = sdl::Frontend::Create(WindowOptions(1280, 720), log);
    ASSERT_FALSE(created);
    EXPECT_EQ(created.ErrorMessage(), "No display was found (neither DISPLAY nor WAYLAND_DISPLAY names one that answers), "
                                      "so no window can be opened; run with --headless to play without a window");
}

// As the other window tests ask for the dummy driver; the offscreen one is refused and allowed
// in the same way.
TEST_F(FrontendWithNoDisplayAtAll, OpensTheDummyDriversWindowWhenItIsAskedForByName)
{
    sdl::test::ScopedEnvironment videoDriver{"SDL_VIDEODRIVER", "dummy"};
    auto created = sdl::Frontend::Create(WindowOptions(1280, 720), log);
    EXPECT_TRUE(created) << created.ErrorMessage();
}

} // namespace
