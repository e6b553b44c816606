#pragma once

// Rasterised pieces of text, kept so that text that does not change costs no rasterising from
// frame to frame. Bounded, least recently used first out: a typewriter line makes a new piece
// every frame and the old ones must not pile up. Pieces are rasterised in white; the renderer
// tints them, so a colour fade rasterises nothing either.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/text/TextLanguage.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace sdl {

class TtfFontCache;

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

class TextTextures {
public:
    TextTextures(SDL_Renderer* renderer, TtfFontCache& fonts);
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // nullptr for empty text or when the font cannot render it. The pointer is valid until the
    // next call; the texture itself until the frame after the one that last asked for it.
    const TextTexture* Get(std::string_view text, rt::TextLanguage language, float fontSize, bool bold, bool italic);
    // Pieces asked for from now on belong to a new frame; the ones of the frame before may go.
    // Until the first call no piece is held for a frame: only the newest stays over the bound.
    void BeginFrame() { ++m_frame; }
    // Lets go of every piece: the fonts they were drawn with have been replaced.
    void Clear();
    size_t Count() const { return m_entries.size(); }
    // The pixels held, four bytes each. Beyond the pieces of the frame being drawn, at most a
    // screen's worth: the renderer keeps a texture's pixels in main memory, and a typed line
    // leaves a piece behind at every character that is never drawn again.
    size_t Bytes() const { return m_bytes; }
    static constexpr size_t kMostBytes = size_t(1920) * 1080 * 4;
    size_t RasterisedCount() const { return m_rasterised; }

private:
    struct Entry {
        std::string key;
        TextTexture texture;
        size_t bytes = 0;
        uint64_t frame = 0;   // the last frame that asked for it
    };
    void EvictBeyondBounds();

    SDL_Renderer* m_renderer;   // not owned
    TtfFontCache& m_fonts;
    std::list<Entry> m_entries;   // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
    size_t m_bytes = 0;
    size_t m_rasterised = 0;
    uint64_t m_frame = 0;
};

} // namespace sdl
