#pragma once

// The settings: the language of every text, the music and sound volumes, the emote icons and
// reading aloud.
// Nothing here is saved; every launch starts from the system language and the laid-out volumes.

#include "runtime/Behaviour.h"

namespace rt {
class Button;
class Label;
class Slider;
class Toggle;
} // namespace rt

class SettingPanel : public rt::Behaviour {
public:
    // --- Given by the layout
    rt::Label* language = nullptr;
    rt::Button* languageLeft = nullptr;
    rt::Button* languageRight = nullptr;
    rt::Button* exitButton = nullptr;
    rt::Slider* bgmSlider = nullptr;
    rt::Slider* soundSlider = nullptr;
    rt::Toggle* emojiToggle = nullptr;
    rt::Toggle* selfVoicingToggle = nullptr;

    // The language before (or after) the current one in the list, stopping at its ends; the
    // panel's texts are written again in it.
    void OnChangelanguage_Left();
    void OnChangelanguage_Right();
    // Value-change handlers of the sliders and the toggles, attached by the layout.
    // The music's volume, and the level later fades rise to.
    void OnChangeBGM();
    // The sound effects' volume.
    void OnChangeSound();
    // Whether emotes are shown over the speakers.
    void OnChangeEmoji();
    // Reading aloud on or off.
    void OnChangeSelfVoicing();

protected:
    // Opening: the sliders and the toggle take the values they edit, every time the panel is shown.
    void EnableStep() override;
    // Binds the buttons, once, before the panel's first frame.
    void StartStep() override;

private:
    // Writes the panel's shown labels again in the current language.
    void RefreshPanel();
    // Shows the current language's own name between the arrows.
    void RefreshLanguageText();
    // The handler of exitButton: closing over the history rebuilds it, over the title refreshes
    // the title's captions.
    void OnClick_Exit();
};
