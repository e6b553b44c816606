// The authors' loop with the real program: storyplayer --watch runs headless on a copy of the
// content while the test saves into it as an editor does, and the log tells what the game did.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "platform/sdl/PngFile.h"
#include "runtime/SqliteKeyValueStore.h"
#include "runtime/Log.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramResult;

const std::map<std::string, std::string> kEnglishSystem = {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en_GB.UTF-8"}};

size_t Count(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

class Watch : public ::testing::Test {
protected:
    // Starts the game watching the copy, and waits until it watches.
    void Start(std::vector<std::string> extra)
    {
        fs::remove(logFile);
        std::vector<std::string> arguments = {"--headless", "--watch", "--data", content.string(), "--save-dir", saves.string(),
                                              "--log", logFile.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        game = std::make_unique<e2e::RunningProgram>(e2e::ProgramPath("storyplayer"), arguments, folder / "output", kEnglishSystem);
        ASSERT_TRUE(WaitForLog("storyplayer: watching ")) << Log();
    }
    ProgramResult Stop()
    {
        ProgramResult result = game->Stop();
        EXPECT_EQ(result.exitStatus, 0) << "a watching run ends cleanly on SIGTERM\n" << result.errors;
        return result;
    }

    // As an editor saves: the new text beside the file, then renamed over it.
    void Save(const std::string& relative, const std::string& text)
    {
        fs::path file = resources / relative;
        e2e::WriteFile(file.string() + ".saving", text);
        fs::rename(file.string() + ".saving", file);
        saved = std::chrono::steady_clock::now();
    }
    void Replace(const std::string& relative, const std::string& from, const std::string& to)
    {
        std::string text = e2e::ReadFile(resources / relative);
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        Save(relative, text);
    }

    // Waits until the log holds `text` `times` times, however long a loaded machine takes to get
    // there (the runner's patient bound).
    bool WaitForLog(const std::string& text, size_t times = 1)
    {
        bool found = e2e::WaitForFile(logFile, [&](const std::string& log) { return Count(log, text) >= times; }).first;
        if (found)
            RecordProperty("milliseconds after saving", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                            std::chrono::steady_clock::now() - saved)
                                                                            .count()));
        return found;
    }
    std::string Log() const { return e2e::ReadFile(logFile); }

    e2e::TemporaryFolder folder;
    fs::path content = e2e::CopyContent(folder);
    fs::path resources = content / "_Project" / "Resources";
    fs::path saves = folder / "saves";
    fs::path logFile = folder / "log.txt";
    std::unique_ptr<e2e::RunningProgram> game;
    std::chrono::steady_clock::time_point saved = std::chrono::steady_clock::now();
};

TEST_F(Watch, ASavedLineOfEitherTableIsShownAtTheSameLine)
{
    Start({"--story", "1", "--chapter", "1"});
    ASSERT_TRUE(WaitForLog("StoryWarp: story 1, chapter 1, line 1")) << Log();

    Replace("Story/Story.json", "九月一日，晴。", "九月二日，雨。");
    EXPECT_TRUE(WaitForLog("Reload(): reading the content again after Story/Story.json changed")) << Log();
    EXPECT_TRUE(WaitForLog("Show() show.info: 九月二日，雨。")) << Log();
    EXPECT_TRUE(WaitForLog("Reload(): at story 1, chapter 1, line 1: September 1st. Sunny.")) << Log();

    Replace("Story/Multilingualism.json", "September 1st. Sunny.", "September 2nd. Rainy.");
    EXPECT_TRUE(WaitForLog("Reload(): at story 1, chapter 1, line 1: September 2nd. Rainy.")) << Log();

    ProgramResult result = Stop();
    EXPECT_EQ(Count(Log(), "[error]"), 0u) << Log();
    EXPECT_EQ(result.errors.find("error"), std::string::npos) << result.errors;
}

TEST_F(Watch, ABrokenSaveShowsTheMessageAndTheGameGoesOnUntilTheFileReads)
{
    const fs::path screenshot = folder / "broken.png";
    Start({"--story", "1", "--chapter", "2", "--screenshot", screenshot.string()});
    ASSERT_TRUE(WaitForLog("StoryWarp: story 1, chapter 2, line 1")) << Log();
    const std::string good = e2e::ReadFile(resources / "Story/Story.json");

    Save("Story/Story.json", "{\n  \"Role\": [,]\n}\n");
    const std::string message = "Reload(): Story/Story.json:2:12: ";
    ASSERT_TRUE(WaitForLog(message)) << Log();
    EXPECT_TRUE(game->IsRunning()) << "the game goes on as it was";
    EXPECT_EQ(Count(Log(), "Reload(): at "), 0u);

    // A picture saved meanwhile does not get past the broken table either.
    fs::copy_file(resources / "Sprite/Role/我.png", resources / "Sprite/Role/小雨.png", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(WaitForLog(message, 2)) << Log();

    Save("Story/Story.json", good);
    EXPECT_TRUE(WaitForLog("Reload(): at story 1, chapter 2, line 1: ")) << Log();
    // Broken again at the end, so that the last frame shows the notice over the play screen.
    Save("Story/Story.json", "{");
    ASSERT_TRUE(WaitForLog("Reload(): Story/Story.json:1:")) << Log();

    ProgramResult result = Stop();
    EXPECT_NE(result.errors.find(message), std::string::npos)
        << "the author's terminal shows the message too\n" << result.errors;
    EXPECT_TRUE(fs::exists(screenshot));
}

TEST_F(Watch, TheStoryFolderGoneIsSaidOnTheBandAndReadAgainOnceItIsBack)
{
    const fs::path screenshot = folder / "gone.png";
    Start({"--story", "1", "--chapter", "1", "--screenshot", screenshot.string()});
    ASSERT_TRUE(WaitForLog("StoryWarp: story 1, chapter 1, line 1")) << Log();
    const fs::path story = resources / "Story";
    const std::string gone = "FolderWatcher: " + story.string() + " is no longer watched (it was removed or moved)";

    // As a checkout replaces the folder: moved aside, and a changed copy renamed into its place.
    fs::rename(story, story.string() + ".old");
    ASSERT_TRUE(WaitForLog(gone)) << Log();
    fs::copy(story.string() + ".old", story.string() + ".new", fs::copy_options::recursive);
    std::string table = e2e::ReadFile(story.string() + ".new/Story.json");
    table.replace(table.find("九月一日，晴。"), std::string("九月一日，晴。").size(), "九月二日，雨。");
    e2e::WriteFile(story.string() + ".new/Story.json", table);
    fs::rename(story.string() + ".new", story);
    EXPECT_TRUE(WaitForLog("FolderWatcher: " + story.string() + " is watched again")) << Log();
    EXPECT_TRUE(WaitForLog("Show() show.info: 九月二日，雨。")) << Log();
    EXPECT_TRUE(WaitForLog("Reload(): at story 1, chapter 1, line 1: ")) << Log();

    // Watched from then on.
    Replace("Story/Multilingualism.json", "September 1st. Sunny.", "September 2nd. Rainy.");
    EXPECT_TRUE(WaitForLog("Reload(): at story 1, chapter 1, line 1: September 2nd. Rainy.")) << Log();

    // Gone again at the end, so that the last frame shows the band saying so.
    fs::remove_all(story);
    ASSERT_TRUE(WaitForLog(gone, 2)) << Log();
    Stop();
    auto frame = sdl::LoadPng(screenshot);
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    const sdl::Rgba band = frame->At(1900, 200);
    EXPECT_TRUE(band.r > band.g + 40 && band.r > band.b + 40)
        << "the band across the top: " << int(band.r) << ", " << int(band.g) << ", " << int(band.b);
}

TEST_F(Watch, OnTheTitleAReloadStaysOnTheTitleAndProgressStaysInMemory)
{
    Start({});
    fs::copy_file(resources / "Sprite/Role/我.png", resources / "Sprite/Role/小雨.png", fs::copy_options::overwrite_existing);
    EXPECT_TRUE(WaitForLog("Reload(): reading the content again after Sprite/Role/小雨 changed")) << Log();
    EXPECT_TRUE(WaitForLog("Reload(): on the title screen")) << Log();
    Stop();

    Start({"--story", "2", "--chapter", "3"});
    Stop();
    rt::Log log;
    auto store = rt::SqliteKeyValueStore::Open(saves / "progress.sqlite3", log);
    ASSERT_TRUE(store) << store.ErrorMessage();
    EXPECT_EQ((*store)->GetInt("storyIndex", -1), -1) << "passing chapter headings while watching saved nothing";
}

} // namespace
