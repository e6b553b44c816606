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

    void OnChangelanguage_Left();
    void OnChangelanguage_Right();
    // Value-change handlers of the sliders and the toggle, attached by the layout.
    void OnChangeBGM();
    void OnChangeSound();
    void OnChangeEmoji();
    void OnChangeSelfVoicing();

protected:
    // Opening: the sliders and the toggle take the values they edit, every time the panel is shown.
    void EnableStep() override;
    // Binds the buttons, once, before the panel's first frame.
    void StartStep() override;

private:
    void RefreshPanel();
    void RefreshLanguageText();
    // The handler of exitButton: closing over the history rebuilds it, over the title refreshes
    // the title's captions.
    void OnClick_Exit();
};
