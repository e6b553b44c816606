#pragma once

// Laying text out in lines: one algorithm for measuring (the preferred height of a label) and for
// drawing, so that what fits when measured is what is drawn. Rich text understands <b>, </b>,
// <i>, </i>, <color=#rrggbb[aa]> or <color=name>, </color>, <size=N>, </size>; anything else
// between angle brackets is ordinary text. Plain text takes every character literally. Lines
// break at '\n', at spaces, and between any two CJK characters (TextBreakRules.h says where
// not); a word longer than the width is broken where it overflows.
//
// A paragraph's breaks are chosen together, as a typesetter sets a paragraph: it takes as few
// lines as filling each line in turn would, and among the ways to set it in that many lines the
// one whose lines are the most even, whose last line is not a lone word or a one- or
// two-character fragment, and which breaks at a wide space (two spaces or more, or an
// ideographic space: a heading's title and date) where the text has one, and Japanese and
// Chinese between their phrases (PhraseModel.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Math.h"

namespace rt {

struct TextStyle {
    float fontSize = 32;
    bool bold = false;
    bool italic = false;
    bool richText = false;
    float lineSpacing = 1.0f;   // multiplies the font's line height
};

// A piece of a line drawn in one style.
struct TextRun {
    std::string text;   // UTF-8
    float x = 0;        // from the start of the line
    float width = 0;
    // Where the text is drawn from, from x: a punctuation mark set half-width (PunctuationSpacing.h)
    // keeps its ink where the full-width mark has it, and the blank taken out before the ink
    // puts the mark's origin that much left of the room it takes.
    float originOffset = 0;
    float fontSize = 32;
    bool bold = false;
    bool italic = false;
    bool hasColour = false;   // false: the label's own colour
    Colour colour;
};

struct TextLine {
    std::vector<TextRun> runs;
    float width = 0;
    float height = 0;    // line height of the largest size on the line
    float ascent = 0;
    float y = 0;         // from the top of the text to the top of the line
    // Of width, what the closing punctuation at the line's end takes: it stays on the line of the
    // character before it and may stand past the frame's edge, as in print.
    float hanging = 0;
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    float width = 0;     // widest line
    float height = 0;    // all lines
};

// The blank a full-width punctuation mark holds beside its ink, before and after it, as the
// font's half-width form of the mark (OpenType `halt`) leaves it out: 「 holds half an em before
// its ink, 。 half an em after it in Japanese and Simplified Chinese, a quarter on each side in
// Traditional Chinese, which centres it.
struct PunctuationBlanks {
    float before = 0;
    float after = 0;
};

// What the layout needs from a font: the advance of a piece of text and the line metrics at a size.
class GlyphMetrics {
public:
    virtual ~GlyphMetrics() = default;
    virtual float Advance(std::string_view utf8, float fontSize, bool bold, bool italic) = 0;
    virtual float LineHeight(float fontSize) = 0;
    virtual float Ascent(float fontSize) = 0;
    // In the units of Advance; none where the font has no half-width form of the mark.
    virtual PunctuationBlanks Blanks(char32_t codePoint, float fontSize, bool bold, bool italic)
    {
        (void)codePoint, (void)fontSize, (void)bold, (void)italic;
        return {};
    }
    // How much narrower the font's own spacing of marks side by side (OpenType `chws`) sets the
    // two than each alone; none where the font has no such spacing, and the layout's rule
    // between marks applies (PunctuationSpacing.h).
    virtual std::optional<float> ContextualCompression(char32_t first, char32_t second, float fontSize, bool bold,
                                                       bool italic)
    {
        (void)first, (void)second, (void)fontSize, (void)bold, (void)italic;
        return std::nullopt;
    }
};

// How much of the blanks of CJK punctuation a text gives up (PunctuationSpacing.h).
enum class PunctuationCompression {
    None,              // every mark its full width: Latin text
    Consecutive,       // where a bracket meets another mark, two ems become one and a half
    ConsecutiveAndLineEdges,   // any two marks side by side, and the blank before an opening
                               // mark that starts a wrapped line or after a closing one that ends it
};

enum class LineBreaking {
    Balanced,   // the paragraph's breaks chosen together (above)
    Greedy,     // each line as full as it goes: the measure the balanced breaks are held to
};

class PhraseModel;

struct LayoutOptions {
    LineBreaking breaking = LineBreaking::Balanced;
    // Where there is a choice, CJK text is broken between the phrases this model finds rather
    // than inside one; none: any two characters part as well.
    const PhraseModel* phrases = nullptr;
    // Only the characters that the first shownBytes bytes of the text hold are laid out into
    // lines, but the lines break where the whole text's do: a typewriter typing the text shows
    // each word where it will stand, and never moves a half-typed word to the next line.
    size_t shownBytes = std::string_view::npos;
    // None: the marks keep their full width. TextMeasurer::Layout gives each language its own.
    std::optional<PunctuationCompression> punctuation = std::nullopt;
};

// width <= 0 means no wrapping.
TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, float width, GlyphMetrics& metrics,
                            const LayoutOptions& options = {});

} // namespace rt
