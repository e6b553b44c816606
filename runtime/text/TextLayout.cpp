#include "runtime/text/TextLayout.h"

#include <algorithm>
#include <vector>

#include "runtime/text/TextBreakRules.h"
#include "runtime/text/TextMarkup.h"

namespace rt {

namespace {

// Rounding of the advances must not push a text that fits exactly onto a second line.
constexpr float kFitTolerance = 1e-3f;

// Lays out one text: splits it into paragraphs at '\n', each paragraph into lines that fit the
// width, then each line into runs of one style.
class LineBreaker {
public:
    LineBreaker(const StyledText& styled, const TextStyle& style, float width, GlyphMetrics& metrics)
        : m_characters(styled.characters), m_styles(styled.styles), m_style(style), m_width(width), m_metrics(metrics)
    {
    }

    TextLayoutResult Run()
    {
        const size_t count = m_characters.size();
        if (count == 0)
            return {};
        for (size_t paragraphStart = 0;;) {
            size_t paragraphEnd = paragraphStart;
            while (paragraphEnd < count && m_characters[paragraphEnd].codePoint != U'\n')
                ++paragraphEnd;
            // An empty paragraph still takes a line, in the size of the line break that makes it.
            size_t sizeSource = paragraphEnd < count ? paragraphEnd : paragraphEnd - 1;
            BreakParagraph(paragraphStart, paragraphEnd, m_characters[sizeSource].style);
            if (paragraphEnd == count)
                break;
            paragraphStart = paragraphEnd + 1;
        }
        return std::move(m_result);
    }

private:
    struct Segment {
        size_t begin;
        size_t fitEnd;       // where the punctuation that may hang past the width begins
        size_t contentEnd;   // where the trailing spaces begin
        size_t end;
    };

    bool IsSpace(size_t index) const { return m_characters[index].codePoint == U' '; }
    char32_t CodePoint(size_t index) const { return m_characters[index].codePoint; }

    // Whether a wrapped line may end before the character at index.
    bool MayBreakBefore(size_t index) const
    {
        char32_t current = CodePoint(index);
        char32_t previous = CodePoint(index - 1);
        if (IsSpace(index))
            return false;
        if (IsSpace(index - 1))
            return true;
        if (IsClosingPunctuation(current) || IsOpeningPunctuation(previous))
            return false;
        return IsCjk(previous) || IsCjk(current);
    }

    std::vector<Segment> Segments(size_t begin, size_t end) const
    {
        std::vector<Segment> segments;
        // Spaces that open a paragraph belong to its first word: breaking after them would
        // leave an empty line.
        bool seenWord = begin < end && !IsSpace(begin);
        size_t segmentStart = begin;
        for (size_t index = begin + 1; index <= end; ++index) {
            if (index < end) {
                if (!seenWord) {
                    seenWord = !IsSpace(index);
                    continue;
                }
                if (!MayBreakBefore(index))
                    continue;
            }
            size_t contentEnd = index;
            while (contentEnd > segmentStart && IsSpace(contentEnd - 1))
                --contentEnd;
            // Closing punctuation after CJK text may not start a line, so it stays on the line of
            // the character before it even where that overflows the width a little.
            size_t fitEnd = contentEnd;
            while (fitEnd > segmentStart + 1 && IsClosingPunctuation(CodePoint(fitEnd - 1)) &&
                   (IsCjk(CodePoint(fitEnd - 1)) || IsCjk(CodePoint(fitEnd - 2))))
                --fitEnd;
            segments.push_back({segmentStart, fitEnd, contentEnd, index});
            segmentStart = index;
        }
        return segments;
    }

    // The advance of characters [begin, end), one call per stretch of the same style.
    float Measure(size_t begin, size_t end) const
    {
        float width = 0;
        for (size_t runStart = begin; runStart < end;) {
            size_t runEnd = runStart;
            std::string text;
            while (runEnd < end && m_characters[runEnd].style == m_characters[runStart].style)
                text += m_characters[runEnd++].text;
            const CharacterStyle& style = m_styles[m_characters[runStart].style];
            width += m_metrics.Advance(text, style.fontSize, style.bold, style.italic);
            runStart = runEnd;
        }
        return width;
    }

    bool Fits(float width) const { return width <= m_width + kFitTolerance; }

    // The line is drawn as one piece, and a font rounds (and kerns) a piece as a whole: the
    // widths of its words added up can be a pixel or so a word off what is drawn. Near the
    // edge the whole line is measured, so that what is drawn never runs past the width.
    bool LineFits(size_t lineStart, size_t end, float summedWidth, int pieces) const
    {
        const float uncertainty = 2.0f * static_cast<float>(pieces + 1);
        if (!Fits(summedWidth - uncertainty))
            return false;
        if (Fits(summedWidth + uncertainty))
            return true;
        return Fits(Measure(lineStart, end));
    }

