#pragma once

// Which characters a line may break around. Latin text breaks only at spaces; Chinese, Japanese
// and Korean text may break between any two characters, except that a line never starts with
// closing punctuation (，。！？、」』） and the like) nor ends with opening punctuation (「『（).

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

} // namespace rt
