#include "game/UI/UIManager.h"

#include "runtime/ScreenObject.h"

void UIManager::OnBegin()
{
    if (BeginPanel != nullptr)
        BeginPanel->Show();
    for (rt::ScreenObject* screen : {MainUI, StoryPanel, SettingPanel, StoryBacktrackPanel, CardInfoPanel, BlackScreenPanel})
        if (screen != nullptr)
            screen->Hide();
}
