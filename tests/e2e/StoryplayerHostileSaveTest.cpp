// The real storyplayer over a save folder holding a SQLite file made to run code of its own on
// every save: the game moves it aside, saves into a fresh store and exits when its frames are done.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

// A save whose every write would count up for ever: a trigger on the store's own table selects
// from a view that recurses without end.
void WriteNeverEndingSave(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    char* message = nullptr;
    int result = sqlite3_exec(database,
                              "CREATE TABLE entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                              "CREATE VIEW count_up AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                              "SELECT i FROM n;"
                              "CREATE TRIGGER on_insert BEFORE INSERT ON entries BEGIN SELECT count(*) FROM count_up; END;"
                              "CREATE TRIGGER on_update BEFORE UPDATE ON entries BEGIN SELECT count(*) FROM count_up; END;",
                              nullptr, nullptr, &message);
    std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(database);
    ASSERT_EQ(result, SQLITE_OK) << text;
}

std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The single number a query gives on the file, read as another program would; -1 when it gives none.
int CountRows(const fs::path& file, const char* sql)
{
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return -1;
    }
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return count;
}

TEST(StoryplayerWithHostileSave, MovesItAsideSavesIntoAFreshStoreAndExitsWhenItsFramesAreDone)
{
    e2e::TemporaryFolder folder;
    fs::path saves = folder / "saves";
    fs::path saveFile = saves / "progress.sqlite3";
    fs::path logFile = folder / "log.txt";
    WriteNeverEndingSave(saveFile);
    const std::string original = e2e::ReadFile(saveFile);

    // Starting at a story with --save writes the chapter's heading at once, the moment the
    // file's trigger would take over the writing thread. The bound is only there so that a
    // game that never ends fails the test instead of hanging it.
    e2e::ProgramResult result =
        e2e::Run(e2e::ProgramPath("storyplayer"),
                 {"--headless", "--frames", "30", "--data", e2e::SourceDataFolder().string(), "--save-dir", saves.string(),
                  "--log", logFile.string(), "--story", "1", "--save"},
                 {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "en_GB.UTF-8"}}, 60);
    ASSERT_EQ(result.exitStatus, 0) << "the game did not end by itself:\n" << result.errors;

    std::vector<std::string> names = FolderNames(saves);
    std::string movedName;
    for (const std::string& name : names) {
        if (name.starts_with("progress.sqlite3.corrupt-") && !name.ends_with("-journal"))
            movedName = name;
    }
    ASSERT_FALSE(movedName.empty()) << testing::PrintToString(names);
    EXPECT_EQ(e2e::ReadFile(saves / movedName), original) << "the player's file is kept as it was";

    std::string log = e2e::ReadFile(logFile);
    const std::string line = "Saved progress at " + saveFile.string() + " could not be read (";
    size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "said once:\n" << log;
    EXPECT_NE(log.find("moved it to " + (saves / movedName).string() + " and starting with empty progress."), std::string::npos)
        << log;

    EXPECT_EQ(CountRows(saveFile, "SELECT count(*) FROM entries WHERE key = 'storyIndex'"), 1)
        << "the chapter's heading was saved into the fresh store";
    EXPECT_EQ(CountRows(saveFile, "SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')"), 0);
}

} // namespace
