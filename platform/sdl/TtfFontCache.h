#pragma once

// The open fonts of the front end, one per face, pixel size and style, opened the first time a
// size is asked for. Needs no window: measuring text headless uses the same fonts as drawing it.
// Languages that share a face (English and Simplified Chinese) share its open fonts.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/sdl/FontLocator.h"
#include "runtime/Result.h"

typedef struct _TTF_Font TTF_Font;

namespace sdl {

class TtfFontCache {
public:
    // Starts SDL_ttf and checks that the regular face of every language opens, so a broken font
    // file is reported once at start-up instead of as blank text later.
    static rt::Result<std::unique_ptr<TtfFontCache>> Open(LanguageFonts fonts);
    ~TtfFontCache();
    TtfFontCache(const TtfFontCache&) = delete;
    TtfFontCache& operator=(const TtfFontCache&) = delete;

    // The font for a size in logical pixels (rounded to whole pixels, at least 1); nullptr only
    // when the file cannot be opened at that size. Valid until the next call.
    TTF_Font* Font(rt::TextLanguage language, float fontSize, bool bold, bool italic);
    static int PixelSize(float fontSize);
    // Languages drawn with the same files give the same number.
    size_t FaceSlot(rt::TextLanguage language) const { return m_slotOf[static_cast<size_t>(language)]; }

    const LanguageFonts& Files() const { return m_files; }

private:
    explicit TtfFontCache(LanguageFonts fonts);

    struct Key {
        size_t slot;
        int pixelSize;
        bool bold;
        bool italic;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    struct Entry {
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    TTF_Font* OpenFont(const Key& key) const;
    void EvictLeastRecentlyUsed();

    LanguageFonts m_files;
    std::vector<FontFiles> m_slots;         // the distinct files of the languages
    std::array<size_t, 4> m_slotOf{};       // by language
    std::map<Key, Entry> m_fonts;
    uint64_t m_uses = 0;
};

} // namespace sdl
