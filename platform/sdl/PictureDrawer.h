#pragma once

// Draws a Picture widget: its picture stretched over the rectangle (kept in proportion, or with
// a nine-slice border), or a plain rectangle in its colour when it has no picture.

#include "platform/sdl/PictureTextures.h"
#include "platform/sdl/QuadGrid.h"

namespace rt {
class Picture;
}

namespace sdl {

class DrawList;
class ObjectProjection;

class PictureDrawer {
public:
    PictureDrawer(SDL_Renderer* renderer, rt::Log& log, PictureDecoder& decoder)
        : m_renderer(renderer), m_textures(renderer, log, decoder)
    {
    }

    void Draw(DrawList& list, const rt::Picture& picture, const ObjectProjection& projection, VertexColour colour);
    // Whether Draw puts anything on the screen for the picture in this colour.
    static bool DrawsAnything(const rt::Picture& picture, VertexColour colour);
    // Whether Draw covers every pixel of the screen (width x height) with opaque pixels: an
    // opaque picture, whole, unfaded and untinted in its alpha, over a rectangle that holds the
    // screen. Nothing drawn before it shows.
    bool CoversTheScreen(const rt::Picture& picture, const ObjectProjection& projection, VertexColour colour, int width,
                         int height);

    // Pictures decoded so far; a new one may sit where a freed one was.
    uint64_t TexturesMade() const { return m_textures.TexturesMade(); }
    void BeginFrame() { m_textures.BeginFrame(); }
    const PictureTextures& Textures() const { return m_textures; }

private:
    SDL_Renderer* m_renderer;   // not owned
    PictureTextures m_textures;
};

} // namespace sdl
