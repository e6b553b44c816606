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
    // --- Given by the layout; all live as long as the scene. The chapter buttons made from the
    // templates are chapterButtonsParent's children, held by no field.
    std::vector<rt::Button*> stories;
    rt::Button* exitButton = nullptr;
    rt::ScrollView* scrollView = nullptr;
    rt::ScreenObject* stotyButtonsParent = nullptr;
    rt::ScreenObject* chapterButtonsParent = nullptr;
    rt::ScreenObject* chapterButtonTemplate = nullptr;   // a template
    rt::ScreenObject* exitButtonTemplate = nullptr;      // a template

    // The press of a story's button: its chapter list, one button per chapter made from the
    // template, then a button back to the stories.
    void OnClick_IntoStory(int storyIndex);
    // Into that story at that chapter, under the black; the record changes in memory only.
    void IntoGame(int storyIndex, int chapterIndex);
    // Back from the chapter list to the list of stories.
    void OnClick_ExitStory();

protected:
    // Each visit starts at the story list.
    void EnableStep() override;
    // Binds the close button and the story buttons, once, before the panel's first frame.
    void StartStep() override;

private:
    // The story list, with only the stories the progress offers.
    void ShowStories();
    // The handler of exitButton: the title under the panel is in front again.
    void OnClick_Exit();
};
