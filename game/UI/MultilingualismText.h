#pragma once

// Makes the plain label of its object show a fixed interface text in the current language.

#include "runtime/Behaviour.h"
#include "runtime/Routine.h"

namespace rt {
class Label;
}

class MultilingualismText : public rt::Behaviour {
public:
    // The id of the text in the "Interface" list of the multilingual table; given by the layout.
    int id = 0;

    // Writes the text again with the cached label, after a change of language.
    void Refresh();

protected:
    // Writes the text each time the label is shown, once the table is read.
    void EnableStep() override;
    // Writes it a frame after the start, when the tables have been read whatever the order.
    void StartStep() override;

private:
    rt::Routine WriteAfterOneFrame();

    rt::Label* text = nullptr;
};
