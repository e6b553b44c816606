#pragma once

// The play screen is laid out for one logical screen (rt::ScreenShape: 1920x1080 in a wide
// window, 1080 wide and taller in a tall one); the window shows it scaled, letterboxed when the
// window's proportions differ. The renderer's logical size is the screen in force: the front
// end sets it when the shape changes, and whatever draws or reads the frame asks it from there.

struct SDL_Renderer;

namespace sdl {

struct LogicalSize {
    int width = 1920;
    int height = 1080;
};

// The renderer's logical size; the landscape screen's when none is set.
LogicalSize CurrentLogicalSize(SDL_Renderer* renderer);

} // namespace sdl
