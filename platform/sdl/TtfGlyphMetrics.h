#pragma once

// The layout's view of the real font: advances and line metrics from SDL_ttf, at the same whole
// pixel sizes the renderer draws with, so measured text and drawn text agree.

#include <string>
#include <unordered_map>

#include "platform/sdl/HalfWidthForms.h"
#include "runtime/text/TextLanguage.h"
#include "runtime/text/TextLayout.h"

namespace rt {
class TextMeasurer;
}

namespace sdl {

class TtfFontCache;

class TtfGlyphMetrics final : public rt::GlyphMetrics {
public:
    // The measurer says which language is being measured.
    TtfGlyphMetrics(TtfFontCache& fonts, const rt::TextMeasurer& measurer)
        : m_fonts(fonts), m_measurer(measurer), m_halfWidth(fonts)
    {
    }

    float Advance(std::string_view utf8, float fontSize, bool bold, bool italic) override;
    float LineHeight(float fontSize) override;
    float Ascent(float fontSize) override;
    // Whole pixels at the size the font is set to, as its advances are.
    rt::PunctuationBlanks Blanks(char32_t codePoint, float fontSize, bool bold, bool italic) override;
    std::optional<float> ContextualCompression(char32_t first, char32_t second, float fontSize, bool bold,
                                               bool italic) override;
    // What was measured with the fonts open before (TtfFontCache::Reopen) no longer holds, the
    // half-width forms read from their faces neither.
    void Forget()
    {
        m_advances.clear();
        m_halfWidth.Forget();
    }

private:
    float MeasureWithFont(std::string_view utf8, float fontSize, bool bold, bool italic);

    rt::TextLanguage Language() const;

    TtfFontCache& m_fonts;
    const rt::TextMeasurer& m_measurer;
    HalfWidthForms m_halfWidth;
    // Shaping is the dear part of laying text out, and the typewriter lays its label out again
    // after every unit: the same words and characters come back over and over.
    std::unordered_map<std::string, float> m_advances;
};

} // namespace sdl
