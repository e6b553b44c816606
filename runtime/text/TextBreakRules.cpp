#include "runtime/text/TextBreakRules.h"

#include <algorithm>
#include <iterator>

namespace rt {

namespace {
struct Range {
    char32_t first, last;
};

template <size_t N>
bool InRanges(const Range (&ranges)[N], char32_t codePoint)
{
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [codePoint](const Range& range) { return codePoint >= range.first && codePoint <= range.last; });
}

template <size_t N>
bool OneOf(const char32_t (&set)[N], char32_t codePoint)
{
    return std::find(std::begin(set), std::end(set), codePoint) != std::end(set);
}

constexpr Range kCjkRanges[] = {
    {0x1100, 0x11FF},   // Hangul Jamo
    {0x2E80, 0x2FDF},   // CJK radicals, Kangxi radicals
    {0x3000, 0x303F},   // CJK symbols and punctuation
    {0x3040, 0x30FF},   // Hiragana, Katakana
    {0x3100, 0x312F},   // Bopomofo
    {0x3130, 0x318F},   // Hangul compatibility Jamo
    {0x31A0, 0x31BF},   // Bopomofo extended
    {0x31F0, 0x31FF},   // Katakana phonetic extensions
    {0x3200, 0x33FF},   // enclosed CJK letters, CJK compatibility
    {0x3400, 0x4DBF},   // CJK extension A
    {0x4E00, 0x9FFF},   // CJK unified ideographs
    {0xA960, 0xA97F},   // Hangul Jamo extended A
    {0xAC00, 0xD7AF},   // Hangul syllables
    {0xD7B0, 0xD7FF},   // Hangul Jamo extended B
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE10, 0xFE1F},   // vertical forms
    {0xFE30, 0xFE4F},   // CJK compatibility forms
    {0xFF00, 0xFFEF},   // halfwidth and fullwidth forms
    {0x20000, 0x3FFFF}, // CJK extensions B and later
};

// Japanese kinsoku rules and their Chinese counterpart: the small kana and the prolonged sound
// mark belong to the syllable before them as much as a full stop does.
constexpr char32_t kClosing[] = {
    U'，', U'。', U'！', U'？', U'、', U'」', U'』', U'）', U'》', U'〉', U'】', U'〕', U'〗', U'〙', U'〛',
    U'｝', U'］', U'：', U'；', U'．', U'・', U'…', U'‥', U'％', U'’', U'”', U'〟', U'ー', U'〜', U'～',
    U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ', U'ゖ',
    U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ',
    U'｡', U'｣', U'､', U'･', U'ｰ',
    U')', U']', U'}', U',', U'.', U'!', U'?', U':', U';', U'%',
};

constexpr char32_t kOpening[] = {
    U'「', U'『', U'（', U'《', U'〈', U'【', U'〔', U'〖', U'〘', U'〚', U'｛', U'［', U'“', U'‘', U'〝', U'｢',
    U'(', U'[', U'{',
};

constexpr Range kJoiningRanges[] = {
    {0x0300, 0x036F},   // combining diacritical marks
    {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF},
    {0x200D, 0x200D},   // zero-width joiner
    {0x20D0, 0x20FF},
    {0x3099, 0x309A},   // combining kana voicing marks
    {0xFE00, 0xFE0F},   // variation selectors
    {0xFE20, 0xFE2F},
    {0x1F3FB, 0x1F3FF}, // skin tone modifiers
    {0xE0100, 0xE01EF},
};
} // namespace

bool IsCjk(char32_t codePoint)
{
    return codePoint >= 0x1100 && InRanges(kCjkRanges, codePoint);
}

bool IsClosingPunctuation(char32_t codePoint)
{
    return OneOf(kClosing, codePoint);
}

bool IsOpeningPunctuation(char32_t codePoint)
{
    return OneOf(kOpening, codePoint);
}

bool IsJoiningMark(char32_t codePoint)
{
    return codePoint >= 0x0300 && InRanges(kJoiningRanges, codePoint);
}

bool IsDigit(char32_t codePoint)
{
    return (codePoint >= U'0' && codePoint <= U'9') || (codePoint >= U'０' && codePoint <= U'９');
}

} // namespace rt
