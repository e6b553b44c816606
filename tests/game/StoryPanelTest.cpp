// The story and chapter selection on the real play screen: which stories the progress offers,
// the chapter list rebuilt at every press, the ways back, and entering a story at a chapter.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/game/support/MenusWorld.h"

namespace {

using namespace menus_test;
using Texts = std::vector<std::string>;

constexpr size_t kStoryButtons = 4;

// A launch with the given progress, the story selection open over the title.
class StorySelection : public ::testing::Test {
protected:
    void OpenWithProgress(int storyProcess)
    {
        world.store.SetInt("storyProcess", storyProcess);
        world.Launch();
        ASSERT_TRUE(world.Click(world.Title().story)) << "the title's story button";
        ASSERT_TRUE(MenusWorld::IsShown(UIManager::I->StoryPanel));
    }
    void PressStory(int storyIndex)
    {
        ASSERT_TRUE(world.Click(world.Stories().stories.at(size_t(storyIndex)))) << "story button " << storyIndex;
    }
    rt::Button* ListButton(size_t position) const
    {
        std::vector<rt::ScreenObject*> buttons = MenusWorld::LiveChildren(*world.Stories().chapterButtonsParent);
        return position < buttons.size() ? buttons[position]->Get<rt::Button>() : nullptr;
    }
    rt::Button* BackButton() const
    {
        std::vector<rt::ScreenObject*> buttons = MenusWorld::LiveChildren(*world.Stories().chapterButtonsParent);
        return buttons.empty() ? nullptr : buttons.back()->Get<rt::Button>();
    }
    bool IsStoryListShown() const { return MenusWorld::IsShown(world.Stories().stotyButtonsParent); }
    bool IsChapterListShown() const
    {
        return MenusWorld::IsShown(world.Stories().chapterButtonsParent) && MenusWorld::IsShown(world.Stories().scrollView);
    }

    MenusWorld world;
};

// --- Which stories are offered

struct OfferCase {
    int storyProcess;
    std::vector<bool> shown;   // by story index

    friend void PrintTo(const OfferCase& row, std::ostream* out) { *out << "storyProcess " << row.storyProcess; }
};

class StoriesOffered : public StorySelection, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(StoriesOffered, FollowTheProgressAndLeaveNoHoleAtTheTop)
{
    const OfferCase& row = GetParam();
    OpenWithProgress(row.storyProcess);
    std::vector<bool> shown;
    for (rt::Button* button : world.Stories().stories)
        shown.push_back(MenusWorld::IsShown(button));
    EXPECT_EQ(shown, row.shown);

