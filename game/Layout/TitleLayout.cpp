#include <algorithm>
#include <cmath>
#include <string>

#include "game/Layout/LayoutTools.h"
#include "game/Layout/MenuParts.h"
#include "game/Layout/Palette.h"
#include "game/Layout/ScreenSizes.h"
#include "game/Layout/Screens.h"
#include "game/UI/OptionFrameButton.h"
#include "game/UI/Panel/BeginPanel.h"
#include "runtime/widgets/Button.h"

// The title screen: the study wall with the game's title in the empty space between the window
// and the book shelf, and the five buttons in one column under it. In a wide screen positions
// are pixels of the 1920x1080 screen, from its bottom-left corner.
//
// A tall screen shows the same picture, not squeezed: scaled to the screen's height and cut to
// the plain wall between the window and the shelf, where the title and the column stand larger,
// in the middle of the screen.

namespace {

// The gap between the window's curtain and the shelf; the title and the buttons are centred on it.
constexpr float kWallGapLeft = 700;
constexpr float kWallGapWidth = 680;
constexpr rt::Vec2 kPictureSize{1920, 1080};   // TitleBackground.png

// Where each part stands on one shape of the screen.
struct TitleArrangement {
    rt::Rect background;   // the picture, scaled to it
    rt::Rect title;
    float titleFontSize;
    rt::Vec2 buttonSize;   // Button.png and its hover frame, stretched
    float buttonLeft;
    float topButtonY;
    float buttonStep;
    float captionFontSize;
    rt::Rect saveNote;
    float noteFontSize;
};

// Two lines of the title fit, should a language's title not fit on one.
// The notes about the save, over the title on the plain wall: the desk under the column holds
// the book, its pencil and the star, and a note would be written over them. Two lines of it fit,
// for the languages whose note is longer than the gap is wide. They share one place: a launch
// shows one of them at most.
constexpr TitleArrangement kWide{
    .background = {0, 0, kPictureSize.x, kPictureSize.y},
    .title = {kWallGapLeft, 760, kWallGapWidth, 220},
    .titleFontSize = 88,
    .buttonSize = {360, 96},
    .buttonLeft = kWallGapLeft + (kWallGapWidth - 360) / 2,
    .topButtonY = 620,
    .buttonStep = 108,
    .captionFontSize = 40,
    .saveNote = {kWallGapLeft + 20, 760 + 220 + 4, kWallGapWidth - 40, 88},
    .noteFontSize = 28,
};

// The tall screen's column: the title, a gap, five buttons a thumb's height apart, centred a
// little above the middle, where the wall is plain; the desk at the bottom stays clear.
TitleArrangement Tall(const rt::ScreenShape& shape)
{
    const float width = shape.size.x, height = shape.size.y;
    const float zoom = height / kPictureSize.y;
    const float gapCentre = kWallGapLeft + kWallGapWidth / 2;
    TitleArrangement tall = kWide;
    tall.background = {width / 2 - gapCentre * zoom, 0, kPictureSize.x * zoom, height};
    constexpr float kTitleHeight = 300, kGap = 40;
    tall.buttonSize = {720, 132};
    tall.buttonStep = 160;
    const float column = kTitleHeight + kGap + tall.buttonSize.y + 4 * tall.buttonStep;
    const float top = std::round(height * 0.52f + column / 2);
    tall.title = {60, top - kTitleHeight, width - 120, kTitleHeight};
    tall.titleFontSize = 96;
    tall.buttonLeft = (width - tall.buttonSize.x) / 2;
    tall.topButtonY = tall.title.y - kGap - tall.buttonSize.y;
    tall.captionFontSize = 48;
    tall.saveNote = {60, top + 8, width - 120, 110};
    tall.noteFontSize = sizes::kPhoneText;
    return tall;
}

TitleArrangement For(const rt::ScreenShape& shape)
{
    if (shape.IsPortrait())
        return Tall(shape);
    TitleArrangement wide = kWide;
    wide.noteFontSize = sizes::Text(shape, wide.noteFontSize);
    if (shape.isSmall) {
        // A phone held sideways: buttons a finger's height, the column reaching lower.
        wide.buttonSize.y = sizes::kPhoneTouch;
        wide.buttonStep = sizes::kPhoneTouch + 8;
        // Two lines of a note at the phone's size: its place reaches the screen's top edge.
        wide.saveNote.y = 978;
        wide.saveNote.height = 100;
    }
    return wide;
}

// The essay's title, written on the first row of the open book on the desk (BOOK_LEFT_PAGE of
// tools/pictures/desk.py), which slopes up to the right with the page; pixels of the picture.
// Its box is taller than the row, about the row's middle: the line stands on the row as before,
// with room for the height of the smallest text a window shows.
constexpr rt::Rect kBookTitle{190, 226, 270, 28};
constexpr float kBookTitleFontSize = 15;
constexpr float kBookTitleSlope = 1.4f;   // degrees
constexpr rt::Colour kPressedTint{0.88f, 0.84f, 0.80f, 1};

// A caption button: its face takes the pointer, the hover frame over it is shown by
// OptionFrameButton, and the caption is drawn last so the frame never covers it.
rt::Button& AddCaptionButton(rt::ScreenObject& column, std::string name, int row, int captionId)
{
    rt::ScreenObject& object = layout::Area(column, std::move(name), [row](const rt::ScreenShape& shape) {
        const TitleArrangement at = For(shape);
        return rt::Rect{at.buttonLeft, at.topButtonY - at.buttonStep * float(row), at.buttonSize.x, at.buttonSize.y};
    });
    // Its ends keep their shape when a tall screen stretches it.
    rt::Picture& face = menu_parts::AddSlicedPicture(object, "Sprite/UI/Button", menu_parts::kButtonBorder);
    auto& button = object.Add<rt::Button>();
    button.targetGraphic = &face;
    button.pressedTint = kPressedTint;
    object.Add<OptionFrameButton>();

    rt::Picture& frame = menu_parts::AddSlicedPicture(layout::Fill(object, "Frame"), "Sprite/UI/ButtonHover", menu_parts::kButtonBorder);
    frame.raycastTarget = false;
    rt::Label& caption = layout::AddInterfaceLabel(layout::Fill(object, "Caption"), captionId, kWide.captionFontSize, palette::Ink);
    layout::SizeText(caption, [](const rt::ScreenShape& shape) { return For(shape).captionFontSize; });
    return button;
}

// A note about the save, where the notes stand.
rt::ScreenObject& AddSaveNote(rt::ScreenObject& screen, std::string name, int id)
{
    rt::ScreenObject& note = layout::Area(screen, std::move(name), [](const rt::ScreenShape& shape) { return For(shape).saveNote; });
    rt::Label& label = layout::AddInterfaceLabel(note, id, kWide.noteFontSize, palette::Ink);
    layout::SizeText(label, [](const rt::ScreenShape& shape) { return For(shape).noteFontSize; });
    return note;
}

} // namespace

