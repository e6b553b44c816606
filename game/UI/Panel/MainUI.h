#pragma once

// The dialogue screen: the dialogue box with its typewriter, the presentations of the kinds of
// line, auto-play and the ways to the history.
//
// A line is typed into `dialogue` one 16-bit unit at a time; the label itself is the buffer.
// Labels hold UTF-8, so a character outside the basic plane (two units) appears whole at its
// first unit, and its second unit is a step that adds nothing but still takes its wait.
// When the whole line is typed, 0.2 s have passed and no card is on its way onto the table, the
// click is released and the pointer shows; 2 s later auto-play may advance.

#include <memory>
#include <string>

#include "game/SingletonBase.h"
#include "runtime/Resources.h"
#include "runtime/Routine.h"

struct Story;

namespace rt {
class Button;
class Label;
class Picture;
class ScreenObject;
} // namespace rt

class MainUI : public SingletonBase<MainUI> {
public:
    // --- Given by the layout; every one lives as long as the scene
    rt::Picture* dialogueBackground = nullptr;   // its object carries the Button that advances
    rt::Picture* pointer = nullptr;
    rt::Label* talker = nullptr;
    rt::Label* placeName = nullptr;
    rt::Label* dialogue = nullptr;               // a rich-text label
    rt::Picture* role = nullptr;
    rt::Picture* emoji = nullptr;
    rt::Picture* place = nullptr;
    rt::ScreenObject* emojiCard = nullptr;
    rt::ScreenObject* roleCardParent = nullptr;
    rt::ScreenObject* placeCardParent = nullptr;
    rt::Button* autoPlayBtn = nullptr;
    rt::Button* memoryBtn = nullptr;
    std::shared_ptr<const rt::Image> autoPlay;
    std::shared_ptr<const rt::Image> pausePlay;
    rt::Picture* essayPanel = nullptr;
    rt::Picture* essayImage = nullptr;
    rt::Picture* essayText = nullptr;            // its object carries a Button that closes it
    rt::Button* readBtn = nullptr;
    rt::ScreenObject* beginPos = nullptr;
    rt::ScreenObject* formalPos = nullptr;

    // --- The dialogue box and the typewriter
    // A role's line: the role card shown, its name as the talker, the text typed and voiced.
    void ShowDialogue();
    // The click on the dialogue box: closes an open card panel, then, once the line is released
    // and no card is entering, goes on to the next line.
    void OnClick_NextDialogue();
    // The typewriter's routine: types text, then releases the click and readies auto-play.
    rt::Routine DialogueTextAni(std::string text);
    // Puts the dialogue back at its full font size, before a line is typed.
    void RefreshDialogueLength();
    // Lowers the font size by one step while the typed text outgrows the box.
    void AdjustDialogueOverLength();
    // Shows the pointer that says a click goes on.
    void ShowPointer();
    // Hides it again.
    void HidePointer();
    // Sets the typing pace for the current language (Chinese slower than Latin and kana).
    void RefreshTypewriterSpeed();
    // Hides both card frames and empties the dialogue box.
    void ClearDialogue();
    // Hides the dialogue box, the essay page and the essay text: the screen before any story.
    void Init();
    // Shows the dialogue box empty, with auto-play off and the click held, for a story to start.
    void OnStart();
    // Enters the recorded story at its recorded chapter and shows its first line.
    void StartStory();

    // --- Line presentations
    // A narration: no card frame, the text typed and voiced.
    void ShowNarration();
    // A chapter heading: its title, the wide space and the row's text typed; saves the chapter.
    void ShowChapterRow();
    // Whether the current line has no text in the current language.
    bool IsEmptyInfo() const;
    // A line of action only: nothing typed, the click released when the empty typing ends.
    void ShowActionEmptyInfo();
    // A place's line: the place card shown, its name above the text typed and voiced.
    void ShowPlaceInfo();
    // The role frame's picture.
    void ShowRole(const std::shared_ptr<const rt::Image>& image);
    // The place frame's picture.
    void ShowPlace(const std::shared_ptr<const rt::Image>& image);
    // The emote frame's picture, by the emote's name; an unknown name changes nothing.
    void ShowEmoji(const std::string& name);
    // Shows the essay panel and slides its page up from beginPos to formalPos.
    void ShowEssayImage();
    // Hides the essay panel.
    void HideEssayImage();
    // Opens the essay's whole text over the page, and reads it aloud.
    void ShowEssayText();
    // Closes it.
    void HideEssayText();

    // --- Auto-play, history button and wheel
    // Gives the auto-play button its face for auto-play off.
    void InitAutoPlayButton();
    // Switches auto-play on or off, and the button's face with it.
    void OnClick_AutoPlay();
    // Switches auto-play off.
    void CloseAutoPlay();
    // Opens the history with the record of the lines so far.
    void OnClick_Memory();
    // Opens the history when the wheel turns forward over the screen, unless it is
    // open already or the black screen is up.
    void ScrollWheelEvent();

    // --- For tests and tools
    bool IsReleaseClickDialogueLimit() const { return isReleaseClickDialogueLimit; }
    float TypewriterOffsetTime() const { return typewriterOffsetTime; }
    // A typewriter run is in progress: from its start until it has set the auto-play readiness,
    // or until it is stopped or ends with the hidden screen.
    bool IsTyping() const;
    // The picture that shows the face of autoPlayBtn: the button's target graphic when that is a
    // Picture, otherwise a Picture on the button's own object; none when the layout gives neither.
    rt::Picture* AutoPlayFace() const;

    // The smallest font size the over-length reduction goes down to: a text that fits at the
    // full size is never touched, and a very long one stays readable.
    static constexpr float kDialogueFontSize = 50;
    // The size each line starts at; the layout raises it on a phone, so that a line one step
    // too long still stands at the phone's size for the story.
    float dialogueFontSize = kDialogueFontSize;
    static constexpr float kMinimumDialogueFontSize = 20;
    // How much one over-length step lowers the font size.
    static constexpr float kOverLengthFontStep = 5;
    // The pause between the last typed unit and the release of the click.
    static constexpr float kReleaseWaitTime = 0.2f;
    // How long the essay page takes to slide from beginPos to formalPos.
    static constexpr float kEssaySlideTime = 0.5f;
    // Between a chapter's title and the chapter row's own text in the dialogue box: the wide
    // space a heading that needs two lines breaks at.
    static constexpr const char* kChapterTitleSeparator = "   ";

protected:
    // Binds the buttons of the screen, once, when the screen first becomes active.
    void OnCreated() override;
    // The wheel check, every frame while the screen is shown.
    void FrameStep() override;

private:
    // Empties the box and types text into it, stopping the run of the line before.
    void StartTypewriter(std::string text);
    // The line as heard: who speaks (or the place, or the chapter), then what is said.
    void VoiceLine(const std::string& speaker, const std::string& text);
    // The current line, or none when the dialogue index stands outside the current story.
    const Story* CurrentLine() const;
    // The current line's text in the current language; "" when there is none.
    std::string CurrentLineText() const;
    void SetAutoPlayFace(const std::shared_ptr<const rt::Image>& face);
    bool IsBlackScreenShown() const;

    rt::RoutineHandle dialogueTextAniProcess;
    bool isReleaseClickDialogueLimit = false;
    float typewriterOffsetTime = 0.07f;
    float readyAutoRunTheatreTime = 2;
};
