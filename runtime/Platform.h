#pragma once

// What the game asks of the machine it runs on: the system language, a quit request, the
// application's data folder and the folder where progress is saved.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
    English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
    Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
    Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
    Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown
};

// The language's name as the log shows it ("ChineseSimplified", "English", ...).
std::string_view SystemLanguageName(SystemLanguage language);

// From one locale or language tag: "zh_CN.UTF-8", "zh-Hant", "ja_JP", "de". Script and region
// decide Chinese: zh_CN, zh_SG and zh-Hans are simplified; zh_TW, zh_HK, zh_MO and zh-Hant are
// traditional; a bare "zh" is only Chinese. "C", "POSIX" and "" give none.
std::optional<SystemLanguage> SystemLanguageFromLocale(std::string_view locale);

// Reads LANGUAGE (a colon-separated list), then LC_ALL, LC_MESSAGES and LANG, the order in
// which the C library itself chooses the language of messages; the first entry that names a
// known language wins. Only unknown languages named: Unknown. None of them set, or all "C": English.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
SystemLanguage SystemLanguageFromEnvironment(const EnvironmentLookup& lookup);
EnvironmentLookup ProcessEnvironment();

// $XDG_DATA_HOME/storyplayer, or ~/.local/share/storyplayer when it is not set or not an
// absolute path (HOME, or the account's home folder when HOME is not set).
std::filesystem::path DefaultSaveFolder(const EnvironmentLookup& lookup);

class Platform {
public:
    Platform(std::filesystem::path dataFolder, SystemLanguage language);

    SystemLanguage GetSystemLanguage() const { return m_language; }
    void SetSystemLanguage(SystemLanguage language) { m_language = language; }

    // The application's data folder: the one that holds _Project/Resources.
    const std::filesystem::path& DataFolder() const { return m_dataFolder; }

    void RequestQuit() { m_quitRequested = true; }
    bool IsQuitRequested() const { return m_quitRequested; }
    // A browser page cannot close itself: there the game offers no way to quit.
    bool CanQuit() const { return m_canQuit; }
    void SetCanQuit(bool canQuit) { m_canQuit = canQuit; }

    // Whether the files story storyNumber (1 to 4) plays from are all there. The page fetches them
    // after the title, story by story; everywhere else they are there from the start. A story
    // that must wait for them says so to the player while it does (WaitForStoryContent), and asks
    // again each frame; asking also fetches them first, and again after a fetch that failed.
    struct StoryContent {
        std::function<bool(int storyNumber)> isHere;
        // The player waits for the story's files (storyNumber), or no longer (0).
        std::function<void(int storyNumber)> wait;
    };
    void SetStoryContent(StoryContent content) { m_storyContent = std::move(content); }
    bool IsStoryContentHere(int storyNumber) const
    {
        return !m_storyContent.isHere || m_storyContent.isHere(storyNumber);
    }
    void WaitForStoryContent(int storyNumber) const
    {
        if (m_storyContent.wait)
            m_storyContent.wait(storyNumber);
    }

    // The game cannot go on (its tables cannot be read): the program ends after this frame with
    // exit status 2 and shows the message to the player.
    void Fail(std::string message)
    {
        if (!m_failure)
            m_failure = std::move(message);
        m_quitRequested = true;
    }
    const std::optional<std::string>& Failure() const { return m_failure; }

private:
    std::filesystem::path m_dataFolder;
    SystemLanguage m_language;
    bool m_quitRequested = false;
    bool m_canQuit = true;
    std::optional<std::string> m_failure;
    StoryContent m_storyContent;
};

} // namespace rt
