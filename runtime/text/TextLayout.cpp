#include "runtime/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "runtime/text/PhraseModel.h"
#include "runtime/text/PunctuationSpacing.h"
#include "runtime/text/TextBreakRules.h"
#include "runtime/text/TextMarkup.h"

namespace rt {

namespace {

// Rounding of the advances must not push a text that fits exactly onto a second line.
constexpr float kFitTolerance = 1e-3f;

// What a set of breaks costs, in units of a whole empty line squared: an unfilled line costs
// the square of the part of the width it leaves empty, so two half lines cost less than a full
// one and an empty one. The last line counts less the more lines the paragraph has: a line or
// two of dialogue reads best balanced, a long paragraph as a book sets it, full lines and a
// shorter last one. A lone last word or fragment is worse than any cost: it is taken only where
// every set of breaks in as few lines ends with one.
constexpr double kWideSpaceBreak = -1.5;    // a break at a heading's wide space: taken wherever it can be
constexpr double kBreakBeforeNumber = 0.6;  // "September / 15th": a date kept together where it can be
constexpr double kBreakInsidePhrase = 0.4;  // "くも / り": a Japanese phrase kept whole where it can be

// Past this many break opportunities in one paragraph the lines are filled one by one: the
// choice costs the square of the opportunities on a line times their count, and a text that long
// is no heading or line of dialogue.
constexpr size_t kMostSegmentsToBalance = 4000;
// Each attempt rules out the chosen lines that measured whole do not fit after all.
constexpr int kMostAttemptsToBalance = 8;

// Lays out one text: splits it into paragraphs at '\n', each paragraph into lines that fit the
// width, then each line into runs of one style.
class LineBreaker {
public:
    LineBreaker(const StyledText& styled, const TextStyle& style, float width, GlyphMetrics& metrics,
                const LayoutOptions& options, size_t shownCharacters)
        : m_characters(styled.characters), m_styles(styled.styles), m_style(style), m_width(width), m_metrics(metrics),
          m_breaking(options.breaking), m_phrases(options.phrases), m_shown(shownCharacters),
          m_spacing(styled.characters, styled.styles, metrics, options.punctuation.value_or(PunctuationCompression::None))
    {
        // The characters' texts end to end, and where each style's stretch ends: choosing breaks
        // measures many pieces of the same lines, and a piece is then a view, not a new string.
        const size_t count = m_characters.size();
        m_textOffset.resize(count + 1, 0);
        for (size_t index = 0; index < count; ++index) {
            m_text += m_characters[index].text;
            m_textOffset[index + 1] = m_text.size();
        }
        m_styleRunEnd.resize(count);
        for (size_t index = count; index-- > 0;)
            m_styleRunEnd[index] = index + 1 < count && m_characters[index + 1].style == m_characters[index].style
                                       ? m_styleRunEnd[index + 1]
                                       : index + 1;
        // What the marks give up to their neighbours, added up: a piece of a line is measured
        // as its text less what its marks give up.
        if (m_spacing.Any())
            m_givenBefore.assign(count + 1, 0);
        for (size_t index = 0; index < count && m_spacing.Any(); ++index) {
            m_givenBefore[index + 1] = m_givenBefore[index] + m_spacing.GivenToNeighbours(index);
            m_mostGainedAtStart = std::max(m_mostGainedAtStart, -m_spacing.WrappedStartChange(index));
        }
    }

