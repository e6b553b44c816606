#pragma once

// The title screen: start, continue, story selection, settings and quit. It plays the theme song
// one frame after it is shown and offers continue only when the saved record holds a position.
//
// Its per-visit work runs each time it is shown (the enable step); the buttons are wired once,
// before its first frame (the start step).

#include "runtime/Behaviour.h"
#include "runtime/Routine.h"

namespace rt {
class Button;
class ScreenObject;
}

class BeginPanel : public rt::Behaviour {
public:
    // --- Given by the layout
    rt::Button* start = nullptr;
    rt::Button* continueBtn = nullptr;
    rt::Button* story = nullptr;
    rt::Button* setting = nullptr;
    rt::Button* exit = nullptr;
    // A small line shown only while progress cannot be saved: the save folder cannot be used, or
    // another copy of the game plays from it.
    rt::ScreenObject* progressNotKept = nullptr;
    // A small line shown when the save found at launch could not be read and was put aside, so
    // the player knows why their progress is not there, and that it is not lost.
    rt::ScreenObject* saveMovedAside = nullptr;
    rt::ScreenObject* progressKeptByAnotherCopy = nullptr;

    void Start_OnClick();
    void Continue_OnClick();
    void Story_OnClick();
    void Setting_OnClick();
    void Exit_OnClick();
    void RefreshMultilingualismText();

protected:
    void EnableStep() override;
    void StartStep() override;

private:
    rt::Routine ShowContinueButton();
    rt::Routine PlayMusic_Delay();
};
