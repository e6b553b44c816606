#include "game/Layout/LayoutTools.h"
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
// scrolled list, newest at the top, and the ways out: back to the title, settings, close.
// Positions are pixels of the 1920x1080 screen, from its bottom-left corner; inside the panel,
// from the panel's bottom-left corner; inside a row, from the row's bottom-left corner.

namespace {

constexpr rt::Rect kPanel{140, 40, 1640, 1000};
constexpr rt::Vec2 kCloseButton{kPanel.width - 128, kPanel.height - 128};
// The two caption buttons side by side, centred under the list.
constexpr rt::Vec2 kBottomButtonSize{360, 96};
constexpr float kBottomButtonGap = 40;
constexpr float kBottomButtonY = 56;
constexpr float kFirstButtonX = (kPanel.width - 2 * kBottomButtonSize.x - kBottomButtonGap) / 2;
constexpr rt::Rect kBackToTitleButton{kFirstButtonX, kBottomButtonY, kBottomButtonSize.x, kBottomButtonSize.y};
constexpr rt::Rect kSettingsButton{kFirstButtonX + kBottomButtonSize.x + kBottomButtonGap, kBottomButtonY, kBottomButtonSize.x,
                                   kBottomButtonSize.y};
constexpr rt::Rect kList{80, 176, 1480, 664};
constexpr float kRowGap = 8;

// A row: the speaker (name tag and emote) or the place at the left, the line's text at the
// right in a box of fixed height, which the row fits the text into.
constexpr rt::Vec2 kRowSize{1400, 150};
constexpr rt::Rect kNameTag{0, 78, 288, 64};   // NameTag.png's 360x80, scaled
constexpr rt::Rect kEmojiName{0, 22, 288, 48};
constexpr rt::Rect kPlaceName{0, 78, 288, 64};
constexpr rt::Rect kDialogue{320, 14, 1060, 122};
constexpr rt::Rect kSeparator{0, 0, kRowSize.x, 2};
constexpr float kNameFontSize = 30;
constexpr float kEmojiFontSize = 26;
constexpr float kPlaceFontSize = 32;
constexpr float kDialogueFontSize = 32;

void BuildRow(rt::ScreenObject& row)
{
    row.SetRect(kRowSize, {0.5f, 0.5f});
    auto& slip = row.Add<StoryBacktrackTextSlip>();

    rt::ScreenObject& role = layout::Fill(row, "Role");
    slip.role = &role;
    rt::ScreenObject& tag = layout::Area(role, "NameTag", kNameTag);
    layout::AddPicture(tag, "Sprite/UI/NameTag").raycastTarget = false;
    slip.roleName = &layout::AddLabel(layout::Fill(tag, "Name"), "", kNameFontSize, palette::Paper);
    slip.roleName->bold = true;
    FitText& nameFit = slip.roleName->Object().Add<FitText>();
    nameFit.largestFontSize = kNameFontSize;
    nameFit.smallestFontSize = kNameFontSize * 0.6f;
    slip.emojiName = &layout::AddLabel(layout::Area(role, "Emoji", kEmojiName), "", kEmojiFontSize, palette::Accent);

    rt::ScreenObject& place = layout::Fill(row, "Place");
    slip.palce = &place;
    slip.placeName = &layout::AddLabel(layout::Area(place, "Name", kPlaceName), "", kPlaceFontSize, palette::Accent);
    slip.placeName->bold = true;
    // A long place name (most of all in English) shrinks rather than wrap out of its tag.
    FitText& placeFit = slip.placeName->Object().Add<FitText>();
    placeFit.largestFontSize = kPlaceFontSize;
    placeFit.smallestFontSize = kPlaceFontSize * 0.6f;

    rt::ScreenObject& dialogue = layout::Area(row, "Dialogue", kDialogue);
    slip.dialogue = &layout::AddLabel(dialogue, "", kDialogueFontSize, palette::Ink, rt::TextAlignment::TopLeft);
    slip.dialogue->richText = true;

    layout::AddPlainRectangle(layout::Area(row, "Separator", kSeparator), palette::Ink.WithAlpha(0.12f)).raycastTarget = false;
}

} // namespace

rt::ScreenObject& BuildHistoryScreen(rt::ScreenObject& interface)
{
    rt::ScreenObject& screen = layout::Fill(interface, "StoryBacktrackPanel");
    auto& history = screen.Add<StoryBacktrackPanel>();
    // The shade also keeps the dialogue box beneath from taking a click meant for the history.
    menu_parts::AddBackdrop(screen);
    rt::ScreenObject& panel = menu_parts::AddPanel(screen, kPanel);
    menu_parts::AddHeading(panel, "Heading", interface_text::History);

    menu_parts::ScrolledList list = menu_parts::AddScrolledList(panel, "Lines", kList, kRowGap);
    history.textParent = list.content;
    // Outside the list, which every opening empties.
    history.storyBacktrackTextTemplate = &panel.GetScene().CreateTemplate(list.view->Object(), "RowTemplate", BuildRow);

    history.backToMainPageBtn = &menu_parts::AddCaptionButton(panel, "BackToTitle", kBackToTitleButton, interface_text::BackToTitle);
    history.settingBtn = &menu_parts::AddCaptionButton(panel, "Settings", kSettingsButton, interface_text::Settings);
    history.exitButton = &menu_parts::AddRoundButton(panel, "Close", kCloseButton, "Sprite/UI/Close");
    layout::Name(*history.exitButton, interface_text::Close);
    return screen;
}
