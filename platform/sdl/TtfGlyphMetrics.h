#pragma once

// The layout's view of the real font: advances and line metrics from SDL_ttf, at the same whole
// pixel sizes the renderer draws with, so measured text and drawn text agree.

#include <string>
#include <unordered_map>

#include "runtime/text/TextLayout.h"

namespace sdl {

class TtfFontCache;

class TtfGlyphMetrics final : public rt::GlyphMetrics {
public:
    explicit TtfGlyphMetrics(TtfFontCache& fonts) : m_fonts(fonts) {}

    float Advance(std::string_view utf8, float fontSize, bool bold, bool italic) override;
    float LineHeight(float fontSize) override;
    float Ascent(float fontSize) override;

private:
    float MeasureWithFont(std::string_view utf8, float fontSize, bool bold, bool italic);

    TtfFontCache& m_fonts;
    // Shaping is the dear part of laying text out, and the typewriter lays its label out again
    // after every unit: the same words and characters come back over and over.
    std::unordered_map<std::string, float> m_advances;
};

} // namespace sdl
