#include "game/UI/UIManager.h"

#include "game/UI/Panel/MainUI.h"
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

bool IsScreenOpened(const rt::ScreenObject* screen)
{
    return screen != nullptr && screen->IsShownSelf();
}

} // namespace

void UIManager::OnBegin()
{
    ShowScreen(BeginPanel);
    for (rt::ScreenObject* screen : {MainUI, StoryPanel, SettingPanel, StoryBacktrackPanel, CardInfoPanel, BlackScreenPanel})
        HideScreen(screen);
}

void UIManager::OnContinueGame_BlackScreen()
{
    ShowScreen(BlackScreenPanel);
    // The continue transition (the next story's title, then its first chapter) is started here
    // by BlackScreenPanel::StoryContinue() once the black screen exists.
}

void UIManager::OnEndGame_BlackScreen()
{
    ShowScreen(BlackScreenPanel);
    // The end transition (the closing line, then back to the title) is started here by
    // BlackScreenPanel::StoryEnd() once the black screen exists.
}

void UIManager::ShowStoryBacktrackPanel()
{
    if (::MainUI::I != nullptr)
        ::MainUI::I->CloseAutoPlay();
    ShowScreen(StoryBacktrackPanel);
    // The history screen fills its rows here, by StoryBacktrackPanel::ShowStoryBacktrack(), once
    // the history screen exists.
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
