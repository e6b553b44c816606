#pragma once

// The black screen between stories: it covers everything, shows a story's title or the closing
// line, and behind the black switches the screens and hands the next story to the dialogue
// screen. While it is shown it takes the pointer, so no button under it can start another
// transition.

#include "runtime/Behaviour.h"
#include "runtime/Routine.h"

namespace rt {
class Label;
class Picture;
} // namespace rt

class BlackScreenPanel : public rt::Behaviour {
public:
    // --- Given by the layout
    rt::Picture* image = nullptr;
    rt::Label* text = nullptr;

    void StoryBegin();
    void StoryContinue();
    void StoryEnd();
    void StoryConclusion();
    void SetStoryTextInfo();

private:
    rt::Routine FadeInAndFadeOut_OnBegin();
    rt::Routine FadeInAndFadeOut_OnContinue();
    rt::Routine FadeInAndFadeOut_OnEnd();
};
