#pragma once

// The window's picture kept in a texture of the window's own pixel size, so that a frame
// redraws only what changed in it: the rectangles whose items differ from the frame before are
// cleared and drawn again with every item under and over them, clipped to them, and the whole
// texture is copied to the window. The software rasteriser's cost is the pixels it fills, and a
// typed glyph or a moving card fills a small part of the screen.
//
// The texture is drawn as the window would be: the same letterboxed viewport and the same scale
// of logical pixels, so the picture is the window's own, pixel for pixel what drawing the whole
// list into the texture gives. It is drawn whole on its first frame, when the window's size
// changes, when its contents were lost (Invalidate) and where most of the screen changes.

#include <cstdint>
#include <vector>

#include "platform/sdl/FrameDamage.h"
#include "platform/sdl/PixelImage.h"
#include "runtime/Result.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace sdl {

class DrawList;

class ComposedScreen {
public:
    // Only a renderer that draws into a window and into textures composes: an offscreen frame
    // keeps what it drew by itself.
    static bool Composes(SDL_Renderer* renderer);

    explicit ComposedScreen(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~ComposedScreen();
    ComposedScreen(const ComposedScreen&) = delete;
    ComposedScreen& operator=(const ComposedScreen&) = delete;

    // Brings the texture to the list's frame and copies it into the window, unpresented. An
    // error when the texture cannot be made or drawn into; the window is then drawn directly.
    rt::Status Show(const DrawList& list);
    // Draws the whole list at the next Show, as after a resize (the window was drawn over, the
    // texture's contents were lost with SDL_RENDER_TARGETS_RESET).
    void Invalidate() { m_valid = false; }
    // The texture itself goes too (SDL_RENDER_DEVICE_RESET: the renderer's textures are gone).
    void Forget();

    // --- What the last Show did
    // The rectangles redrawn, in the texture's pixels; the whole screen when it was drawn whole.
    const std::vector<PixelRect>& Redrawn() const { return m_redrawn; }
    bool RedrewWhole() const { return m_redrewWhole; }
    uint64_t WholeRedraws() const { return m_wholeRedraws; }
    uint64_t PartialRedraws() const { return m_partialRedraws; }
    // What the texture holds, every pixel of the window's size: a frame redrawn in parts is
    // checked against the same frame drawn whole by it.
    rt::Result<PixelImage> ReadPixels();

private:
    SDL_Renderer* m_renderer;   // not owned
    SDL_Texture* m_texture = nullptr;
    int m_width = 0, m_height = 0;
    PixelRect m_viewport;   // where the logical screen lies in the window, its pixels
    float m_scale = 0;
    bool m_valid = false;
    std::vector<DrawnItem> m_shownItems;
    std::vector<PixelRect> m_redrawn;
    bool m_redrewWhole = false;
    uint64_t m_wholeRedraws = 0;
    uint64_t m_partialRedraws = 0;
};

} // namespace sdl
