#include <cmath>
#include <string>

#include "game/Layout/LayoutTools.h"
#include "game/Layout/MenuParts.h"
#include "game/Layout/Palette.h"
#include "game/Layout/Screens.h"
#include "game/UI/Panel/SettingPanel.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Slider.h"
#include "runtime/widgets/Toggle.h"

// The settings, over the title or over the history: a paper panel with five rows, a caption at
// the left of each and its control at the right. In a wide screen positions are pixels of the
// 1920x1080 screen, from its bottom-left corner; inside the panel, from the panel's bottom-left
// corner. A tall screen gets a full-width sheet in its middle with rows a thumb's height apart.

namespace {

// Rows from the top: language, music, sound, emotes, reading aloud.
enum Row { kLanguageRow, kMusicRow, kSoundRow, kEmotesRow, kSelfVoicingRow, kRows };

struct SettingArrangement {
    rt::Rect panel;
    float firstRow;   // the top row's bottom edge, from the panel's bottom
    float rowStep;
    float rowHeight;
    float captionLeft;
    float captionWidth;
    float controlLeft;
    float controlWidth;

    float RowBottom(int row) const { return firstRow - rowStep * float(row); }
};

// Its top edge stays where it stood with four rows; the fifth row takes the panel further down.
constexpr SettingArrangement kWide{
    .panel = {360, 30, 1200, 890},
    .firstRow = 642,
    .rowStep = 130,
    .rowHeight = 96,
    .captionLeft = 120,
    .captionWidth = 320,
    .controlLeft = 480,
    .controlWidth = 600,
};

SettingArrangement For(const rt::ScreenShape& shape)
{
    if (!shape.IsPortrait())
        return kWide;
    SettingArrangement tall = kWide;
    constexpr float kHeadingRoom = 220, kBottomRoom = 60;
    tall.rowStep = 156;
    tall.rowHeight = 124;
    const float height = kHeadingRoom + tall.rowStep * (kRows - 1) + tall.rowHeight + kBottomRoom;
    tall.panel = {24, std::round((shape.size.y - height) / 2), shape.size.x - 48, height};
    tall.firstRow = height - kHeadingRoom - tall.rowHeight;
    tall.captionLeft = 56;
    tall.captionWidth = 330;
    tall.controlLeft = 410;
    tall.controlWidth = tall.panel.width - tall.controlLeft - 56;
    return tall;
}

constexpr float kLanguageNameFontSize = 40;

// A slider is the groove of SliderBackground.png with SliderFill.png up to the value and the
// handle on it; the handle is taller than the groove.
constexpr float kSliderHeight = 48;
constexpr float kGrooveHeight = 24;
constexpr float kGrooveBorder = 12;
constexpr float kHandleSize = 48;

// ToggleBackground.png with ToggleCheck.png at its right end while on.
constexpr rt::Vec2 kToggleSize{96, 48};
constexpr rt::Rect kToggleCheck{52, 4, 40, 40};

void AddRowCaption(rt::ScreenObject& panel, std::string name, int row, int id)
{
    rt::ScreenObject& caption = layout::Area(panel, std::move(name), [row](const rt::ScreenShape& shape) {
        const SettingArrangement at = For(shape);
        return rt::Rect{at.captionLeft, at.RowBottom(row), at.captionWidth, at.rowHeight};
    });
    layout::AddInterfaceLabel(caption, id, menu_parts::kCaptionFontSize, palette::Ink, rt::TextAlignment::Left);
}

void BuildLanguageRow(rt::ScreenObject& panel, SettingPanel& settings)
{
    AddRowCaption(panel, "LanguageCaption", kLanguageRow, interface_text::Language);
    auto arrow = [](bool right) {
        return [right](const rt::ScreenShape& shape) {
            const SettingArrangement at = For(shape);
            const float size = menu_parts::kRoundButtonSize;
            const float left = right ? at.controlLeft + at.controlWidth - size : at.controlLeft;
            return rt::Rect{left, at.RowBottom(kLanguageRow) + (at.rowHeight - size) / 2, size, size};
        };
    };
    settings.languageLeft = &menu_parts::AddRoundButton(panel, "LanguageLeft", arrow(false), "Sprite/UI/ArrowLeft");
    settings.languageRight = &menu_parts::AddRoundButton(panel, "LanguageRight", arrow(true), "Sprite/UI/ArrowRight");
    layout::Name(*settings.languageLeft, interface_text::PreviousLanguage);
    layout::Name(*settings.languageRight, interface_text::NextLanguage);
    // Written by the panel in the language's own script, never through the interface texts.
    rt::ScreenObject& name = layout::Area(panel, "LanguageName", [](const rt::ScreenShape& shape) {
        const SettingArrangement at = For(shape);
        const float arrows = menu_parts::kRoundButtonSize;
        return rt::Rect{at.controlLeft + arrows, at.RowBottom(kLanguageRow), at.controlWidth - 2 * arrows, at.rowHeight};
    });
    settings.language = &layout::AddLabel(name, "", kLanguageNameFontSize, palette::Ink);
    settings.language->bold = true;
}

// Where a control of `height` stands in its row, from the control column's left edge.
layout::Placement InRow(int row, rt::Vec2 size, bool fullWidth)
{
    return [row, size, fullWidth](const rt::ScreenShape& shape) {
        const SettingArrangement at = For(shape);
        return rt::Rect{at.controlLeft, at.RowBottom(row) + (at.rowHeight - size.y) / 2, fullWidth ? at.controlWidth : size.x, size.y};
    };
}

rt::Slider& AddVolumeSlider(rt::ScreenObject& panel, std::string name, int row)
{
    rt::ScreenObject& object = layout::Area(panel, std::move(name), InRow(row, {0, kSliderHeight}, true));
    auto& slider = object.Add<rt::Slider>();
    slider.minValue = 0;
    slider.maxValue = 1;

    auto groove = [&object](const rt::ScreenShape&) {
        return rt::Rect{0, (kSliderHeight - kGrooveHeight) / 2, object.Size().x, kGrooveHeight};
    };
    menu_parts::AddSlicedPicture(layout::Area(object, "Background", groove), "Sprite/UI/SliderBackground", kGrooveBorder);
    rt::ScreenObject& fill = layout::Area(object, "Fill", groove);
    menu_parts::AddSlicedPicture(fill, "Sprite/UI/SliderFill", kGrooveBorder);
    slider.fillRect = &fill;
    rt::ScreenObject& handle = layout::Area(object, "Handle", {0, 0, kHandleSize, kHandleSize});
    slider.targetGraphic = &layout::AddPicture(handle, "Sprite/UI/SliderHandle");
    slider.pressedTint = {0.90f, 0.85f, 0.80f, 1};
    slider.handleRect = &handle;
    // A drag anywhere in a finger's band across the groove moves the handle.
    layout::AddTouchArea(object);
    return slider;
}

rt::Toggle& AddToggle(rt::ScreenObject& panel, std::string name, int row, bool isOn)
{
    rt::ScreenObject& object = layout::Area(panel, std::move(name), InRow(row, kToggleSize, false));
    rt::Picture& background = layout::AddPicture(object, "Sprite/UI/ToggleBackground");
    auto& toggle = object.Add<rt::Toggle>();
    toggle.targetGraphic = &background;
    toggle.isOn = isOn;
    rt::Picture& check = layout::AddPicture(layout::Area(object, "Check", kToggleCheck), "Sprite/UI/ToggleCheck");
    check.raycastTarget = false;
    toggle.checkmark = &check;
    layout::AddTouchArea(object);
    return toggle;
}

} // namespace