    TextLayoutResult Run()
    {
        const size_t count = m_characters.size();
        if (count == 0 || m_shown == 0)
            return {};
        for (size_t paragraphStart = 0; paragraphStart <= m_shown;) {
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
        if (IsSpace(index - 1)) {
            // Not inside brackets' spaces: "( a )" keeps its brackets on the lines of their words.
            size_t spaceStart = index - 1;
            while (spaceStart > 0 && IsSpace(spaceStart - 1))
                --spaceStart;
            bool afterOpening = spaceStart > 0 && IsOpeningPunctuation(CodePoint(spaceStart - 1));
            return !afterOpening && !IsClosingPunctuation(current);
        }
        if (IsClosingPunctuation(current) || IsOpeningPunctuation(previous))
            return false;
        if (IsDigit(previous) && (IsDigit(current) || !IsOpeningPunctuation(current)))
            return false;
        return IsCjk(previous) || IsCjk(current);
    }

    // How much a break before the character at index is wanted, as a cost of the breaks.
    double BreakCost(size_t index) const
    {
        size_t spaces = 0;
        while (spaces < index && IsSpace(index - 1 - spaces))
            ++spaces;
        if (spaces >= 2 || CodePoint(index - 1) == kIdeographicSpace)
            return kWideSpaceBreak;
        if (spaces == 1 && IsDigit(CodePoint(index)) && index >= 2 && !IsDigit(CodePoint(index - 2)) &&
            !IsClosingPunctuation(CodePoint(index - 2)))
            return kBreakBeforeNumber;
        if (spaces == 0 && !m_phraseStarts.empty() && !m_phraseStarts[index - m_paragraphBegin])
            return kBreakInsidePhrase;
        return 0;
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
            const size_t runEnd = std::min(end, m_styleRunEnd[runStart]);
            const CharacterStyle& style = m_styles[m_characters[runStart].style];
            const std::string_view text(m_text.data() + m_textOffset[runStart], m_textOffset[runEnd] - m_textOffset[runStart]);
            width += m_metrics.Advance(text, style.fontSize, style.bold, style.italic);
            runStart = runEnd;
        }
        return m_givenBefore.empty() ? width : width - (m_givenBefore[end] - m_givenBefore[begin]);
    }

    // What a line starting at the character adds to its pieces' widths: an opening mark that
    // starts a wrapped line sets its own blank, not the one it gave up to the mark before it.
    float StartChange(size_t begin) const { return begin == m_paragraphBegin ? 0 : m_spacing.WrappedStartChange(begin); }
    // What a line whose visible part ends before contentEnd adds; the paragraph's last line keeps
    // its stop whole.
    float EndChange(size_t contentEnd) const
    {
        return contentEnd >= m_paragraphEnd || contentEnd == 0 ? 0 : m_spacing.WrappedEndChange(contentEnd - 1);
    }

    bool Fits(float width) const { return width <= m_width + kFitTolerance; }

    // The line is drawn as one piece, and a font rounds (and kerns) a piece as a whole: the
    // widths of its words added up can be a pixel or so a word off what is drawn. Near the
    // edge the whole line is measured, so that what is drawn never runs past the width.
    bool LineFits(size_t lineStart, size_t end, float summedWidth, int pieces) const
    {
        const float uncertainty = Uncertainty(pieces);
        summedWidth += StartChange(lineStart);
        if (!Fits(summedWidth - uncertainty))
            return false;
        if (Fits(summedWidth + uncertainty))
            return true;
        return Fits(Measure(lineStart, end) + StartChange(lineStart));
    }

    void BreakParagraph(size_t begin, size_t end, size_t emptyLineStyle)
    {
        m_paragraphBegin = begin;
        m_paragraphEnd = end;
        if (m_width <= 0 || begin == end || begin >= m_shown) {
            // A paragraph the typewriter has just reached shows as the empty line it starts.
            EmitLine(begin, begin >= m_shown ? begin : end, emptyLineStyle);
            return;
        }
        std::vector<Segment> segments = Segments(begin, end);
        // Each segment is measured once up to where its line may end; both ways of breaking use it.
        std::vector<float> fits(segments.size());
        bool everySegmentFits = true;
        for (size_t index = 0; index < segments.size(); ++index) {
            fits[index] = Measure(segments[index].begin, segments[index].fitEnd);
            everySegmentFits = everySegmentFits && Fits(fits[index]);
        }
        // A word wider than the line is cut where it overflows, which only filling the lines one
        // by one does; a single segment has only one way to be set.
        if (m_breaking == LineBreaking::Balanced && everySegmentFits && segments.size() > 1 &&
            segments.size() <= kMostSegmentsToBalance) {
            FindPhrases(begin, end);
            BreakBalanced(segments, fits, end, emptyLineStyle);
        } else
            BreakGreedily(segments, fits, begin, end, emptyLineStyle);
    }

    struct MeasuredSegment {
        float fit;        // up to where the line may end
        float content;    // its visible part, hanging punctuation included
        float whole;      // with the spaces after it
    };

