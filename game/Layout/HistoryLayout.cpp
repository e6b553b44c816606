#include <algorithm>
#include <string>

#include "game/Layout/LayoutTools.h"
#include "game/Layout/ScreenSizes.h"
#include "game/UI/FitText.h"
#include "game/Layout/MenuParts.h"
#include "game/Layout/Palette.h"
#include "game/Layout/Screens.h"
#include "game/UI/Panel/StoryBacktrackPanel.h"
#include "game/UI/Slip/StoryBacktrackTextSlip.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/ScrollView.h"

// The history screen, over the dialogue screen: a large paper panel with the story's lines in a
// scrolled list, newest at the top, and the ways out: back to the title, settings, close. In a
// wide screen positions are pixels of the 1920x1080 screen, from its bottom-left corner; inside
// the panel, from the panel's bottom-left corner; inside a row, from the row's bottom-left
// corner. A tall screen gets a full sheet whose rows put the speaker above the line.

namespace {

struct HistoryArrangement {
    rt::Rect panel;
    // The two caption buttons side by side, centred under the list.
    rt::Vec2 bottomButtonSize;
    float bottomButtonGap;
    float bottomButtonY;
    rt::Rect list;
    // A row: the speaker (name tag and emote) or the place, and the line's text in a box of
    // fixed height, which the row fits the text into.
    rt::Vec2 rowSize;
    rt::Rect nameTag;   // NameTag.png's 360x80, scaled
    rt::Rect emojiName;
    rt::Rect placeName;
    rt::Rect dialogue;
    float nameFontSize;
    float emojiFontSize;
    float placeFontSize;
    float dialogueFontSize;
    float smallestFontSize;

