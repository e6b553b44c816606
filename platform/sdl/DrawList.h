#pragma once

// One frame as a list of what it draws: clip changes and triangles with their texture. The
// scene is walked into the list first and the list is handed to SDL only when it differs from
// the frame on the screen, so a screen where nothing moves costs the walk and no rasterising,
// which on a software renderer is nearly all of a frame's cost.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sdl/FrameDamage.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace sdl {

class DrawList {
public:
    // Logical pixels, origin top-left, as SDL clips.
    struct Clip {
        int x = 0, y = 0, width = 0, height = 0;
    };

    explicit DrawList(SDL_Renderer* renderer) : m_renderer(renderer) {}

    SDL_Renderer* Renderer() const { return m_renderer; }

    // --- Recording
    void Clear();
    void SetClip(const std::optional<Clip>& clip);
    // texture may be nullptr for a plain colour; it must stay alive until the list is replayed.
    void AddTriangles(SDL_Texture* texture, const SDL_Vertex* vertices, size_t vertexCount,
                      const std::vector<int>& indices);
    // Anything else that decides the pixels without being in the commands (a count of textures
    // made, so that a texture freed and remade at the same address is never taken for the old).
    void AddToSignature(uint64_t value);

    // --- The frame
    // The same for two lists exactly when they draw the same frame (up to a 64-bit collision).
    uint64_t Signature() const { return m_signature; }
    bool IsEmpty() const { return m_commands.empty(); }
    // Clears SDL's frame to black and draws the list into it.
    void Replay() const;

    // --- Drawing in the composed screen's pixels (ComposedScreen)
    // `scale` is what SDL's logical size multiplies logical pixels by; the renderer's viewport
    // is the composed screen. Each item's bounds are the pixels its triangles can touch there.
    std::vector<DrawnItem> Items(float scale) const;
    // Draws the commands that reach `area`, clipped to it, with the renderer's scale at `scale`;
    // the pixels drawn are those a replay of the whole list would draw there. Clears nothing.
    void ReplayWithin(const PixelRect& area, float scale) const;

    // A texture made for drawing gets a number of its own, which no later texture shares: two
    // frames that name the same texture by that number draw the same pixels with it, even
    // where a texture was freed and another made at its address in between.
    static void NumberNewTexture(SDL_Texture* texture);

private:
    struct Command {
        bool setsClip = false;
        std::optional<Clip> clip;
        SDL_Texture* texture = nullptr;
        size_t firstVertex = 0, vertexCount = 0;
        size_t firstIndex = 0, indexCount = 0;
        // Of a command that draws: the vertices' extent in logical pixels, the clip it draws
        // under, and what decides its pixels.
        float left = 0, top = 0, right = 0, bottom = 0;
        std::optional<Clip> drawnClip;
        uint64_t key = 0;
    };
    // The pixels of the composed screen a clip keeps, rounded as SDL rounds it.
    static PixelRect ClipInPixels(const Clip& clip, float scale);
    PixelRect BoundsInPixels(const Command& command, float scale) const;
    void Mix(const void* bytes, size_t length);

    SDL_Renderer* m_renderer;   // not owned
    std::vector<Command> m_commands;
    // SDL_Vertex's layout, so that the header needs no SDL.
    struct Vertex {
        float x = 0, y = 0;
        unsigned char r = 0, g = 0, b = 0, a = 0;
        float u = 0, v = 0;
    };
    std::vector<Vertex> m_vertices;
    std::vector<int> m_indices;   // relative to their command's first vertex
    uint64_t m_signature = 0;
    std::optional<Clip> m_clip;   // while recording
};

} // namespace sdl
