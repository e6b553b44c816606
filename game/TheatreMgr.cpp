#include "game/TheatreMgr.h"

#include <algorithm>
#include <string_view>

#include "game/Audio/AudioMgr.h"
#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/OwnInstance.h"
#include "game/TheatreScript.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/Light.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"

// The life of the stage, the line player, the stage cues and the history record. The cards on
// the table are in TheatreMgrTable.cpp.

using namespace theatre;

namespace {

constexpr float kLightFadeSeconds = 1;
constexpr float kDayIntensity = 1;
constexpr float kNightIntensity = 0.5f;

// How far back the history reaches from the line on screen.
constexpr int kHistoryReach = 100;

} // namespace

// --- Life

void TheatreMgr::CreationStep()
{
    TakeOverInstance(I, *this);
}

void TheatreMgr::StartStep()
{
    isActioned = true;
    isShowEmoji = true;
    isOpenedLight = true;
    roleCardPoseOwns.assign(roleCardPoses.size(), false);
    mainLight = GetScene().FindFirst<rt::Light>();
}

void TheatreMgr::FrameStep()
{
    if (isCanAutoRunTheatre)
        AutoRunTheatre();
}

void TheatreMgr::DestructionStep()
{
    ReleaseInstance(I, *this);
}

// --- The line player

void TheatreMgr::Show()
{
    Recorder* record = DataPool::I->CurrentRecord();
    if (record == nullptr) {
        GetLog().Error("Show(): there is no progress record, so there is no line to show");
        return;
    }
    if (IsStoryEnd()) {
        EndStory();
        return;
    }

    // A copy: the group action below moves the index on, and the line shown stays this one.
    const int index = record->dialogueIndex;
    const Story line = CurrentLines()[size_t(index)];
    actingLineIndex = index;

    GetLog().Info("剧情序号:  " + std::to_string(index + 1));
    GetLog().Info("Show() show.info: " + line.info);
    GetLog().Info("Show() show.para: " + line.para);

    MainUI* screen = MainUI::I;
    const bool isNarration = IsNarration(line.name);
    const bool isChapterRow = !isNarration && IsChapterRow(line.name);
    if (isNarration) {
        screen->ShowNarration();
    } else if (isChapterRow) {
        screen->ShowChapterRow();
    } else if (IsRoleName(line.name)) {
        if (IsHaveAction(line.action) && screen->IsEmptyInfo()) {
            screen->ShowActionEmptyInfo();
        } else {
            screen->ShowDialogue();
            if (line.action.empty())
                RoleCardDialogueAni(FindRoleCard(line.name), line.action);
        }
    } else if (IsPlaceName(line.name)) {
        screen->ShowPlaceInfo();
    } else {
        // Only a presentation's typewriter releases the next click: without one the story
        // could not go on.
        GetLog().Error("Show(): " + ActingLine() + " names " + Quoted(line.name) +
                       ", which is no role, place or chapter of the tables; it is shown as narration");
        screen->ShowNarration();
    }

    Action(line.name, line.action);
    TogetherAction(line.para);
    Emote(line.emotion);
    PlayBGM(line.bgm);
    PlaySound(line.sound);
    CheckLightState(line.para);
    CheckEssayView(line.para);

    if (isNarration || isChapterRow)
        return;
    if (IsRoleName(line.name)) {
        if (const RoleData* role = DataPool::I->FindRoleData(line.name))
            screen->ShowRole(role->icon);
    } else if (IsPlaceName(line.name)) {
        if (const PlaceData* place = DataPool::I->FindPlaceData(line.name))
            screen->ShowPlace(place->icon);
    }
}

bool TheatreMgr::IsStoryEnd() const
{
    const Recorder* record = DataPool::I->CurrentRecord();
    return record == nullptr || record->dialogueIndex < 0 || size_t(record->dialogueIndex) >= CurrentLines().size();
}

void TheatreMgr::EndStory()
{
    InitAutoRun();
    RestartStory();
    Recorder* record = DataPool::I->CurrentRecord();
    if (record != nullptr && record->stotyIndex < 2) {
        ++record->stotyIndex;
        ++record->storyProcess;
        DataPool::I->SaveStory();
        UIManager::I->OnContinueGame_BlackScreen();
    } else {
        UIManager::I->OnEndGame_BlackScreen();
    }
    ClearTableCards();
}

bool TheatreMgr::IsNarration(const std::string& name) const
{
    return name.empty();
}

bool TheatreMgr::IsChapterRow(const std::string& name) const
{
    return !name.empty() && LanguageMgr::I->CheckChapterText(name) != nullptr;
}

bool TheatreMgr::IsHaveAction(const std::string& action) const
{
    return action == kEnter || action == kLeave;
}

void TheatreMgr::OnChapterRow()
{
    Recorder* record = DataPool::I->CurrentRecord();
    if (record == nullptr)
        return;
    // The record names the chapter being played, not the one the story was entered at, so that
    // "continue" resumes where the player got to.
    for (const auto& [chapter, row] : DataPool::I->currentChapters)
        if (row == record->dialogueIndex) {
            record->chapterIndex = chapter;
            break;
        }
    DataPool::I->SaveStory();
}

