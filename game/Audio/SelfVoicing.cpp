#include "game/Audio/SelfVoicing.h"

#include <algorithm>

#include "game/Audio/AudioMgr.h"
#include "game/ContentKinds.h"
#include "game/LanguageMgr.h"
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
    Stop();
    Hand(speaker);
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
    Stop();
    AddTextsOf(object);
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
