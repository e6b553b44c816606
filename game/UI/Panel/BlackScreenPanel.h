#pragma once

// The black screen between stories: it covers everything, shows a story's title or the closing
// line, and behind the black switches the screens and hands the next story to the dialogue
// screen. While it is shown it takes the pointer, so no button under it can start another
// transition.
//
// Each transition is a routine on this screen: it waits for its colour fades to end (FadeTo) and
// holds the black for fixed times between them. The routine's last step hides the screen; hiding
// it from outside ends the routine, and the fade it waits for, where it stands.

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

namespace rt {
class Graphic;
class Label;
class Picture;
} // namespace rt

class BlackScreenPanel : public rt::Behaviour {
public:
    // --- Given by the layout
    rt::Picture* image = nullptr;
    rt::Label* text = nullptr;

    // --- The transitions; the screen must be shown first (UIManager does that)
    // Into a story: the music fades out, the black and the story's title come up, and behind
    // them the dialogue screen takes the place of the title and starts the story.
    void StoryBegin();
    // From one story to the next: the black over the story that ended, the music out, the next
    // story's title, then the dialogue screen starts it.
    void StoryContinue();
    // At the end of the game: the black with the closing line, then the title screen behind it.
    void StoryEnd();

    // --- The line shown over the black
    // Writes the closing line over the black (the three main stories only) and reads it aloud.
    void StoryConclusion();
    // Writes the current story's title over the black and reads it aloud.
    void SetStoryTextInfo();

    // Interface ids of the stories' titles, by story index, and the list position (not the id)
    // of the closing line among the interface rows.
    static constexpr int kStoryTitleIds[] = {11, 12, 13, 16};
    static constexpr size_t kConclusionRowPosition = 14;
    // Every colour fade of the transitions lasts this long.
    static constexpr float kFadeSeconds = 1;
    // How often a story waiting for its files asks whether they have come.
    static constexpr float kStoryContentPollSeconds = 0.25f;

private:
    // The words over the black, read aloud as they are written there.
    void SayText();
    // The routines of StoryBegin, StoryContinue and StoryEnd.
    rt::Routine FadeInAndFadeOut_OnBegin();
    rt::Routine FadeInAndFadeOut_OnContinue();
    rt::Routine FadeInAndFadeOut_OnEnd();
    // Holds the black until the files of the story about to start are there (the page fetches
    // them after the title); the player is told while it holds, and the story then goes on.
    rt::Routine WaitForStoryContent();

    // --- Colour operations of the routines
    // Only the alpha changes, at once.
    static void SetAlphaZero(rt::Graphic* graphic);
    // A tween from the graphic's current colour to target; it runs beside the routine.
    void FadeColour(rt::Graphic* graphic, rt::Colour target, float seconds);
    // The same, keeping red, green and blue as they are.
    void FadeAlpha(rt::Graphic* graphic, float alpha, float seconds);
    // The same fades as routines that end when the fade does; a missing graphic still takes
    // the time, so a transition keeps its length.
    rt::Routine FadeTo(rt::Graphic* graphic, rt::Colour target, float seconds);
    rt::Routine FadeAlphaTo(rt::Graphic* graphic, float alpha, float seconds);
    // Shows or hides the words over the black.
    void SetTextShown(bool shown);
};
