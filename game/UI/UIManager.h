#pragma once

// The screen manager: holds the seven screens of the play screen and switches between them.

#include "game/SingletonBase.h"

namespace rt {
class ScreenObject;
}

class UIManager : public SingletonBase<UIManager> {
public:
    // --- The screens, given by the layout. A field's name is also the name of its screen's
    // class, so code in here names the classes with a leading :: (::MainUI::I).
    rt::ScreenObject* MainUI = nullptr;
    rt::ScreenObject* BeginPanel = nullptr;
    rt::ScreenObject* StoryPanel = nullptr;
    rt::ScreenObject* SettingPanel = nullptr;
    rt::ScreenObject* StoryBacktrackPanel = nullptr;
    rt::ScreenObject* CardInfoPanel = nullptr;
    rt::ScreenObject* BlackScreenPanel = nullptr;

    // Shows the title screen and hides every other screen.
    void OnBegin();

    // --- Between stories and at the end of the game: the black screen comes up over the
    // dialogue screen. The transitions it runs are BlackScreenPanel's.
    void OnContinueGame_BlackScreen();
    void OnEndGame_BlackScreen();

    // --- The history screen
    // Switches auto-play off, then shows the history screen.
    void ShowStoryBacktrackPanel();
    bool IsOpenedStoryBacktrackPanel() const;

    // --- The card description panel. "Opened" is the panel's own shown flag, not whether its
    // parents are shown.
    bool IsOpenedCardInfoPanel() const;
    void ShowCardInfoPanel();
    void HideCardInfoPanel();
};
