#pragma once

// The stage: plays the current story line by line, keeps the cards on the table, drives the
// stage light and the cues of each line, and builds the history record.
//
// Show() presents a line and then carries it out in a fixed order: the card action, the group
// action, the emote, the music, the sound, the light, the essay, and last the speaker's picture.
// A card on its way onto the table closes isActioned for actionTime, and the dialogue screen
// accepts no advance until it is open again.

#include <map>
#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

namespace rt {
class Light;
class ScreenObject;
} // namespace rt

class Card;
class RoleCard;
class PlaceCard;

class TheatreMgr : public rt::Behaviour {
public:
    // One entry of the history record, its texts already in the current language.
    struct StoryBacktrackStruct {
        std::string name;
        std::string emoji;
        std::string info;
    };

    static inline TheatreMgr* I = nullptr;

    // --- Given by the layout: the table
    std::vector<rt::ScreenObject*> roleCardPoses;
    std::vector<bool> roleCardPoseOwns;
    std::map<const RoleCard*, int> roleCardPosIndices;
    std::vector<rt::ScreenObject*> placeCardPoses;
    std::vector<RoleCard*> tableRoleCards;
    std::vector<PlaceCard*> tablePlaceCards;
    rt::ScreenObject* worldCanvas = nullptr;
    rt::ScreenObject* roleCardTemplate = nullptr;    // a template whose copies carry a RoleCard
    rt::ScreenObject* placeCardTemplate = nullptr;   // a template whose copies carry a PlaceCard
    rt::ScreenObject* beginCardPos = nullptr;
    rt::ScreenObject* leaveCardPos = nullptr;

    // --- Pacing flags shared with the dialogue screen
    bool isCanAutoRunTheatre = false;
    bool isReadyAutoRunTheatre = false;
    bool isActioned = true;
    bool isShowEmoji = true;

    std::vector<StoryBacktrackStruct> StoryBacktrack;

    // --- Given by the layout: the light
    rt::Colour dayColor{1, 1, 1, 1};
    rt::Colour nightColor{0.5f, 0.5f, 0.8f, 1};

    // --- The line player
    void Show();
    bool IsStoryEnd() const;
    void EndStory();
    bool IsNarration(const std::string& name) const;
    bool IsChapterRow(const std::string& name) const;
    bool IsHaveAction(const std::string& action) const;
    void OnChapterRow();
    void InitAutoRun();
    void RestartStory();
    void AutoRunTheatre();

    // --- Cards on the table
    void Action(const std::string& name, const std::string& action);
    void TogetherAction(const std::string& para);
    Card* FindCard(const std::string& name) const;
    bool IsExistTableCard(const std::string& name) const;
    Card* GenerateCard(const std::string& name);
    int GetEmptyRolePos() const;
    rt::Routine Action_Delay();
    void RoleCardDialogueAni(RoleCard* roleCard, const std::string& action);
    std::vector<Card*> GetAllCards() const;
    void ClearTableCards();

    // --- Stage cues
    void Emote(const std::string& emotion);
    void PlayBGM(const std::string& bgm);
    void PlaySound(const std::string& sound);
    void CheckLightState(const std::string& text);
    void CheckEssayView(const std::string& text);
    void OpenLight();
    void CloseLight();

    // --- History record
    void BacktrackStory();

    // --- For tests and tools
    float ActionTime() const { return actionTime; }
    bool IsOpenedLight() const { return isOpenedLight; }
    rt::Light* MainLight() const { return mainLight; }

    // Auto-play goes on to the next line in the frame after a line became ready for it.
    bool IsMovingByItself() const override { return isCanAutoRunTheatre && isReadyAutoRunTheatre; }

protected:
    void CreationStep() override;
    void StartStep() override;
    void FrameStep() override;
    void DestructionStep() override;

private:
    RoleCard* FindRoleCard(const std::string& name) const;
    PlaceCard* FindPlaceCard(const std::string& name) const;
    void EnterRoleCard(RoleCard& card);
    void EnterPlaceCard(PlaceCard& card);
    void LeaveTable(Card& card);
    // The movement of an entry or an exit, lasting actionTime, to the marker's world position.
    void MoveAcrossTable(Card& card, const rt::ScreenObject& marker);
    void FreeRolePosition(const RoleCard& card);
    // A copy of the template at the entry point, filled from its data entry; none (logged) when
    // the template makes no card of that kind.
    template <typename CardType, typename Entry>
    CardType* MakeCard(const rt::ScreenObject& cardTemplate, const Entry& entry);
    // "line 12": the line being carried out, counted from 1 as the story's log counts it, for the
    // error lines that tell an author where the table is wrong.
    std::string ActingLine() const;

    float actionTime = 1.25f;
    rt::Light* mainLight = nullptr;
    bool isOpenedLight = true;
    // The line whose fields are being carried out: the shown line, or during a group action the
    // line acted on.
    int actingLineIndex = 0;
};
