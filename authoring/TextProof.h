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

#include "runtime/Math.h"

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
    // Called with the play screen showing one text in its frame, for a proofreader's contact
    // sheet: the tile is that frame's area of the 1920x1080 screen. None: no tiles are shown.
    std::function<void(rt::Scene&, const struct ProofTile&)> onTileShown;
};

// One frame of a contact sheet. Sheets: "chapters" (every chapter button of every story), "cards"
// (every card's panel), "essay", "history" (a row of each style).
struct ProofTile {
    std::string sheet;
    std::string language;   // the column's name: "English"
    rt::Rect area;          // screen pixels from the bottom-left corner, y up
};

struct ProofReport {
    std::vector<std::string> problems;   // "Story/Multilingualism.json: Story_03[99].English: 38 px past ..."
    int textsChecked = 0;
    std::string failure;                 // the content could not be read: nothing was checked
};

ProofReport ProofTexts(const ProofSetup& setup);

// "English" for 3; "" outside 1 to 4.
std::string LanguageColumnName(int languageIndex);
