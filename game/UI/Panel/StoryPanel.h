#pragma once

// Story and chapter selection over the title screen: the stories the progress allows, and for
// the chosen one the list of its chapters, rebuilt from its script at every press.

#include <vector>

#include "runtime/Behaviour.h"

namespace rt {
class Button;
class ScreenObject;
class ScrollView;
} // namespace rt

class StoryPanel : public rt::Behaviour {
public:
    // --- Given by the layout
    std::vector<rt::Button*> stories;
    rt::Button* exitButton = nullptr;
    rt::ScrollView* scrollView = nullptr;
    rt::ScreenObject* stotyButtonsParent = nullptr;
    rt::ScreenObject* chapterButtonsParent = nullptr;
    rt::ScreenObject* chapterButtonTemplate = nullptr;   // a template
    rt::ScreenObject* exitButtonTemplate = nullptr;      // a template

    void OnClick_IntoStory(int storyIndex);
    void IntoGame(int storyIndex, int chapterIndex);
    void OnClick_ExitStory();

protected:
    // Each visit starts at the story list.
    void EnableStep() override;
    // Binds the close button and the story buttons, once, before the panel's first frame.
    void StartStep() override;

private:
    void ShowStories();
    // The handler of exitButton: the title under the panel is in front again.
    void OnClick_Exit();
};
