#include "game/Layout/LayoutTools.h"
#include "game/Layout/Palette.h"
#include "game/Layout/Screens.h"
#include "game/Layout/MenuParts.h"
#include "game/UI/FitText.h"
#include "game/UI/Panel/CardInfoPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/ScrollView.h"
#include "runtime/widgets/VerticalStack.h"

// The dialogue screen, over the table: the dialogue box along the bottom of the screen with the
// speaker's portrait (or the place's picture) at its left, the name tag above the text, the
// auto-play and history buttons above its right end, the emote beside the portrait, and the
// essay view over everything. Positions are pixels of the 1920x1080 screen, from its
// bottom-left corner.

namespace {

constexpr rt::Rect kDialogueBox{150, 20, 1620, 310};
constexpr rt::Rect kDialogueText{470, 52, 1200, 196};   // the typewriter's rectangle
constexpr rt::Rect kPortrait{176, 34, 240, 336};
constexpr rt::Rect kPlacePicture{170, 60, 280, 200};
constexpr rt::Rect kNameTag{462, 262, 360, 80};
constexpr rt::Rect kEmoji{372, 300, 120, 120};
constexpr rt::Rect kPointer{1690, 40, 56, 56};
constexpr rt::Rect kAutoPlayButton{1560, 338, 96, 96};
constexpr rt::Rect kHistoryButton{1672, 338, 96, 96};
// The essay page comes to rest above the dialogue box, so the line that shows it stays readable.
constexpr rt::Rect kEssayShade{0, 340, 1920, 740};
constexpr float kEssayPageX = 691;
constexpr rt::Vec2 kEssayPageSize{538, 700};   // the essay page's 1000x1300, scaled
constexpr float kEssayRestY = 356;
constexpr float kEssayStartY = -760;
constexpr rt::Rect kReadButton{1300, 420, 300, 96};
// The essay's whole text: a paper panel over the screen, the text scrolled inside it when it is
// longer than the panel (the wheel or a drag moves it); a click on the paper closes it.
constexpr rt::Rect kEssayTextPanel{210, 60, 1500, 960};
constexpr rt::Rect kEssayWords{80, 70, 1340, 820};
constexpr float kEssayFontSize = 30;

// The card info panel hangs from the point beside the pressed card; it stays on the screen and
// off the buttons above the dialogue box.
constexpr rt::Vec2 kCardInfoPanelSize{520, 300};
constexpr rt::Rect kScreen{0, 0, 1920, 1080};
constexpr rt::Rect kCardNameArea{36, 212, 448, 64};
constexpr rt::Rect kCardInfoArea{36, 28, 448, 176};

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
};
constexpr PageWords kEssayPageWords[] = {
    {"Heading", interface_text::EssayHeading, {80, 40, 420, 126}, 28, true, rt::TextAlignment::Left},
    {"ClassCaption", interface_text::EssayClassCaption, {440, 26, 600, 72}, 14, true, rt::TextAlignment::BottomRight},
    {"Class", interface_text::EssayClass, {610, 30, 920, 70}, 15, false, rt::TextAlignment::Bottom},
    {"NameCaption", interface_text::EssayNameCaption, {440, 72, 600, 116}, 14, true, rt::TextAlignment::BottomRight},
    {"Pupil", interface_text::EssayPupil, {610, 74, 920, 114}, 15, false, rt::TextAlignment::Bottom},
    {"Title", interface_text::EssayTitle, {80, 193, 920, 269}, 25, false, rt::TextAlignment::Centre},
    {"Opening", interface_text::EssayOpening, {110, 284, 890, 1100}, 22, false, rt::TextAlignment::TopLeft},
};
constexpr float kEssayPagePixels = 1000;

rt::Picture& AddSlicedPicture(rt::ScreenObject& object, std::string_view path, float border)
{
    rt::Picture& picture = layout::AddPicture(object, path);
    picture.sliceLeft = picture.sliceRight = picture.sliceTop = picture.sliceBottom = border;
    return picture;
}

rt::Button& AddIconButton(rt::ScreenObject& parent, std::string name, rt::Rect area, std::string_view face)
{
    rt::ScreenObject& object = layout::Area(parent, std::move(name), area);
    rt::Picture& picture = layout::AddPicture(object, face);
    auto& button = object.Add<rt::Button>();
    button.targetGraphic = &picture;
    return button;
}

