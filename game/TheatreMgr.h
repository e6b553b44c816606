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
#include "runtime/ScreenObject.h"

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

    // --- Given by the layout: the table. The layout's objects live as long as the scene; the
    // cards are copies of the templates that go during play, held by references that read null
    // once a card's object is destroyed (a card gone so is dropped at the next card action).
    std::vector<rt::ScreenObject*> roleCardPoses;
    std::vector<bool> roleCardPoseOwns;
    // The position each role card on the table holds; keyed by address, never followed.
    std::map<const RoleCard*, int> roleCardPosIndices;
    std::vector<rt::ScreenObject*> placeCardPoses;
    std::vector<rt::ObjectRef<RoleCard>> tableRoleCards;
    std::vector<rt::ObjectRef<PlaceCard>> tablePlaceCards;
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
    // Presents the current line and carries out its fields (see the top of this file); past the
    // story's end, ends the story instead.
    void Show();
    // Whether the current line stands outside the current story (or there is no record).
    bool IsStoryEnd() const;
    // After the last line: the next story under the black for the first two, the title after
    // the third; the table is cleared.
    void EndStory();
    // Whether a line's name makes it narration (no name).
    bool IsNarration(const std::string& name) const;
    // Whether a line's name is a chapter's title.
    bool IsChapterRow(const std::string& name) const;
    // Whether a line's action moves a card ("进入" or "离开").
    bool IsHaveAction(const std::string& action) const;
    // At a chapter heading: records the chapter reached and saves the progress.
    void OnChapterRow();
    // Auto-play off and not ready, with the button's face to match.
    void InitAutoRun();
    // Puts the record back at the story's first chapter and line.
    void RestartStory();
    // Goes on to the next line when the line shown is ready for auto-play.
    void AutoRunTheatre();

    // --- Cards on the table
    // A line's card action: "进入" brings the named card onto the table (made from its template
    // when it is not there) and closes isActioned for actionTime; "离开" sends it off.
    void Action(const std::string& name, const std::string& action);
    // A group action ("一起进入" or "一起离开", then the count): the card actions of that many
    // following lines, carried out now.
    void TogetherAction(const std::string& para);
    // The card of that name on the table; none when it is not there.
    Card* FindCard(const std::string& name) const;
    // Whether a card of that name is on the table.
    bool IsExistTableCard(const std::string& name) const;
    // A new card of that name at the entry point, put on the table's list; none (logged) when
    // the tables or the layout give no card for it.
    Card* GenerateCard(const std::string& name);
    // The first role position no card holds; -1 when all are taken.
    int GetEmptyRolePos() const;
    // Opens isActioned again once an entry has had its actionTime.
    rt::Routine Action_Delay();
    // The speaking role's jolt, on a line without an action.
    void RoleCardDialogueAni(RoleCard* roleCard, const std::string& action);
    // Every card on the table, role cards first.
    std::vector<Card*> GetAllCards() const;
    // Destroys every card on the table and frees every position.
    void ClearTableCards();

    // --- Stage cues
    // Shows the line's emote over the speaker (when emotes are on), or hides the emote.
    void Emote(const std::string& emotion);
    // Fades the named music in, or the music out at the stop cue.
    void PlayBGM(const std::string& bgm);
    // Plays the named sound once.
    void PlaySound(const std::string& sound);
    // Turns the light for day, night or the switch cue, then fades it to its state's targets.
    void CheckLightState(const std::string& text);
    // Shows the essay page on its cue and hides it on every other line.
    void CheckEssayView(const std::string& text);
    // Fades the stage light to day.
    void OpenLight();
    // Fades it to night.
    void CloseLight();

    // --- History record
    // Fills StoryBacktrack with the lines that have a text, from the current one back over the
    // last hundred, newest first, in the current language.
    void BacktrackStory();

    // --- For tests and tools
    float ActionTime() const { return actionTime; }
    bool IsOpenedLight() const { return isOpenedLight; }
    rt::Light* MainLight() const { return mainLight; }

    // Auto-play goes on to the next line in the frame after a line became ready for it.
    bool IsMovingByItself() const override { return isCanAutoRunTheatre && isReadyAutoRunTheatre; }

protected:
    // Becomes the instance.
    void CreationStep() override;
    // Gate open, emotes and the day light on, every role position free; finds the stage light.
    void StartStep() override;
    // Goes on by itself while auto-play is on (AutoRunTheatre).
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
    // Drops the cards whose objects were destroyed other than by leaving, and frees their
    // positions.
    void ForgetDestroyedCards();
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
