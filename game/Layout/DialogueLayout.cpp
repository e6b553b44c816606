#include <algorithm>
#include <cmath>

#include "game/Layout/LayoutTools.h"
#include "game/Layout/ScreenSizes.h"
#include "game/Layout/Palette.h"
#include "game/Layout/Screens.h"
#include "game/Layout/MenuParts.h"
#include "game/UI/FitText.h"
#include "game/UI/Panel/CardInfoPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "runtime/Light.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/ScrollView.h"
#include "runtime/widgets/VerticalStack.h"

// The dialogue screen, over the table: the dialogue box along the bottom of the screen with the
// speaker's portrait (or the place's picture) at its left, the name tag above the text, the
// auto-play and history buttons above its right end, the emote beside the portrait, and the
// essay view over everything. In a wide screen positions are pixels of the 1920x1080 screen,
// from its bottom-left corner.
//
// A tall screen keeps the table in its upper part (StageLayout.cpp) and gives the lower part,
// kTallDialogueArea high, to the dialogue: the box across the whole width with room for the
// longest line of each language at the story's size, the portrait and the name tag standing on
// its top edge, the two buttons at its right. The essay page comes to rest over the table.

namespace {

struct DialogueArrangement {
    rt::Rect dialogueBox;
    rt::Rect dialogueText;   // the typewriter's rectangle
    rt::Rect portrait;
    rt::Rect placePicture;
    rt::Rect nameTag;
    rt::Rect emoji;
    rt::Rect pointer;
    rt::Rect autoPlayButton;
    rt::Rect historyButton;
    // The essay page comes to rest above the dialogue box, so the line that shows it stays
    // readable.
    rt::Rect essayShade;
    rt::Rect essayPage;      // where it rests
    float essayStartY;       // where it slides in from
    rt::Rect readButton;
    // The essay's whole text: a paper panel over the screen, the text scrolled inside it when
    // it is longer than the panel (the wheel or a drag moves it); a click on the paper closes it.
    rt::Rect essayTextPanel;
    rt::Rect essayWords;
    float essayFontSize;
    // The card info panel hangs from the point beside the pressed card; it stays inside
    // cardInfoRoom and off the buttons above the dialogue box.
    rt::Vec2 cardInfoPanelSize;
    rt::Rect cardInfoRoom;
    rt::Rect cardName;
    rt::Rect cardInfo;
    float cardNameFontSize, smallestCardNameFontSize;
    float cardInfoFontSize, smallestCardInfoFontSize;
    float dialogueFontSize;   // what each line starts at
};

constexpr float kEssayPagePixels = 1000;
constexpr rt::Vec2 kEssayPagePicture{1000, 1300};
constexpr float kWideEssayPageWidth = 538;   // the essay page's 1000x1300, scaled

constexpr DialogueArrangement kWide{
    .dialogueBox = {150, 20, 1620, 310},
    .dialogueText = {470, 52, 1200, 196},
    .portrait = {176, 34, 240, 336},
    .placePicture = {170, 60, 280, 200},
    .nameTag = {462, 262, 360, 80},
    .emoji = {372, 300, 120, 120},
    .pointer = {1690, 40, 56, 56},
    .autoPlayButton = {1560, 338, 96, 96},
    .historyButton = {1672, 338, 96, 96},
    .essayShade = {0, 340, 1920, 740},
    .essayPage = {691, 356, 538, 700},
    .essayStartY = -760,
    .readButton = {1300, 420, 300, 96},
    .essayTextPanel = {210, 60, 1500, 960},
    .essayWords = {80, 70, 1340, 820},
    .essayFontSize = 30,
    .cardInfoPanelSize = {520, 300},
    .cardInfoRoom = {0, 0, 1920, 1080},
    .cardName = {36, 212, 448, 64},
    .cardInfo = {36, 28, 448, 176},
    .cardNameFontSize = 40,
    .smallestCardNameFontSize = 26,
    .cardInfoFontSize = 30,
    .smallestCardInfoFontSize = 20,
    .dialogueFontSize = MainUI::kDialogueFontSize,
};

DialogueArrangement Tall(const rt::ScreenShape& shape)
{
    const float width = shape.size.x, height = shape.size.y;
    const float table = height - kTallDialogueArea;
    DialogueArrangement at = kWide;
    at.dialogueBox = {20, 20, width - 40, 530};
    at.dialogueText = {40, 28, width - 80, 452};
    at.portrait = {40, 480, 240, 336};
    at.placePicture = {30, 530, 280, 200};
    at.nameTag = {310, 510, 360, 80};
    at.emoji = {220, 710, 110, 110};
    at.pointer = {width - 110, 36, 56, 56};
    at.autoPlayButton = {width - 280, 600, 110, 110};
    at.historyButton = {width - 150, 600, 110, 110};
    at.essayShade = {0, kTallDialogueArea - 20, width, table + 20};
    // As large as the table's part holds it, above the read button.
    constexpr float kReadRoom = 180, kAbove = 40;
    const float pageHeight = std::min(kEssayPagePicture.y * (width - 80) / kEssayPagePicture.x, table - kReadRoom - kAbove);
    const float pageWidth = pageHeight * kEssayPagePicture.x / kEssayPagePicture.y;
    at.essayPage = {std::round((width - pageWidth) / 2), kTallDialogueArea + kReadRoom - 20, pageWidth, pageHeight};
    at.essayStartY = -pageHeight - 60;
    at.readButton = {(width - 360) / 2, kTallDialogueArea + 10, 360, 132};
    at.essayTextPanel = {24, 24, width - 48, height - 48};
    at.essayWords = {70, 80, width - 48 - 140, height - 48 - 160};
    at.essayFontSize = 36;
    at.cardInfoPanelSize = {width - 48, 460};
    at.cardInfoRoom = {0, kTallDialogueArea, width, table};
    at.cardName = {40, 360, width - 48 - 80, 72};
    at.cardInfo = {40, 32, width - 48 - 80, 316};
    return at;
}

DialogueArrangement For(const rt::ScreenShape& shape)
{
    DialogueArrangement at = shape.IsPortrait() ? Tall(shape) : kWide;
    at.dialogueFontSize = shape.isSmall || shape.IsPortrait() ? sizes::kPhoneStoryText + MainUI::kOverLengthFontStep : MainUI::kDialogueFontSize;
    if (shape.isSmall && !shape.IsPortrait()) {
        // A phone held sideways: a taller, wider box, so that the longest lines keep the story's
        // size on a phone, the name tag, the emote and the buttons over its top edge.
        at.dialogueBox = {100, 16, 1720, 436};
        at.dialogueText = {420, 24, 1340, 384};
        at.nameTag = {432, 412, 360, 80};
        at.emoji = {342, 446, 120, 120};
        at.pointer = {1744, 40, 56, 56};
        at.autoPlayButton = {1560, 472, 96, 96};
        at.historyButton = {1672, 472, 96, 96};
        // The panel grows to hold the description at the phone's size.
        at.cardInfoPanelSize = {760, 400};
        at.cardName = {40, 300, 680, 72};
        at.cardInfo = {40, 32, 680, 256};
        // The essay page as tall as the screen, so that its words can stand at the phone's
        // size on it; it lies over the dialogue box, which a tap still reaches through it.
        at.essayShade = {0, 0, 1920, 1080};
        const float pageWidth = std::round(1080 * kEssayPagePicture.x / kEssayPagePicture.y);
        at.essayPage = {std::round((1920 - pageWidth) / 2), 0, pageWidth, 1080};
        at.essayStartY = -1140;
        at.readButton = {1480, 480, 360, 132};
    }
    at.essayFontSize = sizes::Text(shape, at.essayFontSize);
    at.cardNameFontSize = sizes::Text(shape, at.cardNameFontSize);
    at.smallestCardNameFontSize = sizes::Text(shape, at.smallestCardNameFontSize);
    at.cardInfoFontSize = sizes::Text(shape, at.cardInfoFontSize);
    at.smallestCardInfoFontSize = sizes::Text(shape, at.smallestCardInfoFontSize);
    return at;
}

// A placement of one of the arrangement's rectangles.
layout::Placement At(rt::Rect DialogueArrangement::*area)
{
    return [area](const rt::ScreenShape& shape) { return For(shape).*area; };
}

// The words written over the essay page, placed on the boxes of its 1000x1300 picture
// (tools/pictures/essay.py): left, top, right, bottom, from the picture's top-left corner.
struct PageBox {
    float left, top, right, bottom;
};
struct PageWords {
    const char* name;
    int id;
    PageBox box;
    float fontSize;   // on the screen
    bool printed;     // printed on the paper, or written by the pupil
    rt::TextAlignment alignment;
    // On a tall screen's page, the share of the size it takes: a Japanese opening keeps its
    // phrases whole on the page's lines there, and needs two more of them.
    float tallShare = 1;
    // On a phone's page, where the box's right edge goes instead (0: where it is): the pupil's
    // name in Japanese needs the line to the page's margin at the phone's size.
    float phoneRight = 0;
};
constexpr PageWords kEssayPageWords[] = {
    {"Heading", interface_text::EssayHeading, {80, 40, 420, 126}, 28, true, rt::TextAlignment::Left},
    {"ClassCaption", interface_text::EssayClassCaption, {440, 26, 600, 72}, 14, true, rt::TextAlignment::BottomRight},
    {"Class", interface_text::EssayClass, {610, 30, 920, 70}, 15, false, rt::TextAlignment::Bottom},
    {"NameCaption", interface_text::EssayNameCaption, {440, 72, 600, 116}, 14, true, rt::TextAlignment::BottomRight},
    {"Pupil", interface_text::EssayPupil, {600, 74, 930, 114}, 15, false, rt::TextAlignment::Bottom, 1, 985},
    {"Title", interface_text::EssayTitle, {80, 193, 920, 269}, 25, false, rt::TextAlignment::Centre},
    {"Opening", interface_text::EssayOpening, {110, 284, 890, 1140}, 22, false, rt::TextAlignment::TopLeft, 0.9f},
};
rt::Picture& AddSlicedPicture(rt::ScreenObject& object, std::string_view path, float border)
{
    rt::Picture& picture = layout::AddPicture(object, path);
    picture.sliceLeft = picture.sliceRight = picture.sliceTop = picture.sliceBottom = border;
    return picture;
}

rt::Button& AddIconButton(rt::ScreenObject& parent, std::string name, rt::Rect DialogueArrangement::*area, std::string_view face)
{
    rt::ScreenObject& object = layout::Area(parent, std::move(name), At(area));
    rt::Picture& picture = layout::AddPicture(object, face);
    auto& button = object.Add<rt::Button>();
    button.targetGraphic = &picture;
    layout::AddTouchArea(object);
    return button;
}

// The page's picture holds no words; these labels on it move with it when it slides in.
void WriteOnEssayPage(rt::ScreenObject& page)
{
    for (const PageWords& words : kEssayPageWords) {
        // Laid out on the page's picture; the words grow with the page on a larger screen.
        auto scale = [&page] { return page.Size().x / kEssayPagePixels; };
        // Never under the shape's smallest text: a box too low for it grows away from the line
        // its words stand on (up for words written on a line, down for the opening's first line).
        auto fontSize = [&words, scale](const rt::ScreenShape& shape) {
            const float share = shape.IsPortrait() ? words.tallShare : 1;
            return sizes::Text(shape, words.fontSize * scale() * kEssayPagePixels / kWideEssayPageWidth * share);
        };
        rt::ScreenObject& object = layout::Area(page, words.name, [&words, scale, fontSize](const rt::ScreenShape& shape) {
            const float s = scale();
            const float right = shape.isSmall && words.phoneRight > 0 ? words.phoneRight : words.box.right;
            rt::Rect area{words.box.left * s, (kEssayPagePicture.y - words.box.bottom) * s, (right - words.box.left) * s,
                          (words.box.bottom - words.box.top) * s};
            constexpr float kLineRoom = 1.5f;   // a line of the CJK faces, with what the font draws past it
            const float grown = std::max(area.height, fontSize(shape) * kLineRoom) - area.height;
            switch (words.alignment) {
            case rt::TextAlignment::TopLeft:
            case rt::TextAlignment::Top:
            case rt::TextAlignment::TopRight: area.y -= grown; break;
            case rt::TextAlignment::Left:
            case rt::TextAlignment::Centre:
            case rt::TextAlignment::Right: area.y -= grown / 2; break;
            default: break;
            }
            area.height += grown;
            return area;
        });
        rt::Label& label = layout::AddInterfaceLabel(object, words.id, words.fontSize,
                                                     words.printed ? palette::PrintedGreen : palette::Pencil, words.alignment);
        layout::SizeText(label, fontSize);
        label.bold = words.id == interface_text::EssayHeading;
        label.lineSpacing = words.id == interface_text::EssayOpening ? 1.3f : 1.0f;
    }
}

void BuildEssayView(rt::ScreenObject& screen, MainUI& dialogue)
{
    // Neither the shade nor the page takes the pointer: a click on the dialogue box below still
    // advances the story, which closes the essay view.
    rt::ScreenObject& panel = layout::Area(screen, "Essay", At(&DialogueArrangement::essayShade));
    dialogue.essayPanel = &layout::AddPlainRectangle(panel, palette::Shade);
    dialogue.essayPanel->raycastTarget = false;

    rt::ScreenObject& page = layout::OnScreen(panel, "EssayPage", At(&DialogueArrangement::essayPage));
    dialogue.essayImage = &layout::AddPicture(page, "Sprite/UI/EssayPage");
    dialogue.essayImage->raycastTarget = false;
    WriteOnEssayPage(page);

    rt::ScreenObject& start = screen.CreateChild("EssayStart");
    rt::ScreenObject& rest = screen.CreateChild("EssayRest");
    layout::Arrange(screen, [&start, &rest](const rt::ScreenShape& shape) {
        const DialogueArrangement at = For(shape);
        start.SetLocalPosition({at.essayPage.x, at.essayStartY, 0});
        rest.SetLocalPosition({at.essayPage.x, at.essayPage.y, 0});
    });
    dialogue.beginPos = &start;
    dialogue.formalPos = &rest;

    rt::ScreenObject& read = layout::OnScreen(panel, "ReadButton", At(&DialogueArrangement::readButton));
    menu_parts::AddSlicedPicture(read, "Sprite/UI/Button", menu_parts::kButtonBorder);
    rt::Label& readCaption = layout::AddInterfaceLabel(read, interface_text::ReadEssay, 40, palette::Ink);
    layout::SizeText(readCaption, menu_parts::CaptionSize);
    dialogue.readBtn = &read.Add<rt::Button>();
    layout::AddTouchArea(read);

    // The whole essay, in the current language, over the page; a click anywhere on it closes it.
    rt::ScreenObject& text = layout::OnScreen(panel, "EssayText", At(&DialogueArrangement::essayTextPanel));
    dialogue.essayText = &AddSlicedPicture(text, "Sprite/UI/Panel", 64);
    text.Add<rt::Button>();
    menu_parts::ScrolledList words = menu_parts::AddScrolledList(text, "Words", At(&DialogueArrangement::essayWords), 0);
    words.content->Get<rt::VerticalStack>()->sizeChildrenToText = true;
    rt::ScreenObject& lines = words.content->CreateChild("Text");
    rt::ScreenObject& content = *words.content;
    layout::Arrange(lines, [&lines, &content](const rt::ScreenShape&) {
        lines.SetRect({content.Size().x, lines.HasRect() ? lines.Size().y : 0}, {0.5f, 1});
    });
    auto& label = layout::AddInterfaceLabel(lines, interface_text::EssayFullText, kWide.essayFontSize, palette::Ink,
                                            rt::TextAlignment::TopLeft);
    label.lineSpacing = 1.2f;
    layout::SizeText(label, [](const rt::ScreenShape& shape) { return For(shape).essayFontSize; });
}

} // namespace

