#pragma once

// The language a text is written in. Chinese, Japanese and Traditional Chinese share most
// characters but not their letter forms or the place of their punctuation, so the fonts that
// measure and draw a text need to know which one it is.

#include <string_view>

namespace rt {

enum class TextLanguage { SimplifiedChinese, TraditionalChinese, English, Japanese };

inline constexpr TextLanguage kTextLanguages[] = {TextLanguage::SimplifiedChinese, TextLanguage::TraditionalChinese,
                                                   TextLanguage::English, TextLanguage::Japanese};

// The name as logs and reports show it ("SimplifiedChinese", ...).
std::string_view TextLanguageName(TextLanguage language);

} // namespace rt
