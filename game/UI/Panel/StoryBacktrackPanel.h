#pragma once

// The history screen: the lines of the current story up to the line on screen, newest first, in
// rows of three styles; back to the title, settings, close.

#include "runtime/Behaviour.h"

namespace rt {
class Button;
class ScreenObject;
} // namespace rt

class StoryBacktrackPanel : public rt::Behaviour {
public:
    // --- Given by the layout; all live as long as the scene. The rows made from the template
    // are textParent's children, held by no field.
    rt::ScreenObject* textParent = nullptr;
    rt::ScreenObject* storyBacktrackTextTemplate = nullptr;   // a template; copies carry a StoryBacktrackTextSlip
    rt::Button* backToMainPageBtn = nullptr;
    rt::Button* settingBtn = nullptr;
    rt::Button* exitButton = nullptr;

    // Rebuilds the rows from TheatreMgr's record, one copy of the template each, newest first.
    void ShowStoryBacktrack();
    // Writes the screen's shown labels again in the current language.
    void RefreshMultilingualismText();
    // Back to the title: the table is cleared, nothing is saved.
    void OnClick_BackToMainPage();
    // Opens the settings over the history.
    void OnClick_Setting();

protected:
    // Binds the three buttons, once, when the panel first becomes active.
    void CreationStep() override;

private:
    // The handler of exitButton.
    void OnClick_Exit();
    // Brings the newest row, at the top of the list, into view.
    void ScrollToNewest();
};
