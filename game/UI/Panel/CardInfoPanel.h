#pragma once

// The panel beside a pressed card with the card's name and description.

#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {
class Label;
}

class CardInfoPanel : public rt::Behaviour {
public:
    rt::Label* cardName = nullptr;
    rt::Label* cardInfo = nullptr;

    // Places the panel at a screen point raised by 0.15 of the view's height.
    void RefreshPos(rt::Vec3 pointerPos);
    void ShowCardInfo(const std::string& name, const std::string& info);
};