// The page's picture holds no words; these labels on it move with it when it slides in.
void WriteOnEssayPage(rt::ScreenObject& page)
{
    const float scale = kEssayPageSize.x / kEssayPagePixels;
    const float pageHeight = kEssayPageSize.y / scale;
    for (const PageWords& words : kEssayPageWords) {
        rt::Rect area{words.box.left * scale, (pageHeight - words.box.bottom) * scale, (words.box.right - words.box.left) * scale,
                      (words.box.bottom - words.box.top) * scale};
        rt::ScreenObject& object = layout::Area(page, words.name, area);
        rt::Label& label = layout::AddInterfaceLabel(object, words.id, words.fontSize,
                                                     words.printed ? palette::PrintedGreen : palette::Pencil, words.alignment);
        label.bold = words.id == interface_text::EssayHeading;
        label.lineSpacing = words.id == interface_text::EssayOpening ? 1.3f : 1.0f;
    }
}

void BuildEssayView(rt::ScreenObject& screen, MainUI& dialogue)
{
    // Neither the shade nor the page takes the pointer: a click on the dialogue box below still
    // advances the story, which closes the essay view.
    rt::ScreenObject& panel = layout::Area(screen, "Essay", kEssayShade);
    dialogue.essayPanel = &layout::AddPlainRectangle(panel, palette::Shade);
    dialogue.essayPanel->raycastTarget = false;

    rt::ScreenObject& page = layout::OnScreen(panel, "EssayPage", {kEssayPageX, kEssayRestY, kEssayPageSize.x, kEssayPageSize.y});
    dialogue.essayImage = &layout::AddPicture(page, "Sprite/UI/EssayPage");
    dialogue.essayImage->raycastTarget = false;
    WriteOnEssayPage(page);

    dialogue.beginPos = &screen.CreateChild("EssayStart");
    dialogue.beginPos->SetLocalPosition({kEssayPageX, kEssayStartY, 0});
    dialogue.formalPos = &screen.CreateChild("EssayRest");
    dialogue.formalPos->SetLocalPosition({kEssayPageX, kEssayRestY, 0});

    rt::ScreenObject& read = layout::OnScreen(panel, "ReadButton", kReadButton);
    layout::AddPicture(read, "Sprite/UI/Button");
    layout::AddInterfaceLabel(read, interface_text::ReadEssay, 40, palette::Ink);
    dialogue.readBtn = &read.Add<rt::Button>();

    // The whole essay, in the current language, over the page; a click anywhere on it closes it.
    rt::ScreenObject& text = layout::OnScreen(panel, "EssayText", kEssayTextPanel);
    dialogue.essayText = &AddSlicedPicture(text, "Sprite/UI/Panel", 64);
    text.Add<rt::Button>();
    menu_parts::ScrolledList words = menu_parts::AddScrolledList(text, "Words", kEssayWords, 0);
    words.content->Get<rt::VerticalStack>()->sizeChildrenToText = true;
    rt::ScreenObject& lines = words.content->CreateChild("Text");
    lines.SetRect({words.content->Size().x, 0}, {0.5f, 1});
    auto& label = layout::AddInterfaceLabel(lines, interface_text::EssayFullText, kEssayFontSize, palette::Ink,
                                            rt::TextAlignment::TopLeft);
    label.lineSpacing = 1.2f;
}

} // namespace

