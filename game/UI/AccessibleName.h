#pragma once

// What a control is called when it shows only a picture or stands beside its caption (the
// round arrows, close, auto-play, history, the sliders and toggles of the settings): the words
// the voice says when the pointer rests on it, and the label a screen reader reads for it in the
// page. An interface text, so it follows the language. Put on the control's own object.

#include "runtime/Behaviour.h"

class AccessibleName : public rt::Behaviour {
public:
    AccessibleName() { SkipFrameSteps(); }

    int id = 0;
    // The dialogue box is named for the page's screen reader, but the pointer rests on it while
    // a line is read: saying its name then would cut the line off.
    bool isSpokenWhenReached = true;
};