rt::ScreenObject& BuildTitleScreen(rt::ScreenObject& interface)
{
    rt::ScreenObject& screen = layout::Fill(interface, "BeginPanel");
    auto& title = screen.Add<BeginPanel>();
    rt::ScreenObject& background =
        layout::Area(screen, "Background", [](const rt::ScreenShape& shape) { return For(shape).background; });
    layout::AddPicture(background, "Sprite/UI/TitleBackground");

    // Written on the picture's book, it is placed and scaled with the picture.
    rt::ScreenObject& bookTitle = background.CreateChild("BookTitle");
    bookTitle.SetRect({kBookTitle.width, kBookTitle.height}, {0.5f, 0.5f});
    bookTitle.SetLocalRotation({0, 0, kBookTitleSlope});
    layout::Arrange(bookTitle, [&bookTitle, &background](const rt::ScreenShape& shape) {
        const float zoom = background.Size().y / kPictureSize.y;
        // On a phone the title takes two of the page's rows and its width, about the first row.
        const rt::Vec2 box = shape.isSmall ? rt::Vec2{kBookTitle.width + 40, 2 * 1.55f * sizes::kPhoneText}
                                           : rt::Vec2{kBookTitle.width, kBookTitle.height};
        bookTitle.SetRect(box, {0.5f, 0.5f});
        bookTitle.SetLocalScale({zoom, zoom, 1});
        bookTitle.SetLocalPosition({(kBookTitle.x + kBookTitle.width / 2) * zoom, (kBookTitle.y + kBookTitle.height / 2) * zoom, 0});
    });
    rt::Label& bookLabel = layout::AddInterfaceLabel(bookTitle, interface_text::EssayTitle, kBookTitleFontSize, palette::Pencil);
    // Scaled with the picture: on a tall screen the book lies beyond the screen's edge. The
    // smallest text is the smallest as it stands on the screen, after the picture's zoom.
    layout::SizeText(bookLabel, [&background](const rt::ScreenShape& shape) {
        const float zoom = background.Size().y / kPictureSize.y;
        return std::max(kBookTitleFontSize, std::ceil(sizes::SmallestText(shape) / zoom));
    });

    rt::ScreenObject& gameTitle = layout::Area(screen, "Title", [](const rt::ScreenShape& shape) { return For(shape).title; });
    rt::Label& titleLabel = layout::AddInterfaceLabel(gameTitle, interface_text::GameTitle, kWide.titleFontSize, palette::Ink);
    titleLabel.bold = true;
    layout::SizeText(titleLabel, [](const rt::ScreenShape& shape) { return For(shape).titleFontSize; });

    // Continue heads the column: when there is nothing to continue, the column simply starts one
    // row lower instead of showing a hole between its buttons.
    rt::ScreenObject& column = layout::Fill(screen, "Buttons");
    title.continueBtn = &AddCaptionButton(column, "Continue", 0, interface_text::Continue);
    title.start = &AddCaptionButton(column, "Start", 1, interface_text::Start);
    title.story = &AddCaptionButton(column, "Stories", 2, interface_text::Stories);
    title.setting = &AddCaptionButton(column, "Settings", 3, interface_text::Settings);
    title.exit = &AddCaptionButton(column, "Quit", 4, interface_text::Quit);

    // Small, over the title: the player can still play, but should know before starting.
    title.progressNotKept = &AddSaveNote(screen, "ProgressNotKept", interface_text::ProgressNotKept);
    title.saveMovedAside = &AddSaveNote(screen, "SaveMovedAside", interface_text::SaveMovedAside);
    title.progressKeptByAnotherCopy = &AddSaveNote(screen, "ProgressKeptByAnotherCopy", interface_text::ProgressKeptByAnotherCopy);
    return screen;
}
