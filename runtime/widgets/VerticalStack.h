#pragma once

// Lays the children of its object out top to bottom (the history list, the chapter list): each
// shown child with a rectangle goes below the one before it, spacing apart, the first paddingTop
// below the top edge; then the object's own rectangle grows or shrinks to fit, paddingBottom
// below the last child, keeping its top edge where it was. Only the vertical place of a child
// changes; its height is its own unless sizeChildrenToText asks for the height of its label.
// It lays out every frame; Relayout does it at once (after adding a line, before scrolling).

#include "runtime/Behaviour.h"

namespace rt {

class VerticalStack : public Behaviour {
public:
    float spacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    // A child carrying a Label takes the label's preferred height first.
    bool sizeChildrenToText = false;

    void Relayout();

protected:
    void FrameStep() override { Relayout(); }
};

} // namespace rt
