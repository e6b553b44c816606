#pragma once

// Punctuation compression, as Japanese books (JIS X 4051) and Chinese ones (clreq) set their
// marks. A full-width mark is an em wide with its ink on one side of it (「 on the right, 」 and
// 。 on the left) or in the middle (・, and 。， in Traditional Chinese); the rest of the em is
// blank, and that blank is what a line can give up:
//
// - two marks side by side keep, between their inks, only the narrower of the blanks that meet
//   there: "。」", "」「" and "（「" take one and a half ems instead of two, "「」" stays two;
// - an opening mark that starts a wrapped line gives up the blank before it, and a closing
//   bracket or a stop that ends one the blank after it, so that the text stands flush with the
//   frame's edges. A paragraph's first line keeps its opening bracket whole and its last line its
//   stop, as books set them: a text of one line stands as it did without compression.
//
// A font whose own contextual spacing (OpenType `chws`) sets a pair of marks says how much the
// pair gives up instead of the rule above.
//
// Japanese and Simplified Chinese do both. Traditional Chinese is set as most of Taiwan's books
// set it, every mark whole, except where a bracket meets another mark (clreq's basic
// compression, which applies whatever the style). The blanks are the font's own: a font without
// half-width forms sets every mark whole, measured and drawn alike.

#include <cstddef>
#include <vector>

#include "runtime/text/TextLayout.h"
#include "runtime/text/TextMarkup.h"

namespace rt {

class PunctuationSpacing {
public:
    PunctuationSpacing(const std::vector<StyledCharacter>& characters, const std::vector<CharacterStyle>& styles,
                       GlyphMetrics& metrics, PunctuationCompression compression);

    // Whether the character's width can change with its neighbours or its place on a line; such
    // a character is measured and drawn as a piece of its own, so that its blanks can go.
    bool IsCompressible(size_t index) const { return !m_blanks.empty() && m_compressible[index]; }
    // Whether any character of the text is.
    bool Any() const { return !m_blanks.empty(); }
    // What the character gives up to the marks beside it, with both of them on one line.
    float GivenToNeighbours(size_t index) const
    {
        return m_adjacent.empty() ? 0 : m_adjacent[index].before + m_adjacent[index].after;
    }
    // How much wider (or, negative, narrower) a line is than its characters' widths beside their
    // neighbours add up to, where it starts at index after a break / ends at index before one.
    float WrappedStartChange(size_t index) const
    {
        return IsCompressible(index) ? m_adjacent[index].before - EdgeBefore(index) : 0;
    }
    float WrappedEndChange(size_t index) const
    {
        return IsCompressible(index) ? m_adjacent[index].after - EdgeAfter(index) : 0;
    }
    // The blanks the character is set without, in its place on its line.
    PunctuationBlanks Taken(size_t index, bool startsWrappedLine, bool endsWrappedLine) const
    {
        if (!IsCompressible(index))
            return {};
        return {startsWrappedLine ? EdgeBefore(index) : m_adjacent[index].before,
                endsWrappedLine ? EdgeAfter(index) : m_adjacent[index].after};
    }

private:
    float EdgeBefore(size_t index) const;
    float EdgeAfter(size_t index) const;

    const std::vector<StyledCharacter>& m_characters;
    PunctuationCompression m_compression;
    // By character; all empty where nothing in the text can be compressed.
    std::vector<PunctuationBlanks> m_blanks;
    std::vector<PunctuationBlanks> m_adjacent;
    std::vector<bool> m_compressible;
};

} // namespace rt
