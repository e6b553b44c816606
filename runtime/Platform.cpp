#include "runtime/Platform.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace rt {

namespace {

struct LanguageCode {
    std::string_view code;
    SystemLanguage language;
};

// ISO 639-1 codes, with the older codes some systems still send (iw, in, mo, no, sh).
constexpr LanguageCode languageCodes[] = {
    {"af", SystemLanguage::Afrikaans},   {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},      {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},   {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},     {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},      {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},     {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},     {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},      {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},       {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},      {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},   {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},  {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},    {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},     {"lt", SystemLanguage::Lithuanian},
    {"nb", SystemLanguage::Norwegian},   {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},   {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},  {"ro", SystemLanguage::Romanian},
    {"mo", SystemLanguage::Romanian},    {"ru", SystemLanguage::Russian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},      {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},     {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},        {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},   {"vi", SystemLanguage::Vietnamese},
};

std::string Lowercase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separators)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find_first_of(separators, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

SystemLanguage ChineseFromSubtags(const std::vector<std::string_view>& subtags)
{
    // The script says it outright; a region only implies it, so the script is asked first.
    for (auto subtag : subtags) {
        std::string lower = Lowercase(subtag);
        if (lower == "hans") {
            return SystemLanguage::ChineseSimplified;
        }
        if (lower == "hant") {
            return SystemLanguage::ChineseTraditional;
        }
    }
    for (auto subtag : subtags) {
        std::string lower = Lowercase(subtag);
        if (lower == "cn" || lower == "sg" || lower == "my") {
            return SystemLanguage::ChineseSimplified;
        }
        if (lower == "tw" || lower == "hk" || lower == "mo") {
            return SystemLanguage::ChineseTraditional;
        }
    }
    return SystemLanguage::Chinese;
}

} // namespace

std::string_view SystemLanguageName(SystemLanguage language)
{
    switch (language) {
    case SystemLanguage::Afrikaans: return "Afrikaans";
    case SystemLanguage::Arabic: return "Arabic";
    case SystemLanguage::Basque: return "Basque";
    case SystemLanguage::Belarusian: return "Belarusian";
    case SystemLanguage::Bulgarian: return "Bulgarian";
    case SystemLanguage::Catalan: return "Catalan";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::Czech: return "Czech";
    case SystemLanguage::Danish: return "Danish";
    case SystemLanguage::Dutch: return "Dutch";
    case SystemLanguage::English: return "English";
    case SystemLanguage::Estonian: return "Estonian";
    case SystemLanguage::Faroese: return "Faroese";
    case SystemLanguage::Finnish: return "Finnish";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Greek: return "Greek";
    case SystemLanguage::Hebrew: return "Hebrew";
    case SystemLanguage::Hungarian: return "Hungarian";
    case SystemLanguage::Icelandic: return "Icelandic";
    case SystemLanguage::Indonesian: return "Indonesian";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::Latvian: return "Latvian";
    case SystemLanguage::Lithuanian: return "Lithuanian";
    case SystemLanguage::Norwegian: return "Norwegian";
    case SystemLanguage::Polish: return "Polish";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Romanian: return "Romanian";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::SerboCroatian: return "SerboCroatian";
    case SystemLanguage::Slovak: return "Slovak";
    case SystemLanguage::Slovenian: return "Slovenian";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Swedish: return "Swedish";
    case SystemLanguage::Thai: return "Thai";
    case SystemLanguage::Turkish: return "Turkish";
    case SystemLanguage::Ukrainian: return "Ukrainian";
    case SystemLanguage::Vietnamese: return "Vietnamese";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::Unknown: return "Unknown";
    }
    return "Unknown";
}

std::optional<SystemLanguage> SystemLanguageFromLocale(std::string_view locale)
{
    // "ll_RR.charset@modifier": the charset and modifier never change the language.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return std::nullopt;
    }
    std::vector<std::string_view> parts = Split(locale, "_-");
    std::string code = Lowercase(parts.front());
    if (code == "zh") {
        return ChineseFromSubtags({parts.begin() + 1, parts.end()});
    }
    for (const auto& entry : languageCodes) {
        if (entry.code == code) {
            return entry.language;
        }
    }
    return SystemLanguage::Unknown;
}

SystemLanguage SystemLanguageFromEnvironment(const EnvironmentLookup& lookup)
{
    std::vector<std::string> candidates;
    if (auto list = lookup("LANGUAGE")) {
        for (auto entry : Split(*list, ":")) {
            candidates.emplace_back(entry);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto value = lookup(name)) {
            candidates.push_back(*value);
        }
    }
    // A language the game can name beats one it cannot, wherever it stands in the order: the
    // player who lists an unknown language first still reads the one they listed next.
    bool sawUnknown = false;
    for (const auto& candidate : candidates) {
        auto language = SystemLanguageFromLocale(candidate);
        if (language == SystemLanguage::Unknown) {
            sawUnknown = true;
        } else if (language) {
            return *language;
        }
    }
    return sawUnknown ? SystemLanguage::Unknown : SystemLanguage::English;
}

EnvironmentLookup ProcessEnvironment()
{
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    };
}

std::filesystem::path DefaultSaveFolder(const EnvironmentLookup& lookup)
{
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and must be ignored.
    if (auto dataHome = lookup("XDG_DATA_HOME"); dataHome && std::filesystem::path(*dataHome).is_absolute()) {
        return std::filesystem::path(*dataHome) / "storyplayer";
    }
    std::filesystem::path home;
    if (auto fromEnvironment = lookup("HOME"); fromEnvironment && !fromEnvironment->empty()) {
        home = *fromEnvironment;
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
        home = user->pw_dir;  // services started without HOME still have an account
    }
    return home / ".local" / "share" / "storyplayer";
}

Platform::Platform(std::filesystem::path dataFolder, SystemLanguage language)
    : m_dataFolder(std::move(dataFolder)), m_language(language)
{
}

} // namespace rt
