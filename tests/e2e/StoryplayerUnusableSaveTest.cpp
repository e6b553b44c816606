// The real storyplayer with a save folder it cannot use: it starts, plays without saving and
// says so once in the log.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

// Spoils the save folder in one of several ways, runs the real program on it and checks that the
// game still exits with 0 and logs its warning exactly once. Each row's spoil runs before the
// program starts and may hand back a release function, which the test calls once the program has
// ended; a null one means nothing was held open. The row's name becomes part of the test's name.
struct UnusableSave {
    const char* name;
    // Makes the save folder unusable; gives what must stay open while the game runs.
    std::function<std::function<void()>(const fs::path& saves)> spoil;
};

class StoryplayerWithUnusableSave : public ::testing::TestWithParam<UnusableSave> {};

TEST_P(StoryplayerWithUnusableSave, StartsPlaysWithoutSavingAndSaysSoOnce)
{
    e2e::TemporaryFolder folder;
    fs::path saves = folder / "saves";
    fs::path logFile = folder / "log.txt";
    std::function<void()> release = GetParam().spoil(saves);

    e2e::ProgramResult result =
        e2e::Run(e2e::ProgramPath("storyplayer"),
                 {"--headless", "--frames", "5", "--data", e2e::SourceDataFolder().string(), "--save-dir", saves.string(),
                  "--log", logFile.string()},
                 {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "en_GB.UTF-8"}});
    // Calling an empty std::function throws, hence the check. The release comes after the run, so
    // the lock holds for the game's whole life, and before the temporary folder goes away with the
    // database in it.
    if (release)
        release();
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    std::string log = e2e::ReadFile(logFile);
    const std::string line = "playing without saving: progress will not be kept.";
    size_t first = log.find(line);
    // Has to stop the test here: npos + 1 wraps round to 0, so the next search would start from
    // the beginning, find nothing and pass.
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "said once:\n" << log;
    EXPECT_NE(log.find("当前游戏语言: English"), std::string::npos) << "the game got as far as its start-up:\n" << log;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, StoryplayerWithUnusableSave,
    ::testing::Values(
        UnusableSave{"FolderUnderARegularFile",
                     [](const fs::path& saves) -> std::function<void()> {
                         // The save path itself is now a regular file, so neither a folder nor a
                         // database can be made there.
                         e2e::WriteFile(saves, "a file where the save folder should be");
                         return nullptr;
                     }},
        UnusableSave{"FolderInPlaceOfTheSaveFile",
                     [](const fs::path& saves) -> std::function<void()> {
                         // Creates the save folder too. SQLite cannot open a directory as a
                         // database file.
                         fs::create_directories(saves / "progress.sqlite3");
                         return nullptr;
                     }},
        UnusableSave{"LockedByAnotherProgram",
                     [](const fs::path& saves) -> std::function<void()> {
                         // sqlite3_open creates a missing file but not a missing folder.
                         fs::create_directories(saves);
                         sqlite3* database = nullptr;
                         sqlite3_open((saves / "progress.sqlite3").c_str(), &database);
                         // Gives the file a real table, so what the game meets is a valid but
                         // locked database and not an empty one.
                         sqlite3_exec(database, "CREATE TABLE entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                                      nullptr, nullptr, nullptr);
                         // Takes the lock at once and keeps it until the transaction ends.
                         // Checked, because without the lock this row would test an ordinary save.
                         EXPECT_EQ(sqlite3_exec(database, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
                         // Captures the pointer by value, since the local variable is gone by the
                         // time this runs. The connection has to stay open until then: closing it
                         // would end the transaction and free the file.
                         return [database] {
                             sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
                             sqlite3_close(database);
                         };
                     }}),
    [](const ::testing::TestParamInfo<UnusableSave>& row) { return std::string(row.param.name); });

} // namespace