rt::ScreenObject& BuildDialogueScreen(rt::ScreenObject& interface)
{
    rt::ScreenObject& screen = layout::Fill(interface, "MainUI");
    auto& dialogue = screen.Add<MainUI>();
    // Below the table's view on a tall screen: the floor the table stands on, under the box.
    rt::ScreenObject& floor = layout::Area(screen, "Floor", [](const rt::ScreenShape& shape) {
        return shape.IsPortrait() ? rt::Rect{0, 0, shape.size.x, kTallDialogueArea} : rt::Rect{};
    });
    layout::AddPlainRectangle(floor, palette::Floor).raycastTarget = false;
    floor.Add<rt::LightResponse>();

    // Hiding the box hides the text, the portrait, the emote and the pointer with it.
    rt::ScreenObject& box = layout::Area(screen, "DialogueBox", At(&DialogueArrangement::dialogueBox));
    dialogue.dialogueBackground = &AddSlicedPicture(box, "Sprite/UI/DialogueBox", 48);
    layout::Name(box.Add<rt::Button>(), interface_text::NextLine, false);

    rt::ScreenObject& text = layout::OnScreen(box, "Dialogue", At(&DialogueArrangement::dialogueText));
    dialogue.dialogue = &layout::AddLabel(text, "", MainUI::kDialogueFontSize, palette::Ink, rt::TextAlignment::TopLeft);
    dialogue.dialogue->richText = true;
    layout::Arrange(text, [&dialogue](const rt::ScreenShape& shape) { dialogue.dialogueFontSize = For(shape).dialogueFontSize; });
    dialogue.dialogue->lineSpacing = 1.1f;

    rt::ScreenObject& roleGroup = box.CreateChild("RoleGroup");
    dialogue.roleCardParent = &roleGroup;
    dialogue.role = &layout::AddPicture(layout::OnScreen(roleGroup, "Portrait", At(&DialogueArrangement::portrait)), "");
    dialogue.role->preserveAspect = true;
    dialogue.role->raycastTarget = false;
    rt::ScreenObject& talkerTag = layout::OnScreen(roleGroup, "NameTag", At(&DialogueArrangement::nameTag));
    layout::AddPicture(talkerTag, "Sprite/UI/NameTag").raycastTarget = false;
    dialogue.talker = &layout::AddLabel(layout::Fill(talkerTag, "Name"), "", 38, palette::Paper);
    dialogue.talker->bold = true;

    rt::ScreenObject& placeGroup = box.CreateChild("PlaceGroup");
    dialogue.placeCardParent = &placeGroup;
    dialogue.place = &layout::AddPicture(layout::OnScreen(placeGroup, "Picture", At(&DialogueArrangement::placePicture)), "");
    dialogue.place->preserveAspect = true;
    dialogue.place->raycastTarget = false;
    rt::ScreenObject& placeTag = layout::OnScreen(placeGroup, "NameTag", At(&DialogueArrangement::nameTag));
    layout::AddPicture(placeTag, "Sprite/UI/NameTag").raycastTarget = false;
    dialogue.placeName = &layout::AddLabel(layout::Fill(placeTag, "Name"), "", 38, palette::Paper);
    dialogue.placeName->bold = true;

    rt::ScreenObject& emojiHolder = layout::OnScreen(box, "Emoji", At(&DialogueArrangement::emoji));
    dialogue.emojiCard = &emojiHolder;
    dialogue.emoji = &layout::AddPicture(emojiHolder, "");
    dialogue.emoji->raycastTarget = false;

    rt::ScreenObject& pointer = layout::OnScreen(box, "Pointer", At(&DialogueArrangement::pointer));
    dialogue.pointer = &layout::AddPicture(pointer, "Sprite/UI/Pointer");
    dialogue.pointer->raycastTarget = false;

    dialogue.autoPlay = layout::LoadPicture(screen, "Sprite/UI/AutoPlay");
    dialogue.pausePlay = layout::LoadPicture(screen, "Sprite/UI/PausePlay");
    dialogue.autoPlayBtn = &AddIconButton(screen, "AutoPlayButton", &DialogueArrangement::autoPlayButton, "Sprite/UI/AutoPlay");
    dialogue.memoryBtn = &AddIconButton(screen, "HistoryButton", &DialogueArrangement::historyButton, "Sprite/UI/History");
    layout::Name(*dialogue.autoPlayBtn, interface_text::AutoPlay);
    layout::Name(*dialogue.memoryBtn, interface_text::History);

    BuildEssayView(screen, dialogue);
    return screen;
}

