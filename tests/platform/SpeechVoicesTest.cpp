// The voice chosen for each of the game's languages from what the speech engine offers.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/SpeechVoices.h"

namespace {

using sdl::OfferedVoice;

// espeak-ng as Debian ships it, in its own order: variants beside each voice.
const std::vector<OfferedVoice> kEspeak{
    {"Chinese (Mandarin, latin as English)", "cmn", "none"},
    {"Chinese (Mandarin, latin as English)+Alex", "cmn", "Alex"},
    {"Chinese (Mandarin, latin as Pinyin)", "cmn-LATN-PINYIN", "none"},
    {"English (Great Britain)", "en-GB", "none"},
    {"English (America)+Annie", "en-US", "Annie"},
    {"English (America)", "en-US", "none"},
    {"Japanese", "ja", "none"},
    {"Chinese (Cantonese)", "yue", "none"},
};

struct VoiceCase {
    const char* name;
    const char* language;
    std::vector<OfferedVoice> offered;
    std::optional<std::string> chosen;
};

class ChosenVoice : public testing::TestWithParam<VoiceCase> {};

TEST_P(ChosenVoice, IsTheBestOneOffered)
{
    EXPECT_EQ(sdl::ChooseVoice(GetParam().language, GetParam().offered), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ChosenVoice,
    testing::Values(VoiceCase{"SimplifiedReadAsPinyin", "zh-CN", kEspeak, "Chinese (Mandarin, latin as Pinyin)"},
                    VoiceCase{"TraditionalReadAsMandarin", "zh-TW", kEspeak, "Chinese (Mandarin, latin as Pinyin)"},
                    VoiceCase{"EnglishAmericanWithoutVariant", "en", kEspeak, "English (America)"},
                    VoiceCase{"Japanese", "ja", kEspeak, "Japanese"},
                    VoiceCase{"TraditionalFallsToCantoneseAlone", "zh-TW", {{"Chinese (Cantonese)", "yue", "none"}}, "Chinese (Cantonese)"},
                    VoiceCase{"OnlyAVariantStillServes", "en", {{"English (America)+Annie", "en-US", "Annie"}}, "English (America)+Annie"},
                    VoiceCase{"InstalledVoiceWithItsOwnTag", "zh-CN", {{"Xiaoxiao", "zh-CN", ""}, {"Chinese (Mandarin, latin as English)", "cmn", "none"}}, "Xiaoxiao"},
                    VoiceCase{"NoneForTheLanguage", "ja", {{"English (America)", "en-US", "none"}}, std::nullopt}),
    [](const testing::TestParamInfo<VoiceCase>& row) { return std::string(row.param.name); });

TEST(EngineLanguage, IsTheTagsFirstPart)
{
    EXPECT_EQ(sdl::EngineLanguage("zh-TW"), "zh");
    EXPECT_EQ(sdl::EngineLanguage("en"), "en");
}

} // namespace
