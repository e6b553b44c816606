// The shipped stories on the real play screen: auto-play from a chapter to the end of the story,
// progress saved in a real SQLite file and read back by a new launch.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/DataPool.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "tests/game/support/TitleWorld.h"

namespace {

using Launch = title_test::ShippedLaunch;

constexpr int kHourOfFrames = 60 * 3600;

// The story on screen at the chapter, with auto-play on.
void EnterWithAutoPlay(Launch& game, int storyIndex, int chapterIndex)
{
    game.EnterStory(storyIndex, chapterIndex);
    game.mainUI->OnClick_AutoPlay();
}

class ShippedStory : public ::testing::Test, protected game_test::SaveFolder {};

TEST_F(ShippedStory, FirstStoryPlaysToItsEndAndSavesTheNextStory)
{
    {
        Launch game(saveFile);
        EnterWithAutoPlay(game, 0, 0);
        ASSERT_TRUE(game.StepUntil([] { return UIManager::I->BlackScreenPanel->IsShownSelf(); }, kHourOfFrames))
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
        EnterWithAutoPlay(game, 1, 1);
        const auto& chapters = DataPool::I->currentChapters;
        ASSERT_GE(chapters.size(), 3u);
        EXPECT_EQ(game.Record().dialogueIndex, chapters.at(1)) << "the chapter's row is the first line shown";
        rt::KeyValueStore& saved = game.store;
        EXPECT_EQ(saved.GetInt("chapterIndex"), 1) << "the chapter row saved at once";
        secondChapterRow = chapters.at(2);
        ASSERT_TRUE(game.StepUntil([&] { return game.Record().dialogueIndex > secondChapterRow; }, kHourOfFrames));
    }
    Launch again(saveFile);
    EXPECT_EQ(again.Record().stotyIndex, 1);
    EXPECT_EQ(again.Record().chapterIndex, 2) << "continue resumes at the chapter played into, not the one entered at";
    EnterWithAutoPlay(again, again.Record().stotyIndex, again.Record().chapterIndex);
    EXPECT_EQ(again.Record().dialogueIndex, secondChapterRow);
}

} // namespace
