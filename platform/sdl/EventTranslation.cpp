#include "platform/sdl/EventTranslation.h"

#include "platform/sdl/LogicalScreen.h"
#include "runtime/Platform.h"

namespace sdl {

namespace {

rt::Key Offset(rt::Key first, int by)
{
    return static_cast<rt::Key>(static_cast<int>(first) + by);
}

std::optional<rt::PointerButton> ButtonOf(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return rt::PointerButton::Left;
    case SDL_BUTTON_RIGHT:
        return rt::PointerButton::Right;
    case SDL_BUTTON_MIDDLE:
        return rt::PointerButton::Middle;
    default:
        return std::nullopt;
    }
}

// SDL reports the pointer in logical pixels from the top; the game counts them from the bottom.
rt::Vec2 PointerAt(Sint32 x, Sint32 y, const rt::Input& input)
{
    return {static_cast<float>(x), input.ScreenSize().y - static_cast<float>(y)};
}

float WheelTurn(const SDL_MouseWheelEvent& wheel)
{
    // Fractions of a notch from touchpads and smooth wheels, not only whole notches.
    float amount = wheel.preciseY;
    // Some systems report "natural" scrolling the other way round.
    return wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -amount : amount;
}

} // namespace

std::optional<rt::Key> KeyOf(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return Offset(rt::Key::A, key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return Offset(rt::Key::Digit0, key - SDLK_0);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return Offset(rt::Key::Digit1, key - SDLK_KP_1);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return Offset(rt::Key::F1, key - SDLK_F1);
    switch (key) {
    case SDLK_KP_0:
        return rt::Key::Digit0;
    case SDLK_ESCAPE:
        return rt::Key::Escape;
    case SDLK_SPACE:
        return rt::Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return rt::Key::Return;
    case SDLK_TAB:
        return rt::Key::Tab;
    case SDLK_BACKSPACE:
        return rt::Key::Backspace;
    case SDLK_LEFT:
        return rt::Key::Left;
    case SDLK_RIGHT:
        return rt::Key::Right;
    case SDLK_UP:
        return rt::Key::Up;
    case SDLK_DOWN:
        return rt::Key::Down;
    default:
        return std::nullopt;
    }
}

bool IsFullscreenKey(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return false;
    SDL_Keycode key = event.key.keysym.sym;
    bool altEnter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0;
    return key == SDLK_F11 || altEnter;
}

void TranslateEvent(const SDL_Event& event, rt::Input& input, rt::Platform& platform)
{
    switch (event.type) {
    case SDL_QUIT:
        platform.RequestQuit();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            platform.RequestQuit();
        break;
    case SDL_MOUSEMOTION:
        input.SetPointerPosition(PointerAt(event.motion.x, event.motion.y, input));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        input.SetPointerPosition(PointerAt(event.button.x, event.button.y, input));
        if (auto button = ButtonOf(event.button.button)) {
            if (event.type == SDL_MOUSEBUTTONDOWN)
                input.PressPointer(*button);
            else
                input.ReleasePointer(*button);
        }
        break;
    case SDL_MOUSEWHEEL:
        input.TurnWheel(WheelTurn(event.wheel));
        break;
    case SDL_KEYDOWN:
        // A held key repeats; the game wants the moment it went down.
        if (event.key.repeat == 0)
            if (auto key = KeyOf(event.key.keysym.sym))
                input.PressKey(*key);
        break;
    case SDL_KEYUP:
        if (auto key = KeyOf(event.key.keysym.sym))
            input.ReleaseKey(*key);
        break;
    default:
        break;
    }
}

} // namespace sdl
