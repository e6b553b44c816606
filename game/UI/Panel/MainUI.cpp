#include "game/UI/Panel/MainUI.h"

#include <algorithm>

#include "game/Audio/SelfVoicing.h"
#include "game/ContentKinds.h"
#include "game/ContentRecords.h"
#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/Model/Card.h"
#include "game/TheatreMgr.h"
#include "game/UI/UIManager.h"
#include "runtime/Input.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/Tween.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "runtime/text/Utf8.h"

namespace {

// The first character above the basic multilingual plane: from here on a character is two
// 16-bit units, and so two typing steps.
constexpr char32_t kFirstSupplementaryCharacter = 0x10000;

using content::kPlaceNameText;
using content::kRoleNameText;

void SetShown(rt::ScreenObject* object, bool shown)
{
    if (object != nullptr)
        object->SetShown(shown);
}

template <typename Widget>
void SetShown(Widget* widget, bool shown)
{
    if (widget != nullptr)
        widget->Object().SetShown(shown);
}

// The voice, when the play screen has one; it hands nothing on while it is off.
SelfVoicing* Voice()
{
    return SelfVoicing::I;
}

std::string TextOf(const rt::Label* label)
{
    return label != nullptr ? label->text : "";
}

template <typename Widget>
rt::Button* ButtonOn(Widget* widget)
{
    return widget != nullptr ? widget->Object().template Get<rt::Button>() : nullptr;
}

} // namespace

// --- Binding, once

void MainUI::OnCreated()
{
    if (rt::Button* box = ButtonOn(dialogueBackground))
        box->onClick.AddListener([this] {
            if (SelfVoicing* voice = Voice())
                voice->Stop();
            CloseAutoPlay();
            OnClick_NextDialogue();
        });
    Init();
    if (autoPlayBtn != nullptr)
        autoPlayBtn->onClick.AddListener([this] { OnClick_AutoPlay(); });
    if (memoryBtn != nullptr)
        memoryBtn->onClick.AddListener([this] { OnClick_Memory(); });
    if (readBtn != nullptr)
        readBtn->onClick.AddListener([this] { ShowEssayText(); });
    if (rt::Button* essayTextButton = ButtonOn(essayText))
        essayTextButton->onClick.AddListener([this] { HideEssayText(); });
}

void MainUI::FrameStep()
{
    ScrollWheelEvent();
}

// --- The dialogue box and the typewriter

void MainUI::ShowDialogue()
{
    SetShown(roleCardParent, true);
    SetShown(placeCardParent, false);
    if (talker != nullptr) {
        const Story* line = CurrentLine();
        talker->text = line != nullptr ? LanguageMgr::I->GetCardText(line->name, kRoleNameText) : "";
    }
    StartTypewriter(CurrentLineText());
    VoiceLine(TextOf(talker), CurrentLineText());
}

void MainUI::OnClick_NextDialogue()
{
    TheatreMgr* theatre = TheatreMgr::I;
    UIManager* screens = UIManager::I;
    // Closing the card panel never uses up the click: the same request goes on to the gates.
    if (screens->IsOpenedCardInfoPanel()) {
        for (Card* card : theatre->GetAllCards())
            card->RestoreHeight();
        screens->HideCardInfoPanel();
    }

    if (!theatre->isActioned || !isReleaseClickDialogueLimit || IsBlackScreenShown())
        return;
    if (DataPool::I->recorder == nullptr)
        return;
    isReleaseClickDialogueLimit = false;
    HidePointer();
    ++DataPool::I->recorder->dialogueIndex;
    theatre->Show();
}

rt::Routine MainUI::DialogueTextAni(std::string text)
{
    RefreshDialogueLength();
    for (size_t offset = 0; offset < text.size();) {
        // Labels hold UTF-8, so a character is appended whole, at its first 16-bit unit; the
        // second unit of a character outside the basic plane appends nothing but still takes its
        // step and its wait, so the pace is that of the 16-bit units. A broken byte is typed as
        // the replacement character, which keeps the label's text valid.
        char32_t character = rt::DecodeUtf8(text, offset);
        int units = character >= kFirstSupplementaryCharacter ? 2 : 1;
        for (int unit = 0; unit < units; ++unit) {
            // The label is the buffer: the typed part is whatever it shows now.
            if (dialogue != nullptr && unit == 0)
                rt::AppendUtf8(dialogue->text, character);
            AdjustDialogueOverLength();
            co_await rt::WaitSeconds{typewriterOffsetTime};
        }
    }
    co_await rt::WaitSeconds{kReleaseWaitTime};
    // A card still on its way onto the table holds the line back until it has arrived.
    co_await rt::WaitUntil{[] { return TheatreMgr::I->isActioned; }};
    isReleaseClickDialogueLimit = true;
    ShowPointer();
    // Auto-play's pause is counted from when the line has been heard, not only seen.
    if (SelfVoicing* voice = Voice(); voice != nullptr && voice->IsSpeaking())
        co_await rt::WaitUntil{[voice] { return !voice->IsSpeaking(); }};
    co_await rt::WaitSeconds{readyAutoRunTheatreTime};
    TheatreMgr::I->isReadyAutoRunTheatre = true;
}

