#include "runtime/text/TextMeasurer.h"

#include "runtime/text/Utf8.h"

namespace rt {

std::string_view TextLanguageName(TextLanguage language)
{
    switch (language) {
    case TextLanguage::SimplifiedChinese: return "SimplifiedChinese";
    case TextLanguage::TraditionalChinese: return "TraditionalChinese";
    case TextLanguage::English: return "English";
    case TextLanguage::Japanese: return "Japanese";
    }
    return "SimplifiedChinese";
}

float FixedWidthTextMeasurer::Advance(std::string_view utf8, float fontSize, bool, bool)
{
    ++m_measured;
    float advance = 0;
    for (size_t offset = 0; offset < utf8.size();)
        advance += DecodeUtf8(utf8, offset) <= 0xFF ? fontSize * 0.5f : fontSize;
    return advance;
}

} // namespace rt
