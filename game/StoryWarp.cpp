#include "game/StoryWarp.h"

#include <string>
#include <vector>

#include "game/DataPool.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"

namespace {

// Coarser than a frame of play: each typed character still takes a step of its own, and every
// tween and wait still runs to its end, so the table ends up as it would at 60 frames a second.
constexpr float kWarpFrame = 1.0f / 30;
// No story is this long; a play that has not got there by then never will.
constexpr long kLongestWarpFrames = long(4 * 3600 / kWarpFrame);
// The begin transition lasts 4 s.
constexpr long kLongestTransitionFrames = long(60 / kWarpFrame);

} // namespace

rt::Result<int> StoryRowOf(const StoryPlace& place)
{
    const DataPool& data = *DataPool::I;
    auto story = data.Stories.find(place.story);
    if (story == data.Stories.end() || story->second.empty())
        return rt::Error{"there is no story " + std::to_string(place.story) + " (the stories are 1 to " +
                         std::to_string(data.Stories.empty() ? 0 : data.Stories.rbegin()->first) + ")"};
    const std::vector<Story>& lines = story->second;
    const std::vector<int> chapters = DataPool::ChapterRows(lines);
    if (place.chapter < 1 || size_t(place.chapter) > chapters.size())
        return rt::Error{"story " + std::to_string(place.story) + " has no chapter " + std::to_string(place.chapter) +
                         " (it has " + std::to_string(chapters.size()) + ")"};
    const int first = chapters[size_t(place.chapter - 1)];
    const int end = size_t(place.chapter) < chapters.size() ? chapters[size_t(place.chapter)] : int(lines.size());
    if (place.line < 1 || place.line > end - first)
        return rt::Error{"chapter " + std::to_string(place.chapter) + " of story " + std::to_string(place.story) +
                         " has no line " + std::to_string(place.line) + " (it has " + std::to_string(end - first) + ")"};
    return first + place.line - 1;
}

rt::Status WarpTo(rt::Scene& scene, const StoryPlace& place)
{
    auto row = StoryRowOf(place);
    if (!row)
        return rt::Error{row.ErrorMessage()};
    Recorder& record = *DataPool::I->recorder;
    record.stotyIndex = place.story - 1;
    record.chapterIndex = 0;

    // Into the story as the story selection enters it: the begin transition itself, played
    // through at warp speed, so that what the later transitions rely on (the story's title on the
    // black screen, which the extra story's end shows again; the fades; the title's music faded
    // out) stands as it does for a player, not as a copy of it remembers.
    UIManager& screens = *UIManager::I;
    screens.OnIntoGame_BlackScreen();
    for (long frame = 0; screens.BlackScreenPanel->IsShownSelf(); ++frame) {
        if (frame > kLongestTransitionFrames)
            return rt::Error{"the begin transition of story " + std::to_string(place.story) + " did not end"};
        scene.Step(kWarpFrame);
    }
    MainUI& dialogue = *MainUI::I;

    for (long frame = 0; record.dialogueIndex < *row; ++frame) {
        if (frame > kLongestWarpFrames || !screens.MainUI->IsShownSelf())
            return rt::Error{"the story stopped at its line " + std::to_string(record.dialogueIndex + 1) +
                             " before reaching line " + std::to_string(place.line) + " of chapter " + std::to_string(place.chapter)};
        if (dialogue.IsReleaseClickDialogueLimit() && TheatreMgr::I->isActioned)
            dialogue.OnClick_NextDialogue();
        scene.Step(kWarpFrame);
    }
    scene.GetLog().Info("StoryWarp: story " + std::to_string(place.story) + ", chapter " + std::to_string(place.chapter) +
                               ", line " + std::to_string(place.line) + " (row " + std::to_string(*row) + "), shown from row " +
                               std::to_string(record.dialogueIndex));
    return rt::Ok{};
}
