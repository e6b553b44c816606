#pragma once

// The game read aloud: while it is on, each line is spoken as it starts (the speaker's name,
// then the text), the card's panel, the essay, the story's title over the black and the controls
// the pointer rests on are spoken when they appear, and the music is held down while speech is
// heard (AudioMgr's music channel). It goes through the scene's Speech service; without one, or while it is off, nothing is
// handed to any engine and nothing on screen or in time changes.
//
// Every utterance is in the language the texts are shown in. A new line, a click on the dialogue
// box and the opening of a panel stop what is being said; auto-play waits for it (MainUI).
// Like the other settings it is not saved: every launch starts with it off, unless the player
// asked for it at start-up or the system has a screen reader running.

#include <string>
#include <string_view>
#include <vector>

#include "game/SingletonBase.h"
#include "runtime/Math.h"
#include "runtime/ScreenObject.h"

namespace rt {
class AudioChannel;
class ScreenObject;
class Speech;
} // namespace rt

class SelfVoicing : public SingletonBase<SelfVoicing> {
public:
    // --- Given by the layout
    // The interface text that says speech is now on.
    int switchedOnText = 0;
    bool isOn = false;

    // --- Switching. Switching on says so, in the current language.
    // Switches reading aloud on and says so; nothing when it is on already.
    void SwitchOn();
    // Stops what is being said and switches it off.
    void SwitchOff();
    // On from the first frame, once the texts are read: for a player who asked for it at
    // start-up, or whose desktop runs a screen reader.
    void SwitchOnAtStart() { isSwitchingOnAtStart = true; }
    bool IsOn() const { return isOn; }

    // --- What is said. Each of these stops what is still being said first, except Add, which
    // queues after it. Rich-text tags are not spoken; an empty text is not handed on.
    // A line as heard: who speaks (or the place, or the chapter), then what is said; also the
    // caption a screen reader finds.
    void SpeakLine(std::string_view speaker, std::string_view text);
    // A panel's texts as it opens (the card's panel, the essay, the title over the black): also
    // the caption a screen reader finds, as each line is.
    void Present(const std::vector<std::string>& texts);
    // Says text.
    void Say(std::string_view text);
    // Says text after what is being said.
    void Add(std::string_view text);
    // The texts of the shown labels on object and below it, in the order they are laid out.
    void SayTextsOf(const rt::ScreenObject& object);
    void AddTextsOf(const rt::ScreenObject& object);
    // Stops what is being said, when anything was handed on since the last stop.
    void Stop();
    // Something said has not been heard to its end yet; false while off.
    bool IsSpeaking() const;

    // What a control is called: its AccessibleName, or the texts of its labels.
    static std::string NameOf(const rt::ScreenObject& control);

    // The language tag of a language index (1 to 4); "" outside.
    static std::string_view LanguageTag(int languageIndex);

    // The share of its volume the music keeps while speech is heard, and how long it takes to go
    // down to it and back up.
    static constexpr float kLoweredMusic = 0.35f;
    static constexpr float kLoweringSeconds = 0.3f;

protected:
    // Switches on at the first frame when asked at start-up, names the control the pointer has
    // come to, and lowers or raises the music with the speech.
    void FrameStep() override;

private:
    // The scene's Speech service while reading aloud is on; none otherwise.
    rt::Speech* Engine() const;
    // Hands text, without its markup, to the engine in the current language; nothing when it
    // has no words.
    void Hand(std::string_view text);
    // Given to the engine whether reading aloud is on or not.
    void Caption(const std::string& text);
    // The control under the pointer is said once, when the pointer comes to it.
    void SayReachedControl();
    rt::ScreenObject* ControlUnderPointer() const;

    // Something was handed on since the last stop: only then is there anything to stop.
    bool hasSpokenSinceStop = false;
    bool isSwitchingOnAtStart = false;
    rt::Vec2 lastPointer{-1, -1};
    rt::ObjectRef<rt::ScreenObject> reached;
};
