#include "game/UI/Panel/BlackScreenPanel.h"

#include <iterator>
#include <string>

#include "game/Audio/AudioMgr.h"
#include "game/Audio/SelfVoicing.h"
#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/Tween.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"

namespace {

constexpr int kExtraStoryIndex = 3;

void ShowDialogueScreen()
{
    if (UIManager::I->MainUI != nullptr)
        UIManager::I->MainUI->Show();
}

void StartDialogueScreen()
{
    MainUI::I->OnStart();
    MainUI::I->StartStory();
}

} // namespace

// --- The transitions

void BlackScreenPanel::StoryBegin()
{
    AudioMgr::I->FadeOut();
    StartRoutine(FadeInAndFadeOut_OnBegin());
}

void BlackScreenPanel::StoryContinue()
{
    StartRoutine(FadeInAndFadeOut_OnContinue());
}

void BlackScreenPanel::StoryEnd()
{
    StartRoutine(FadeInAndFadeOut_OnEnd());
}

rt::Routine BlackScreenPanel::FadeInAndFadeOut_OnBegin()
{
    SetTextShown(true);
    SetStoryTextInfo();
    SetAlphaZero(image);
    SetAlphaZero(text);
    FadeColour(text, rt::Colour::White(), kFadeSeconds);
    co_await FadeTo(image, rt::Colour::Black(), kFadeSeconds);

    co_await rt::WaitSeconds{2};
    co_await WaitForStoryContent();

    UIManager::I->OnIntoGame();
    ShowDialogueScreen();
    FadeAlpha(text, 0, kFadeSeconds);
    co_await FadeAlphaTo(image, 0, kFadeSeconds);

    StartDialogueScreen();
    Object().Hide();
}

rt::Routine BlackScreenPanel::FadeInAndFadeOut_OnContinue()
{
    // The story that ended is still on screen under the black; its title stays away until the
    // table has been cleared behind it.
    SetTextShown(false);
    SetAlphaZero(image);
    co_await FadeTo(image, rt::Colour::Black(), kFadeSeconds);

    co_await rt::WaitSeconds{3};

    AudioMgr::I->FadeOut();
    co_await rt::WaitSeconds{3};

    MainUI::I->Init();
    SetTextShown(true);
    SetStoryTextInfo();
    co_await FadeAlphaTo(text, 1, kFadeSeconds);

    co_await rt::WaitSeconds{3};
    co_await WaitForStoryContent();

    FadeAlpha(text, 0, kFadeSeconds);
    co_await FadeAlphaTo(image, 0, kFadeSeconds);

    StartDialogueScreen();
    Object().Hide();
}

rt::Routine BlackScreenPanel::FadeInAndFadeOut_OnEnd()
{
    SetTextShown(true);
    StoryConclusion();
    SetAlphaZero(image);
    SetAlphaZero(text);
    FadeColour(text, rt::Colour::White(), kFadeSeconds);
    co_await FadeTo(image, rt::Colour::Black(), kFadeSeconds);

    co_await rt::WaitSeconds{5};

    MainUI::I->Init();
    // In memory only: the saved record keeps the position the player reached, for the next launch.
    DataPool::I->ClearProcess();
    UIManager::I->OnEndGame();
    FadeAlpha(text, 0, kFadeSeconds);
    co_await FadeAlphaTo(image, 0, kFadeSeconds);

    Object().Hide();
}

rt::Routine BlackScreenPanel::WaitForStoryContent()
{
    const rt::Platform* platform = GetScene().GetServices().platform;
    const Recorder* record = DataPool::I->CurrentRecord();
    if (platform == nullptr || record == nullptr)
        co_return;
    const int storyNumber = record->stotyIndex + 1;
    if (platform->IsStoryContentHere(storyNumber))
        co_return;
    GetLog().Info("The files of story " + std::to_string(storyNumber) + " are not there yet; waiting for them");
    platform->WaitForStoryContent(storyNumber);
    // Asked at intervals rather than each frame: the files come from outside the screen, which
    // rests meanwhile, and a condition alone would rest with it.
    while (!platform->IsStoryContentHere(storyNumber))
        co_await rt::WaitSeconds{kStoryContentPollSeconds};
    platform->WaitForStoryContent(0);
    GetLog().Info("The files of story " + std::to_string(storyNumber) + " are there");
}

// --- The line shown over the black

void BlackScreenPanel::StoryConclusion()
{
    const Recorder* record = DataPool::I->CurrentRecord();
    if (record == nullptr || text == nullptr)
        return;
    // Only the three main stories close on the closing line. The extra story closes on its own
    // title, still in the label from its begin transition.
    if (record->stotyIndex < 0 || record->stotyIndex >= kExtraStoryIndex)
        return;
    const auto& rows = LanguageMgr::I->InterfaceLanguage;
    if (rows.size() <= kConclusionRowPosition) {
        GetLog().Error("StoryConclusion(): the interface list of the multilingual table has " + std::to_string(rows.size()) +
                       " rows, and the closing line is the row at position " + std::to_string(kConclusionRowPosition));
        return;
    }
    if (const std::string* closingLine = LanguageMgr::I->FindColumn(rows[kConclusionRowPosition])) {
        text->SetText(*closingLine);
        SayText();
    }
}

void BlackScreenPanel::SetStoryTextInfo()
{
    const Recorder* record = DataPool::I->CurrentRecord();
    if (record == nullptr)
        return;
    GetLog().Info("SetStoryTextInfo() DataPool.I.recorder.stotyIndex: " + std::to_string(record->stotyIndex));
    if (record->stotyIndex < 0 || record->stotyIndex >= int(std::size(kStoryTitleIds)))
        return;
    if (text != nullptr) {
        text->SetText(LanguageMgr::I->GetInterfaceText(kStoryTitleIds[record->stotyIndex]));
        SayText();
    }
}

void BlackScreenPanel::SayText()
{
    if (SelfVoicing* voice = SelfVoicing::I; voice != nullptr && text != nullptr)
        voice->Present({text->text});
}

// --- Colour operations

void BlackScreenPanel::SetAlphaZero(rt::Graphic* graphic)
{
    if (graphic != nullptr)
        graphic->colour.a = 0;
}

void BlackScreenPanel::FadeColour(rt::Graphic* graphic, rt::Colour target, float seconds)
{
    if (graphic == nullptr)
        return;
    GetScene().Tweens().TweenColour(
        graphic->Object(), "colour", [graphic] { return graphic->GetColour(); },
        [graphic](rt::Colour value) { graphic->SetColour(value); }, target, seconds);
}

void BlackScreenPanel::FadeAlpha(rt::Graphic* graphic, float alpha, float seconds)
{
    if (graphic != nullptr)
        FadeColour(graphic, graphic->GetColour().WithAlpha(alpha), seconds);
}

rt::Routine BlackScreenPanel::FadeTo(rt::Graphic* graphic, rt::Colour target, float seconds)
{
    FadeColour(graphic, target, seconds);
    co_await rt::WaitSeconds{seconds};
}

rt::Routine BlackScreenPanel::FadeAlphaTo(rt::Graphic* graphic, float alpha, float seconds)
{
    FadeAlpha(graphic, alpha, seconds);
    co_await rt::WaitSeconds{seconds};
}

void BlackScreenPanel::SetTextShown(bool shown)
{
    if (text != nullptr)
        text->Object().SetShown(shown);
}