    rt::Rect Button(int index) const
    {
        const float first = (panel.width - 2 * bottomButtonSize.x - bottomButtonGap) / 2;
        return {first + float(index) * (bottomButtonSize.x + bottomButtonGap), bottomButtonY, bottomButtonSize.x, bottomButtonSize.y};
    }
};

constexpr float kRowGap = 8;

// At the left of a row the speaker or the place, at its right the line.
constexpr HistoryArrangement kWide{
    .panel = {140, 40, 1640, 1000},
    .bottomButtonSize = {360, 96},
    .bottomButtonGap = 40,
    .bottomButtonY = 56,
    .list = {80, 176, 1480, 664},
    .rowSize = {1400, 150},
    .nameTag = {0, 78, 288, 64},
    .emojiName = {0, 22, 288, 48},
    .placeName = {0, 78, 288, 64},
    .dialogue = {320, 14, 1060, 122},
    .nameFontSize = 30,
    .emojiFontSize = 26,
    .placeFontSize = 32,
    .dialogueFontSize = 32,
    .smallestFontSize = StoryBacktrackTextSlip::kMinimumFontSize,
};

HistoryArrangement For(const rt::ScreenShape& shape)
{
    HistoryArrangement at = kWide;
    if (shape.IsPortrait()) {
        const float width = shape.size.x, height = shape.size.y;
        at.panel = {24, 24, width - 48, height - 48};
        at.bottomButtonSize = {440, 132};
        at.bottomButtonY = 48;
        at.list = {40, 220, at.panel.width - 80, at.panel.height - 220 - 220};
        // The list's viewport leaves room for its scrollbar.
        at.rowSize = {at.list.width - 72, 350};
        at.nameTag = {0, 276, 288, 64};
        at.emojiName = {304, 282, at.rowSize.x - 304, 52};
        at.placeName = {0, 276, at.rowSize.x, 64};
        at.dialogue = {0, 14, at.rowSize.x, 250};
        at.dialogueFontSize = 36;
    }
    at.nameFontSize = sizes::Text(shape, at.nameFontSize);
    at.emojiFontSize = sizes::Text(shape, at.emojiFontSize);
    at.placeFontSize = sizes::Text(shape, at.placeFontSize);
    at.dialogueFontSize = sizes::Text(shape, at.dialogueFontSize);
    at.smallestFontSize = sizes::Text(shape, at.smallestFontSize);
    if (shape.isSmall && !shape.IsPortrait()) {
        at.bottomButtonSize.y = sizes::kPhoneTouch;
        // Rows tall enough for the longest lines and the emote at the phone's size.
        at.rowSize = {1400, 232};
        at.nameTag = {0, 150, 288, 64};
        at.emojiName = {0, 76, 288, 64};
        // A long place takes two lines of the row's left column.
        at.placeName = {0, 110, 300, 104};
        at.dialogue = {320, 14, 1060, 206};
    }
    return at;
}

// A label of the row at `area`, sized for the shape; a name shrinks rather than wrap out of its
// tag, down to six tenths of its size or the shape's smallest text.
rt::Label& AddRowLabel(rt::ScreenObject& parent, std::string name, rt::Rect HistoryArrangement::*area,
                       float HistoryArrangement::*fontSize, rt::Colour colour, bool shrinks)
{
    rt::ScreenObject& object = layout::Area(parent, std::move(name), [area](const rt::ScreenShape& shape) { return For(shape).*area; });
    rt::Label& label = layout::AddLabel(object, "", kWide.*fontSize, colour);
    if (!shrinks) {
        layout::SizeText(label, [fontSize](const rt::ScreenShape& shape) { return For(shape).*fontSize; });
        return label;
    }
    FitText& fit = object.Add<FitText>();
    layout::Arrange(object, [&fit, fontSize](const rt::ScreenShape& shape) {
        const HistoryArrangement at = For(shape);
        fit.largestFontSize = at.*fontSize;
        fit.smallestFontSize = std::max(at.*fontSize * 0.6f, sizes::SmallestText(shape));
    });
    return label;
}

void BuildRow(rt::ScreenObject& row)
{
    layout::Arrange(row, [&row](const rt::ScreenShape& shape) { row.SetRect(For(shape).rowSize, {0.5f, 0.5f}); });
    auto& slip = row.Add<StoryBacktrackTextSlip>();

    rt::ScreenObject& role = layout::Fill(row, "Role");
    slip.role = &role;
    rt::ScreenObject& tag = layout::Area(role, "NameTag", [](const rt::ScreenShape& shape) { return For(shape).nameTag; });
    layout::AddPicture(tag, "Sprite/UI/NameTag").raycastTarget = false;
    rt::ScreenObject& nameArea = layout::Fill(tag, "Name");
    slip.roleName = &layout::AddLabel(nameArea, "", kWide.nameFontSize, palette::Paper);
    slip.roleName->bold = true;
    FitText& nameFit = nameArea.Add<FitText>();
    layout::Arrange(nameArea, [&nameFit](const rt::ScreenShape& shape) {
        nameFit.largestFontSize = For(shape).nameFontSize;
        nameFit.smallestFontSize = std::max(For(shape).nameFontSize * 0.6f, sizes::SmallestText(shape));
    });
    slip.emojiName = &AddRowLabel(role, "Emoji", &HistoryArrangement::emojiName, &HistoryArrangement::emojiFontSize,
                                  palette::Accent, false);

    rt::ScreenObject& place = layout::Fill(row, "Place");
    slip.palce = &place;
    // A long place name (most of all in English) shrinks rather than wrap out of its tag.
    slip.placeName = &AddRowLabel(place, "Name", &HistoryArrangement::placeName, &HistoryArrangement::placeFontSize,
                                  palette::Accent, true);
    slip.placeName->bold = true;

    rt::ScreenObject& dialogue = layout::Area(row, "Dialogue", [](const rt::ScreenShape& shape) { return For(shape).dialogue; });
    slip.dialogue = &layout::AddLabel(dialogue, "", kWide.dialogueFontSize, palette::Ink, rt::TextAlignment::TopLeft);
    slip.dialogue->richText = true;
    layout::Arrange(dialogue, [&slip](const rt::ScreenShape& shape) {
        const HistoryArrangement at = For(shape);
        slip.dialogue->fontSize = at.dialogueFontSize;
        slip.minimumFontSize = at.smallestFontSize;
    });

    layout::AddPlainRectangle(layout::Area(row, "Separator", [](const rt::ScreenShape& shape) {
        return rt::Rect{0, 0, For(shape).rowSize.x, 2};
    }), palette::Ink.WithAlpha(0.12f)).raycastTarget = false;
}

} // namespace

rt::ScreenObject& BuildHistoryScreen(rt::ScreenObject& interface)
{
    rt::ScreenObject& screen = layout::Fill(interface, "StoryBacktrackPanel");
    auto& history = screen.Add<StoryBacktrackPanel>();
    // The shade also keeps the dialogue box beneath from taking a click meant for the history.
    menu_parts::AddBackdrop(screen);
    rt::ScreenObject& panel = menu_parts::AddPanel(screen, [](const rt::ScreenShape& shape) { return For(shape).panel; });
    menu_parts::AddHeading(panel, "Heading", interface_text::History);

    menu_parts::ScrolledList list =
        menu_parts::AddScrolledList(panel, "Lines", [](const rt::ScreenShape& shape) { return For(shape).list; }, kRowGap);
    history.textParent = list.content;
    // Outside the list, which every opening empties.
    history.storyBacktrackTextTemplate = &panel.GetScene().CreateTemplate(list.view->Object(), "RowTemplate", BuildRow);

    history.backToMainPageBtn = &menu_parts::AddCaptionButton(
        panel, "BackToTitle", [](const rt::ScreenShape& shape) { return For(shape).Button(0); }, interface_text::BackToTitle);
    history.settingBtn = &menu_parts::AddCaptionButton(
        panel, "Settings", [](const rt::ScreenShape& shape) { return For(shape).Button(1); }, interface_text::Settings);
    history.exitButton = &menu_parts::AddCloseButton(panel);
    layout::Name(*history.exitButton, interface_text::Close);
    return screen;
}
