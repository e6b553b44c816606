#include "platform/sdl/TtfFontCache.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace sdl {

namespace {

constexpr float kProbeSize = 32;
} // namespace

rt::Result<std::unique_ptr<TtfFontCache>> TtfFontCache::Open(LanguageFonts fonts)
{
    if (TTF_Init() != 0)
        return rt::Error{std::string("SDL_ttf could not be started: ") + TTF_GetError()};
    std::unique_ptr<TtfFontCache> cache(new TtfFontCache(std::move(fonts)));
    for (rt::TextLanguage language : rt::kTextLanguages) {
        if (cache->Font(language, kProbeSize, false, false))
            continue;
        const FontFace& face = cache->m_files.For(language).regular;
        return rt::Error{"The font " + face.file.string() + " (face " + std::to_string(face.index) +
                         ") could not be opened: " + TTF_GetError()};
    }
    return cache;
}

TtfFontCache::TtfFontCache(LanguageFonts fonts) : m_files(std::move(fonts))
{
    for (rt::TextLanguage language : rt::kTextLanguages) {
        const FontFiles& files = m_files.For(language);
        size_t slot = 0;
        while (slot < m_slots.size() && !(m_slots[slot] == files))
            ++slot;
        if (slot == m_slots.size())
            m_slots.push_back(files);
        m_slotOf[static_cast<size_t>(language)] = slot;
    }
}

TtfFontCache::~TtfFontCache()
{
    for (auto& [key, entry] : m_fonts)
        TTF_CloseFont(entry.font);
    m_fonts.clear();
    TTF_Quit();
}

void TtfFontCache::Reopen()
{
    for (auto& [key, entry] : m_fonts)
        TTF_CloseFont(entry.font);
    m_fonts.clear();
    m_mappings.clear();
}

int TtfFontCache::PixelSize(float fontSize)
{
    if (!(fontSize >= 1))   // also catches NaN
        return 1;
    return static_cast<int>(std::lround(std::min(fontSize, 4096.0f)));
}

TTF_Font* TtfFontCache::Font(rt::TextLanguage language, float fontSize, bool bold, bool italic)
{
    Key key{FaceSlot(language), bold, italic};
    const int pixelSize = PixelSize(fontSize);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) {
        TTF_Font* font = OpenFont(key, pixelSize);
        if (!font)
            return nullptr;
        if (m_fonts.size() >= kMostOpenFonts)
            EvictLeastRecentlyUsed();
        found = m_fonts.emplace(key, Entry{font, pixelSize, 0}).first;
    } else if (found->second.pixelSize != pixelSize) {
        if (TTF_SetFontSize(found->second.font, pixelSize) != 0)
            return nullptr;
        found->second.pixelSize = pixelSize;
    }
    found->second.lastUse = ++m_uses;
    return found->second.font;
}

TtfFontCache::MappedFile::MappedFile(const std::filesystem::path& file)
{
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0 && status.st_size <= std::numeric_limits<int>::max()) {
        void* data = ::mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_SHARED, descriptor, 0);
        if (data != MAP_FAILED) {
            m_data = data;
            m_size = size_t(status.st_size);
        }
    }
    ::close(descriptor);
}

TtfFontCache::MappedFile::~MappedFile()
{
    if (m_data)
        ::munmap(m_data, m_size);
}

const TtfFontCache::MappedFile& TtfFontCache::MappingOf(const std::filesystem::path& file)
{
    auto found = m_mappings.find(file);
    if (found == m_mappings.end())
        found = m_mappings.emplace(file, std::make_unique<MappedFile>(file)).first;
    return *found->second;
}

const FontFace& TtfFontCache::FaceOf(rt::TextLanguage language, bool bold) const
{
    const FontFiles& files = m_slots[FaceSlot(language)];
    return bold && files.bold ? *files.bold : files.regular;
}

std::span<const std::byte> TtfFontCache::FileBytes(const std::filesystem::path& file)
{
    const MappedFile& mapping = MappingOf(file);
    return {static_cast<const std::byte*>(mapping.Data()), mapping.Data() ? mapping.Size() : 0};
}

TTF_Font* TtfFontCache::OpenFont(const Key& key, int pixelSize)
{
    const FontFiles& files = m_slots[key.slot];
    const FontFace& face = key.bold && files.bold ? *files.bold : files.regular;
    const MappedFile& mapping = MappingOf(face.file);
    // A file that cannot be mapped (a pipe, a special file system) is still read the slow way.
    SDL_RWops* bytes = mapping.Data() ? SDL_RWFromConstMem(mapping.Data(), int(mapping.Size())) : nullptr;
    TTF_Font* font = bytes ? TTF_OpenFontIndexRW(bytes, 1, pixelSize, face.index)
                           : TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    if (!font)
        return nullptr;
    int style = TTF_STYLE_NORMAL;
    if (key.bold && !files.bold)
        style |= TTF_STYLE_BOLD;
    if (key.italic)
        style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, style);
    return font;
}

void TtfFontCache::EvictLeastRecentlyUsed()
{
    auto oldest = std::min_element(m_fonts.begin(), m_fonts.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    if (oldest == m_fonts.end())
        return;
    TTF_CloseFont(oldest->second.font);
    m_fonts.erase(oldest);
}

} // namespace sdl
