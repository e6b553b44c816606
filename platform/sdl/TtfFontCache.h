#pragma once

// The open fonts of the front end, one per face and style, set to the size asked for each time
// it changes. Each open font holds its own parse of the face (the CJK faces' tables are large,
// more than a megabyte) and its own glyph cache, so a font per size as well held most of the
// text's memory; changing an open font's size costs less than a glyph's rasterising. Needs no window: measuring text headless uses the same fonts as drawing it.
// Languages that share a face (English and Simplified Chinese) share its open fonts.
//
// Each font file is mapped into memory once and every size opens from that mapping. Opened from
// the file instead, FreeType reads the glyph's outline through a seek and a read each time
// SDL_ttf's small glyph cache misses, which with thousands of CJK glyphs is at nearly every
// character measured or drawn. The mapping is shared with the page cache, so it costs the pages
// of the glyphs in use and not the size of the file.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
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
    // when the file cannot be opened at that size. Valid until the next call, which may set the
    // same font to another size.
    TTF_Font* Font(rt::TextLanguage language, float fontSize, bool bold, bool italic);
    static int PixelSize(float fontSize);
    // Languages drawn with the same files give the same number.
    size_t FaceSlot(rt::TextLanguage language) const { return m_slotOf[static_cast<size_t>(language)]; }

    const LanguageFonts& Files() const { return m_files; }
    // The face a language's text is drawn with in the style, and its file's bytes (empty when the
    // file cannot be mapped): for reading what SDL_ttf does not tell from the face's own tables.
    const FontFace& FaceOf(rt::TextLanguage language, bool bold) const;
    std::span<const std::byte> FileBytes(const std::filesystem::path& file);
    // Closes every open font and lets go of the files' mappings: the files have been written
    // anew (the page replaces the title's faces with whole ones), and the next Font() opens
    // them as they are now.
    void Reopen();
    // The font files mapped so far: each once, however many sizes and styles are open.
    size_t MappedFileCount() const { return m_mappings.size(); }
    size_t OpenCount() const { return m_fonts.size(); }
    // Faces and styles are few (four languages, bold and italic); the fonts used last stay open
    // should a content's fonts be more.
    static constexpr size_t kMostOpenFonts = 16;

private:
    explicit TtfFontCache(LanguageFonts fonts);

    struct Key {
        size_t slot;
        bool bold;
        bool italic;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    struct Entry {
        TTF_Font* font = nullptr;
        int pixelSize = 0;   // the size it is set to now
        uint64_t lastUse = 0;
    };
    // A font file's bytes, mapped read-only for the life of the cache.
    class MappedFile {
    public:
        explicit MappedFile(const std::filesystem::path& file);
        ~MappedFile();
        MappedFile(const MappedFile&) = delete;
        MappedFile& operator=(const MappedFile&) = delete;
        const void* Data() const { return m_data; }
        size_t Size() const { return m_size; }

    private:
        void* m_data = nullptr;   // nullptr when the file could not be mapped
        size_t m_size = 0;
    };
    TTF_Font* OpenFont(const Key& key, int pixelSize);
    const MappedFile& MappingOf(const std::filesystem::path& file);
    void EvictLeastRecentlyUsed();

    LanguageFonts m_files;
    std::vector<FontFiles> m_slots;         // the distinct files of the languages
    std::array<size_t, 4> m_slotOf{};       // by language
    std::map<std::filesystem::path, std::unique_ptr<MappedFile>> m_mappings;   // outlive m_fonts
    std::map<Key, Entry> m_fonts;
    uint64_t m_uses = 0;
};

} // namespace sdl