rt::ScreenObject& BuildCardInfoPanel(rt::ScreenObject& interface)
{
    rt::ScreenObject& panel = interface.CreateChild("CardInfoPanel");
    auto& info = panel.Add<CardInfoPanel>();
    // The panel's position is the point beside the pressed card; its rectangle hangs from there.
    layout::Arrange(panel, [&panel, &info](const rt::ScreenShape& shape) {
        const DialogueArrangement at = For(shape);
        panel.SetRect(at.cardInfoPanelSize, {0, 1});
        info.keepInside = at.cardInfoRoom;
        info.keepClearOf = {sizes::TouchArea(shape, at.autoPlayButton), sizes::TouchArea(shape, at.historyButton)};
    });
    layout::AddPicture(panel, "Sprite/UI/CardInfoPanel").raycastTarget = false;
    rt::ScreenObject& name = layout::Area(panel, "Name", At(&DialogueArrangement::cardName));
    info.cardName = &layout::AddLabel(name, "", kWide.cardNameFontSize, palette::Ink, rt::TextAlignment::Left);
    info.cardName->bold = true;
    FitText& nameFit = name.Add<FitText>();
    rt::ScreenObject& description = layout::Area(panel, "Info", At(&DialogueArrangement::cardInfo));
    info.cardInfo = &layout::AddLabel(description, "", kWide.cardInfoFontSize, palette::Ink, rt::TextAlignment::TopLeft);
    FitText& descriptionFit = description.Add<FitText>();
    layout::Arrange(panel, [&nameFit, &descriptionFit](const rt::ScreenShape& shape) {
        const DialogueArrangement at = For(shape);
        nameFit.largestFontSize = at.cardNameFontSize;
        nameFit.smallestFontSize = at.smallestCardNameFontSize;
        descriptionFit.largestFontSize = at.cardInfoFontSize;
        descriptionFit.smallestFontSize = at.smallestCardInfoFontSize;
    });
    return panel;
}
