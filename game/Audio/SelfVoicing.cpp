#include "game/Audio/SelfVoicing.h"

#include <algorithm>

#include "game/Audio/AudioMgr.h"
#include "game/ContentKinds.h"
#include "game/LanguageMgr.h"
#include "game/UI/AccessibleName.h"
#include "runtime/Input.h"
#include "runtime/pointer/PointerHitTest.h"
#include "runtime/widgets/InteractiveWidget.h"
#include "runtime/AudioChannel.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/Speech.h"
#include "runtime/widgets/Label.h"
#include "runtime/text/TextMarkup.h"

namespace {

// The text as heard: rich-text tags taken out, the characters kept.
std::string Spoken(std::string_view text)
{
    rt::TextStyle style;
    style.richText = true;
    std::string spoken;
    for (const rt::StyledCharacter& character : rt::ParseStyledText(text, style).characters)
        spoken += character.text;
    return spoken;
}

bool HasWords(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

} // namespace

void SelfVoicing::SwitchOn()
{
    if (isOn)
        return;
    isOn = true;
    // The control the pointer rests on now is the one that switched speech on (or none): its
    // name would cut off what is said here.
    lastPointer = GetScene().GetInput().PointerPosition();
    reached = ControlUnderPointer();
    Say(LanguageMgr::I != nullptr ? LanguageMgr::I->GetInterfaceText(switchedOnText) : "");
}

void SelfVoicing::SwitchOff()
{
    if (!isOn)
        return;
    Stop();
    isOn = false;
}

void SelfVoicing::SpeakLine(std::string_view speaker, std::string_view text)
{
    std::string spokenSpeaker = Spoken(speaker);
    std::string spokenText = Spoken(text);
    // Written as a script writes who says what: the full-width colon in Chinese and Japanese.
    const bool wide = LanguageMgr::I != nullptr && LanguageMgr::I->languageIndex != content::kEnglish;
    Caption(HasWords(spokenSpeaker) && HasWords(spokenText) ? spokenSpeaker + (wide ? "：" : ": ") + spokenText
                                                              : spokenSpeaker + spokenText);
    Stop();
    Hand(speaker);
    Hand(text);
}

void SelfVoicing::Present(const std::vector<std::string>& texts)
{
    std::string caption;
    for (const std::string& text : texts) {
        std::string spoken = Spoken(text);
        if (!HasWords(spoken))
            continue;
        caption += caption.empty() ? "" : "\n";
        caption += spoken;
    }
    Caption(caption);
    Stop();
    for (const std::string& text : texts)
        Hand(text);
}

void SelfVoicing::Say(std::string_view text)
{
    Stop();
    Hand(text);
}

void SelfVoicing::Add(std::string_view text)
{
    Hand(text);
}

void SelfVoicing::SayTextsOf(const rt::ScreenObject& object)
{
    std::vector<std::string> texts;
    for (rt::Label* label : object.FindAllInDescendants<rt::Label>())
        texts.push_back(label->text);
    Present(texts);
}

void SelfVoicing::AddTextsOf(const rt::ScreenObject& object)
{
    if (Engine() == nullptr)
        return;
    for (rt::Label* label : object.FindAllInDescendants<rt::Label>())
        if (label->Object().IsShownInHierarchy())
            Hand(label->text);
}

void SelfVoicing::Stop()
{
    rt::Speech* engine = Engine();
    if (engine == nullptr || !hasSpokenSinceStop)
        return;
    hasSpokenSinceStop = false;
    engine->Stop();
}

bool SelfVoicing::IsSpeaking() const
{
    rt::Speech* engine = Engine();
    return engine != nullptr && engine->IsSpeaking();
}

std::string_view SelfVoicing::LanguageTag(int languageIndex)
{
    switch (languageIndex) {
    case content::kSimplifiedChinese: return "zh-CN";
    case content::kTraditionalChinese: return "zh-TW";
    case content::kEnglish: return "en";
    case content::kJapanese: return "ja";
    default: return "";
    }
}

void SelfVoicing::FrameStep()
{
    // The tables are read in the start steps, before the first frame steps.
    if (isSwitchingOnAtStart) {
        isSwitchingOnAtStart = false;
        SwitchOn();
    }
    if (isOn)
        SayReachedControl();
    rt::AudioChannel* music = AudioMgr::I != nullptr ? AudioMgr::I->bgmSource : nullptr;
    if (music == nullptr)
        return;
    // Down while speech is heard and back up after it, in a short ramp rather than a jump.
    const float target = IsSpeaking() ? kLoweredMusic : 1;
    const float lowering = music->Lowering();
    if (lowering == target)
        return;
    const float step = (1 - kLoweredMusic) * GetScene().GetTime().deltaTime / kLoweringSeconds;
    music->SetLowering(lowering < target ? std::min(lowering + step, target) : std::max(lowering - step, target));
}

std::string SelfVoicing::NameOf(const rt::ScreenObject& control)
{
    if (const auto* name = control.Get<AccessibleName>(); name != nullptr && LanguageMgr::I != nullptr)
        return LanguageMgr::I->GetInterfaceText(name->id);
    std::string words;
    for (rt::Label* label : control.FindAllInDescendants<rt::Label>()) {
        if (label->text.empty())
            continue;
        if (!words.empty())
            words += ' ';
        words += label->text;
    }
    return words;
}

void SelfVoicing::SayReachedControl()
{
    const rt::Vec2 pointer = GetScene().GetInput().PointerPosition();
    if (pointer == lastPointer)
        return;
    lastPointer = pointer;
    rt::ScreenObject* control = ControlUnderPointer();
    if (reached == control)
        return;
    reached = control;
    if (control == nullptr)
        return;
    if (const auto* name = control->Get<AccessibleName>(); name != nullptr && !name->isSpokenWhenReached)
        return;
    // A control without words has nothing to say, and leaves what is being said alone.
    if (std::string name = NameOf(*control); !name.empty())
        Say(name);
}

rt::ScreenObject* SelfVoicing::ControlUnderPointer() const
{
    rt::ScreenObject* control = rt::HitTest(GetScene(), GetScene().GetInput().PointerPosition());
    while (control != nullptr && control->Get<rt::InteractiveWidget>() == nullptr)
        control = control->Parent();
    return control;
}

void SelfVoicing::Caption(const std::string& text)
{
    rt::Speech* engine = GetScene().GetServices().speech;
    if (engine != nullptr && LanguageMgr::I != nullptr)
        engine->Caption(LanguageTag(LanguageMgr::I->languageIndex), text);
}

rt::Speech* SelfVoicing::Engine() const
{
    return isOn ? GetScene().GetServices().speech : nullptr;
}

void SelfVoicing::Hand(std::string_view text)
{
    rt::Speech* engine = Engine();
    if (engine == nullptr || LanguageMgr::I == nullptr)
        return;
    std::string spoken = Spoken(text);
    if (!HasWords(spoken))
        return;
    hasSpokenSinceStop = true;
    engine->Speak(LanguageTag(LanguageMgr::I->languageIndex), spoken);
}
