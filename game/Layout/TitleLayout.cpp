#include <string>

#include "game/Layout/LayoutTools.h"
#include "game/Layout/Palette.h"
#include "game/Layout/Screens.h"
#include "game/UI/OptionFrameButton.h"
#include "game/UI/Panel/BeginPanel.h"
#include "runtime/widgets/Button.h"

// The title screen: the study wall with the game's title in the empty space between the window
// and the book shelf, and the five buttons in one column under it. Positions are pixels of the
// 1920x1080 screen, from its bottom-left corner.

namespace {

// The gap between the window's curtain and the shelf; the title and the buttons are centred on it.
constexpr float kWallGapLeft = 700;
constexpr float kWallGapWidth = 680;
// Two lines of the title fit, should a language's title not fit on one.
constexpr rt::Rect kTitle{kWallGapLeft, 760, kWallGapWidth, 220};
constexpr float kTitleFontSize = 88;

constexpr rt::Vec2 kButtonSize{360, 96};   // Button.png and its hover frame
constexpr float kButtonLeft = kWallGapLeft + (kWallGapWidth - kButtonSize.x) / 2;
constexpr float kTopButtonY = 620;
constexpr float kButtonStep = 108;
constexpr float kCaptionFontSize = 40;

// The essay's title, written on the first row of the open book on the desk (BOOK_LEFT_PAGE of
// tools/pictures/desk.py), which slopes up to the right with the page.
constexpr rt::Rect kBookTitle{190, 229, 270, 22};
constexpr float kBookTitleFontSize = 15;
constexpr float kBookTitleSlope = 1.4f;   // degrees
constexpr rt::Colour kPressedTint{0.88f, 0.84f, 0.80f, 1};
// The notes about the save, over the title on the plain wall: the desk under the column holds
// the book, its pencil and the star, and a note would be written over them. Two lines of it fit,
// for the languages whose note is longer than the gap is wide. They share one place: a launch
// shows one of them at most.
constexpr rt::Rect kSaveNote{kWallGapLeft + 20, kTitle.y + kTitle.height + 4, kWallGapWidth - 40, 88};
constexpr float kNoteFontSize = 28;

// A caption button: its face takes the pointer, the hover frame over it is shown by
// OptionFrameButton, and the caption is drawn last so the frame never covers it.
rt::Button& AddCaptionButton(rt::ScreenObject& column, std::string name, int row, int captionId)
{
    rt::ScreenObject& object =
        layout::Area(column, std::move(name), {kButtonLeft, kTopButtonY - kButtonStep * float(row), kButtonSize.x, kButtonSize.y});
    rt::Picture& face = layout::AddPicture(object, "Sprite/UI/Button");
    auto& button = object.Add<rt::Button>();
    button.targetGraphic = &face;
    button.pressedTint = kPressedTint;
    object.Add<OptionFrameButton>();

    layout::AddPicture(layout::Fill(object, "Frame"), "Sprite/UI/ButtonHover").raycastTarget = false;
    layout::AddInterfaceLabel(layout::Fill(object, "Caption"), captionId, kCaptionFontSize, palette::Ink);
    return button;
}

} // namespace

rt::ScreenObject& BuildTitleScreen(rt::ScreenObject& interface)
{
    rt::ScreenObject& screen = layout::Fill(interface, "BeginPanel");
    auto& title = screen.Add<BeginPanel>();
    layout::AddPicture(layout::Fill(screen, "Background"), "Sprite/UI/TitleBackground");
    rt::ScreenObject& bookTitle = layout::Area(screen, "BookTitle", kBookTitle);
    bookTitle.SetRect({kBookTitle.width, kBookTitle.height}, {0.5f, 0.5f});
    bookTitle.SetLocalPosition({kBookTitle.x + kBookTitle.width / 2, kBookTitle.y + kBookTitle.height / 2, 0});
    bookTitle.SetLocalRotation({0, 0, kBookTitleSlope});
    layout::AddInterfaceLabel(bookTitle, interface_text::EssayTitle, kBookTitleFontSize, palette::Pencil);

    rt::ScreenObject& gameTitle = layout::Area(screen, "Title", kTitle);
    rt::Label& titleLabel = layout::AddInterfaceLabel(gameTitle, interface_text::GameTitle, kTitleFontSize, palette::Ink);
    titleLabel.bold = true;

    // Continue heads the column: when there is nothing to continue, the column simply starts one
    // row lower instead of showing a hole between its buttons.
    rt::ScreenObject& column = layout::Fill(screen, "Buttons");
    title.continueBtn = &AddCaptionButton(column, "Continue", 0, interface_text::Continue);
    title.start = &AddCaptionButton(column, "Start", 1, interface_text::Start);
    title.story = &AddCaptionButton(column, "Stories", 2, interface_text::Stories);
    title.setting = &AddCaptionButton(column, "Settings", 3, interface_text::Settings);
    title.exit = &AddCaptionButton(column, "Quit", 4, interface_text::Quit);

    // Small, over the title: the player can still play, but should know before starting.
    rt::ScreenObject& notKept = layout::Area(screen, "ProgressNotKept", kSaveNote);
    layout::AddInterfaceLabel(notKept, interface_text::ProgressNotKept, kNoteFontSize, palette::Ink);
    title.progressNotKept = &notKept;
    rt::ScreenObject& movedAside = layout::Area(screen, "SaveMovedAside", kSaveNote);
    layout::AddInterfaceLabel(movedAside, interface_text::SaveMovedAside, kNoteFontSize, palette::Ink);
    title.saveMovedAside = &movedAside;
    rt::ScreenObject& heldNote = layout::Area(screen, "ProgressKeptByAnotherCopy", kSaveNote);
    layout::AddInterfaceLabel(heldNote, interface_text::ProgressKeptByAnotherCopy, kNoteFontSize, palette::Ink);
    title.progressKeptByAnotherCopy = &heldNote;
    return screen;
}
