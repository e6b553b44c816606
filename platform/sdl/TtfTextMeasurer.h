#pragma once

// Measures text with the real font, with or without a window: the front end, storyplayer
// --headless and storytool all lay text out with it.

#include <memory>

#include "platform/sdl/TtfFontCache.h"
#include "platform/sdl/TtfGlyphMetrics.h"
#include "runtime/Platform.h"
#include "runtime/Result.h"
#include "runtime/text/TextMeasurer.h"

namespace sdl {

class TtfTextMeasurer final : public rt::TextMeasurer {
public:
    // Finds the fonts (see LocateFonts) and opens them; the error tells the user what to
    // install or set.
    static rt::Result<std::unique_ptr<TtfTextMeasurer>> Create(
        const rt::EnvironmentLookup& environment = rt::ProcessEnvironment(),
        const std::filesystem::path& bundledFontFolder = {});
    static rt::Result<std::unique_ptr<TtfTextMeasurer>> Create(LanguageFonts fonts);

    rt::GlyphMetrics& Metrics() override { return m_metrics; }
    TtfGlyphMetrics& TtfMetrics() { return m_metrics; }
    TtfFontCache& Fonts() { return *m_fonts; }
    // The font files have been written anew: they are opened again and measured afresh.
    void ReopenFonts()
    {
        m_fonts->Reopen();
        m_metrics.Forget();
    }

private:
    explicit TtfTextMeasurer(std::unique_ptr<TtfFontCache> fonts) : m_fonts(std::move(fonts)), m_metrics(*m_fonts, *this) {}

    std::unique_ptr<TtfFontCache> m_fonts;
    TtfGlyphMetrics m_metrics;
};

} // namespace sdl
