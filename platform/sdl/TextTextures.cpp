#include "platform/sdl/TextTextures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/sdl/DrawList.h"
#include "platform/sdl/TtfFontCache.h"

namespace sdl {

namespace {
constexpr size_t kMostEntries = 2048;

std::string KeyOf(std::string_view text, size_t faceSlot, int pixelSize, bool bold, bool italic)
{
    std::string key = std::to_string(faceSlot) + '/' + std::to_string(pixelSize);
    key += bold ? 'b' : '-';
    key += italic ? 'i' : '-';
    key += ':';
    key += text;
    return key;
}
} // namespace

TextTextures::TextTextures(SDL_Renderer* renderer, TtfFontCache& fonts) : m_renderer(renderer), m_fonts(fonts) {}

TextTextures::~TextTextures()
{
    for (Entry& entry : m_entries)
        SDL_DestroyTexture(entry.texture.texture);
}

void TextTextures::Clear()
{
    for (Entry& entry : m_entries)
        SDL_DestroyTexture(entry.texture.texture);
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

const TextTexture* TextTextures::Get(std::string_view text, rt::TextLanguage language, float fontSize, bool bold,
                                     bool italic)
{
    if (text.empty())
        return nullptr;
    std::string key = KeyOf(text, m_fonts.FaceSlot(language), TtfFontCache::PixelSize(fontSize), bold, italic);
    if (auto found = m_index.find(key); found != m_index.end()) {
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        found->second->frame = m_frame;
        return &found->second->texture;
    }

    TTF_Font* font = m_fonts.Font(language, fontSize, bold, italic);
    if (!font)
        return nullptr;
    std::string terminated(text);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, terminated.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface)
        return nullptr;
    ++m_rasterised;
    TextTexture texture{SDL_CreateTextureFromSurface(m_renderer, surface), surface->w, surface->h};
    size_t bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
    SDL_FreeSurface(surface);
    if (!texture.texture)
        return nullptr;
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
    DrawList::NumberNewTexture(texture.texture);

    m_entries.push_front(Entry{key, texture, bytes, m_frame});
    m_index.emplace(std::move(key), m_entries.begin());
    m_bytes += bytes;
    EvictBeyondBounds();
    return &m_entries.front().texture;
}

void TextTextures::EvictBeyondBounds()
{
    // A frame's pieces are drawn only after the whole frame has been walked, so every piece it
    // asked for stays even when they alone are over the bound.
    while (m_entries.size() > 1 && (m_entries.size() > kMostEntries || m_bytes > kMostBytes)) {
        Entry& oldest = m_entries.back();
        if (m_frame != 0 && oldest.frame == m_frame)
            break;
        SDL_DestroyTexture(oldest.texture.texture);
        m_bytes -= oldest.bytes;
        m_index.erase(oldest.key);
        m_entries.pop_back();
    }
}

} // namespace sdl
