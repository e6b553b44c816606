#pragma once

// A frame or picture as plain pixels, for screenshots and for tests that check what was drawn,
// without SDL types in the interface.

#include <cstdint>
#include <vector>

namespace sdl {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Rgba, Rgba) = default;
};

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;   // rows from the top, left to right

    // column and row from the top-left corner, as a picture viewer shows them.
    Rgba At(int column, int row) const { return pixels.at(static_cast<size_t>(row) * width + column); }
};

} // namespace sdl
