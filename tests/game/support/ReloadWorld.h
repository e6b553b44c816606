#pragma once

// The whole play screen over a fixture content folder that the test saves into while the game
// runs, as an author does with storyplayer --watch: a story of two chapters whose lines carry
// their texts, so a changed line shows on the dialogue screen after a reload.
//
//     ReloadWorld world;                    // loaded, first frame run: the title is up
//     world.WarpTo({1, 1, 2});              // the second line of the first chapter
//     world.SaveLineText(1, "新的");        // both tables written again, as an editor saves
//     world.Reload({"Story/Story.json"});   // what the watcher would report

#include <string>
#include <vector>

#include "game/PlayScreenReload.h"
#include "game/StoryWarp.h"
#include "game/UI/ReloadNotice.h"
#include "tests/game/support/World.h"

namespace game_test {

class ReloadWorld : public World {
public:
    ReloadWorld()
    {
        content.AddRole("阿明");
        content.AddPlace("学校");
        content.languages["Chapter"] = LanguageRows({{"第一章", "第一章", "Chapter One", "第一章"}, {"第二章", "第二章", "Chapter Two", "第二章"}});
        content.SetStory(1, {
                                {{.name = "第一章"}, {"第一章"}},
                                {{.info = "很久以前"}, {"很久以前", "很久以前", "Long ago", "昔々"}},
                                {{.name = "阿明", .action = "进入", .info = "你好"}, {"你好", "你好", "Hello", "こんにちは"}},
                                {{.info = "后来"}, {"后来", "後來", "Later", "その後"}},
                                {{.name = "第二章"}, {"第二章"}},
                                {{.info = "最后"}, {"最后", "最後", "At last", "最後に"}},
                            });
        LoadPlayScreen();
        Step();
    }

    // --- Playing
    rt::Status WarpTo(const StoryPlace& place) { return ::WarpTo(*scene, place); }
    void PlayFrames(int frames) { Step(frames); }

    // --- Saving, as an editor does: the new text is written beside the file and renamed over it
    void SaveLineText(size_t row, const std::string& simplified)
    {
        content.story["Story_01"][row]["info"] = simplified;
        content.languages["Story_01"][row]["SimChinese"] = simplified;
        SaveTables();
    }
    void RemoveLine(size_t row)
    {
        content.story["Story_01"].erase(row);
        content.languages["Story_01"].erase(row);
        SaveTables();
    }
    void SaveTables()
    {
        SaveFile("Story/Story.json", content.story.dump(2));
        SaveFile("Story/Multilingualism.json", content.languages.dump(2));
    }
    void SaveFile(const std::string& relative, const std::string& bytes)
    {
        folder.Write(relative + ".saving", bytes);
        std::filesystem::rename(folder.Path() / (relative + ".saving"), folder.Path() / relative);
    }

    // --- Reloading: what storyplayer --watch does with the files the watcher reports
    ReloadOutcome Reload(const std::vector<std::string>& saved)
    {
        std::vector<std::filesystem::path> files;
        for (const std::string& relative : saved)
            files.push_back(folder.Path() / relative);
        ReloadOutcome outcome = ReloadPlayScreen(scene, SavedContentOf(files, folder.Path()), kFrame);
        // The fields of the world name the managers of the first play screen only.
        router = nullptr;
        return outcome;
    }

    // --- Reading, through the instances: after a reload they are the new play screen's
    ReloadNotice& Notice() const { return *scene->FindFirst<ReloadNotice>(); }
    std::optional<StoryPlace> Place() const { return PlaceOnScreen(); }
    std::string LineOnScreen() const
    {
        const Recorder& record = *DataPool::I->recorder;
        return LanguageMgr::I->GetStoryText(record.stotyIndex + 1, record.dialogueIndex);
    }
    bool IsOnTitle() const { return UIManager::I->BeginPanel->IsShownSelf() && !UIManager::I->MainUI->IsShownSelf(); }
};

} // namespace game_test