rt::ScreenObject& BuildSettingScreen(rt::ScreenObject& interface)
{
    rt::ScreenObject& screen = layout::Fill(interface, "SettingPanel");
    auto& settings = screen.Add<SettingPanel>();
    menu_parts::AddBackdrop(screen);
    rt::ScreenObject& panel = menu_parts::AddPanel(screen, [](const rt::ScreenShape& shape) { return For(shape).panel; });
    menu_parts::AddHeading(panel, "Heading", interface_text::Settings);

    BuildLanguageRow(panel, settings);

    AddRowCaption(panel, "MusicCaption", kMusicRow, interface_text::MusicVolume);
    settings.bgmSlider = &AddVolumeSlider(panel, "MusicSlider", kMusicRow);
    settings.bgmSlider->onValueChanged.AddListener([&settings](float) { settings.OnChangeBGM(); });

    AddRowCaption(panel, "SoundCaption", kSoundRow, interface_text::SoundVolume);
    settings.soundSlider = &AddVolumeSlider(panel, "SoundSlider", kSoundRow);
    settings.soundSlider->onValueChanged.AddListener([&settings](float) { settings.OnChangeSound(); });

    AddRowCaption(panel, "EmotesCaption", kEmotesRow, interface_text::Emotes);
    // Emotes are shown at every launch.
    settings.emojiToggle = &AddToggle(panel, "EmotesToggle", kEmotesRow, true);
    settings.emojiToggle->onValueChanged.AddListener([&settings](bool) { settings.OnChangeEmoji(); });

    AddRowCaption(panel, "SelfVoicingCaption", kSelfVoicingRow, interface_text::SelfVoicing);
    settings.selfVoicingToggle = &AddToggle(panel, "SelfVoicingToggle", kSelfVoicingRow, false);
    settings.selfVoicingToggle->onValueChanged.AddListener([&settings](bool) { settings.OnChangeSelfVoicing(); });

    settings.exitButton = &menu_parts::AddCloseButton(panel);
    layout::Name(*settings.exitButton, interface_text::Close);
    layout::Name(*settings.bgmSlider, interface_text::MusicVolume);
    layout::Name(*settings.soundSlider, interface_text::SoundVolume);
    layout::Name(*settings.emojiToggle, interface_text::Emotes);
    layout::Name(*settings.selfVoicingToggle, interface_text::SelfVoicing);
    return screen;
}
