#include "platform/sdl/ApplicationId.h"

#include <SDL.h>

namespace sdl {

void SetApplicationId(const std::string& id)
{
    constexpr int kKeepWhatIsSet = 0;
    // Wayland's app id falls back on the X11 name when its own is unset; without either SDL
    // takes the program's file name, which matches no launcher.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), kKeepWhatIsSet);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), kKeepWhatIsSet);
    // SDL 3's hint for the same, read where SDL 2 runs on SDL 3 (sdl2-compat).
    SDL_SetHint("SDL_APP_ID", id.c_str());
}

} // namespace sdl
