// The story selection over the shipped stories: every chapter of every story is offered, under
// its title, and each leads to its own row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/support/MenusWorld.h"

namespace {

using namespace menus_test;

class ShippedChapters : public ::testing::TestWithParam<int> {
protected:
    MenusWorld world{Content::Shipped};
};

TEST_P(ShippedChapters, AreAllListedUnderTheirTitlesAndTheLastLeadsToItsRow)
{
    const int storyIndex = GetParam();
    world.store.SetInt(DataPool::kStoryProcessKey, 3);
    world.Launch();
    ASSERT_TRUE(world.Click(world.Title().story));
    ASSERT_TRUE(world.Click(world.Stories().stories.at(size_t(storyIndex))));

    int chapterRows = 0;
    for (const Story& line : DataPool::I->Stories.at(storyIndex + 1))
        chapterRows += DataPool::IsChapterRow(line) ? 1 : 0;
    std::vector<std::string> list = world.ChapterList();
    ASSERT_EQ(list.size(), size_t(chapterRows) + 1) << "one button per chapter row, then the back button";
    for (size_t chapter = 0; chapter + 1 < list.size(); ++chapter)
        EXPECT_TRUE(list[chapter].starts_with("第")) << "chapter " << chapter << " is labelled with its title: " << list[chapter];
    EXPECT_EQ(list.back(), "返回");

    // Every chapter button stands in view: the shipped stories need no scrolling.
    std::vector<rt::ScreenObject*> buttons = MenusWorld::LiveChildren(*world.Stories().chapterButtonsParent);
    const int last = chapterRows - 1;
    ASSERT_TRUE(world.Click(buttons.at(size_t(last))->Get<rt::Button>()));
    world.Step(kBeginTransitionFrames);
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->MainUI));
    EXPECT_EQ(world.Record().dialogueIndex, DataPool::I->currentChapters.at(last));
    EXPECT_TRUE(world.ErrorLines().empty()) << world.ErrorLines().front();
}

INSTANTIATE_TEST_SUITE_P(Stories, ShippedChapters, ::testing::Values(0, 1, 2, 3));

} // namespace
