#pragma once

// Every text a player can see, laid out on the real play screen with the real fonts and each
// language's own face, frame by frame: the lines in the dialogue box (with the typewriter's
// fitting loop), the history rows in each style, the chapter buttons, the card panel, the essay,
// the black screens' titles and closing line, every card's name on the table and every
// interface label on its screen. What does not fit its frame is reported, one line per text and
// language.
//
// The proof finds its frames by the fields of the play screen's objects (MainUI.dialogue, the
// card templates' name labels ...). A field it reads and does not find is a fault of the proof
// itself, never a reason to check less and still say that everything fits.
//
// The play screen is laid out for one shape of the screen (rt::ScreenShape) at a time, and what
// is checked besides the fit follows the shape: on the wide desktop screen no text under the 12
// pixels of the default window; on a phone no text, card name or touch area under the phone's
// sizes (game/Layout/ScreenSizes.h). A tall screen that is not a phone is checked for fit only.

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/Math.h"
#include "runtime/ScreenObject.h"
#include "runtime/ScreenShape.h"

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
    // The play screen to proof; the game's own (PlayScreenLayout()) when empty.
    rt::Builder layout;
    // The shape the play screen is laid out for: the wide desktop screen unless told.
    rt::ScreenShape shape;
    // Called with the play screen showing one text in its frame, for a proofreader's contact
    // sheet: the tile is that frame's area of the shape's screen. None: no tiles are shown.
    std::function<void(rt::Scene&, const struct ProofTile&)> onTileShown;
    // Keep every text's lines as they are broken (ProofReport::breaks), for an author to read.
    bool keepBreaks = false;
};

// One frame of a contact sheet. Sheets: "chapters" (every chapter button of every story), "cards"
// (every card's panel), "essay", "history" (a row of each style).
struct ProofTile {
    std::string sheet;
    std::string language;   // the column's name: "English"
    std::string arrangement;   // ArrangementName of the shape: "landscape"
    rt::Rect area;          // screen pixels from the bottom-left corner, y up
};

// How many texts one screen gave the proof, over every language proofed.
struct ProofScreenCount {
    std::string screen;   // "dialogue screen"
    int texts = 0;
};

// One text as it is broken into lines in its frame.
struct ProofBrokenText {
    std::string where;                // "dialogue box Story_01[0].English"
    std::vector<std::string> lines;
};

struct ProofReport {
    std::vector<std::string> problems;   // "Story/Multilingualism.json: Story_03[99].English: 38 px past ..."
    // What a typesetter would send back, in a text that fits: "Story/Multilingualism.json:
    // Story_01[52].English: a lone last word \"sunny.\" in the dialogue box".
    std::vector<std::string> typographicFaults;
    // A text or a control smaller than its shape needs: "Story/Multilingualism.json:
    // Interface[3].English: 30 px text in the label TitlePanel/Start, under the 34 px a phone
    // needs (phone upright)", "SettingPanel/Back: a touch area of 96x96 px, under the 124x124 px
    // a finger needs on a phone (phone sideways)".
    std::vector<std::string> shortfalls;
    bool sizesChecked = false;   // whether some shape had sizes to check
    std::vector<ProofBrokenText> breaks;   // with keepBreaks
    int textsChecked = 0;
    std::vector<ProofScreenCount> screens;   // in the order they were proofed
    // What the proof could not check, each once: "MainUI.dialogue is missing: the lines in the
    // dialogue box were not checked". Any of them makes the proof incomplete.
    std::vector<std::string> unchecked;
    std::string failure;                 // the content could not be read: nothing was checked
};

ProofReport ProofTexts(const ProofSetup& setup);

// The report of one more shape added to `report`: its lines after the ones there, its counts
// added to theirs.
void AddProofReport(ProofReport& report, ProofReport more);

// How the reports name the arrangement of a shape: "landscape" (the wide desktop screen),
// "portrait" (a tall one), "phone upright" or "phone sideways". A line about the landscape one
// carries no name; any other ends in it: "... (portrait)".
std::string ArrangementName(const rt::ScreenShape& shape);

// The report as `storytool proof` prints it: on `output` each text's lines when they were kept
// (a line "== " and where the text stands, then each line indented by two spaces), a line for
// each text that does not fit and for each typographic fault, a line for each screen with the
// texts it gave, and the closing counts; on `errors` a line for each thing that could not be
// checked. The exit status: 0 when every text was checked, fits, is well set and is as large as
// its shape needs (and every control too), 1 when some text does not fit, has a typographic
// fault or is too small, or a control is, 2 when the content could not be read or
// something could not be checked.
int PrintProofReport(const ProofReport& report, std::ostream& output, std::ostream& errors);

// "English" for 3; "" outside 1 to 4.
std::string LanguageColumnName(int languageIndex);
