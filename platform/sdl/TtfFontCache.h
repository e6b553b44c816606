#pragma once

// The open fonts of the front end, one per pixel size and style, opened the first time a size is
// asked for. Needs no window: measuring text headless uses the same fonts as drawing it.

#include <cstdint>
#include <map>
#include <memory>

#include "platform/sdl/FontLocator.h"
#include "runtime/Result.h"

typedef struct _TTF_Font TTF_Font;

namespace sdl {

class TtfFontCache {
public:
    // Starts SDL_ttf and checks that the regular face opens, so a broken font file is reported
    // once at start-up instead of as blank text later.
    static rt::Result<std::unique_ptr<TtfFontCache>> Open(FontFiles files);
    ~TtfFontCache();
    TtfFontCache(const TtfFontCache&) = delete;
    TtfFontCache& operator=(const TtfFontCache&) = delete;

    // The font for a size in logical pixels (rounded to whole pixels, at least 1); nullptr only
    // when the file cannot be opened at that size. Valid until the next call.
    TTF_Font* Font(float fontSize, bool bold, bool italic);
    static int PixelSize(float fontSize);

    const FontFiles& Files() const { return m_files; }

private:
    explicit TtfFontCache(FontFiles files);

    struct Key {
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

    FontFiles m_files;
    std::map<Key, Entry> m_fonts;
    uint64_t m_uses = 0;
};

} // namespace sdl
