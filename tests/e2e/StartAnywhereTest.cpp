// Starting the real programs at a chapter, as an author does to see a change without playing up
// to it: storyplayer --story --chapter --line, and storytool simulate --story --chapter.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "ProgramRunner.h"
#include "platform/sdl/PngFile.h"
#include "runtime/SqliteKeyValueStore.h"
#include "runtime/Log.h"

namespace {

using e2e::ProgramResult;

// The empty values unset their variables in the child. LANGUAGE, LC_ALL and LC_MESSAGES outrank
// LANG, so one left over from the developer's system would override the English set here.
const std::map<std::string, std::string> kEnglishSystem = {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en_GB.UTF-8"}};

// Gives each test a folder of its own for saves and log. `folder` must stay declared before the
// two paths, as their initializers use it.
class StartAnywhere : public ::testing::Test {
protected:
    // Runs the player for ten frames without a window, with `extra` after the fixed arguments.
    // Calls within one test share the save folder and the log path.
    ProgramResult Play(std::vector<std::string> extra)
    {
        std::vector<std::string> arguments = {"--headless", "--frames", "10", "--data", e2e::SourceDataFolder().string(),
                                              "--save-dir", saves.string(), "--log", logFile.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return e2e::Run(e2e::ProgramPath("storyplayer"), arguments, kEnglishSystem);
    }
    std::string Log() const { return e2e::ReadFile(logFile); }

    e2e::TemporaryFolder folder;
    std::filesystem::path saves = folder / "saves";
    std::filesystem::path logFile = folder / "log.txt";
};

TEST_F(StartAnywhere, AChapterStartsWithItsRowAndTheCardsOfTheLinesBefore)
{
    ProgramResult result = Play({"--story", "3", "--chapter", "2"});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    const std::string log = Log();
    // Story 3's second chapter heading is its row 48 (counted from 1, as the log counts).
    EXPECT_NE(log.find("StoryWarp: story 3, chapter 2, line 1 (row 47), shown from row 47"), std::string::npos) << log;
    // This message counts rows from 1 and the StoryWarp message from 0, so 48 here is row 47
    // there.
    EXPECT_NE(log.find("剧情序号:  48"), std::string::npos);
    EXPECT_EQ(log.find("剧情序号:  49"), std::string::npos) << "the run stops at the chapter's row";
    EXPECT_NE(log.find("GenerateCard() name: "), std::string::npos) << "the lines before brought cards onto the table";
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST_F(StartAnywhere, ProgressIsKeptInMemoryUnlessTheAuthorAsksToSave)
{
    // Opens the saved progress afresh after the player has ended. -2 means the store did not open
    // and -1 is the fallback for a missing key, so a broken store cannot pass for one that holds
    // no progress.
    auto saved = [this](const char* key) {
        rt::Log log;
        auto store = rt::SqliteKeyValueStore::Open(saves / "progress.sqlite3", log);
        return store ? (*store)->GetInt(key, -1) : -2;
    };
    ASSERT_EQ(Play({"--story", "2", "--chapter", "3"}).exitStatus, 0);
    EXPECT_EQ(saved("storyIndex"), -1) << "passing chapter headings saved nothing";

    // Uses the same save folder as the run before, which left no storyIndex there, so the value
    // found now comes from this run.
    ASSERT_EQ(Play({"--story", "2", "--chapter", "3", "--save"}).exitStatus, 0);
    // The stored indices count from 0 and the arguments from 1: story 2 is stored as 1, chapter 3
    // as 2.
    EXPECT_EQ(saved("storyIndex"), 1);
    EXPECT_EQ(saved("chapterIndex"), 2) << "the heading of the chapter reached was saved";
}

TEST_F(StartAnywhere, PlacesThatDoNotExistAreRefusedBeforeTheGameRuns)
{
    // One case each for a story, a chapter and a line past the end, and one for a chapter given
    // without its story.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--story", "9"}, "there is no story 9"},
        {{"--story", "3", "--chapter", "5"}, "story 3 has no chapter 5 (it has 4)"},
        {{"--story", "1", "--chapter", "1", "--line", "9999"}, "chapter 1 of story 1 has no line 9999"},
        {{"--chapter", "2"}, "--chapter requires --story"},
    };
    for (const auto& [arguments, message] : cases) {
        ProgramResult result = Play(arguments);
        // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
        EXPECT_EQ(result.exitStatus, 2) << message;
        EXPECT_NE(result.errors.find(message), std::string::npos) << result.errors;
    }
}

TEST_F(StartAnywhere, TheExtraStoryStartedAtItsLastLineClosesOnItsTitle)
{
    // Clicks on the dialogue box until its last line ends the story; the last frame is two
    // seconds into the end transition, when its text stands fully shown over the black.
    std::string clicks;
    // Writes lines such as "20 click 900 950" for frames 20, 40 and so on up to 440, which makes
    // 22 clicks; the next would fall at 460, past the run's 450 frames.
    for (int frame = 20; frame <= 450; frame += 20)
        clicks += std::to_string(frame) + " click 900 950\n";
    e2e::WriteFile(folder / "clicks.replay", clicks);
    const std::filesystem::path picture = folder / "end.png";
    // Calls Run directly because Play fixes the length at 10 frames, too few for the clicks and
    // the transition.
    ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"),
                                    {"--headless", "--frames", "450", "--data", e2e::SourceDataFolder().string(), "--save-dir",
                                     saves.string(), "--log", logFile.string(), "--story", "4", "--chapter", "2", "--line", "45",
                                     "--replay", (folder / "clicks.replay").string(), "--screenshot", picture.string()},
                                    kEnglishSystem);
    ASSERT_EQ(result.exitStatus, 0) << result.errors;

    auto frame = sdl::LoadPng(picture);
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    ASSERT_EQ(frame->width, 1920);
    int dark = 0, light = 0;
    // Looks at every second pixel in both directions, a quarter of the picture. Colours between
    // the two limits count as neither dark nor light.
    for (int row = 0; row < frame->height; row += 2)
        for (int column = 0; column < frame->width; column += 2) {
            const sdl::Rgba pixel = frame->At(column, row);
            dark += pixel.r < 16 && pixel.g < 16 && pixel.b < 16;
            light += pixel.r > 200 && pixel.g > 200 && pixel.b > 200;
        }
    // The samples are a quarter of the pixels, and nine tenths of them must be dark. For 1920 by
    // 1080 that is 518400 samples, of which more than 466560 must be dark, which leaves room for
    // the title.
    EXPECT_GT(dark, frame->width * frame->height / 4 * 9 / 10) << "the end transition's black covers the screen";
    EXPECT_GT(light, 300) << "and the extra story's title stands on it";
}

TEST(SimulateFromAChapter, PlaysTheStoryFromThereToItsEnd)
{
    ProgramResult result = e2e::Run(e2e::ProgramPath("storytool"), {"simulate", "--story", "3", "--chapter", "3"});
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    // Story 3 has 4 chapters, as the refusal message above says, so starting at chapter 3 leaves
    // chapters 3 and 4, hence "2 chapters". The number of lines is left open, so edits to the text
    // do not break the test.
    EXPECT_TRUE(std::regex_search(result.output, std::regex(R"(^story 3: \d+ lines shown, 2 chapters, )"))) << result.output;
}

} // namespace
