#pragma once

// The layout's view of the real font: advances and line metrics from SDL_ttf, at the same whole
// pixel sizes the renderer draws with, so measured text and drawn text agree.

#include "runtime/widgets/TextLayout.h"

namespace sdl {

class TtfFontCache;

class TtfGlyphMetrics final : public rt::GlyphMetrics {
public:
    explicit TtfGlyphMetrics(TtfFontCache& fonts) : m_fonts(fonts) {}

    float Advance(std::string_view utf8, float fontSize, bool bold, bool italic) override;
    float LineHeight(float fontSize) override;
    float Ascent(float fontSize) override;

private:
    TtfFontCache& m_fonts;
};

} // namespace sdl
