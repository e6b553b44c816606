#pragma once

// How much room a text needs. The front end measures with the real font; unit tests use the
// fixed-width measurer, whose numbers are easy to reason about.

#include <string_view>

#include "runtime/text/TextLayout.h"

namespace rt {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual GlyphMetrics& Metrics() = 0;

    TextLayoutResult Layout(std::string_view text, const TextStyle& style, float width)
    {
        return LayoutText(text, style, width, Metrics());
    }
    float PreferredHeight(std::string_view text, const TextStyle& style, float width)
    {
        return Layout(text, style, width).height;
    }
};

// Every character of the Basic Latin and Latin-1 ranges is half the font size wide, every other
// character the full font size; a line is 1.2 times the font size high.
class FixedWidthTextMeasurer final : public TextMeasurer, private GlyphMetrics {
public:
    GlyphMetrics& Metrics() override { return *this; }

private:
    float Advance(std::string_view utf8, float fontSize, bool bold, bool italic) override;
    float LineHeight(float fontSize) override { return fontSize * 1.2f; }
    float Ascent(float fontSize) override { return fontSize; }
};

} // namespace rt
