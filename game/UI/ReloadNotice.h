#pragma once

// The authors' notice over every screen: when a saved table cannot be read, the game goes on
// as it was, and this says why, naming the file and the place, until the file reads again; and
// while a folder of the content is not watched (it was removed or moved), it says that saves
// there are not seen. It belongs to no screen of UIManager's flow, so no switch of screens hides
// it, and it takes no pointer, so the game under it plays on.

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

    // Why the last reload kept the game as it was; Hide takes it away.
    void Show(const std::string& message);
    // Takes the message away; the band stays while a note is left.
    void Hide();
    // Which folders are not watched; "" when every one is. It stands below the message.
    void ShowUnwatched(const std::string& note);

    // Shown while it has a message or a note.
    bool IsShown() const;
    // What the band says: the message, then the note.
    const std::string& Message() const;

private:
    // Writes the message and the note into the band, and shows it while either is there.
    void Refresh();

    std::string m_message;
    std::string m_unwatched;
};
