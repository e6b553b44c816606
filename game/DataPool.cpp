#include "game/DataPool.h"

#include <algorithm>

#include "game/ContentKinds.h"

#include "runtime/Input.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"

const std::vector<Story> DataPool::kNoStory;

namespace {

// The UTF-8 bytes of 第 (U+7B2C), the first character of every chapter title of the story table.
constexpr std::string_view kChapterMark = "\xE7\xAC\xAC";

template <typename Record, typename Key>
const Record* FindFirst(const std::vector<Record>& records, std::string_view wanted, Key key)
{
    auto found = std::find_if(records.begin(), records.end(), [&](const Record& record) { return key(record) == wanted; });
    return found == records.end() ? nullptr : &*found;
}

} // namespace

// --- Where the player stands

const Story* DataPool::CurrentLine() const
{
    if (recorder == nullptr)
        return nullptr;
    const int index = recorder->dialogueIndex;
    if (index < 0 || static_cast<size_t>(index) >= currentStories->size())
        return nullptr;
    return &(*currentStories)[static_cast<size_t>(index)];
}

// --- Lookups

const RoleData* DataPool::FindRoleData(std::string_view name) const
{
    return FindFirst(RoleCards, name, [](const RoleData& record) -> const std::string& { return record.name; });
}

const PlaceData* DataPool::FindPlaceData(std::string_view name) const
{
    return FindFirst(PlaceCards, name, [](const PlaceData& record) -> const std::string& { return record.name; });
}

const EmojiData* DataPool::FindEmojiData(std::string_view name) const
{
    return FindFirst(EmojiCards, name, [](const EmojiData& record) -> const std::string& { return record.name; });
}

const BGM* DataPool::FindBGM(std::string_view abbreviation) const
{
    return FindFirst(BGMs, abbreviation, [](const BGM& record) -> const std::string& { return record.abbreviation; });
}

const Sound* DataPool::FindSound(std::string_view abbreviation) const
{
    return FindFirst(Sounds, abbreviation, [](const Sound& record) -> const std::string& { return record.abbreviation; });
}

bool DataPool::IsRoleCard(std::string_view name) const
{
    if (name.empty())
        return false;
    auto found = AllCards.find(name);
    return found != AllCards.end() && found->second == content::kRoleCardKind;
}

bool DataPool::IsPlaceCard(std::string_view name) const
{
    if (name.empty())
        return false;
    auto found = AllCards.find(name);
    return found != AllCards.end() && found->second == content::kPlaceCardKind;
}

// --- The story being played

bool DataPool::IsChapterRow(const Story& line)
{
    return !line.name.empty() && std::string_view(line.name).starts_with(kChapterMark);
}

std::vector<int> DataPool::ChapterRows(const std::vector<Story>& lines)
{
    std::vector<int> rows;
    for (size_t index = 0; index < lines.size(); ++index)
        if (IsChapterRow(lines[index]))
            rows.push_back(int(index));
    return rows;
}

void DataPool::SelectStory(int storyNumber)
{
    auto found = Stories.find(storyNumber);
    if (found == Stories.end()) {
        GetLog().Error("SelectStory() storyNumber: " + std::to_string(storyNumber) + " has no story");
        currentStories = &kNoStory;
    } else {
        currentStories = &found->second;
    }
    RefleshChapterList();
}

void DataPool::RefleshChapterList()
{
    GetLog().Info("RefleshChapterList()");
    currentChapters.clear();
    int chapter = 0;
    const std::vector<Story>& lines = *currentStories;
    for (size_t position = 0; position < lines.size(); ++position) {
        if (!IsChapterRow(lines[position]))
            continue;
        GetLog().Info("RefleshChapterList() index: " + std::to_string(chapter));
        currentChapters[chapter] = static_cast<int>(position);
        ++chapter;
    }
}

void DataPool::RefleshDialogueIndex()
{
    GetLog().Info("RefleshDialogueIndex()");
    if (!recorder) {
        GetLog().Error("RefleshDialogueIndex(): there is no progress record yet");
        return;
    }
    auto found = currentChapters.find(recorder->chapterIndex);
    if (found == currentChapters.end()) {
        GetLog().Error("RefleshDialogueIndex() chapterIndex: " + std::to_string(recorder->chapterIndex) +
                       " has no chapter row; the story starts at its first line");
        recorder->dialogueIndex = 0;
        return;
    }
    recorder->dialogueIndex = found->second;
}

int DataPool::GetCurrentStoryNumber() const
{
    return (recorder ? recorder->stotyIndex : 0) + 1;
}

// --- Progress in the key-value store

rt::KeyValueStore* DataPool::Store(std::string_view operation) const
{
    rt::KeyValueStore* store = GetScene().GetServices().store;
    if (store == nullptr)
        GetLog().Error(std::string(operation) + ": the play screen has no key-value store; progress is neither loaded nor saved");
    return store;
}

void DataPool::LoadStory()
{
    recorder = std::make_unique<Recorder>();
    rt::KeyValueStore* store = Store("LoadStory()");
    if (store == nullptr)
        return;
    recorder->stotyIndex = store->GetInt(kStoryIndexKey, 0);
    recorder->chapterIndex = store->GetInt(kChapterIndexKey, 0);
    recorder->storyProcess = store->GetInt(kStoryProcessKey, 0);
}

void DataPool::SaveStory()
{
    if (!recorder) {
        GetLog().Error("SaveStory(): there is no progress record yet");
        return;
    }
    rt::KeyValueStore* store = Store("SaveStory()");
    if (store == nullptr)
        return;
    // Rolled back unless every write got through, so an interrupted save leaves the previous
    // record whole.
    rt::SaveTransaction save(*store);
    store->SetInt(kStoryIndexKey, recorder->stotyIndex);
    store->SetInt(kChapterIndexKey, recorder->chapterIndex);
    store->SetInt(kStoryProcessKey, recorder->storyProcess);
    save.Commit();
}

void DataPool::ClearProcess()
{
    if (!recorder)
        return;
    recorder->stotyIndex = 0;
    recorder->chapterIndex = 0;
}

void DataPool::ClearStorageData()
{
    if (rt::KeyValueStore* store = Store("ClearStorageData()"))
        store->DeleteAll();
}

// --- Steps

void DataPool::EnableStep()
{
    LoadStory();
}

void DataPool::FrameStep()
{
    if (GetScene().GetInput().GetKeyDown(rt::Key::O))
        ClearStorageData();
}
