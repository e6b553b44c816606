// The history record: the walk back from the line on screen, at most 101 entries, skipping
// lines without text, with every text in the language chosen when it is rebuilt.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/game/support/TheatreWorld.h"

namespace {

using namespace theatre_test;
using Lines = std::vector<std::string>;

// A story of `count` lines: a chapter row, then narration "第i句" at line i, except where
// isEmpty(i) says the line has no text.
std::vector<ScriptLine> NumberedStory(int count, const std::function<bool(int)>& isEmpty)
{
    std::vector<ScriptLine> lines{Chapter("第一章", "开始")};
    for (int i = 1; i < count; ++i)
        lines.push_back(Narration(isEmpty(i) ? "" : "第" + std::to_string(i) + "句"));
    return lines;
}

std::vector<int> RecordedIndices(const TheatreWorld& world)
{
    std::vector<int> indices;
    for (const std::string& text : world.LinesStartingWith("BacktrackStory() index: "))
        indices.push_back(std::stoi(text.substr(std::string("BacktrackStory() index: ").size())));
    return indices;
}

std::vector<int> Range(int from, int downTo, const std::function<bool(int)>& keep = [](int) { return true; })
{
    std::vector<int> indices;
    for (int i = from; i >= downTo; --i)
        if (keep(i))
            indices.push_back(i);
    return indices;
}

struct WalkCase {
    const char* behaviour;
    int storyLength;
    std::function<bool(int)> isEmpty;
    int onScreen;
    std::vector<int> recorded;

    friend void PrintTo(const WalkCase& row, std::ostream* out) { *out << row.behaviour; }
};

class HistoryWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(HistoryWalk, RecordsTheLinesWithTextNewestFirst)
{
    const WalkCase& row = GetParam();
    TheatreWorld world;
    world.SetStory(1, NumberedStory(row.storyLength, row.isEmpty));
    world.LoadAndStart();
    world.EnterStory();
    world.dataPool->recorder->dialogueIndex = row.onScreen;
    world.capture->Clear();

    world.theatreMgr->BacktrackStory();

    EXPECT_EQ(RecordedIndices(world), row.recorded);
    ASSERT_EQ(world.theatreMgr->StoryBacktrack.size(), row.recorded.size());
    if (!row.recorded.empty() && row.recorded.front() > 0) {
        EXPECT_EQ(world.theatreMgr->StoryBacktrack.front().info, "第" + std::to_string(row.recorded.front()) + "句");
    }
}

bool NoneEmpty(int)
{
    return false;
}
bool EveryThirdEmpty(int i)
{
    return i % 3 == 0;
}

INSTANTIATE_TEST_SUITE_P(
    Walks, HistoryWalk,
    ::testing::Values(
        WalkCase{"TheFirstLineAlone", 10, NoneEmpty, 0, {0}},
        WalkCase{"LinesWithoutTextAreLeftOut", 10, [](int) { return true; }, 5, {0}},
        WalkCase{"BackToTheStartBeforeLine100", 60, NoneEmpty, 42, Range(42, 0)},
        WalkCase{"AtLine100AllTheWayBack", 120, NoneEmpty, 100, Range(100, 0)},
        WalkCase{"AtLine150The101LinesDownTo50", 200, NoneEmpty, 150, Range(150, 50)},
        // The empty lines do not count: the walk goes further back to make up 101, but never
        // below line 0.
        WalkCase{"EmptyLinesAreSkippedAndMadeUpFor", 300, EveryThirdEmpty, 250,
                 Range(250, 99, [](int i) { return i % 3 != 0; })},
        WalkCase{"EmptyLinesNearTheStartEndTheWalkAtLine0", 200, EveryThirdEmpty, 140,
                 Range(140, 0, [](int i) { return i == 0 || i % 3 != 0; })}),
    [](const ::testing::TestParamInfo<WalkCase>& param) { return std::string(param.param.behaviour); });

TEST(TheatreHistory, EntriesCarryTheDisplayNameEmoteAndTextInTheCurrentLanguage)
{
    TheatreWorld world;
    ScriptLine speaking = Line("阿明", "", "", "你好");
    speaking.emotion = "开心";
    ScriptLine untranslated = Narration("只有故事表里有");
    untranslated.text = "";
    world.SetStory(1, {Chapter("第一章", "开始"), speaking, Line("学校", "", "", "操场"), untranslated, Narration("旁白")});
    world.LoadAndStart();
    world.EnterStory();
    world.dataPool->recorder->dialogueIndex = 4;

    world.theatreMgr->BacktrackStory();
    const auto& chinese = world.theatreMgr->StoryBacktrack;
    ASSERT_EQ(chinese.size(), 5u);
    EXPECT_EQ(chinese[0].info, "旁白");
    EXPECT_EQ(chinese[1].info, "");   // text in the story table, none in the language
    EXPECT_EQ(chinese[3].name, "阿明");
    EXPECT_EQ(chinese[3].emoji, "开心");

    world.languageMgr->languageIndex = 3;
    world.theatreMgr->BacktrackStory();
    const auto& english = world.theatreMgr->StoryBacktrack;
    ASSERT_EQ(english.size(), 5u);
    EXPECT_EQ(english[0].name, "");
    EXPECT_EQ(english[0].info, "EN 旁白");
    EXPECT_EQ(english[2].name, "School");
    EXPECT_EQ(english[2].info, "EN 操场");
    EXPECT_EQ(english[3].name, "Ming");
    EXPECT_EQ(english[3].emoji, "Happy");
    EXPECT_EQ(english[3].info, "EN 你好");
    EXPECT_EQ(english[4].name, "Chapter One");
    EXPECT_EQ(english[4].emoji, "");
}

TEST(TheatreHistory, LinesActedOnByAGroupAreInTheRecord)
{
    TheatreWorld world;
    world.SetStory(1, {Chapter("第一章", "开始"), Line("", "", "一起进入_2", "一起"), Line("阿明", "进入", "", "没显示过"),
                       Line("小红", "进入", "", ""), Narration("完")});
    world.LoadAndStart();
    world.EnterStory();
    world.Advance();
    ASSERT_EQ(world.DialogueIndex(), 3);
    world.capture->Clear();

    world.mainUI->OnClick_Memory();

    EXPECT_EQ(RecordedIndices(world), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(world.theatreMgr->StoryBacktrack[0].info, "没显示过");
}

TEST(TheatreHistory, OpeningTheHistorySwitchesAutoPlayOffAndShowsTheHistoryScreen)
{
    TheatreWorld world;
    world.LoadAndStart();
    world.EnterStory();
    world.mainUI->OnClick_AutoPlay();
    ASSERT_FALSE(world.uiManager->IsOpenedStoryBacktrackPanel());

    world.mainUI->OnClick_Memory();

    EXPECT_FALSE(world.theatreMgr->isCanAutoRunTheatre);
    EXPECT_TRUE(world.uiManager->IsOpenedStoryBacktrackPanel());
    EXPECT_EQ(world.theatreMgr->StoryBacktrack.size(), 1u);
}

} // namespace
