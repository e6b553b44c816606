#pragma once

// The textures of the game's pictures: a picture's texture is made the first time it is drawn,
// from the pixels its decoder read ahead or reads then, and kept in the picture's backendData. The renderer keeps a texture's pixels in main
// memory, and over a whole game every picture is drawn once: beyond kMostBytes the textures drawn
// longest ago go (never one the frame being drawn uses), and are decoded again when next drawn.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "platform/sdl/BackendHandles.h"
#include "platform/sdl/PictureDecoder.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace rt {
class Log;
struct Image;
} // namespace rt

namespace sdl {

class PictureTextures {
public:
    PictureTextures(SDL_Renderer* renderer, rt::Log& log, PictureDecoder& decoder);
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    // nullptr when the file cannot be decoded; that is logged once per picture.
    SDL_Texture* TextureOf(const rt::Image& image);
    // The picture was taken and its file gave no texture.
    bool IsKnownBroken(const rt::Image& image);
    uint64_t TexturesMade() const { return m_made; }
    // Pictures asked for from now on belong to a new frame.
    void BeginFrame() { ++m_frame; }
    // The pixels of the textures held, four bytes each.
    size_t Bytes() const { return m_bytes; }
    static constexpr size_t kMostBytes = size_t(3) * 1920 * 1080 * 4;

private:
    struct Kept {
        const rt::Image* image;
        std::weak_ptr<void> handle;   // expired once the picture is gone
        size_t bytes;
        uint64_t frame;               // the last frame that drew it
    };
    void EvictBeyondBound();

    SDL_Renderer* m_renderer;   // not owned
    rt::Log& m_log;
    PictureDecoder& m_decoder;
    BackendHandleOwner m_handles;
    uint64_t m_made = 0;
    std::list<Kept> m_kept;   // most recently drawn first
    size_t m_bytes = 0;
    uint64_t m_frame = 0;
};

} // namespace sdl
