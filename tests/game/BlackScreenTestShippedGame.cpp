// The whole game on the real play screen over the shipped content, as a player goes through it:
// from a first launch, start on the title, the three main stories with auto-play and the
// transitions between them, the closing line and back to the title; and the extra story entered
// from the story selection. Progress is saved in a real SQLite file and read by a new launch.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/UI/Panel/StoryPanel.h"
#include "tests/game/support/TitleWorld.h"

namespace {

using title_test::kExtraStoryIndex;
using title_test::kFramesPerSecond;

constexpr float kStoryFrame = 0.1f;

using Launch = title_test::ShippedLaunch;

// Switches auto-play on and lets the story run until the black screen comes up at its end;
// false if an hour of play passes first. The story runs in frames of a tenth of a second, which
// keeps every wait of the line player and the typewriter a frame or more; the black screen is
// then stepped at 60 frames a second again.
bool AutoPlayToEndOfStory(Launch& game)
{
    game.mainUI->autoPlayBtn->Click();
    for (int frame = 0; frame < 10 * 3600; ++frame) {
        if (Launch::IsShown(game.uiManager->BlackScreenPanel))
            return true;
        game.scene->Step(kStoryFrame);
    }
    return false;
}

class ShippedGame : public ::testing::Test, protected game_test::SaveFolder {};

TEST_F(ShippedGame, ANewGamePlaysFromTheTitleThroughTheThreeStoriesBackToTheTitle)
{
    {
        Launch game(saveFile);
        game.Step();
        ASSERT_TRUE(Launch::IsShown(game.uiManager->BeginPanel));
        EXPECT_FALSE(game.IsContinueShown()) << "a first launch has nothing to continue";

        game.ClickAt(Launch::Centre(game.title->start->Object()));
        ASSERT_TRUE(Launch::IsShown(game.uiManager->BlackScreenPanel)) << "start pressed through the pointer";
        EXPECT_EQ(game.BlackScreenText(), game.InterfaceText(11));
        game.Step(3 * kFramesPerSecond);
        EXPECT_TRUE(Launch::IsShown(game.uiManager->MainUI));
        EXPECT_FALSE(Launch::IsShown(game.uiManager->BeginPanel));
        game.Step(kFramesPerSecond);
        EXPECT_FALSE(Launch::IsShown(game.uiManager->BlackScreenPanel));
        EXPECT_EQ(game.SelectedStoryNumber(), 1);

        for (int storyIndex = 0; storyIndex < 2; ++storyIndex) {
            SCOPED_TRACE("the end of story " + std::to_string(storyIndex + 1));
            ASSERT_TRUE(AutoPlayToEndOfStory(game));
            game.Step(7 * kFramesPerSecond);
            EXPECT_EQ(game.BlackScreenText(), game.InterfaceText(12 + storyIndex)) << "the next story's title";
            game.Step(5 * kFramesPerSecond);
            EXPECT_FALSE(Launch::IsShown(game.uiManager->BlackScreenPanel));
            EXPECT_EQ(game.SelectedStoryNumber(), storyIndex + 2);
            EXPECT_EQ(game.Record().dialogueIndex, DataPool::I->currentChapters.at(0)) << "at its first chapter";
        }

        ASSERT_TRUE(AutoPlayToEndOfStory(game));
        EXPECT_EQ(game.BlackScreenText(), LanguageMgr::I->InterfaceLanguage.at(14).SimChinese) << "the closing line";
        game.Step(6 * kFramesPerSecond);
        EXPECT_TRUE(Launch::IsShown(game.uiManager->BeginPanel));
        EXPECT_FALSE(Launch::IsShown(game.uiManager->MainUI));
        game.Step(kFramesPerSecond);
        EXPECT_FALSE(Launch::IsShown(game.uiManager->BlackScreenPanel));
        EXPECT_FALSE(game.IsContinueShown()) << "the story and chapter index are 0 in memory";
        EXPECT_EQ(game.Record().stotyIndex, 0);
        EXPECT_EQ(game.store.GetInt("storyIndex"), 2) << "the saved record keeps the last story reached";
        EXPECT_EQ(game.store.GetInt("storyProcess"), 2);
        for (const std::string& error : game.ErrorLines())
            ADD_FAILURE() << error;
    }
    Launch next(saveFile);
    next.Step();
    EXPECT_TRUE(next.IsContinueShown()) << "the next launch reads the saved position";
    EXPECT_EQ(next.Record().stotyIndex, 2);
}

TEST_F(ShippedGame, TheExtraStoryFromTheStorySelectionClosesOnItsOwnTitle)
{
    Launch game(saveFile, rt::SystemLanguage::Japanese);
    game.Step();
    game.title->story->Click();
    game.Step();   // the story selection wires its buttons before its first frame
    auto* selection = game.uiManager->StoryPanel->FindInDescendants<StoryPanel>(true);
    ASSERT_NE(selection, nullptr);
    ASSERT_GT(selection->stories.size(), size_t(kExtraStoryIndex));
    selection->stories[kExtraStoryIndex]->Click();
    game.Step();
    ASSERT_GT(selection->chapterButtonsParent->ChildCount(), 0u);
    selection->chapterButtonsParent->Child(0).Get<rt::Button>()->Click();

    const std::string extraTitle = game.InterfaceText(16);
    ASSERT_FALSE(extraTitle.empty());
    EXPECT_EQ(game.BlackScreenText(), extraTitle);
    game.Step(4 * kFramesPerSecond);
    EXPECT_FALSE(Launch::IsShown(game.uiManager->StoryPanel));
    EXPECT_EQ(game.SelectedStoryNumber(), kExtraStoryIndex + 1);

    ASSERT_TRUE(AutoPlayToEndOfStory(game));
    EXPECT_EQ(game.BlackScreenText(), extraTitle) << "its title again, not the closing line of the main stories";
    game.Step(7 * kFramesPerSecond);
    EXPECT_TRUE(Launch::IsShown(game.uiManager->BeginPanel));
    EXPECT_FALSE(game.IsContinueShown());
    EXPECT_EQ(game.store.GetInt("storyIndex"), kExtraStoryIndex);
    for (const std::string& error : game.ErrorLines())
        ADD_FAILURE() << error;
}

TEST_F(ShippedGame, NoTitleButtonUnderTheBlackCanStartASecondTransition)
{
    Launch game(saveFile);
    game.Step();
    game.ClickAt(Launch::Centre(game.title->start->Object()));
    ASSERT_TRUE(Launch::IsShown(game.uiManager->BlackScreenPanel));
    game.Step(kFramesPerSecond);
    for (rt::Button* button : {game.title->start, game.title->story, game.title->setting, game.title->exit})
        game.ClickAt(Launch::Centre(button->Object()));

    size_t titles = 0;
    for (const std::string& text : game.capture->Texts())
        titles += text.starts_with("SetStoryTextInfo() DataPool.I.recorder.stotyIndex: ") ? 1 : 0;
    EXPECT_EQ(titles, 1u) << "one transition";
    EXPECT_FALSE(Launch::IsShown(game.uiManager->StoryPanel));
    EXPECT_FALSE(Launch::IsShown(game.uiManager->SettingPanel));
    EXPECT_FALSE(game.platform.IsQuitRequested());
    game.Step(3 * kFramesPerSecond);
    EXPECT_FALSE(Launch::IsShown(game.uiManager->BlackScreenPanel));
    EXPECT_EQ(game.SelectedStoryNumber(), 1);
}

} // namespace
