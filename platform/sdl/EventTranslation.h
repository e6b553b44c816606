#pragma once

// SDL's events in the play screen's terms. Mouse positions arrive in logical pixels already
// (the renderer's logical size makes SDL scale them, letterbox included, whatever the window's
// size); they are turned y-up here, once.

#include <SDL_events.h>

#include <optional>

#include "runtime/Input.h"

namespace rt {
class Platform;
}

namespace sdl {

// Writes one event into the input; a window close asks the platform to quit.
void TranslateEvent(const SDL_Event& event, rt::Input& input, rt::Platform& platform);
// F11, or Enter with Alt held, going down or up: the desktop's keys for full screen.
bool IsFullscreenKey(const SDL_Event& event);
// The key of the play screen for an SDL key; none for keys the game does not know.
std::optional<rt::Key> KeyOf(SDL_Keycode key);

} // namespace sdl
