#include "platform/sdl/PictureDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/ObjectProjection.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Picture.h"

namespace sdl {

namespace {

// One side's border lines: the border keeps its size in picture pixels, unless the rectangle
// is too small for both borders, when they shrink together and the middle vanishes.
GridLines SlicedLines(float from, float length, float startBorder, float endBorder, float pictureLength)
{
    float borders = startBorder + endBorder;
    float shrink = borders > length && borders > 0 ? length / borders : 1.0f;
    float start = startBorder * shrink;
    float end = endBorder * shrink;
    return {{from, from + start, from + length - end, from + length},
            {0, startBorder / pictureLength, 1 - endBorder / pictureLength, 1},
            4};
}

bool HasSlices(const rt::Picture& picture)
{
    return picture.sliceLeft > 0 || picture.sliceRight > 0 || picture.sliceBottom > 0 || picture.sliceTop > 0;
}

} // namespace

bool PictureDrawer::DrawsAnything(const rt::Picture& picture, VertexColour colour)
{
    const rt::Rect rect = picture.Object().LocalRect();
    return rect.width > 0 && rect.height > 0 && colour.a > 0;
}

bool PictureDrawer::CoversTheScreen(const rt::Picture& picture, const ObjectProjection& projection, VertexColour colour,
                                    int width, int height)
{
    // A picture kept in proportion may leave bands, a sliced one has corners of its own, and one
    // whose file turned out broken draws nothing.
    if (!picture.picture || !picture.picture->opaque || colour.a < 255 || picture.preserveAspect || HasSlices(picture) ||
        m_textures.IsKnownBroken(*picture.picture))
        return false;
    const rt::Rect rect = picture.Object().LocalRect();
    auto topLeft = projection.Project({rect.x, rect.y + rect.height});
    auto bottomLeft = projection.Project({rect.x, rect.y});
    auto topRight = projection.Project({rect.x + rect.width, rect.y + rect.height});
    auto bottomRight = projection.Project({rect.x + rect.width, rect.y});
    if (!topLeft || !bottomLeft || !topRight || !bottomRight)
        return false;
    // Upright and unturned: the left corners share their column and the top ones their row.
    auto same = [](float a, float b) { return std::abs(a - b) < 0.5f; };
    if (!same(topLeft->x, bottomLeft->x) || !same(topRight->x, bottomRight->x) || !same(topLeft->y, topRight->y) ||
        !same(bottomLeft->y, bottomRight->y))
        return false;
    const float left = std::min(topLeft->x, topRight->x), right = std::max(topLeft->x, topRight->x);
    const float top = std::min(topLeft->y, bottomLeft->y), bottom = std::max(topLeft->y, bottomLeft->y);
    return left <= 0 && top <= 0 && right >= float(width) && bottom >= float(height);
}

void PictureDrawer::Draw(DrawList& list, const rt::Picture& picture, const ObjectProjection& projection, VertexColour colour)
{
    rt::Rect rect = picture.Object().LocalRect();
    if (!DrawsAnything(picture, colour))
        return;
    if (!picture.picture) {
        DrawGrid(list, nullptr, projection, GridLines::Span(rect.x, rect.x + rect.width, 0, 1),
                 GridLines::Span(rect.y, rect.y + rect.height, 0, 1), colour);
        return;
    }

    SDL_Texture* texture = m_textures.TextureOf(*picture.picture);
    if (!texture)
        return;
    float pictureWidth = static_cast<float>(picture.picture->width);
    float pictureHeight = static_cast<float>(picture.picture->height);
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        int width = 0, height = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
        pictureWidth = static_cast<float>(std::max(width, 1));
        pictureHeight = static_cast<float>(std::max(height, 1));
    }

    if (HasSlices(picture)) {
        DrawGrid(list, texture, projection,
                 SlicedLines(rect.x, rect.width, picture.sliceLeft, picture.sliceRight, pictureWidth),
                 SlicedLines(rect.y, rect.height, picture.sliceBottom, picture.sliceTop, pictureHeight), colour);
        return;
    }
    if (picture.preserveAspect) {
        float scale = std::min(rect.width / pictureWidth, rect.height / pictureHeight);
        float width = pictureWidth * scale;
        float height = pictureHeight * scale;
        rect = {rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height};
    }
    DrawGrid(list, texture, projection, GridLines::Span(rect.x, rect.x + rect.width, 0, 1),
             GridLines::Span(rect.y, rect.y + rect.height, 0, 1), colour);
}

} // namespace sdl
