#include "runtime/Platform.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

namespace rt {
namespace {

using Language = SystemLanguage;

struct LocaleCase {
    std::string locale;
    std::optional<Language> expected;
    // Test output names the row instead of dumping its bytes.
    friend std::ostream& operator<<(std::ostream& out, const LocaleCase& row) { return out << '"' << row.locale << '"'; }
};

std::string CaseName(const std::string& text)
{
    std::string name;
    for (char character : text) {
        name += std::isalnum(static_cast<unsigned char>(character)) ? character : '_';
    }
    return name.empty() ? "Empty" : name;
}

class LocaleLanguage : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLanguage, IsReadFromTheLocaleOrTag)
{
    EXPECT_EQ(SystemLanguageFromLocale(GetParam().locale), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Platform, LocaleLanguage,
    testing::Values(
        // Chinese: the script decides, then the region.
        LocaleCase{"zh_CN.UTF-8", Language::ChineseSimplified}, LocaleCase{"zh_SG", Language::ChineseSimplified},
        LocaleCase{"zh-CN", Language::ChineseSimplified}, LocaleCase{"zh-Hans", Language::ChineseSimplified},
        LocaleCase{"zh_Hans_CN", Language::ChineseSimplified}, LocaleCase{"zh-hans-SG", Language::ChineseSimplified},
        LocaleCase{"zh_CN.GB18030", Language::ChineseSimplified},
        LocaleCase{"zh_TW.UTF-8", Language::ChineseTraditional}, LocaleCase{"zh_HK", Language::ChineseTraditional},
        LocaleCase{"zh_MO", Language::ChineseTraditional}, LocaleCase{"zh-Hant", Language::ChineseTraditional},
        LocaleCase{"zh-Hant-TW", Language::ChineseTraditional},
        LocaleCase{"zh-Hant-CN", Language::ChineseTraditional},  // a written script outranks the region
        LocaleCase{"zh_Hans_HK", Language::ChineseSimplified}, LocaleCase{"zh", Language::Chinese},
        LocaleCase{"zh.UTF-8", Language::Chinese}, LocaleCase{"ZH_cn", Language::ChineseSimplified},
        // Everything else by its ISO 639-1 code, charset and modifier ignored.
        LocaleCase{"en_US.UTF-8", Language::English}, LocaleCase{"en", Language::English},
        LocaleCase{"en_GB.ISO-8859-1", Language::English}, LocaleCase{"ja_JP.eucJP", Language::Japanese},
        LocaleCase{"de_DE@euro", Language::German}, LocaleCase{"de_AT.UTF-8@euro", Language::German},
        LocaleCase{"ko_KR", Language::Korean}, LocaleCase{"fr-CA", Language::French},
        LocaleCase{"nb_NO", Language::Norwegian}, LocaleCase{"nn_NO", Language::Norwegian},
        LocaleCase{"no", Language::Norwegian}, LocaleCase{"sr_RS@latin", Language::SerboCroatian},
        LocaleCase{"hr_HR", Language::SerboCroatian}, LocaleCase{"bs_BA", Language::SerboCroatian},
        LocaleCase{"he_IL", Language::Hebrew}, LocaleCase{"iw", Language::Hebrew},
        LocaleCase{"id_ID", Language::Indonesian}, LocaleCase{"in", Language::Indonesian},
        LocaleCase{"af_ZA", Language::Afrikaans}, LocaleCase{"ar_EG", Language::Arabic},
        LocaleCase{"eu_ES", Language::Basque}, LocaleCase{"be_BY", Language::Belarusian},
        LocaleCase{"bg_BG", Language::Bulgarian}, LocaleCase{"ca_ES", Language::Catalan},
        LocaleCase{"cs_CZ", Language::Czech}, LocaleCase{"da_DK", Language::Danish}, LocaleCase{"nl_NL", Language::Dutch},
        LocaleCase{"et_EE", Language::Estonian}, LocaleCase{"fo_FO", Language::Faroese},
        LocaleCase{"fi_FI", Language::Finnish}, LocaleCase{"el_GR", Language::Greek},
        LocaleCase{"hu_HU", Language::Hungarian}, LocaleCase{"is_IS", Language::Icelandic},
        LocaleCase{"it_IT", Language::Italian}, LocaleCase{"lv_LV", Language::Latvian},
        LocaleCase{"lt_LT", Language::Lithuanian}, LocaleCase{"pl_PL", Language::Polish},
        LocaleCase{"pt_BR", Language::Portuguese}, LocaleCase{"ro_RO", Language::Romanian},
        LocaleCase{"ru_RU", Language::Russian}, LocaleCase{"sk_SK", Language::Slovak},
        LocaleCase{"sl_SI", Language::Slovenian}, LocaleCase{"es_MX", Language::Spanish},
        LocaleCase{"sv_SE", Language::Swedish}, LocaleCase{"th_TH", Language::Thai}, LocaleCase{"tr_TR", Language::Turkish},
        LocaleCase{"uk_UA", Language::Ukrainian}, LocaleCase{"vi_VN", Language::Vietnamese},
        // A language the game has no name for, and the locales that name no language at all.
        LocaleCase{"eo", Language::Unknown}, LocaleCase{"tlh_QS", Language::Unknown},
        LocaleCase{"C", std::nullopt}, LocaleCase{"POSIX", std::nullopt}, LocaleCase{"C.UTF-8", std::nullopt},
        LocaleCase{"", std::nullopt}, LocaleCase{".UTF-8", std::nullopt}),
    [](const auto& row) { return CaseName(row.param.locale); });

TEST(SystemLanguageName, IsTheEnumeratorsNameAndDiffersForEveryLanguage)
{
    EXPECT_EQ(SystemLanguageName(Language::ChineseSimplified), "ChineseSimplified");
    EXPECT_EQ(SystemLanguageName(Language::ChineseTraditional), "ChineseTraditional");
    EXPECT_EQ(SystemLanguageName(Language::English), "English");
    EXPECT_EQ(SystemLanguageName(Language::Japanese), "Japanese");
    EXPECT_EQ(SystemLanguageName(Language::SerboCroatian), "SerboCroatian");
    EXPECT_EQ(SystemLanguageName(Language::Unknown), "Unknown");

    std::set<std::string_view> names;
    for (int value = 0; value <= static_cast<int>(Language::Unknown); ++value) {
        names.insert(SystemLanguageName(static_cast<Language>(value)));
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(Language::Unknown) + 1);
}

using Environment = std::map<std::string, std::string>;

EnvironmentLookup LookupIn(const Environment& environment)
{
    return [environment](const char* name) -> std::optional<std::string> {
        auto found = environment.find(name);
        if (found == environment.end()) {
            return std::nullopt;
        }
        return found->second;
    };
}

struct EnvironmentCase {
    std::string name;
    Environment environment;
    Language expected;
    // Test output names the row instead of dumping its bytes.
    friend std::ostream& operator<<(std::ostream& out, const EnvironmentCase& row) { return out << '"' << row.name << '"'; }
};

class EnvironmentLanguage : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentLanguage, FollowsTheOrderTheCLibraryUses)
{
    EXPECT_EQ(SystemLanguageFromEnvironment(LookupIn(GetParam().environment)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Platform, EnvironmentLanguage,
    testing::Values(
        EnvironmentCase{"NothingSet", {}, Language::English},
        EnvironmentCase{"OnlyLang", {{"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
        EnvironmentCase{"LanguageListBeatsTheLocale", {{"LANGUAGE", "zh_TW:en"}, {"LANG", "de_DE.UTF-8"}},
                        Language::ChineseTraditional},
        EnvironmentCase{"FirstUsableEntryOfTheList", {{"LANGUAGE", ":C:fr_FR:en"}}, Language::French},
        EnvironmentCase{"KnownEntryBeatsAnEarlierUnknownOne", {{"LANGUAGE", "eo:ko"}}, Language::Korean},
        EnvironmentCase{"OnlyUnknownLanguages", {{"LANGUAGE", "eo"}, {"LANG", "C"}}, Language::Unknown},
        EnvironmentCase{"EmptyLanguageFallsThrough", {{"LANGUAGE", ""}, {"LC_ALL", "zh_CN.UTF-8"}},
                        Language::ChineseSimplified},
        EnvironmentCase{"LcAllBeatsLcMessages", {{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "ko_KR"}},
                        Language::German},
        EnvironmentCase{"LcMessagesBeatsLang", {{"LC_MESSAGES", "ja_JP"}, {"LANG", "ko_KR"}}, Language::Japanese},
        EnvironmentCase{"CLocaleFallsThroughToLang", {{"LC_ALL", "C"}, {"LANG", "zh_HK.UTF-8"}},
                        Language::ChineseTraditional},
        EnvironmentCase{"AllC", {{"LC_ALL", "C"}, {"LC_MESSAGES", "POSIX"}, {"LANG", "C.UTF-8"}}, Language::English}),
    [](const auto& row) { return row.param.name; });

struct SaveFolderCase {
    std::string name;
    Environment environment;
    std::filesystem::path expected;
    // Test output names the row instead of dumping its bytes.
    friend std::ostream& operator<<(std::ostream& out, const SaveFolderCase& row) { return out << '"' << row.name << '"'; }
};

class SaveFolder : public testing::TestWithParam<SaveFolderCase> {};

TEST_P(SaveFolder, FollowsTheBaseDirectoryRules)
{
    EXPECT_EQ(DefaultSaveFolder(LookupIn(GetParam().environment)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Platform, SaveFolder,
    testing::Values(
        SaveFolderCase{"DataHome", {{"XDG_DATA_HOME", "/data/home"}, {"HOME", "/home/ming"}}, "/data/home/storyplayer"},
        SaveFolderCase{"HomeWhenDataHomeIsUnset", {{"HOME", "/home/ming"}}, "/home/ming/.local/share/storyplayer"},
        SaveFolderCase{"HomeWhenDataHomeIsEmpty", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ming"}},
                       "/home/ming/.local/share/storyplayer"},
        SaveFolderCase{"HomeWhenDataHomeIsRelative", {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ming"}},
                       "/home/ming/.local/share/storyplayer"}),
    [](const auto& row) { return row.param.name; });

TEST(SaveFolderWithoutHome, IsUnderTheAccountsHomeFolder)
{
    std::filesystem::path folder = DefaultSaveFolder(LookupIn({}));
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_TRUE(folder.string().ends_with("/.local/share/storyplayer")) << folder;
}

TEST(ProcessEnvironment, ReadsTheProcessEnvironment)
{
    setenv("STORYPLAYER_TEST_VARIABLE", "zh_CN.UTF-8", 1);
    unsetenv("STORYPLAYER_TEST_UNSET_VARIABLE");
    EnvironmentLookup lookup = ProcessEnvironment();
    EXPECT_EQ(lookup("STORYPLAYER_TEST_VARIABLE"), "zh_CN.UTF-8");
    EXPECT_EQ(lookup("STORYPLAYER_TEST_UNSET_VARIABLE"), std::nullopt);
    unsetenv("STORYPLAYER_TEST_VARIABLE");
}

} // namespace
} // namespace rt