void TheatreMgr::InitAutoRun()
{
    isCanAutoRunTheatre = false;
    isReadyAutoRunTheatre = false;
    MainUI::I->InitAutoPlayButton();
}

void TheatreMgr::RestartStory()
{
    if (Recorder* record = DataPool::I->CurrentRecord()) {
        record->chapterIndex = 0;
        record->dialogueIndex = 0;
    }
}

void TheatreMgr::AutoRunTheatre()
{
    if (!isReadyAutoRunTheatre)
        return;
    // Consumed even when the dialogue screen refuses the request: the next released line sets
    // it again.
    isReadyAutoRunTheatre = false;
    MainUI::I->OnClick_NextDialogue();
}

// --- Stage cues

void TheatreMgr::Emote(const std::string& emotion)
{
    MainUI* screen = MainUI::I;
    bool show = isShowEmoji && !emotion.empty();
    if (!emotion.empty() && DataPool::I->FindEmojiData(emotion) == nullptr) {
        GetLog().Error("Emote(): " + ActingLine() + " names the emote " + Quoted(emotion) +
                       ", which the story table does not have");
        show = false;
    }
    if (screen->emojiCard == nullptr)
        return;
    if (show) {
        screen->emojiCard->Show();
        screen->ShowEmoji(emotion);
    } else {
        screen->emojiCard->Hide();
    }
}

void TheatreMgr::PlayBGM(const std::string& bgm)
{
    if (bgm.empty())
        return;
    if (bgm == kStopMusic) {
        AudioMgr::I->FadeOut();
        return;
    }
    const BGM* music = DataPool::I->FindBGM(bgm);
    if (music == nullptr) {
        GetLog().Error("PlayBGM(): " + ActingLine() + " names the music " + Quoted(bgm) + ", which the story table does not have");
        return;
    }
    AudioMgr::I->FadeIn(music->bgm);
}

void TheatreMgr::PlaySound(const std::string& sound)
{
    GetLog().Info("PlaySound() sound: " + sound);
    if (sound.empty())
        return;
    const Sound* effect = DataPool::I->FindSound(sound);
    if (effect == nullptr) {
        GetLog().Error("PlaySound(): " + ActingLine() + " names the sound " + Quoted(sound) +
                       ", which the story table does not have");
        return;
    }
    AudioMgr::I->PlaySound(effect->sound);
}

void TheatreMgr::CheckLightState(const std::string& text)
{
    if (text == kSwitchLight)
        isOpenedLight = !isOpenedLight;
    else if (text == kNight)
        isOpenedLight = false;
    else if (text == kDay)
        isOpenedLight = true;
    // Every line drives the light to the targets of its present state, so a fade cut short by a
    // newer one still arrives.
    if (isOpenedLight)
        OpenLight();
    else
        CloseLight();
}

void TheatreMgr::CheckEssayView(const std::string& text)
{
    if (text == kShowEssay)
        MainUI::I->ShowEssayImage();
    else
        MainUI::I->HideEssayImage();
}

void TheatreMgr::OpenLight()
{
    if (mainLight == nullptr)
        return;
    rt::FadeIntensity(*mainLight, kDayIntensity, kLightFadeSeconds, rt::Ease::Linear);
    rt::FadeColour(*mainLight, dayColor, kLightFadeSeconds, rt::Ease::Linear);
}

void TheatreMgr::CloseLight()
{
    if (mainLight == nullptr)
        return;
    rt::FadeIntensity(*mainLight, kNightIntensity, kLightFadeSeconds, rt::Ease::Linear);
    rt::FadeColour(*mainLight, nightColor, kLightFadeSeconds, rt::Ease::Linear);
}

// --- History record

void TheatreMgr::BacktrackStory()
{
    StoryBacktrack.clear();
    const Recorder* record = DataPool::I->CurrentRecord();
    if (record == nullptr)
        return;
    const std::vector<Story>& lines = CurrentLines();
    const int current = record->dialogueIndex;
    const int limit = std::max(0, current - kHistoryReach);
    const int wanted = current - limit + 1;
    const int storyNumber = record->stotyIndex + 1;
    int recorded = 0;
    // The walk starts inside the story even if the index stands past its end.
    for (int index = std::min(current, int(lines.size()) - 1); index >= 0 && recorded < wanted; --index) {
        const Story& line = lines[size_t(index)];
        if (line.info.empty())
            continue;
        GetLog().Info("BacktrackStory() index: " + std::to_string(index));
        StoryBacktrack.push_back({LanguageMgr::I->GetBlackScreenName(line.name), LanguageMgr::I->GetEmojiText(line.emotion),
                                  LanguageMgr::I->GetStoryText(storyNumber, index)});
        ++recorded;
    }
}

std::string TheatreMgr::ActingLine() const
{
    return "line " + std::to_string(actingLineIndex + 1);
}
