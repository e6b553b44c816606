#pragma once

// The panel beside a pressed card with the card's name and description.

#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {
class Label;
}

class CardInfoPanel : public rt::Behaviour {
public:
    rt::Label* cardName = nullptr;
    rt::Label* cardInfo = nullptr;
    // Given by the layout, in screen pixels: the panel stays inside the first and clear of the
    // others (the buttons it would cover), whatever card it stands beside. An empty area keeps
    // it nowhere.
    rt::Rect keepInside{0, 0, 0, 0};
    std::vector<rt::Rect> keepClearOf;

    // Places the panel at a screen point raised by 0.15 of the view's height, then moves it the
    // least way that keeps it inside the screen and clear of the buttons.
    void RefreshPos(rt::Vec3 pointerPos);
    // Writes the card's name and description, and reads them aloud in place of the line.
    void ShowCardInfo(const std::string& name, const std::string& info);

private:
    // Moves the panel the least way that keeps it inside keepInside and clear of keepClearOf.
    void KeepOnScreen();
};
