#include "runtime/text/PunctuationSpacing.h"

#include <algorithm>
#include <iterator>

#include "runtime/text/TextBreakRules.h"
#include "runtime/text/Utf8.h"

namespace rt {

namespace {

template <size_t N>
bool OneOf(const char32_t (&set)[N], char32_t codePoint)
{
    return std::find(std::begin(set), std::end(set), codePoint) != std::end(set);
}

constexpr char32_t kClosingBrackets[] = {U'」', U'』', U'）', U'》', U'〉', U'】', U'〕', U'〗', U'〙',
                                         U'〛', U'｝', U'］', U'”', U'’', U'〟', U'｣'};
constexpr char32_t kStops[] = {U'、', U'。', U'，', U'．', U'｡', U'､'};
// Japanese books set these with a quarter em on either side.
constexpr char32_t kMiddleMarks[] = {U'・', U'：', U'；', U'･'};

bool IsOpeningBracket(char32_t codePoint)
{
    // The ASCII brackets are Latin text's, set at their own width.
    return codePoint >= 0x2000 && IsOpeningPunctuation(codePoint);
}

bool IsBracket(char32_t codePoint)
{
    return IsOpeningBracket(codePoint) || OneOf(kClosingBrackets, codePoint);
}

// ！ and ？ are set whole in every style, and the dashes and leaders have no blank to give.
bool MayGiveUpBlanks(char32_t codePoint)
{
    // Most characters of a text are none of them, and every layout asks of each.
    const bool inTheMarksRanges = (codePoint >= 0x2018 && codePoint <= 0x201F) ||
                                  (codePoint >= 0x3000 && codePoint <= 0x303F) || codePoint == U'・' ||
                                  (codePoint >= 0xFF01 && codePoint <= 0xFF65);
    return inTheMarksRanges && (IsBracket(codePoint) || OneOf(kStops, codePoint) || OneOf(kMiddleMarks, codePoint));
}

bool MayEndLineHalved(char32_t codePoint)
{
    return OneOf(kClosingBrackets, codePoint) || OneOf(kStops, codePoint);
}

} // namespace

PunctuationSpacing::PunctuationSpacing(const std::vector<StyledCharacter>& characters,
                                       const std::vector<CharacterStyle>& styles, GlyphMetrics& metrics,
                                       PunctuationCompression compression)
    : m_characters(characters), m_compression(compression)
{
    if (compression == PunctuationCompression::None)
        return;
    const size_t count = characters.size();
    bool any = false;
    std::vector<PunctuationBlanks> blanks;
    std::vector<bool> compressible;
    for (size_t index = 0; index < count; ++index) {
        const StyledCharacter& character = characters[index];
        // A mark with a joining mark on it is drawn as one piece with it, whose blanks the font
        // does not say.
        if (!MayGiveUpBlanks(character.codePoint) || CountCodePoints(character.text) != 1)
            continue;
        const CharacterStyle& style = styles[character.style];
        const PunctuationBlanks found = metrics.Blanks(character.codePoint, style.fontSize, style.bold, style.italic);
        if (found.before <= 0 && found.after <= 0)
            continue;
        if (!any) {
            blanks.resize(count);
            compressible.resize(count, false);
            any = true;
        }
        blanks[index] = found;
        compressible[index] = true;
    }
    if (!any)
        return;
    m_blanks = std::move(blanks);
    m_compressible = std::move(compressible);
    m_adjacent.assign(count, {});
    for (size_t index = 0; index + 1 < count; ++index) {
        const size_t next = index + 1;
        if (!m_compressible[index] || !m_compressible[next])
            continue;
        if (compression == PunctuationCompression::Consecutive && !IsBracket(characters[index].codePoint) &&
            !IsBracket(characters[next].codePoint))
            continue;
        const float after = m_blanks[index].after, before = m_blanks[next].before;
        // The font's own spacing of the pair where it has one, else the narrower blank stays.
        float excess = after + before - std::min(after, before);
        if (characters[index].style == characters[next].style) {
            const CharacterStyle& style = styles[characters[index].style];
            if (const std::optional<float> contextual = metrics.ContextualCompression(
                    characters[index].codePoint, characters[next].codePoint, style.fontSize, style.bold, style.italic))
                excess = std::clamp(*contextual, 0.0f, after + before);
        }
        // The first mark gives up its blank first: "」「" keeps the opening bracket whole, so it
        // reads as the start of what follows.
        m_adjacent[index].after = std::min(excess, after);
        m_adjacent[next].before = excess - m_adjacent[index].after;
    }
}

float PunctuationSpacing::EdgeBefore(size_t index) const
{
    if (m_compression != PunctuationCompression::ConsecutiveAndLineEdges || !IsOpeningBracket(m_characters[index].codePoint))
        return 0;
    return m_blanks[index].before;
}

float PunctuationSpacing::EdgeAfter(size_t index) const
{
    if (m_compression != PunctuationCompression::ConsecutiveAndLineEdges || !MayEndLineHalved(m_characters[index].codePoint))
        return 0;
    return m_blanks[index].after;
}


} // namespace rt
