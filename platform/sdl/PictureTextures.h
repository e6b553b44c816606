#pragma once

// The textures of the game's pictures: each picture file is decoded once, the first time it is
// drawn, and its texture kept in the picture's backendData until the renderer goes.

#include <cstdint>

#include "platform/sdl/BackendHandles.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace rt {
class Log;
struct Image;
} // namespace rt

namespace sdl {

class PictureTextures {
public:
    PictureTextures(SDL_Renderer* renderer, rt::Log& log);
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    // nullptr when the file cannot be decoded; that is logged once per picture.
    SDL_Texture* TextureOf(const rt::Image& image);
    uint64_t TexturesMade() const { return m_made; }

private:
    SDL_Renderer* m_renderer;   // not owned
    rt::Log& m_log;
    BackendHandleOwner m_handles;
    uint64_t m_made = 0;
};

} // namespace sdl
