#include "platform/sdl/SpeechVoices.h"

#include <algorithm>
#include <cctype>

namespace sdl {

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// The engines' language tags that read each of the game's languages, best first. Traditional
// Chinese is the same Mandarin in other characters; Cantonese comes only after it.
std::vector<std::string_view> Preferred(std::string_view language)
{
    if (language == "zh-CN")
        return {"cmn-latn-pinyin", "zh-cn", "cmn", "zh"};
    if (language == "zh-TW")
        return {"cmn-latn-pinyin", "zh-tw", "cmn", "zh", "yue"};
    if (language == "en")
        return {"en-us", "en-gb", "en"};
    if (language == "ja")
        return {"ja-jp", "ja"};
    return {};
}

bool IsPlainVoice(const OfferedVoice& voice)
{
    return voice.variant.empty() || Lower(voice.variant) == "none";
}

} // namespace

std::optional<std::string> ChooseVoice(std::string_view language, const std::vector<OfferedVoice>& voices)
{
    for (std::string_view wanted : Preferred(language)) {
        const OfferedVoice* variantOnly = nullptr;
        for (const OfferedVoice& voice : voices) {
            if (Lower(voice.language) != wanted)
                continue;
            if (IsPlainVoice(voice))
                return voice.name;
            if (variantOnly == nullptr)
                variantOnly = &voice;
        }
        if (variantOnly != nullptr)
            return variantOnly->name;
    }
    return std::nullopt;
}

std::string EngineLanguage(std::string_view language)
{
    return std::string(language.substr(0, language.find('-')));
}

} // namespace sdl
