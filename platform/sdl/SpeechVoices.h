#pragma once

// Which of the voices a speech engine offers reads a language best. espeak-ng reads Mandarin
// with its own rules only in the voice that spells it as pinyin ("cmn-latn-pinyin"); its plain
// "cmn" reads Chinese characters through English rules. A better voice the player installed
// (a language tag of its own, without a variant) comes before espeak-ng's variants.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdl {

struct OfferedVoice {
    std::string name;
    std::string language;   // as the engine writes it: "cmn-LATN-PINYIN", "en-US", "ja"
    std::string variant;    // "none" or "" for a voice's own form
};

// The name of the voice to read text of the game's language tag ("zh-CN", "zh-TW", "en", "ja")
// with; none when no offered voice speaks it, and the engine is then left to choose by language.
std::optional<std::string> ChooseVoice(std::string_view language, const std::vector<OfferedVoice>& voices);

// The language to ask the engine for when it has no voice of its own for the tag: "zh", "en", "ja".
std::string EngineLanguage(std::string_view language);

} // namespace sdl
