#include "platform/sdl/TtfGlyphMetrics.h"

#include <SDL_ttf.h>

#include <cmath>
#include <string>

#include "platform/sdl/TtfFontCache.h"
#include "runtime/text/TextMeasurer.h"

namespace sdl {

namespace {
// Enough for every word and character of a story at the sizes it is shown in.
constexpr size_t kMaximumCachedAdvances = 16384;
} // namespace

rt::TextLanguage TtfGlyphMetrics::Language() const
{
    return m_measurer.CurrentLanguage();
}

float TtfGlyphMetrics::Advance(std::string_view utf8, float fontSize, bool bold, bool italic)
{
    if (utf8.empty())
        return 0;
    std::string key(utf8);
    key += '\0';
    key += std::to_string(static_cast<int>(fontSize * 4)) + (bold ? "b" : "") + (italic ? "i" : "");
    // Faces of one family differ in advances too (proportional kana, Latin widths).
    key += 'f' + std::to_string(m_fonts.FaceSlot(Language()));
    if (auto found = m_advances.find(key); found != m_advances.end())
        return found->second;
    float width = MeasureWithFont(utf8, fontSize, bold, italic);
    if (m_advances.size() >= kMaximumCachedAdvances)
        m_advances.clear();
    m_advances.emplace(std::move(key), width);
    return width;
}

float TtfGlyphMetrics::MeasureWithFont(std::string_view utf8, float fontSize, bool bold, bool italic)
{
    TTF_Font* font = m_fonts.Font(Language(), fontSize, bold, italic);
    if (!font)
        return 0;
    // SDL_ttf wants a terminated string and the view is usually a piece of a longer one.
    std::string text(utf8);
    int width = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &width, nullptr) != 0)
        return 0;
    return static_cast<float>(width);
}

rt::PunctuationBlanks TtfGlyphMetrics::Blanks(char32_t codePoint, float fontSize, bool bold, bool)
{
    const rt::PunctuationBlanks ems = m_halfWidth.BlanksInEms(Language(), bold, codePoint);
    // Whole pixels keep the marks after a compressed one on the pixel grid the font draws on.
    const float pixels = float(TtfFontCache::PixelSize(fontSize));
    return {std::round(ems.before * pixels), std::round(ems.after * pixels)};
}

std::optional<float> TtfGlyphMetrics::ContextualCompression(char32_t first, char32_t second, float fontSize, bool bold,
                                                            bool)
{
    const std::optional<float> ems = m_halfWidth.PairCompressionInEms(Language(), bold, first, second);
    if (!ems)
        return std::nullopt;
    return std::round(*ems * float(TtfFontCache::PixelSize(fontSize)));
}

float TtfGlyphMetrics::LineHeight(float fontSize)
{
    TTF_Font* font = m_fonts.Font(Language(), fontSize, false, false);
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : 0.0f;
}

float TtfGlyphMetrics::Ascent(float fontSize)
{
    TTF_Font* font = m_fonts.Font(Language(), fontSize, false, false);
    return font ? static_cast<float>(TTF_FontAscent(font)) : 0.0f;
}

} // namespace sdl