rt::ScreenObject& BuildDialogueScreen(rt::ScreenObject& interface)
{
    rt::ScreenObject& screen = layout::Fill(interface, "MainUI");
    auto& dialogue = screen.Add<MainUI>();

    // Hiding the box hides the text, the portrait, the emote and the pointer with it.
    rt::ScreenObject& box = layout::Area(screen, "DialogueBox", kDialogueBox);
    dialogue.dialogueBackground = &AddSlicedPicture(box, "Sprite/UI/DialogueBox", 48);
    layout::Name(box.Add<rt::Button>(), interface_text::NextLine, false);

    rt::ScreenObject& text = layout::OnScreen(box, "Dialogue", kDialogueText);
    dialogue.dialogue = &layout::AddLabel(text, "", MainUI::kDialogueFontSize, palette::Ink, rt::TextAlignment::TopLeft);
    dialogue.dialogue->richText = true;
    dialogue.dialogue->lineSpacing = 1.1f;

    rt::ScreenObject& roleGroup = box.CreateChild("RoleGroup");
    dialogue.roleCardParent = &roleGroup;
    dialogue.role = &layout::AddPicture(layout::OnScreen(roleGroup, "Portrait", kPortrait), "");
    dialogue.role->preserveAspect = true;
    dialogue.role->raycastTarget = false;
    rt::ScreenObject& talkerTag = layout::OnScreen(roleGroup, "NameTag", kNameTag);
    layout::AddPicture(talkerTag, "Sprite/UI/NameTag").raycastTarget = false;
    dialogue.talker = &layout::AddLabel(layout::Fill(talkerTag, "Name"), "", 38, palette::Paper);
    dialogue.talker->bold = true;

    rt::ScreenObject& placeGroup = box.CreateChild("PlaceGroup");
    dialogue.placeCardParent = &placeGroup;
    dialogue.place = &layout::AddPicture(layout::OnScreen(placeGroup, "Picture", kPlacePicture), "");
    dialogue.place->preserveAspect = true;
    dialogue.place->raycastTarget = false;
    rt::ScreenObject& placeTag = layout::OnScreen(placeGroup, "NameTag", kNameTag);
    layout::AddPicture(placeTag, "Sprite/UI/NameTag").raycastTarget = false;
    dialogue.placeName = &layout::AddLabel(layout::Fill(placeTag, "Name"), "", 38, palette::Paper);
    dialogue.placeName->bold = true;

    rt::ScreenObject& emojiHolder = layout::OnScreen(box, "Emoji", kEmoji);
    dialogue.emojiCard = &emojiHolder;
    dialogue.emoji = &layout::AddPicture(emojiHolder, "");
    dialogue.emoji->raycastTarget = false;

    rt::ScreenObject& pointer = layout::OnScreen(box, "Pointer", kPointer);
    dialogue.pointer = &layout::AddPicture(pointer, "Sprite/UI/Pointer");
    dialogue.pointer->raycastTarget = false;

    dialogue.autoPlay = layout::LoadPicture(screen, "Sprite/UI/AutoPlay");
    dialogue.pausePlay = layout::LoadPicture(screen, "Sprite/UI/PausePlay");
    dialogue.autoPlayBtn = &AddIconButton(screen, "AutoPlayButton", kAutoPlayButton, "Sprite/UI/AutoPlay");
    dialogue.memoryBtn = &AddIconButton(screen, "HistoryButton", kHistoryButton, "Sprite/UI/History");
    layout::Name(*dialogue.autoPlayBtn, interface_text::AutoPlay);
    layout::Name(*dialogue.memoryBtn, interface_text::History);

    BuildEssayView(screen, dialogue);
    return screen;
}

rt::ScreenObject& BuildCardInfoPanel(rt::ScreenObject& interface)
{
    rt::ScreenObject& panel = interface.CreateChild("CardInfoPanel");
    // The panel's position is the point beside the pressed card; its rectangle hangs from there.
    panel.SetRect(kCardInfoPanelSize, {0, 1});
    auto& info = panel.Add<CardInfoPanel>();
    info.keepInside = kScreen;
    info.keepClearOf = {kAutoPlayButton, kHistoryButton};
    layout::AddPicture(panel, "Sprite/UI/CardInfoPanel").raycastTarget = false;
    rt::ScreenObject& name = layout::Area(panel, "Name", kCardNameArea);
    info.cardName = &layout::AddLabel(name, "", 40, palette::Ink, rt::TextAlignment::Left);
    info.cardName->bold = true;
    FitText& nameFit = name.Add<FitText>();
    nameFit.largestFontSize = 40;
    nameFit.smallestFontSize = 26;
    rt::ScreenObject& description = layout::Area(panel, "Info", kCardInfoArea);
    info.cardInfo = &layout::AddLabel(description, "", 30, palette::Ink, rt::TextAlignment::TopLeft);
    FitText& descriptionFit = description.Add<FitText>();
    descriptionFit.largestFontSize = 30;
    descriptionFit.smallestFontSize = 20;
    return panel;
}
