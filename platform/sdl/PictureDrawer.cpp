#include "platform/sdl/PictureDrawer.h"

#include <SDL.h>

#include <algorithm>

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

void PictureDrawer::Draw(DrawList& list, const rt::Picture& picture, const ObjectProjection& projection, VertexColour colour)
{
    rt::Rect rect = picture.Object().LocalRect();
    if (rect.width <= 0 || rect.height <= 0 || colour.a == 0)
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
