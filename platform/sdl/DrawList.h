#pragma once

// One frame as a list of what it draws: clip changes and triangles with their texture. The
// scene is walked into the list first and the list is handed to SDL only when it differs from
// the frame on the screen, so a screen where nothing moves costs the walk and no rasterising,
// which on a software renderer is nearly all of a frame's cost.

#include <cstdint>
#include <optional>
#include <vector>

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

private:
    struct Command {
        bool setsClip = false;
        std::optional<Clip> clip;
        SDL_Texture* texture = nullptr;
        size_t firstVertex = 0, vertexCount = 0;
        size_t firstIndex = 0, indexCount = 0;
    };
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
};

} // namespace sdl
