#pragma once

// Keeps the label of its object inside its rectangle: when the text (in the language of the
// moment) needs more room than the rectangle has, the font shrinks in steps down to a floor.
// A text that fits at the layout's size keeps it. What still does not fit at the floor is left
// to the frame around it (a scroll view) or reported by the authors' proof.

#include <string>

#include "runtime/Behaviour.h"
#include "runtime/text/TextLanguage.h"

namespace rt {
class Label;
}

class FitText : public rt::Behaviour {
public:
    float largestFontSize = 32;   // the layout's size
    float smallestFontSize = 20;
    float fontStep = 2;

    // Fits the label now; true when the text fits its rectangle at the size chosen.
    bool Fit();

protected:
    // Fits the label each time it is shown.
    void EnableStep() override { Fit(); }
    // Texts change by assignment (a new card, a rebuilt list, another language): refitting
    // only when something changed keeps the measuring off most frames.
    void FrameStep() override;

private:
    // The label on the same object, found once.
    rt::Label* FindLabel();

    rt::Label* m_label = nullptr;
    std::string m_fittedText;
    float m_fittedWidth = -1;
    float m_fittedHeight = -1;
    // The bounds it was fitted between: a new shape of the screen may move them.
    float m_fittedLargest = -1;
    float m_fittedSmallest = -1;
    rt::TextLanguage m_fittedLanguage = rt::TextLanguage::SimplifiedChinese;
};

// The room the label's text needs beyond its rectangle at its present size, in pixels; 0 and 0
// when it fits. A label that does not wrap can run past its right edge as well.
struct TextOverflow {
    float bottom = 0;
    float right = 0;
    bool Fits() const { return bottom <= 0.5f && right <= 0.5f; }
};
TextOverflow OverflowOf(const rt::Label& label);
