#pragma once

// The authors' notice over every screen: when a saved table cannot be read, the game goes on
// as it was, and this says why, naming the file and the place, until the file reads again. It
// belongs to no screen of UIManager's flow, so no switch of screens hides it, and it takes no
// pointer, so the game under it plays on.

#include <string>

#include "runtime/Behaviour.h"

namespace rt {
class Label;
class ScreenObject;
} // namespace rt

class ReloadNotice : public rt::Behaviour {
public:
    ReloadNotice() { SkipFrameSteps(); }

    // --- Given by the layout: the panel that is shown and hidden, and its text
    rt::ScreenObject* panel = nullptr;
    rt::Label* text = nullptr;

    void Show(const std::string& message);
    void Hide();
    bool IsShown() const;
    const std::string& Message() const;
};