    struct Choice {
        size_t lines = std::numeric_limits<size_t>::max();
        bool loneLastLine = false;
        double cost = 0;
        size_t lineStart = 0;   // the segment the last line of the best choice starts at

        bool BetterThan(const Choice& other) const
        {
            if (lines != other.lines)
                return lines < other.lines;
            if (loneLastLine != other.loneLastLine)
                return !loneLastLine;
            return cost < other.cost - 1e-9;
        }
    };

    // Chooses the breaks of the whole paragraph (a shortest path over the break opportunities:
    // fewest lines first, then the least cost) and emits its lines.
    void BreakBalanced(const std::vector<Segment>& segments, const std::vector<float>& fits, size_t end,
                       size_t emptyLineStyle)
    {
        const size_t count = segments.size();
        std::vector<MeasuredSegment> measured(count);
        std::vector<double> before(count + 1, 0);   // the whole widths of the segments before each
        for (size_t index = 0; index < count; ++index) {
            const Segment& segment = segments[index];
            const float fit = fits[index];
            float content = segment.fitEnd == segment.contentEnd ? fit : Measure(segment.begin, segment.contentEnd);
            measured[index] = {fit, content, content + Measure(segment.contentEnd, segment.end)};
            before[index + 1] = before[index] + measured[index].whole;
        }
        // What starting a line at each segment adds, asked once: the choice below asks it of
        // every pair of breaks.
        std::vector<float> startChanges;
        if (m_spacing.Any()) {
            startChanges.resize(count);
            for (size_t index = 0; index < count; ++index)
                startChanges[index] = StartChange(segments[index].begin);
        }

        // Lines near the edge are chosen on their summed widths and measured whole only once
        // they are chosen: one that then does not fit is ruled out and the choice made again,
        // which is rare. Measuring every candidate near the edge whole would cost a few whole
        // lines for every break opportunity of the paragraph.
        std::set<std::pair<size_t, size_t>> overflowing;
        for (int attempt = 0; attempt < kMostAttemptsToBalance; ++attempt) {
            std::vector<size_t> starts = ChooseLineStarts(segments, measured, before, startChanges, overflowing);
            bool allFit = true;
            for (size_t line = 0; line < starts.size(); ++line) {
                const size_t lineEnd = line + 1 == starts.size() ? count : starts[line + 1];
                const int pieces = int(lineEnd - starts[line]);
                const size_t lineBegin = segments[starts[line]].begin;
                const float summed =
                    float(before[lineEnd - 1] - before[starts[line]]) + measured[lineEnd - 1].fit + StartChange(lineBegin);
                if (pieces > 1 && !Fits(summed + Uncertainty(pieces)) &&
                    !Fits(Measure(lineBegin, segments[lineEnd - 1].fitEnd) + StartChange(lineBegin))) {
                    overflowing.insert({starts[line], lineEnd});
                    allFit = false;
                }
            }
            if (!allFit)
                continue;
            // The choice adds up the widths of the lines' pieces, which a font may set a pixel or
            // so narrower whole; a line that fits only whole, as filling the lines measures it, is
            // one this choice passes over. It never takes more lines for that.
            if (starts.size() > 1 && starts.size() > GreedyLineCount(segments, fits, measured))
                break;
            for (size_t line = 0; line < starts.size(); ++line) {
                const bool lastLine = line + 1 == starts.size();
                const size_t lineEnd = lastLine ? count : starts[line + 1];
                EmitLine(segments[starts[line]].begin, lastLine ? end : segments[lineEnd - 1].contentEnd, emptyLineStyle);
            }
            return;
        }
        BreakGreedily(segments, fits, segments.front().begin, end, emptyLineStyle);
    }

    static float Uncertainty(int pieces) { return 2.0f * static_cast<float>(pieces + 1); }

