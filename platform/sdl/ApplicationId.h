#pragma once

// The name the desktop knows the game's windows by: X11's WM_CLASS and Wayland's app id. Docks
// and task switchers tie a window to its launcher and icon by it, so it is the launcher's file
// name without ".desktop" (Wayland's rule), which the launcher's StartupWMClass repeats for X11.

#include <string>

namespace sdl {

// Names the application for every window opened after it. Call it first in main, before any
// thread starts: SDL 2.26 takes the name from the environment when its video starts, and
// changing the environment is not safe while another thread may be reading it. A name the
// environment already gives (SDL_VIDEO_X11_WMCLASS, SDL_VIDEO_WAYLAND_WMCLASS) is kept, as SDL
// lets the environment override its hints.
void SetApplicationId(const std::string& id);

} // namespace sdl
