#include "game/UI/UIManager.h"

#include "game/Audio/SelfVoicing.h"
#include "game/Model/Card.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/BlackScreenPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/Panel/StoryBacktrackPanel.h"
#include "runtime/ScreenObject.h"

namespace {

void ShowScreen(rt::ScreenObject* screen)
{
    if (screen != nullptr)
        screen->Show();
}

void HideScreen(rt::ScreenObject* screen)
{
    if (screen != nullptr)
        screen->Hide();
}

// What is being said belongs to the screen the player is leaving, or lies under the one opened.
void StopVoice()
{
    if (SelfVoicing* voice = SelfVoicing::I)
        voice->Stop();
}

bool IsScreenOpened(const rt::ScreenObject* screen)
{
    return screen != nullptr && screen->IsShownSelf();
}

// The behaviour of a screen: on the screen's object, or below it when the layout put it there.
// Looked up also while the screen is hidden, since the callers have just shown it or are about to.
template <typename Panel>
Panel* PanelOf(const rt::ScreenObject* screen)
{
    return screen != nullptr ? screen->FindInDescendants<Panel>(true) : nullptr;
}

} // namespace

void UIManager::OnBegin()
{
    ShowScreen(BeginPanel);
    for (rt::ScreenObject* screen : {StoryPanel, SettingPanel, MainUI, StoryBacktrackPanel, CardInfoPanel, BlackScreenPanel})
        HideScreen(screen);
}

void UIManager::OnIntoGame_BlackScreen()
{
    HideScreen(SettingPanel);
    ShowScreen(BlackScreenPanel);
    if (auto* transition = PanelOf<::BlackScreenPanel>(BlackScreenPanel))
        transition->StoryBegin();
}

void UIManager::OnIntoGame()
{
    for (rt::ScreenObject* screen : {BeginPanel, StoryPanel, SettingPanel})
        HideScreen(screen);
}

void UIManager::OnContinueGame_BlackScreen()
{
    ShowScreen(BlackScreenPanel);
    if (auto* transition = PanelOf<::BlackScreenPanel>(BlackScreenPanel))
        transition->StoryContinue();
}

void UIManager::OnEndGame_BlackScreen()
{
    ShowScreen(BlackScreenPanel);
    if (auto* transition = PanelOf<::BlackScreenPanel>(BlackScreenPanel))
        transition->StoryEnd();
}

void UIManager::OnEndGame()
{
    HideScreen(MainUI);
    ShowScreen(BeginPanel);
}

void UIManager::OnIntoStoryPanel()
{
    StopVoice();
    ShowScreen(StoryPanel);
    HideScreen(SettingPanel);
    HideScreen(MainUI);
}

void UIManager::OnIntoSettingPanel()
{
    StopVoice();
    HideScreen(StoryPanel);
    ShowScreen(SettingPanel);
    HideScreen(MainUI);
}

void UIManager::ShowStoryBacktrackPanel()
{
    // The history covers the dialogue screen: a card's panel left open over it would describe a
    // card the player no longer sees, and stay raised behind the history.
    if (IsOpenedCardInfoPanel()) {
        for (Card* card : ::TheatreMgr::I->GetAllCards())
            card->RestoreHeightAni();
        HideCardInfoPanel();
    }
    ::MainUI::I->CloseAutoPlay();
    StopVoice();
    ShowScreen(StoryBacktrackPanel);
    if (auto* history = PanelOf<::StoryBacktrackPanel>(StoryBacktrackPanel))
        history->ShowStoryBacktrack();
}

void UIManager::HideStoryBacktrackPanel()
{
    HideScreen(StoryBacktrackPanel);
}

bool UIManager::IsOpenedStoryBacktrackPanel() const
{
    return IsScreenOpened(StoryBacktrackPanel);
}

bool UIManager::IsOpenedCardInfoPanel() const
{
    return IsScreenOpened(CardInfoPanel);
}

void UIManager::ShowCardInfoPanel()
{
    ShowScreen(CardInfoPanel);
}

void UIManager::HideCardInfoPanel()
{
    HideScreen(CardInfoPanel);
}