    // The starts of the lines (as segment indexes) of the best set of breaks: a shortest path
    // over the break opportunities, fewest lines first, then the least cost.
    std::vector<size_t> ChooseLineStarts(const std::vector<Segment>& segments, const std::vector<MeasuredSegment>& measured,
                                         const std::vector<double>& before, const std::vector<float>& startChanges,
                                         const std::set<std::pair<size_t, size_t>>& overflowing) const
    {
        const size_t count = segments.size();
        std::vector<Choice> best(count + 1);
        best[0].lines = 0;
        const float* startChange = startChanges.empty() ? nullptr : startChanges.data();
        const float mostGainedAtStart = m_mostGainedAtStart;
        for (size_t lineEnd = 1; lineEnd <= count; ++lineEnd) {
            const bool last = lineEnd == count;
            const size_t lastSegment = lineEnd - 1;
            const double breakCost = last ? 0 : BreakCost(segments[lineEnd].begin);
            for (size_t lineStart = lineEnd; lineStart-- > 0;) {
                const float pieces = float(before[lastSegment] - before[lineStart]) + measured[lastSegment].fit;
                // A line whose pieces add up to more than the width is not taken even where the
                // font would set it a little narrower whole: every earlier start makes it longer,
                // past what an opening mark at the start could give back.
                if (lineStart != lastSegment && !Fits(pieces - mostGainedAtStart))
                    break;
                if (startChange != nullptr && lineStart != lastSegment && !Fits(pieces + startChange[lineStart]))
                    continue;
                if (best[lineStart].lines == std::numeric_limits<size_t>::max() ||
                    (lineStart != lastSegment && overflowing.contains({lineStart, lineEnd})))
                    continue;
                Choice choice;
                choice.lines = best[lineStart].lines + 1;
                choice.lineStart = lineStart;
                // The marks at the line's edges count whole: a line that ends at a comma or starts
                // with a quotation mark reads no shorter for setting it half-width, and breaking
                // there is no worse.
                const double visible = double(before[lastSegment] - before[lineStart]) + measured[lastSegment].content;
                const double empty = std::max(0.0, double(m_width) - visible) / double(m_width);
                choice.cost = best[lineStart].cost;
                if (!last) {
                    choice.cost += empty * empty + breakCost;
                } else {
                    choice.cost += empty * empty / double(choice.lines);
                    choice.loneLastLine = choice.lines > 1 && IsLone(segments, lineStart, count);
                }
                if (choice.BetterThan(best[lineEnd]))
                    best[lineEnd] = choice;
            }
        }
        std::vector<size_t> starts;
        for (size_t lineEnd = count; lineEnd > 0; lineEnd = best[lineEnd].lineStart)
            starts.push_back(best[lineEnd].lineStart);
        std::reverse(starts.begin(), starts.end());
        return starts;
    }

    void FindPhrases(size_t begin, size_t end)
    {
        m_phraseStarts.clear();
        if (m_phrases == nullptr)
            return;
        std::u32string text;
        for (size_t index = begin; index < end; ++index)
            text += CodePoint(index);
        m_phraseStarts = m_phrases->PhraseStarts(text);
    }

    // A last line that holds one word alone, or at most two CJK characters beside its punctuation.
    bool IsLone(const std::vector<Segment>& segments, size_t lineStart, size_t count) const
    {
        if (count - lineStart == 1 && !IsCjk(CodePoint(segments[lineStart].begin)))
            return true;
        size_t characters = 0;
        for (size_t index = segments[lineStart].begin; index < segments[count - 1].contentEnd; ++index) {
            char32_t codePoint = CodePoint(index);
            if (!IsCjk(codePoint) || IsDigit(codePoint))
                return false;
            if (!IsClosingPunctuation(codePoint) && !IsOpeningPunctuation(codePoint) && ++characters > 2)
                return false;
        }
        return true;
    }

    // How many lines BreakGreedily sets segments that each fit in, from their widths as measured.
    size_t GreedyLineCount(const std::vector<Segment>& segments, const std::vector<float>& fits,
                           const std::vector<MeasuredSegment>& measured) const
    {
        size_t lines = 1;
        size_t lineStart = segments.front().begin;
        float lineWidth = 0;
        int piecesOnLine = 0;
        for (size_t index = 0; index < segments.size(); ++index) {
            const Segment& segment = segments[index];
            if (piecesOnLine > 0 && !LineFits(lineStart, segment.fitEnd, lineWidth + fits[index], piecesOnLine + 1)) {
                ++lines;
                lineStart = segment.begin;
                lineWidth = 0;
                piecesOnLine = 0;
            }
            lineWidth += measured[index].whole;
            ++piecesOnLine;
        }
        return lines;
    }

