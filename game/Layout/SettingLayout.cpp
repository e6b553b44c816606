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
// the left of each and its control at the right. Positions are pixels of the 1920x1080 screen,
// from its bottom-left corner; inside the panel, from the panel's bottom-left corner.

namespace {

// Its top edge stays where it stood with four rows; the fifth row takes the panel further down.
constexpr rt::Rect kPanel{360, 30, 1200, 890};
constexpr rt::Vec2 kCloseButton{kPanel.width - 128, kPanel.height - 128};

// Rows from the top: language, music, sound, emotes, reading aloud; y is each row's bottom edge.
constexpr float kRowHeight = 96;
constexpr float kLanguageRow = 642;
constexpr float kMusicRow = 512;
constexpr float kSoundRow = 382;
constexpr float kEmotesRow = 252;
constexpr float kSelfVoicingRow = 122;
constexpr float kCaptionLeft = 120;
constexpr float kCaptionWidth = 320;
constexpr float kControlLeft = 480;
constexpr float kControlWidth = 600;

// The language's own name between the two arrows.
constexpr rt::Vec2 kLanguageLeft{kControlLeft, kLanguageRow};
constexpr rt::Vec2 kLanguageRight{kControlLeft + kControlWidth - menu_parts::kRoundButtonSize, kLanguageRow};
constexpr rt::Rect kLanguageName{kControlLeft + menu_parts::kRoundButtonSize, kLanguageRow,
                                 kControlWidth - 2 * menu_parts::kRoundButtonSize, kRowHeight};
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

void AddRowCaption(rt::ScreenObject& panel, std::string name, float row, int id)
{
    rt::ScreenObject& caption = layout::Area(panel, std::move(name), {kCaptionLeft, row, kCaptionWidth, kRowHeight});
    layout::AddInterfaceLabel(caption, id, menu_parts::kCaptionFontSize, palette::Ink, rt::TextAlignment::Left);
}

void BuildLanguageRow(rt::ScreenObject& panel, SettingPanel& settings)
{
    AddRowCaption(panel, "LanguageCaption", kLanguageRow, interface_text::Language);
    settings.languageLeft = &menu_parts::AddRoundButton(panel, "LanguageLeft", kLanguageLeft, "Sprite/UI/ArrowLeft");
    settings.languageRight = &menu_parts::AddRoundButton(panel, "LanguageRight", kLanguageRight, "Sprite/UI/ArrowRight");
    layout::Name(*settings.languageLeft, interface_text::PreviousLanguage);
    layout::Name(*settings.languageRight, interface_text::NextLanguage);
    // Written by the panel in the language's own script, never through the interface texts.
    settings.language = &layout::AddLabel(layout::Area(panel, "LanguageName", kLanguageName), "", kLanguageNameFontSize, palette::Ink);
    settings.language->bold = true;
}

rt::Slider& AddVolumeSlider(rt::ScreenObject& panel, std::string name, float row)
{
    const float bottom = row + (kRowHeight - kSliderHeight) / 2;
    rt::ScreenObject& object = layout::Area(panel, std::move(name), {kControlLeft, bottom, kControlWidth, kSliderHeight});
    auto& slider = object.Add<rt::Slider>();
    slider.minValue = 0;
    slider.maxValue = 1;

    const rt::Rect groove{0, (kSliderHeight - kGrooveHeight) / 2, kControlWidth, kGrooveHeight};
    menu_parts::AddSlicedPicture(layout::Area(object, "Background", groove), "Sprite/UI/SliderBackground", kGrooveBorder);
    rt::ScreenObject& fill = layout::Area(object, "Fill", groove);
    menu_parts::AddSlicedPicture(fill, "Sprite/UI/SliderFill", kGrooveBorder);
    slider.fillRect = &fill;
    rt::ScreenObject& handle = layout::Area(object, "Handle", {0, 0, kHandleSize, kHandleSize});
    slider.targetGraphic = &layout::AddPicture(handle, "Sprite/UI/SliderHandle");
    slider.pressedTint = {0.90f, 0.85f, 0.80f, 1};
    slider.handleRect = &handle;
    return slider;
}

rt::Toggle& AddToggle(rt::ScreenObject& panel, std::string name, float row, bool isOn)
{
    const float bottom = row + (kRowHeight - kToggleSize.y) / 2;
    rt::ScreenObject& object = layout::Area(panel, std::move(name), {kControlLeft, bottom, kToggleSize.x, kToggleSize.y});
    rt::Picture& background = layout::AddPicture(object, "Sprite/UI/ToggleBackground");
    auto& toggle = object.Add<rt::Toggle>();
    toggle.targetGraphic = &background;
    toggle.isOn = isOn;
    rt::Picture& check = layout::AddPicture(layout::Area(object, "Check", kToggleCheck), "Sprite/UI/ToggleCheck");
    check.raycastTarget = false;
    toggle.checkmark = &check;
    return toggle;
}

} // namespace

rt::ScreenObject& BuildSettingScreen(rt::ScreenObject& interface)
{
    rt::ScreenObject& screen = layout::Fill(interface, "SettingPanel");
    auto& settings = screen.Add<SettingPanel>();
    menu_parts::AddBackdrop(screen);
    rt::ScreenObject& panel = menu_parts::AddPanel(screen, kPanel);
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

    settings.exitButton = &menu_parts::AddRoundButton(panel, "Close", kCloseButton, "Sprite/UI/Close");
    layout::Name(*settings.exitButton, interface_text::Close);
    layout::Name(*settings.bgmSlider, interface_text::MusicVolume);
    layout::Name(*settings.soundSlider, interface_text::SoundVolume);
    layout::Name(*settings.emojiToggle, interface_text::Emotes);
    layout::Name(*settings.selfVoicingToggle, interface_text::SelfVoicing);
    return screen;
}