    // The first story offered stands at the top of the column, however many are missing above it.
    for (size_t position = 0; position < kStoryButtons; ++position) {
        const rt::ScreenObject& button = world.Stories().stories[position]->Object();
        if (!button.IsShownSelf())
            continue;
        EXPECT_NEAR(MenusWorld::ScreenTop(button), MenusWorld::ScreenTop(*button.Parent()), 0.5f);
        EXPECT_TRUE(world.Click(world.Stories().stories[position])) << "the first story offered can be pressed";
        EXPECT_TRUE(IsChapterListShown());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(ByProgress, StoriesOffered,
                         ::testing::Values(OfferCase{0, {false, false, false, true}}, OfferCase{1, {true, false, false, true}},
                                           OfferCase{2, {true, true, false, true}}, OfferCase{3, {true, true, true, true}},
                                           OfferCase{7, {true, true, true, true}}));

// --- The chapter list

struct LabelCase {
    const char* language;
    int languageIndex;
    Texts list;

    friend void PrintTo(const LabelCase& row, std::ostream* out) { *out << row.language; }
};

class ChapterLabels : public StorySelection, public ::testing::WithParamInterface<LabelCase> {};

// Story 2's last chapter heading is missing from the chapter table: its label starts with the
// three spaces.
TEST_P(ChapterLabels, AreTheChapterTitleThreeSpacesAndTheRowsTextInTheLanguageOfThePress)
{
    const LabelCase& row = GetParam();
    OpenWithProgress(2);
    LanguageMgr::I->languageIndex = row.languageIndex;
    PressStory(1);
    EXPECT_EQ(world.ChapterList(), row.list);
}

INSTANTIATE_TEST_SUITE_P(
    ByLanguage, ChapterLabels,
    ::testing::Values(LabelCase{"SimplifiedChinese", kSimplifiedChinese, {"第一章   清晨", "第二章   中午", "   晚上", "返回"}},
                      LabelCase{"TraditionalChinese", kTraditionalChinese, {"第一章（繁）   清晨（繁）", "第二章（繁）   中午（繁）", "   晚上（繁）", "返回"}},
                      LabelCase{"English", kEnglish, {"Chapter 1   Dawn", "Chapter 2   Noon", "   Evening", "Back"}},
                      LabelCase{"Japanese", kJapanese, {"第一章（日）   清晨（日）", "第二章（日）   中午（日）", "   晚上（日）", "もどる"}}),
    [](const auto& test) { return std::string(test.param.language); });

TEST_F(StorySelection, StoryWithoutChapterRowsListsOnlyTheBackButton)
{
    OpenWithProgress(3);
    world.capture->Clear();
    PressStory(2);
    EXPECT_EQ(world.ChapterList(), Texts{"返回"});
    EXPECT_EQ(world.LinesStartingWith("OnClick_IntoStory()"), Texts{"OnClick_IntoStory() DataPool.I.Stories.Count: 4"});
}

TEST_F(StorySelection, PressingTheSameStoryAgainLeavesOneSetOfButtons)
{
    OpenWithProgress(2);
    PressStory(1);
    const Texts once = world.ChapterList();
    ASSERT_EQ(once.size(), 4u) << "three chapters and the back button";

    // Again through the back button, and twice within one frame without it.
    ASSERT_TRUE(world.Click(BackButton()));
    PressStory(1);
    world.Stories().OnClick_IntoStory(1);
    world.Stories().OnClick_IntoStory(1);
    world.Step();
    EXPECT_EQ(world.Stories().chapterButtonsParent->ChildCount(), once.size()) << "the old buttons are gone after the frame";
    EXPECT_EQ(world.ChapterList(), once);
}

TEST_F(StorySelection, BackButtonReturnsToTheStoryListAndTheCloseButtonToTheTitle)
{
    OpenWithProgress(2);
    PressStory(1);
    ASSERT_TRUE(IsChapterListShown());
    EXPECT_FALSE(IsStoryListShown());

    ASSERT_TRUE(world.Click(BackButton()));
    EXPECT_TRUE(IsStoryListShown());
    EXPECT_FALSE(IsChapterListShown());

    ASSERT_TRUE(world.Click(world.Stories().exitButton));
    EXPECT_FALSE(MenusWorld::IsShown(UIManager::I->StoryPanel));
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->BeginPanel));
    EXPECT_TRUE(world.Click(world.Title().story)) << "the title is in front again";
    EXPECT_TRUE(IsStoryListShown()) << "every visit starts at the story list";
    EXPECT_FALSE(IsChapterListShown());
}

TEST_F(StorySelection, ChapterListIsShownScrolledToTheTop)
{
    OpenWithProgress(1);
    PressStory(0);
    rt::ScrollView& view = *world.Stories().scrollView;
    ASSERT_GT(view.ScrollableHeight(), 0) << "the fixture's first story has more chapters than the list shows";

    // The player turns the wheel back over the list to reach the last chapters.
    rt::Input& input = world.scene->GetInput();
    input.SetPointerPosition(MenusWorld::ScreenPoint(*view.viewport, {10, 10}));
    input.TurnWheel(-20);
    world.Step();
    ASSERT_LT(view.verticalNormalizedPosition, 1);

    ASSERT_TRUE(world.Click(BackButton()));
    PressStory(0);
    EXPECT_EQ(view.verticalNormalizedPosition, 1);
    EXPECT_NEAR(MenusWorld::ScreenTop(*world.Stories().chapterButtonsParent), MenusWorld::ScreenTop(*view.viewport), 0.5f);
    EXPECT_TRUE(world.Click(ListButton(0))) << "the first chapter is in view and can be pressed";
}

// --- Entering a story

struct EntryCase {
    const char* behaviour;
    int storyIndex;
    int chapterIndex;
    int lineIndex;
    std::string text;

    friend void PrintTo(const EntryCase& row, std::ostream* out) { *out << row.behaviour; }
};

class ChapterEntry : public StorySelection, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ChapterEntry, SetsTheRecordAndEntersThroughTheBeginTransitionAtTheChaptersRow)
{
    const EntryCase& row = GetParam();
    OpenWithProgress(3);
    PressStory(row.storyIndex);
    world.capture->Clear();
    ASSERT_TRUE(world.Click(ListButton(size_t(row.chapterIndex))));

    EXPECT_EQ(world.LinesStartingWith("IntoGame()"),
              (Texts{"IntoGame() storyIndex: " + std::to_string(row.storyIndex), "IntoGame() chapterIndex: " + std::to_string(row.chapterIndex)}));
    EXPECT_EQ(world.Record().stotyIndex, row.storyIndex);
    EXPECT_EQ(world.Record().chapterIndex, row.chapterIndex);
    EXPECT_FALSE(world.store.HasKey(DataPool::kStoryIndexKey)) << "nothing is saved by the choice itself";
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->BlackScreenPanel)) << "the begin transition runs";

    world.Step(kBeginTransitionFrames);
    EXPECT_FALSE(MenusWorld::IsShown(UIManager::I->StoryPanel));
    EXPECT_FALSE(MenusWorld::IsShown(UIManager::I->BeginPanel));
    EXPECT_TRUE(MenusWorld::IsShown(UIManager::I->MainUI));
    EXPECT_EQ(world.Record().dialogueIndex, row.lineIndex);
    world.Step(60);
    EXPECT_EQ(MainUI::I->dialogue->text, row.text) << "the chapter's row is typed out";
}

INSTANTIATE_TEST_SUITE_P(Chapters, ChapterEntry,
                         ::testing::Values(EntryCase{"SecondStoryAtItsFirstChapterRow", 1, 0, 0, "第一章   清晨"},
                                           EntryCase{"FirstStoryAtItsSecondChapter", 0, 1, first::kSecondChapter, "第二章   第二天"},
                                           EntryCase{"ExtraStoryWhoseChapterFollowsNarration", 3, 0, 1, "第一章   番外开始"}),
                         [](const auto& test) { return std::string(test.param.behaviour); });

} // namespace
