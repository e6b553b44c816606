#pragma once

// The layout's view of the real font: advances and line metrics from SDL_ttf, at the same whole
// pixel sizes the renderer draws with, so measured text and drawn text agree.

#include <string>
#include <unordered_map>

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
    TtfGlyphMetrics(TtfFontCache& fonts, const rt::TextMeasurer& measurer) : m_fonts(fonts), m_measurer(measurer) {}

    float Advance(std::string_view utf8, float fontSize, bool bold, bool italic) override;
    float LineHeight(float fontSize) override;
    float Ascent(float fontSize) override;
    // What was measured with the fonts open before (TtfFontCache::Reopen) no longer holds.
    void Forget() { m_advances.clear(); }

private:
    float MeasureWithFont(std::string_view utf8, float fontSize, bool bold, bool italic);

    rt::TextLanguage Language() const;

    TtfFontCache& m_fonts;
    const rt::TextMeasurer& m_measurer;
    // Shaping is the dear part of laying text out, and the typewriter lays its label out again
    // after every unit: the same words and characters come back over and over.
    std::unordered_map<std::string, float> m_advances;
};

} // namespace sdl
