#include "platform/sdl/LogicalScreen.h"

#include <SDL.h>

namespace sdl {

LogicalSize CurrentLogicalSize(SDL_Renderer* renderer)
{
    LogicalSize size;
    int width = 0, height = 0;
    SDL_RenderGetLogicalSize(renderer, &width, &height);
    if (width > 0 && height > 0)
        size = {width, height};
    return size;
}

} // namespace sdl
