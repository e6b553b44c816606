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

private:
    void ShowStories();
};
