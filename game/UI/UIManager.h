#pragma once

// The screen manager: holds the seven screens of the play screen and switches between them.
// Each operation shows and hides a fixed set of screens in the order written; a screen that is
// already in the asked state is left alone, so its activation work does not run again.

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

    // Shows the title screen and hides every other screen. Hiding the black screen ends a
    // transition where it stands.
    void OnBegin();

    // --- Into a story: the black screen comes up over the title (or the story selection) and
    // runs the begin transition, which calls OnIntoGame behind the black.
    void OnIntoGame_BlackScreen();
    // Hides the title, the story selection and the settings.
    void OnIntoGame();

    // --- Between stories and at the end of the game: the black screen comes up over the
    // dialogue screen. The transitions it runs are BlackScreenPanel's; the end transition calls
    // OnEndGame behind the black.
    // Shows the black screen and runs its transition to the next story.
    void OnContinueGame_BlackScreen();
    // Shows the black screen and runs its end transition.
    void OnEndGame_BlackScreen();
    // Hides the dialogue screen and shows the title screen.
    void OnEndGame();

    // --- Overlays of the title screen; each hides the other, so they never show together.
    // Stops what is being read aloud and shows the story selection.
    void OnIntoStoryPanel();
    // Stops what is being read aloud and shows the settings.
    void OnIntoSettingPanel();

    // --- The history screen
    // Switches auto-play off, then shows the history screen and fills it.
    void ShowStoryBacktrackPanel();
    // Hides the history screen.
    void HideStoryBacktrackPanel();
    // Whether the history screen is shown.
    bool IsOpenedStoryBacktrackPanel() const;

    // --- The card description panel. "Opened" is the panel's own shown flag, not whether its
    // parents are shown.
    // Whether the card description panel is shown.
    bool IsOpenedCardInfoPanel() const;
    // Shows the card description panel.
    void ShowCardInfoPanel();
    // Hides it.
    void HideCardInfoPanel();
};
