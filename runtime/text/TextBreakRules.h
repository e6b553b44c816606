#pragma once

// Which characters a line may break around. Latin text breaks only at spaces; Chinese, Japanese
// and Korean text may break between any two characters, except that a line never starts with
// closing punctuation (，。！？、」』） and the like) nor ends with opening punctuation (「『（).
// The closing set is the strict one Japanese books use for prose (small kana and the prolonged
// sound mark included), so that a syllable is never cut from its small kana.
// A number is never parted from the unit or counter after it (10日, １５時).

namespace rt {

// Ideographs, kana, Hangul, CJK punctuation and the fullwidth forms.
bool IsCjk(char32_t codePoint);
// May not start a line.
bool IsClosingPunctuation(char32_t codePoint);
// May not end a line.
bool IsOpeningPunctuation(char32_t codePoint);
// Combining marks, variation selectors and the like: drawn with the character before them and
// never separated from it.
bool IsJoiningMark(char32_t codePoint);
// 0-9 and their fullwidth forms.
bool IsDigit(char32_t codePoint);
// The ideographic space: CJK text's word space, and the gap between a heading's title and date.
inline constexpr char32_t kIdeographicSpace = U'\u3000';

} // namespace rt
