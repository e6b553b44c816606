#pragma once

// The registry of the game's content and the keeper of the player's progress. The story table
// fills the content lists once at start-up (TableReader::OnStart); afterwards the other managers
// look entries up by name, select the story to play and read and change the progress record.
// The record is loaded from the key-value store in the enable step and saved at fixed moments.
// Its names and the store's keys are kept letter for letter: doc/contract.md says why.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/ContentRecords.h"
#include "game/Recorder.h"
#include "game/SingletonBase.h"

namespace rt {
class KeyValueStore;
}

class DataPool : public SingletonBase<DataPool> {
public:
    // --- Content, filled once by the story table and never changed afterwards
    std::map<std::string, int, std::less<>> AllCards;   // card name -> its kind (ContentKinds.h)
    std::vector<RoleData> RoleCards;
    std::vector<PlaceData> PlaceCards;
    std::vector<EmojiData> EmojiCards;
    std::vector<BGM> BGMs;
    std::vector<Sound> Sounds;
    std::map<int, std::vector<Story>> Stories;          // story number 1 to 4 -> its lines

    // --- The selected story
    // The very list Stories holds for the selected story, never a copy and never null: an empty
    // list while no story is selected.
    const std::vector<Story>* currentStories = &kNoStory;
    std::map<int, int> currentChapters;                  // chapter number -> position of its row

    // --- Progress; none until the enable step loads it
    std::unique_ptr<Recorder> recorder;

    // --- Where the player stands: the progress record (none until it is loaded), and the line
    // of the selected story at its dialogueIndex (none outside the story)
    Recorder* CurrentRecord() const { return recorder.get(); }
    const Story* CurrentLine() const;

    // --- Lookups: the first entry that matches exactly, or none
    const RoleData* FindRoleData(std::string_view name) const;
    const PlaceData* FindPlaceData(std::string_view name) const;
    const EmojiData* FindEmojiData(std::string_view name) const;
    const BGM* FindBGM(std::string_view abbreviation) const;
    const Sound* FindSound(std::string_view abbreviation) const;
    // Whether the name is a role card's (or a place card's) in AllCards; "" is neither.
    bool IsRoleCard(std::string_view name) const;
    bool IsPlaceCard(std::string_view name) const;

    // --- The story being played
    // Selects the lines of story storyNumber (1 to 4) and rebuilds the chapter index. A number
    // without a story is logged as an error and selects an empty story.
    void SelectStory(int storyNumber);
    // Rebuilds currentChapters from the chapter rows of currentStories.
    void RefleshChapterList();
    // Places recorder->dialogueIndex on the row of chapter recorder->chapterIndex; a chapter
    // without a row is logged as an error and places it on line 0.
    void RefleshDialogueIndex();
    // The number (1 to 4) of the story the record stands in; 1 without a record.
    int GetCurrentStoryNumber() const;

    // --- Progress in the key-value store
    // Makes a new record and loads its saved fields; absent keys read as 0.
    void LoadStory();
    // Writes the three saved fields in one transaction: all of them reach the store or none.
    void SaveStory();
    // Puts the record in memory back at the first story's first chapter; nothing is saved.
    void ClearProcess();
    // Deletes every entry of the store; the record in memory keeps its values.
    void ClearStorageData();

    // A chapter row: its name is not "" and begins with 第 (U+7B2C).
    static bool IsChapterRow(const Story& line);
    // The positions of a story's chapter rows, in their order.
    static std::vector<int> ChapterRows(const std::vector<Story>& lines);

    // --- The keys of the saved fields
    static constexpr std::string_view kStoryIndexKey = "storyIndex";
    static constexpr std::string_view kChapterIndexKey = "chapterIndex";
    static constexpr std::string_view kStoryProcessKey = "storyProcess";

protected:
    // Loads the progress record (LoadStory).
    void EnableStep() override;
    // The O key deletes every saved entry (ClearStorageData).
    void FrameStep() override;

private:
    // The store of the play screen, or none (logged) when the screen was built without one.
    rt::KeyValueStore* Store(std::string_view operation) const;

    static const std::vector<Story> kNoStory;
};
