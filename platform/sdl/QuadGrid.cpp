#include "platform/sdl/QuadGrid.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/DrawList.h"
#include "platform/sdl/ObjectProjection.h"

namespace sdl {

namespace {

// SDL's software rasteriser (the offscreen frames, and windows without a graphics driver)
// interpolates texture coordinates in 32-bit integers: a triangle whose area in pixels times the
// texture's size passes about 2^29 overflows and reads outside the texture. Cells are cut into
// pieces small enough to stay well below that; on other renderers the extra triangles cost
// nothing and make pictures seen at an angle less skewed.
constexpr double kMostAreaTimesTexels = double(1 << 27);
// Beyond this a picture is thousands of screens across; it is left out rather than risk it.
constexpr int kMostPiecesPerSide = 64;

struct CellCorners {
    ScreenPoint bottomLeft, topLeft, topRight, bottomRight;
};

double Area(const CellCorners& cell)
{
    // Shoelace formula over the four projected corners.
    const ScreenPoint points[4] = {cell.bottomLeft, cell.topLeft, cell.topRight, cell.bottomRight};
    double twice = 0;
    for (int index = 0; index < 4; ++index) {
        const ScreenPoint& a = points[index];
        const ScreenPoint& b = points[(index + 1) % 4];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::fabs(twice) / 2;
}

} // namespace

void DrawGrid(DrawList& list, SDL_Texture* texture, const ObjectProjection& projection,
              const GridLines& columns, const GridLines& rows, VertexColour colour)
{
    const SDL_Color vertexColour{colour.r, colour.g, colour.b, colour.a};
    double texels = 0;
    if (texture) {
        int width = 0, height = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
        texels = std::max(width, height);
    }
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(list.Renderer(), &scaleX, &scaleY);

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (int row = 0; row + 1 < rows.count; ++row) {
        for (int column = 0; column + 1 < columns.count; ++column) {
            const float left = columns.positions[column], right = columns.positions[column + 1];
            const float bottom = rows.positions[row], top = rows.positions[row + 1];
            auto bottomLeft = projection.Project({left, bottom});
            auto topLeft = projection.Project({left, top});
            auto topRight = projection.Project({right, top});
            auto bottomRight = projection.Project({right, bottom});
            if (!bottomLeft || !topLeft || !topRight || !bottomRight)
                return;

            int pieces = 1;
            if (texture) {
                double area = Area({*bottomLeft, *topLeft, *topRight, *bottomRight}) * scaleX * scaleY;
                pieces = std::max(1, static_cast<int>(std::ceil(std::sqrt(area * texels / kMostAreaTimesTexels))));
                if (pieces > kMostPiecesPerSide)
                    continue;
            }

            // Texture rows run from the top of the picture, the object's rows from the bottom.
            const float uLeft = columns.texture[column], uRight = columns.texture[column + 1];
            const float vBottom = 1.0f - rows.texture[row], vTop = 1.0f - rows.texture[row + 1];
            const int first = static_cast<int>(vertices.size());
            for (int down = 0; down <= pieces; ++down) {
                const float along = float(down) / float(pieces);
                for (int across = 0; across <= pieces; ++across) {
                    const float side = float(across) / float(pieces);
                    auto point = projection.Project({left + (right - left) * side, bottom + (top - bottom) * along});
                    if (!point)
                        return;
                    vertices.push_back(SDL_Vertex{{point->x, point->y},
                                                  vertexColour,
                                                  {uLeft + (uRight - uLeft) * side, vBottom + (vTop - vBottom) * along}});
                }
            }
            for (int down = 0; down < pieces; ++down) {
                for (int across = 0; across < pieces; ++across) {
                    const int lower = first + down * (pieces + 1) + across;
                    const int upper = lower + pieces + 1;
                    for (int corner : {lower, upper, upper + 1, lower, upper + 1, lower + 1})
                        indices.push_back(corner);
                }
            }
        }
    }
    list.AddTriangles(texture, vertices.data(), vertices.size(), indices);
}

} // namespace sdl
