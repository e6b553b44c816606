#pragma once

// The Escape key of a desktop player: it closes the topmost screen that has a close or back
// button, by pressing that button, so that it does exactly what a click there does. The title
// screen and the dialogue screen have none, and there Escape does nothing; it never advances
// the story.

#include "runtime/Behaviour.h"

class BackKey : public rt::Behaviour {
protected:
    // Escape, pressed this frame, closes the topmost screen.
    void FrameStep() override;

private:
    // Whether a screen was closed; screens are tried from the one drawn on top.
    bool CloseTopmostScreen();
};