    void BreakParagraph(size_t begin, size_t end, size_t emptyLineStyle)
    {
        if (m_width <= 0 || begin == end) {
            EmitLine(begin, end, emptyLineStyle);
            return;
        }
        size_t lineStart = begin;
        size_t lineContentEnd = begin;
        float lineWidth = 0;   // including the spaces after its last word
        bool lineHasWords = false;
        int piecesOnLine = 0;
        for (const Segment& segment : Segments(begin, end)) {
            size_t wordStart = segment.begin;
            float fitWidth = Measure(wordStart, segment.fitEnd);
            if (lineHasWords && !LineFits(lineStart, segment.fitEnd, lineWidth + fitWidth, piecesOnLine + 1)) {
                EmitLine(lineStart, lineContentEnd, emptyLineStyle);
                lineStart = wordStart;
                lineWidth = 0;
                lineHasWords = false;
                piecesOnLine = 0;
            }
            if (!lineHasWords && !Fits(fitWidth)) {
                wordStart = BreakLongWord(wordStart, segment.fitEnd, emptyLineStyle);
                lineStart = wordStart;
            }
            lineWidth += Measure(wordStart, segment.contentEnd) + Measure(segment.contentEnd, segment.end);
            lineContentEnd = segment.contentEnd;
            lineHasWords = true;
            ++piecesOnLine;
        }
        EmitLine(lineStart, end, emptyLineStyle);
    }

    // Emits full lines of a word too long for one, character by character; gives where the
    // last piece starts, which stays on the current line (overflowing if it is one character
    // wider than the whole width). Each character is measured once and what is left is known from
    // those advances: measuring the rest of the word again after every line would make an
    // unbroken text cost the square of its length.
    size_t BreakLongWord(size_t begin, size_t fitEnd, size_t emptyLineStyle)
    {
        std::vector<float> advances(fitEnd - begin);
        double remaining = 0;
        for (size_t index = begin; index < fitEnd; ++index)
            remaining += advances[index - begin] = Measure(index, index + 1);
        size_t start = begin;
        while (start < fitEnd && !RestFits(start, fitEnd, remaining)) {
            size_t split = start;
            float width = 0;
            while (split < fitEnd) {
                float next = advances[split - begin];
                if (split > start && !Fits(width + next))
                    break;
                width += next;
                ++split;
            }
            if (split == fitEnd)
                break;
            EmitLine(start, split, emptyLineStyle);
            remaining -= width;
            start = split;
        }
        return start;
    }

    // Whether the characters [start, end) fit on one line, measured whole as the line is drawn
    // (kerning makes that a little less than the sum of their advances). A rest whose advances
    // add up to more than two lines cannot fit and is not measured, so the whole measurements
    // cost a few lines' worth however long the word is.
    bool RestFits(size_t start, size_t end, double sumOfAdvances) const
    {
        if (sumOfAdvances > 2.0 * double(m_width) + double(kFitTolerance))
            return false;
        return Fits(Measure(start, end));
    }

    void EmitLine(size_t begin, size_t end, size_t emptyLineStyle)
    {
        TextLine line;
        float largestSize = begin == end ? m_styles[emptyLineStyle].fontSize : 0;
        for (size_t runStart = begin; runStart < end;) {
            size_t styleIndex = m_characters[runStart].style;
            const CharacterStyle& style = m_styles[styleIndex];
            TextRun run;
            size_t runEnd = runStart;
            while (runEnd < end && m_characters[runEnd].style == styleIndex)
                run.text += m_characters[runEnd++].text;
            run.x = line.width;
            run.width = m_metrics.Advance(run.text, style.fontSize, style.bold, style.italic);
            run.fontSize = style.fontSize;
            run.bold = style.bold;
            run.italic = style.italic;
            run.hasColour = style.hasColour;
            run.colour = style.colour;
            line.width += run.width;
            largestSize = std::max(largestSize, style.fontSize);
            line.runs.push_back(std::move(run));
            runStart = runEnd;
        }
        line.height = m_metrics.LineHeight(largestSize) * m_style.lineSpacing;
        line.ascent = m_metrics.Ascent(largestSize);
        line.y = m_result.height;
        m_result.height += line.height;
        m_result.width = std::max(m_result.width, line.width);
        m_result.lines.push_back(std::move(line));
    }

    const std::vector<StyledCharacter>& m_characters;
    const std::vector<CharacterStyle>& m_styles;
    const TextStyle& m_style;
    float m_width;
    GlyphMetrics& m_metrics;
    TextLayoutResult m_result;
};

} // namespace

TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, float width, GlyphMetrics& metrics)
{
    StyledText styled = ParseStyledText(text, style);
    return LineBreaker(styled, style, width, metrics).Run();
}

} // namespace rt
