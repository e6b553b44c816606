#pragma once

// A rectangle of an object's own space cut into columns and rows, each cell showing its part of
// a texture: one cell for a plain picture, three by three for a nine-slice border. Drawn as
// triangles so that rotated objects and objects seen through the camera come out right.

#include <array>

struct SDL_Texture;

namespace sdl {

class DrawList;
class ObjectProjection;

// Positions in the object's own space, rising; texture coordinates from 0 to 1 to match.
struct GridLines {
    std::array<float, 4> positions{};
    std::array<float, 4> texture{};
    int count = 2;

    static GridLines Span(float from, float to, float textureFrom, float textureTo)
    {
        return {{from, to}, {textureFrom, textureTo}, 2};
    }
};

struct VertexColour {
    unsigned char r = 255, g = 255, b = 255, a = 255;
};

// columns run left to right, rows bottom to top; texture may be nullptr for a plain colour.
// Nothing is drawn when a corner lies behind the camera. The triangles go into the list.
void DrawGrid(DrawList& list, SDL_Texture* texture, const ObjectProjection& projection,
              const GridLines& columns, const GridLines& rows, VertexColour colour);

} // namespace sdl
