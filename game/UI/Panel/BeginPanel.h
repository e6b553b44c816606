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
    // The line shown instead while another copy of the game plays from the save folder.
    rt::ScreenObject* progressKeptByAnotherCopy = nullptr;

    // --- The buttons' handlers
    // A new game: the record in memory back at the first story (saved at its first save
    // point), then into the story under the black.
    void Start_OnClick();
    // Into the story and chapter the record stands at, under the black.
    void Continue_OnClick();
    // Opens the story selection.
    void Story_OnClick();
    // Opens the settings.
    void Setting_OnClick();
    // Asks the platform to end the game.
    void Exit_OnClick();
    // Writes every shown label of the screen again in the current language.
    void RefreshMultilingualismText();

protected:
    // Each visit: the theme song and the continue button a frame later, the progress lines, and
    // no quit button where the game cannot end itself.
    void EnableStep() override;
    // Wires the buttons to their handlers.
    void StartStep() override;

private:
    // Hides continue, then a frame later shows it when the record holds a position.
    rt::Routine ShowContinueButton();
    // Plays the theme song a frame after the title is shown.
    rt::Routine PlayMusic_Delay();
};
