// The shipped stories on the real play screen: auto-play from a chapter to the end of the story,
// progress saved in a real SQLite file and read back by a new launch.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/DataPool.h"
#include "game/Layout/PlayScreen.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/text/TextMeasurer.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";
constexpr float kFrame = 1 / 60.f;

// One launch of the game on the shipped content, saving into the given file.
class Launch {
public:
    explicit Launch(const std::filesystem::path& saveFile)
    {
        log.AddSink(capture);
        store = std::move(rt::SqliteKeyValueStore::Open(saveFile, log).Value());
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, store.get(), &platform, &measurer});
        scene->Load(PlayScreenLayout());
        scene->Step(kFrame);
    }

    Recorder& Record() { return *DataPool::I->recorder; }

    void Enter(int storyIndex, int chapterIndex)
    {
        Record().stotyIndex = storyIndex;
        Record().chapterIndex = chapterIndex;
        UIManager::I->BeginPanel->Hide();
        UIManager::I->MainUI->Show();
        MainUI::I->OnStart();
        MainUI::I->StartStory();
        MainUI::I->OnClick_AutoPlay();
    }

    // Steps until the condition holds; false if an hour of play passes first.
    template <typename Condition>
    bool PlayUntil(Condition condition)
    {
        for (int frame = 0; frame < 60 * 3600; ++frame) {
            if (condition())
                return true;
            scene->Step(kFrame);
        }
        return false;
    }

    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Resources resources{kContent / "_Project" / "Resources", log};
    rt::Platform platform{kContent, rt::SystemLanguage::ChineseSimplified};
    rt::FixedWidthTextMeasurer measurer;
    std::unique_ptr<rt::SqliteKeyValueStore> store;
    std::unique_ptr<rt::Scene> scene;
};

class ShippedStory : public ::testing::Test {
protected:
    rt::test::TemporaryFolder folder;
    std::filesystem::path saveFile = folder.Path() / "progress.sqlite3";
};

TEST_F(ShippedStory, FirstStoryPlaysToItsEndAndSavesTheNextStory)
{
    {
        Launch game(saveFile);
        game.Enter(0, 0);
        ASSERT_TRUE(game.PlayUntil([] { return UIManager::I->BlackScreenPanel->IsShownSelf(); }))
            << "story 1 never reached its end";
        EXPECT_TRUE(TheatreMgr::I->tableRoleCards.empty() && TheatreMgr::I->tablePlaceCards.empty()) << "the table is cleared";
        for (const auto& line : game.capture->Lines())
            EXPECT_NE(line.level, rt::LogLevel::Error) << line.text;
    }
    Launch next(saveFile);
    EXPECT_EQ(next.Record().stotyIndex, 1);
    EXPECT_EQ(next.Record().chapterIndex, 0);
    EXPECT_EQ(next.Record().storyProcess, 1);
}

TEST_F(ShippedStory, StoryEnteredAtAChapterShowsItsRowFirstAndContinueResumesAtTheChapterReachedLater)
{
    int secondChapterRow = 0;
    {
        Launch game(saveFile);
        game.Enter(1, 1);
        const auto& chapters = DataPool::I->currentChapters;
        ASSERT_GE(chapters.size(), 3u);
        EXPECT_EQ(game.Record().dialogueIndex, chapters.at(1)) << "the chapter's row is the first line shown";
        rt::KeyValueStore& saved = *game.store;
        EXPECT_EQ(saved.GetInt("chapterIndex"), 1) << "the chapter row saved at once";
        secondChapterRow = chapters.at(2);
        ASSERT_TRUE(game.PlayUntil([&] { return game.Record().dialogueIndex > secondChapterRow; }));
    }
    Launch again(saveFile);
    EXPECT_EQ(again.Record().stotyIndex, 1);
    EXPECT_EQ(again.Record().chapterIndex, 2) << "continue resumes at the chapter played into, not the one entered at";
    again.Enter(again.Record().stotyIndex, again.Record().chapterIndex);
    EXPECT_EQ(again.Record().dialogueIndex, secondChapterRow);
}

} // namespace
