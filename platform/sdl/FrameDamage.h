#pragma once

// Which parts of the composed screen a new frame changes. Each frame is a sequence of drawn
// items (one batch of triangles with its texture, vertices and clip, reduced to a key and the
// pixels it can touch). A pixel's colour is the blend of the items that touch it, in order, so a
// pixel touched only by items the two frames share, in the same order, is the same in both:
// only the items outside the longest run the two sequences have in common need redrawing, at
// the place they held before and the place they hold now.

#include <cstdint>
#include <optional>
#include <vector>

namespace sdl {

// Pixels of the composed screen, origin top-left; empty when width or height is not positive.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    long long Area() const { return IsEmpty() ? 0 : static_cast<long long>(width) * height; }
    PixelRect Intersection(const PixelRect& other) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    PixelRect Union(const PixelRect& other) const;
    bool Overlaps(const PixelRect& other) const { return !Intersection(other).IsEmpty(); }
    bool operator==(const PixelRect&) const = default;
};

struct DrawnItem {
    uint64_t key = 0;     // equal for two items exactly when they draw the same pixels
    PixelRect bounds;     // every pixel it can touch (clip applied), within the screen
};

// The rectangles to draw again, within `screen`, disjoint; none when nothing changed. Nothing
// (std::nullopt) where redrawing the whole screen is the cheaper way: the changes cover most of
// it (a fade of everything, a transition), or the frames have too little in common to tell.
std::optional<std::vector<PixelRect>> ChangedAreas(const std::vector<DrawnItem>& before,
                                                   const std::vector<DrawnItem>& after, const PixelRect& screen);

} // namespace sdl
