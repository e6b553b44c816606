#include "game/UI/Panel/BeginPanel.h"

#include <functional>
#include <utility>

#include "game/Audio/AudioMgr.h"
#include "game/DataPool.h"
#include "game/UI/MultilingualismText.h"
#include "game/UI/UIManager.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Platform.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Button.h"

namespace {

void Wire(rt::Button* button, std::function<void()> handler)
{
    if (button != nullptr)
        button->onClick.AddListener(std::move(handler));
}

} // namespace

void BeginPanel::EnableStep()
{
    // Both run on this screen: hiding the title within the frame ends them, so a title that is
    // only passed through neither starts the theme song nor offers continue.
    StartRoutine(PlayMusic_Delay());
    StartRoutine(ShowContinueButton());
    const rt::KeyValueStore* store = GetScene().GetServices().store;
    const bool kept = store != nullptr && store->KeepsProgress();
    const bool heldElsewhere = store != nullptr && store->IsHeldByAnotherCopy();
    if (progressNotKept != nullptr)
        progressNotKept->SetShown(!kept && !heldElsewhere);
    if (progressKeptByAnotherCopy != nullptr)
        progressKeptByAnotherCopy->SetShown(!kept && heldElsewhere);
    if (saveMovedAside != nullptr)
        saveMovedAside->SetShown(kept && store->MovedSaveAside());
    // Where the game cannot end itself a quit button would leave a dead screen. It is the column's
    // last, so the others stand where they were.
    const rt::Platform* platform = GetScene().GetServices().platform;
    if (exit != nullptr && platform != nullptr && !platform->CanQuit())
        exit->Object().Hide();
}

void BeginPanel::StartStep()
{
    Wire(start, [this] { Start_OnClick(); });
    Wire(continueBtn, [this] { Continue_OnClick(); });
    Wire(story, [this] { Story_OnClick(); });
    Wire(setting, [this] { Setting_OnClick(); });
    Wire(exit, [this] { Exit_OnClick(); });
}

rt::Routine BeginPanel::ShowContinueButton()
{
    // Hidden at once and decided a frame later, so the button never flashes up on a return to
    // the title before the record has been looked at.
    if (continueBtn != nullptr)
        continueBtn->Object().Hide();
    co_await rt::NextFrame{};
    const Recorder* record = DataPool::I->recorder.get();
    bool hasPosition = record != nullptr && (record->stotyIndex > 0 || record->chapterIndex > 0);
    if (continueBtn != nullptr && hasPosition)
        continueBtn->Object().Show();
}

rt::Routine BeginPanel::PlayMusic_Delay()
{
    co_await rt::NextFrame{};
    AudioMgr::I->PlayThemeSong();
}

void BeginPanel::Start_OnClick()
{
    // In memory only: the saved record changes when the new game reaches its first save point.
    DataPool::I->ClearProcess();
    UIManager::I->OnIntoGame_BlackScreen();
}

void BeginPanel::Continue_OnClick()
{
    UIManager::I->OnIntoGame_BlackScreen();
}

void BeginPanel::Story_OnClick()
{
    UIManager::I->OnIntoStoryPanel();
}

void BeginPanel::Setting_OnClick()
{
    UIManager::I->OnIntoSettingPanel();
}

void BeginPanel::Exit_OnClick()
{
    if (rt::Platform* platform = GetScene().GetServices().platform)
        platform->RequestQuit();
}

void BeginPanel::RefreshMultilingualismText()
{
    // Labels under hidden objects are skipped: they write their text when next shown.
    for (MultilingualismText* label : Object().FindAllInDescendants<MultilingualismText>())
        label->Refresh();
}
