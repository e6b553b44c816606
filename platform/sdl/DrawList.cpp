#include "platform/sdl/DrawList.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sdl {

namespace {
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t MixInto(uint64_t hash, const void* bytes, size_t length)
{
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (size_t index = 0; index < length; ++index)
        hash = (hash ^ byte[index]) * kFnvPrime;
    return hash;
}

uint64_t g_texturesNumbered = 0;
} // namespace

void DrawList::NumberNewTexture(SDL_Texture* texture)
{
    if (texture)
        SDL_SetTextureUserData(texture, reinterpret_cast<void*>(static_cast<uintptr_t>(++g_texturesNumbered)));
}

void DrawList::Clear()
{
    m_commands.clear();
    m_vertices.clear();
    m_indices.clear();
    m_signature = kFnvOffset;
    m_clip.reset();
}

void DrawList::Mix(const void* bytes, size_t length)
{
    // FNV-1a: a frame has a few thousand vertices, and this must stay far cheaper than drawing.
    m_signature = MixInto(m_signature, bytes, length);
}

void DrawList::SetClip(const std::optional<Clip>& clip)
{
    Command command;
    command.setsClip = true;
    command.clip = clip;
    m_commands.push_back(command);
    m_clip = clip;
    const int values[5] = {clip ? 1 : 0, clip ? clip->x : 0, clip ? clip->y : 0, clip ? clip->width : 0,
                           clip ? clip->height : 0};
    Mix(values, sizeof values);
}

static_assert(sizeof(SDL_Vertex) == 20 && offsetof(SDL_Vertex, color) == 8 && offsetof(SDL_Vertex, tex_coord) == 12,
              "DrawList::Vertex must have SDL_Vertex's layout");

void DrawList::AddTriangles(SDL_Texture* texture, const SDL_Vertex* vertices, size_t vertexCount,
                            const std::vector<int>& indices)
{
    if (indices.empty())
        return;
    const auto* first = reinterpret_cast<const Vertex*>(vertices);
    Command command;
    command.texture = texture;
    command.firstVertex = m_vertices.size();
    command.vertexCount = vertexCount;
    command.firstIndex = m_indices.size();
    command.indexCount = indices.size();
    m_commands.push_back(command);
    m_vertices.insert(m_vertices.end(), first, first + vertexCount);
    m_indices.insert(m_indices.end(), indices.begin(), indices.end());

    Command& added = m_commands.back();
    added.drawnClip = m_clip;
    added.left = added.right = first[0].x;
    added.top = added.bottom = first[0].y;
    for (size_t index = 1; index < vertexCount; ++index) {
        added.left = std::min(added.left, first[index].x);
        added.right = std::max(added.right, first[index].x);
        added.top = std::min(added.top, first[index].y);
        added.bottom = std::max(added.bottom, first[index].y);
    }
    // The texture by its number, not its address, which a later texture may take over.
    const uint64_t number = texture ? reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(texture)) : 0;
    uint64_t key = MixInto(kFnvOffset, &number, sizeof number);
    const int clipValues[5] = {m_clip ? 1 : 0, m_clip ? m_clip->x : 0, m_clip ? m_clip->y : 0,
                               m_clip ? m_clip->width : 0, m_clip ? m_clip->height : 0};
    key = MixInto(key, clipValues, sizeof clipValues);
    key = MixInto(key, first, vertexCount * sizeof(Vertex));
    added.key = MixInto(key, indices.data(), indices.size() * sizeof(int));

    const uintptr_t address = reinterpret_cast<uintptr_t>(texture);
    Mix(&address, sizeof address);
    // Vertex has no padding, so its bytes are its values.
    Mix(first, vertexCount * sizeof(Vertex));
    Mix(indices.data(), indices.size() * sizeof(int));
}

void DrawList::AddToSignature(uint64_t value)
{
    Mix(&value, sizeof value);
}

void DrawList::Replay() const
{
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    // Plain rectangles blend by the renderer's draw mode, pictures by their textures' mode.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    for (const Command& command : m_commands) {
        if (command.setsClip) {
            if (command.clip) {
                SDL_Rect rect{command.clip->x, command.clip->y, command.clip->width, command.clip->height};
                SDL_RenderSetClipRect(m_renderer, &rect);
            } else {
                SDL_RenderSetClipRect(m_renderer, nullptr);
            }
            continue;
        }
        SDL_RenderGeometry(m_renderer, command.texture,
                           reinterpret_cast<const SDL_Vertex*>(m_vertices.data() + command.firstVertex),
                           static_cast<int>(command.vertexCount), m_indices.data() + command.firstIndex,
                           static_cast<int>(command.indexCount));
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

PixelRect DrawList::ClipInPixels(const Clip& clip, float scale)
{
    // SDL_RenderSetClipRect keeps the clip in doubles and the backends floor each member.
    const double by = scale;
    return {static_cast<int>(std::floor(clip.x * by)), static_cast<int>(std::floor(clip.y * by)),
            static_cast<int>(std::floor(clip.width * by)), static_cast<int>(std::floor(clip.height * by))};
}

PixelRect DrawList::BoundsInPixels(const Command& command, float scale) const
{
    // The backends scale each vertex in floats; a pixel is drawn when its centre is covered, so a
    // pixel beyond the scaled extent is never touched. One more on each side leaves room for
    // any rasteriser's rounding.
    const int left = static_cast<int>(std::floor(command.left * scale)) - 1;
    const int top = static_cast<int>(std::floor(command.top * scale)) - 1;
    const int right = static_cast<int>(std::ceil(command.right * scale)) + 1;
    const int bottom = static_cast<int>(std::ceil(command.bottom * scale)) + 1;
    PixelRect bounds{left, top, right - left, bottom - top};
    if (command.drawnClip)
        bounds = bounds.Intersection(ClipInPixels(*command.drawnClip, scale));
    return bounds;
}

std::vector<DrawnItem> DrawList::Items(float scale) const
{
    std::vector<DrawnItem> items;
    items.reserve(m_commands.size());
    for (const Command& command : m_commands)
        if (!command.setsClip)
            items.push_back(DrawnItem{command.key, BoundsInPixels(command, scale)});
    return items;
}

void DrawList::ReplayWithin(const PixelRect& area, float scale) const
{
    // Plain rectangles blend by the renderer's draw mode, pictures by their textures' mode.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    // Clips are set in the composed screen's own pixels, so that a clip cut down to the area
    // keeps exactly the pixels the clip alone keeps there; SDL would scale and round it again.
    auto setClip = [this, scale](const PixelRect& clip) {
        SDL_Rect rect{clip.x, clip.y, clip.width, clip.height};
        SDL_RenderSetScale(m_renderer, 1, 1);
        SDL_RenderSetClipRect(m_renderer, &rect);
        SDL_RenderSetScale(m_renderer, scale, scale);
    };
    for (const Command& command : m_commands) {
        if (command.setsClip || BoundsInPixels(command, scale).Intersection(area).IsEmpty())
            continue;
        PixelRect clip = command.drawnClip ? ClipInPixels(*command.drawnClip, scale).Intersection(area) : area;
        if (clip.IsEmpty())
            continue;
        setClip(clip);
        SDL_RenderGeometry(m_renderer, command.texture,
                           reinterpret_cast<const SDL_Vertex*>(m_vertices.data() + command.firstVertex),
                           static_cast<int>(command.vertexCount), m_indices.data() + command.firstIndex,
                           static_cast<int>(command.indexCount));
    }
    SDL_RenderSetScale(m_renderer, 1, 1);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderSetScale(m_renderer, scale, scale);
}

} // namespace sdl
