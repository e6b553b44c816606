#include "platform/sdl/DrawList.h"

#include <SDL.h>

#include <cstddef>

namespace sdl {

namespace {
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
} // namespace

void DrawList::Clear()
{
    m_commands.clear();
    m_vertices.clear();
    m_indices.clear();
    m_signature = kFnvOffset;
}

void DrawList::Mix(const void* bytes, size_t length)
{
    // FNV-1a: a frame has a few thousand vertices, and this must stay far cheaper than drawing.
    const auto* byte = static_cast<const unsigned char*>(bytes);
    uint64_t hash = m_signature;
    for (size_t index = 0; index < length; ++index)
        hash = (hash ^ byte[index]) * kFnvPrime;
    m_signature = hash;
}

void DrawList::SetClip(const std::optional<Clip>& clip)
{
    Command command;
    command.setsClip = true;
    command.clip = clip;
    m_commands.push_back(command);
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

} // namespace sdl