void MainUI::RefreshDialogueLength()
{
    if (dialogue != nullptr)
        dialogue->fontSize = dialogueFontSize;
}

void MainUI::AdjustDialogueOverLength()
{
    // A label without a rectangle has no box to outgrow.
    if (dialogue == nullptr || !dialogue->Object().HasRect())
        return;
    if (dialogue->fontSize <= kMinimumDialogueFontSize)
        return;
    if (dialogue->PreferredHeight() > dialogue->Object().Size().y)
        dialogue->fontSize = std::max(dialogue->fontSize - kOverLengthFontStep, kMinimumDialogueFontSize);
}

void MainUI::ShowPointer()
{
    SetShown(pointer, true);
}

void MainUI::HidePointer()
{
    SetShown(pointer, false);
}

void MainUI::RefreshTypewriterSpeed()
{
    int languageIndex = LanguageMgr::I->languageIndex;
    // Chinese characters carry more per unit than Latin or kana text, so they are typed slower.
    bool chinese = content::IsChinese(languageIndex);
    typewriterOffsetTime = chinese ? 0.07f : 0.03f;
}

void MainUI::ClearDialogue()
{
    SetShown(roleCardParent, false);
    SetShown(placeCardParent, false);
    if (dialogue != nullptr)
        dialogue->text.clear();
}

void MainUI::Init()
{
    SetShown(dialogueBackground, false);
    SetShown(essayPanel, false);
    SetShown(essayText, false);
}

void MainUI::OnStart()
{
    SetShown(dialogueBackground, true);
    TheatreMgr::I->InitAutoRun();
    RefreshTypewriterSpeed();
    ClearDialogue();
    HidePointer();
    isReleaseClickDialogueLimit = false;
}

void MainUI::StartStory()
{
    DataPool* data = DataPool::I;
    if (data->recorder == nullptr)
        return;
    data->SelectStory(data->recorder->stotyIndex + 1);
    data->RefleshDialogueIndex();
    TheatreMgr::I->Show();
}

// --- Line presentations

void MainUI::ShowNarration()
{
    SetShown(roleCardParent, false);
    SetShown(placeCardParent, false);
    StartTypewriter(CurrentLineText());
    VoiceLine("", CurrentLineText());
}

void MainUI::ShowChapterRow()
{
    SetShown(roleCardParent, false);
    SetShown(placeCardParent, false);
    const Story* line = CurrentLine();
    std::string title = line != nullptr ? LanguageMgr::I->GetChapterText(line->name) : "";
    StartTypewriter(title + kChapterTitleSeparator + CurrentLineText());
    VoiceLine(title, CurrentLineText());
    TheatreMgr::I->OnChapterRow();
}

bool MainUI::IsEmptyInfo() const
{
    return CurrentLineText().empty();
}

void MainUI::ShowActionEmptyInfo()
{
    SetShown(roleCardParent, false);
    SetShown(placeCardParent, false);
    StartTypewriter("");
    VoiceLine("", "");
}

void MainUI::ShowPlaceInfo()
{
    SetShown(roleCardParent, false);
    SetShown(placeCardParent, true);
    if (placeName != nullptr) {
        const Story* line = CurrentLine();
        placeName->text = line != nullptr ? LanguageMgr::I->GetCardText(line->name, kPlaceNameText) : "";
    }
    StartTypewriter(CurrentLineText());
    VoiceLine(TextOf(placeName), CurrentLineText());
}

void MainUI::ShowRole(const std::shared_ptr<const rt::Image>& image)
{
    if (role != nullptr)
        role->picture = image;
}

void MainUI::ShowPlace(const std::shared_ptr<const rt::Image>& image)
{
    if (place != nullptr)
        place->picture = image;
}

void MainUI::ShowEmoji(const std::string& name)
{
    if (emoji == nullptr)
        return;
    if (const EmojiData* found = DataPool::I->FindEmojiData(name))
        emoji->picture = found->icon;
}

