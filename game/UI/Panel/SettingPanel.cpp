#include "game/UI/Panel/SettingPanel.h"

#include <functional>
#include <utility>

#include "game/Audio/AudioMgr.h"
#include "game/Audio/SelfVoicing.h"
#include "game/ContentKinds.h"
#include "game/LanguageMgr.h"
#include "game/TheatreMgr.h"
#include "game/UI/MultilingualismText.h"
#include "game/UI/Panel/BeginPanel.h"
#include "game/UI/Panel/StoryBacktrackPanel.h"
#include "game/UI/UIManager.h"
#include "runtime/AudioChannel.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Slider.h"
#include "runtime/widgets/Toggle.h"

namespace {

using content::kFirstLanguage;
using content::kLastLanguage;

// The name of each language in its own script, by language index.
constexpr const char* kLanguageNames[] = {"简体中文", "繁體中文", "English", "日本語"};

void Wire(rt::Button* button, std::function<void()> handler)
{
    if (button != nullptr)
        button->onClick.AddListener(std::move(handler));
}

// The behaviour of a screen, looked up also while the screen is hidden.
template <typename Panel>
Panel* PanelOf(const rt::ScreenObject* screen)
{
    return screen != nullptr ? screen->FindInDescendants<Panel>(true) : nullptr;
}

} // namespace

void SettingPanel::EnableStep()
{
    // The sliders are set without telling their handlers: only the player's own moves change
    // the volumes. The music slider shows the level the music rests at, not the channel's
    // volume of the moment, which a fade holds anywhere between that level and silence.
    if (bgmSlider != nullptr)
        bgmSlider->SetValueWithoutNotify(AudioMgr::I->bgmVolume);
    if (soundSlider != nullptr && AudioMgr::I->soundSource != nullptr)
        soundSlider->SetValueWithoutNotify(AudioMgr::I->soundSource->Volume());
    if (emojiToggle != nullptr)
        emojiToggle->SetIsOn(TheatreMgr::I->isShowEmoji);
    if (selfVoicingToggle != nullptr && SelfVoicing::I != nullptr)
        selfVoicingToggle->SetIsOnWithoutNotify(SelfVoicing::I->IsOn());
    // The wiring writes the name only at the first start, a frame after the first opening; the
    // frame drawn in between would show no language at all.
    RefreshLanguageText();
}

void SettingPanel::StartStep()
{
    Wire(exitButton, [this] { OnClick_Exit(); });
    Wire(languageLeft, [this] { OnChangelanguage_Left(); });
    Wire(languageRight, [this] { OnChangelanguage_Right(); });
    RefreshLanguageText();
}

void SettingPanel::OnChangelanguage_Left()
{
    // The buttons stop at the ends of the list rather than wrapping round.
    if (LanguageMgr::I->languageIndex <= kFirstLanguage)
        return;
    --LanguageMgr::I->languageIndex;
    RefreshPanel();
    RefreshLanguageText();
}

void SettingPanel::OnChangelanguage_Right()
{
    if (LanguageMgr::I->languageIndex >= kLastLanguage)
        return;
    ++LanguageMgr::I->languageIndex;
    RefreshPanel();
    RefreshLanguageText();
}

void SettingPanel::OnChangeBGM()
{
    if (AudioMgr::I->bgmSource == nullptr || bgmSlider == nullptr)
        return;
    AudioMgr::I->bgmSource->SetVolume(bgmSlider->GetValue());
    // Read back from the channel, which keeps its volume within 0..1: later fades rise to it.
    AudioMgr::I->bgmVolume = AudioMgr::I->bgmSource->Volume();
}

void SettingPanel::OnChangeSound()
{
    if (AudioMgr::I->soundSource == nullptr || soundSlider == nullptr)
        return;
    AudioMgr::I->soundSource->SetVolume(soundSlider->GetValue());
}

void SettingPanel::OnChangeEmoji()
{
    if (emojiToggle != nullptr)
        TheatreMgr::I->isShowEmoji = emojiToggle->IsOn();
}

void SettingPanel::OnChangeSelfVoicing()
{
    if (selfVoicingToggle == nullptr || SelfVoicing::I == nullptr)
        return;
    if (selfVoicingToggle->IsOn())
        SelfVoicing::I->SwitchOn();
    else
        SelfVoicing::I->SwitchOff();
}

void SettingPanel::RefreshPanel()
{
    for (MultilingualismText* label : Object().FindAllInDescendants<MultilingualismText>())
        label->Refresh();
}

void SettingPanel::RefreshLanguageText()
{
    if (language == nullptr)
        return;
    const int index = LanguageMgr::I->languageIndex;
    if (index < kFirstLanguage || index > kLastLanguage)
        return;
    language->text = kLanguageNames[index - kFirstLanguage];
}

void SettingPanel::OnClick_Exit()
{
    UIManager* screens = UIManager::I;
    // During play the settings are opened from the history, which lies over the dialogue screen.
    if (screens->MainUI != nullptr && screens->MainUI->IsShownSelf()) {
        Object().Hide();
        auto* history = PanelOf<::StoryBacktrackPanel>(screens->StoryBacktrackPanel);
        if (history != nullptr)
            history->RefreshMultilingualismText();
        TheatreMgr::I->BacktrackStory();
        if (history != nullptr)
            history->ShowStoryBacktrack();
        return;
    }
    if (auto* title = PanelOf<::BeginPanel>(screens->BeginPanel))
        title->RefreshMultilingualismText();
    Object().Hide();
}
