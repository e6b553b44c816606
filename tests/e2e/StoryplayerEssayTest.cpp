// The real storyplayer, headless with a screenshot, at the essay view of story 3: the whole essay
// can be read in every language, its end scrolled into the panel and nothing drawn past it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "ProgramRunner.h"
#include "platform/sdl/PngFile.h"

namespace {

using e2e::ProgramResult;

// The panel of the essay's whole text and the scrolled words inside it, in pixels of the
// screenshot from its top-left corner.
constexpr int kPanelLeft = 210, kPanelRight = 1710, kPanelTop = 60, kPanelBottom = 1020;
constexpr int kWordsLeft = 290, kWordsRight = 1590, kWordsTop = 130, kWordsBottom = 950;
constexpr int kScrollbarColumn = 1622;

// The essay's line: line 44 of the fourth chapter of story 3, started at as an author starts
// at a line (--story 3 --chapter 4 --line 44). A click on its read button opens the whole text,
// and the wheel scrolls it to its end.
std::string EssayScript()
{
    return "60 move 1450 612\n61 click 1450 612\n150 move 960 500\n151 wheel -40\n";
}

bool IsInk(sdl::Rgba pixel)
{
    // The text colour (59, 51, 84) and its antialiased edges on the paper.
    return pixel.r < 140 && pixel.g < 130 && pixel.b < 170 && pixel.b > pixel.g;
}

int InkIn(const sdl::PixelImage& frame, int left, int right, int top, int bottom)
{
    int count = 0;
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            count += IsInk(frame.At(column, row));
    return count;
}

struct EssayCase {
    const char* name;
    const char* locale;
};

class StoryplayerEssay : public ::testing::TestWithParam<EssayCase> {};

TEST_P(StoryplayerEssay, TheEndOfTheEssayIsScrolledIntoThePanelAndNothingRunsPastIt)
{
    e2e::TemporaryFolder folder;
    e2e::WriteFile(folder / "essay.replay", EssayScript());
    auto picture = folder / "essay.png";
    ProgramResult result = e2e::Run(
        e2e::ProgramPath("storyplayer"),
        {"--headless", "--data", e2e::SourceDataFolder().string(), "--story", "3", "--chapter", "4", "--line", "44",
         "--log", (folder / "log.txt").string(), "--replay", (folder / "essay.replay").string(), "--frames", "200",
         "--screenshot", picture.string()},
        {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", GetParam().locale}});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    ASSERT_NE(e2e::ReadFile(folder / "log.txt").find("剧情序号:  210"), std::string::npos) << "the essay line was reached";

    auto frame = sdl::LoadPng(picture);
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    ASSERT_EQ(frame->width, 1920);
    // Text in the last lines of the scrolled words: the essay's end is in view.
    EXPECT_GT(InkIn(*frame, kWordsLeft, kWordsRight, kWordsBottom - 100, kWordsBottom), 500);
    // Nothing on the panel's margins: no line runs past the words' frame, below or at the right.
    EXPECT_EQ(InkIn(*frame, kWordsLeft, kPanelRight - 24, kWordsBottom + 4, kPanelBottom - 8), 0);
    EXPECT_EQ(InkIn(*frame, kWordsRight + 2, kScrollbarColumn - 10, kWordsTop, kWordsBottom), 0);
    EXPECT_EQ(InkIn(*frame, kPanelLeft + 8, kWordsLeft - 2, kWordsTop, kWordsBottom), 0);
    // The scrollbar's handle has come down to the bottom of its track.
    EXPECT_NE(frame->At(kScrollbarColumn, kWordsBottom - 10), frame->At(kScrollbarColumn, kWordsTop + 10));
}

INSTANTIATE_TEST_SUITE_P(Languages, StoryplayerEssay,
                         ::testing::Values(EssayCase{"English", "en_GB.UTF-8"}, EssayCase{"Japanese", "ja_JP.UTF-8"}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