void MainUI::ShowEssayImage()
{
    const bool appears = essayPanel != nullptr && !essayPanel->Object().IsShownSelf();
    SetShown(essayPanel, true);
    if (essayImage == nullptr || beginPos == nullptr || formalPos == nullptr)
        return;
    // Placing the page first makes every call slide it in afresh, and the new tween of the
    // height takes over from one still running.
    rt::ScreenObject& page = essayImage->Object();
    page.SetWorldPosition(beginPos->WorldPosition());
    GetScene().Tweens().MoveWorldY(page, formalPos->WorldPosition().y, kEssaySlideTime);
    // After the line that brings the page up; a page slid in again is not read again.
    if (SelfVoicing* voice = Voice(); voice != nullptr && appears)
        voice->AddTextsOf(page);
}

void MainUI::HideEssayImage()
{
    if (essayPanel != nullptr && essayPanel->Object().IsShownSelf())
        essayPanel->Object().Hide();
}

void MainUI::ShowEssayText()
{
    SetShown(essayText, true);
    if (SelfVoicing* voice = Voice(); voice != nullptr && essayText != nullptr)
        voice->SayTextsOf(essayText->Object());
}

void MainUI::HideEssayText()
{
    SetShown(essayText, false);
}

// --- Auto-play, history button and wheel

void MainUI::InitAutoPlayButton()
{
    SetAutoPlayFace(autoPlay);
}

void MainUI::OnClick_AutoPlay()
{
    TheatreMgr* theatre = TheatreMgr::I;
    if (theatre->isCanAutoRunTheatre) {
        SetAutoPlayFace(autoPlay);
        theatre->isCanAutoRunTheatre = false;
    } else {
        SetAutoPlayFace(pausePlay);
        theatre->isCanAutoRunTheatre = true;
    }
}

void MainUI::CloseAutoPlay()
{
    SetAutoPlayFace(autoPlay);
    TheatreMgr::I->isCanAutoRunTheatre = false;
}

void MainUI::OnClick_Memory()
{
    TheatreMgr::I->BacktrackStory();
    UIManager::I->ShowStoryBacktrackPanel();
}

void MainUI::ScrollWheelEvent()
{
    rt::Input& input = GetScene().GetInput();
    if (!(input.GetAxis(rt::kWheelAxis) > 0))
        return;
    if (UIManager::I->IsOpenedStoryBacktrackPanel())
        return;
    // The screens switch under the black: a history opened now would show an empty record over
    // the story to come, or stay open over the title.
    if (IsBlackScreenShown())
        return;
    rt::Vec2 position = input.PointerPosition();
    rt::Vec2 screen = input.ScreenSize();
    bool insideScreen = position.x >= 0 && position.x <= screen.x && position.y >= 0 && position.y <= screen.y;
    if (!insideScreen)
        return;
    OnClick_Memory();
}

// --- For tests and tools

bool MainUI::IsTyping() const
{
    return dialogueTextAniProcess.IsRunning();
}

rt::Picture* MainUI::AutoPlayFace() const
{
    if (autoPlayBtn == nullptr)
        return nullptr;
    if (auto* face = dynamic_cast<rt::Picture*>(autoPlayBtn->targetGraphic))
        return face;
    return autoPlayBtn->Object().Get<rt::Picture>();
}

// --- Private

void MainUI::VoiceLine(const std::string& speaker, const std::string& text)
{
    if (SelfVoicing* voice = Voice())
        voice->SpeakLine(speaker, text);
}

void MainUI::StartTypewriter(std::string text)
{
    if (dialogue != nullptr) {
        dialogue->text.clear();
        dialogue->typedTowards = text;
    }
    // A stopped run never reaches its release or its readiness, so the old line cannot open the
    // gate or let auto-play advance past the new one.
    StopRoutine(dialogueTextAniProcess);
    dialogueTextAniProcess = StartRoutine(DialogueTextAni(std::move(text)));
}

const Story* MainUI::CurrentLine() const
{
    return DataPool::I->CurrentLine();
}

std::string MainUI::CurrentLineText() const
{
    if (DataPool::I->recorder == nullptr)
        return "";
    const Recorder& record = *DataPool::I->recorder;
    return LanguageMgr::I->GetStoryText(record.stotyIndex + 1, record.dialogueIndex);
}

void MainUI::SetAutoPlayFace(const std::shared_ptr<const rt::Image>& face)
{
    if (rt::Picture* picture = AutoPlayFace())
        picture->picture = face;
}

bool MainUI::IsBlackScreenShown() const
{
    return UIManager::I->BlackScreenPanel != nullptr && UIManager::I->BlackScreenPanel->IsShownSelf();
}