    void BreakGreedily(const std::vector<Segment>& segments, const std::vector<float>& fits, size_t begin, size_t end,
                       size_t emptyLineStyle)
    {
        size_t lineStart = begin;
        size_t lineContentEnd = begin;
        float lineWidth = 0;   // including the spaces after its last word
        bool lineHasWords = false;
        int piecesOnLine = 0;
        for (size_t index = 0; index < segments.size(); ++index) {
            const Segment& segment = segments[index];
            size_t wordStart = segment.begin;
            float fitWidth = fits[index];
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
        // A line the typewriter has not reached yet is not there; one it has reached shows what
        // has been typed of it.
        if (begin >= m_shown && begin != end)
            return;
        // The marks at the line's edges are set for the whole line, typed or not, so that a mark
        // being typed stands where it stays.
        const bool wrappedStart = begin != m_paragraphBegin;
        const bool wrappedEnd = end < m_paragraphEnd;
        size_t lastVisible = end;
        while (lastVisible > begin && IsSpace(lastVisible - 1))
            --lastVisible;
        end = std::min(end, m_shown);
        TextLine line;
        float largestSize = begin == end ? m_styles[emptyLineStyle].fontSize : 0;
        auto takenAt = [&](size_t index) {
            return m_spacing.Taken(index, wrappedStart && index == begin, wrappedEnd && index + 1 == lastVisible);
        };
        auto compressed = [&](size_t index) {
            const PunctuationBlanks taken = takenAt(index);
            return taken.before > 0 || taken.after > 0;
        };
        for (size_t runStart = begin; runStart < end;) {
            size_t styleIndex = m_characters[runStart].style;
            const CharacterStyle& style = m_styles[styleIndex];
            TextRun run;
            // A mark set without its blanks is a piece of its own, drawn shifted into its room;
            // the text around it is measured as it always is.
            size_t runEnd = runStart + 1;
            if (!compressed(runStart))
                while (runEnd < end && m_characters[runEnd].style == styleIndex && !compressed(runEnd))
                    ++runEnd;
            for (size_t index = runStart; index < runEnd; ++index)
                run.text += m_characters[index].text;
            run.x = line.width;
            run.width = m_metrics.Advance(run.text, style.fontSize, style.bold, style.italic);
            if (runEnd == runStart + 1) {
                const PunctuationBlanks taken = takenAt(runStart);
                run.width -= taken.before + taken.after;
                run.originOffset = -taken.before;
            }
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
        size_t hangingStart = end;
        while (hangingStart > begin + 1 && IsClosingPunctuation(CodePoint(hangingStart - 1)) &&
               (IsCjk(CodePoint(hangingStart - 1)) || IsCjk(CodePoint(hangingStart - 2))))
            --hangingStart;
        if (hangingStart < end)
            line.hanging = Measure(hangingStart, end) + (end == lastVisible && wrappedEnd ? EndChange(end) : 0);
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
    LineBreaking m_breaking;
    const PhraseModel* m_phrases;
    size_t m_shown;   // characters
    std::string m_text;
    std::vector<size_t> m_textOffset;    // by character, and one past the last
    std::vector<size_t> m_styleRunEnd;   // by character
    PunctuationSpacing m_spacing;
    std::vector<float> m_givenBefore;   // by character, and one past the last
    float m_mostGainedAtStart = 0;      // the most a line gains by starting at any one character
    // The paragraph being broken.
    size_t m_paragraphBegin = 0;
    size_t m_paragraphEnd = 0;
    // By character from the paragraph's beginning; empty without a model.
    std::vector<bool> m_phraseStarts;
    TextLayoutResult m_result;
};

} // namespace

TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, float width, GlyphMetrics& metrics,
                            const LayoutOptions& options)
{
    StyledText styled = ParseStyledText(text, style);
    size_t shown = styled.characters.size();
    if (options.shownBytes < text.size())
        shown = size_t(std::partition_point(styled.characters.begin(), styled.characters.end(),
                                            [&](const StyledCharacter& character) { return character.sourceEnd <= options.shownBytes; }) -
                       styled.characters.begin());
    return LineBreaker(styled, style, width, metrics, options, shown).Run();
}

} // namespace rt
