// The real storyplayer, headless with a screenshot: the card at the rightmost role position of
// the table, pressed, opens its panel inside the screen and clear of the buttons above the
// dialogue box.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ProgramRunner.h"
#include "platform/sdl/PngFile.h"
#include "runtime/SqliteKeyValueStore.h"
#include "runtime/Log.h"

namespace {

using e2e::ProgramResult;

// Story 3 from its third chapter: with a line every 1.5 s, five role cards stand on the table by
// frame 3782 (the line at position 118 of the shipped story, at the fixed frame time).
constexpr int kTableFull = 3782;
constexpr int kPress = 3900;
constexpr int kShot = 3960;
// The rightmost role position, and the auto-play and history buttons, in pixels of the
// screenshot from its top-left corner.
constexpr int kRightmostCardX = 1520, kRightmostCardY = 480;
constexpr int kButtonsLeft = 1560, kButtonsRight = 1768, kButtonsTop = 646, kButtonsBottom = 742;

void SaveProgressAtTheThirdChapterOfStoryThree(const std::filesystem::path& folder)
{
    rt::Log log;
    auto store = rt::SqliteKeyValueStore::Open(folder / "progress.sqlite3", log);
    ASSERT_TRUE(store) << store.ErrorMessage();
    store.Value()->BeginTransaction();
    store.Value()->SetInt("storyIndex", 2);
    store.Value()->SetInt("chapterIndex", 2);
    store.Value()->SetInt("storyProcess", 2);
    store.Value()->CommitTransaction();
}

class StoryplayerCardPanel : public ::testing::Test {
protected:
    sdl::PixelImage Play(bool pressTheCard)
    {
        const std::string name = pressTheCard ? "pressed" : "unpressed";
        auto saves = folder / (name + "-saves");
        std::filesystem::create_directories(saves);
        SaveProgressAtTheThirdChapterOfStoryThree(saves);
        std::string script = "60 move 1040 412\n61 click 1040 412\n";
        for (int frame = 600; frame <= kTableFull; frame += 90)
            script += std::to_string(frame) + " click 900 950\n";
        if (pressTheCard)
            script += std::to_string(kPress) + " move " + std::to_string(kRightmostCardX) + " " +
                      std::to_string(kRightmostCardY) + "\n" + std::to_string(kPress + 1) + " click " +
                      std::to_string(kRightmostCardX) + " " + std::to_string(kRightmostCardY) + "\n";
        e2e::WriteFile(folder / (name + ".replay"), script);
        auto picture = folder / (name + ".png");
        ProgramResult result = e2e::Run(
            e2e::ProgramPath("storyplayer"),
            {"--headless", "--data", e2e::SourceDataFolder().string(), "--save-dir", saves.string(), "--log",
             (folder / (name + ".log")).string(), "--replay", (folder / (name + ".replay")).string(), "--frames",
             std::to_string(kShot), "--screenshot", picture.string()},
            {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en_GB.UTF-8"}});
        EXPECT_EQ(result.exitStatus, 0) << result.errors;
        auto frame = sdl::LoadPng(picture);
        EXPECT_TRUE(frame) << frame.ErrorMessage();
        return frame ? frame.Value() : sdl::PixelImage{};
    }

    e2e::TemporaryFolder folder;
};

TEST_F(StoryplayerCardPanel, TheRightmostCardsPanelStaysInsideTheScreenAndClearOfTheButtons)
{
    sdl::PixelImage before = Play(false);
    sdl::PixelImage after = Play(true);
    ASSERT_EQ(before.width, 1920);
    ASSERT_EQ(after.width, 1920);

    // What the press changed: the panel (and the card rising under it).
    int left = after.width, right = -1, top = after.height, bottom = -1;
    for (int row = 0; row < after.height; ++row)
        for (int column = 0; column < after.width; ++column)
            if (before.At(column, row) != after.At(column, row)) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    ASSERT_GE(right, 0) << "pressing the card opened its panel";
    EXPECT_GT(right - left, 400) << "the whole panel is drawn";
    EXPECT_LT(right, after.width - 4) << "the panel ends before the right edge";
    EXPECT_GT(top, 3) << "the panel starts below the top edge";
    for (int row = kButtonsTop; row < kButtonsBottom; ++row)
        for (int column = kButtonsLeft; column < kButtonsRight; ++column)
            ASSERT_EQ(before.At(column, row), after.At(column, row))
                << "the panel covers the buttons at " << column << ", " << row;
}

} // namespace
