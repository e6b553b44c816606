#pragma once

// Something drawn in the object's rectangle: a picture or a label. Its colour tints what it
// draws; its alpha multiplies with every GroupFader above it.

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {

class Graphic : public Behaviour {
public:
    Graphic() { SkipFrameSteps(); }

    Colour colour = Colour::White();
    // Takes the pointer: the topmost shown graphic with this set under the pointer is what the
    // pointer is over.
    bool raycastTarget = true;
    // Drawing on or off without touching the shown flag (the object keeps its steps and routines).
    bool rendererEnabled = true;

    const Colour& GetColour() const { return colour; }
    void SetColour(Colour value) { colour = value; }
    // Alpha after every GroupFader above, 0 when hidden by one.
    float EffectiveAlpha() const;
};

} // namespace rt
