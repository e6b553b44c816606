#pragma once

// Every text a player can see, laid out on the real play screen with the real fonts and each
// language's own face, frame by frame: the lines in the dialogue box (with the typewriter's
// fitting loop), the history rows in each style, the chapter buttons, the card panel, the essay,
// the black screens' titles and closing line and every interface label on its screen. What
// does not fit its frame is reported, one line per text and language.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Log;
class Scene;
class TextMeasurer;
} // namespace rt

struct ProofSetup {
    std::filesystem::path contentFolder;   // holds _Project/Resources
    rt::TextMeasurer* measurer = nullptr;  // the real fonts
    rt::Log* log = nullptr;                // the diagnostic log of the play screen; may be null
    // 1 to 4 as LanguageMgr counts them; none: all four.
    std::optional<int> languageIndex;
    // Called with the play screen showing one screen's texts in one language, for a picture of
    // it: "dialogue", "history", "chapters-3", "cards", "essay", "black-screen", "title" ...
    std::function<void(rt::Scene&, const std::string& screen, const std::string& language)> onScreenShown;
};

struct ProofReport {
    std::vector<std::string> problems;   // "Story/Multilingualism.json: Story_03[99].English: 38 px past ..."
    int textsChecked = 0;
    std::string failure;                 // the content could not be read: nothing was checked
};

ProofReport ProofTexts(const ProofSetup& setup);

// "English" for 3; "" outside 1 to 4.
std::string LanguageColumnName(int languageIndex);
