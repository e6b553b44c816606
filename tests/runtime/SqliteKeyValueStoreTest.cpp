// The SQLite store on real files: what survives closing, crashing and broken files.

#include "runtime/SqliteKeyValueStore.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>

#include "TemporaryFolder.h"
#include "runtime/Log.h"

namespace rt {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::TemporaryFolder;

// Runs SQL on the file through a connection of its own, the way another program would.
void RunSql(const fs::path& file, const std::string& sql)
{
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    char* message = nullptr;
    int result = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &message);
    std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(database);
    ASSERT_EQ(result, SQLITE_OK) << text;
}

class SqliteStoreTest : public testing::Test {
protected:
    SqliteStoreTest() { log.AddSink(capture); }

    std::unique_ptr<SqliteKeyValueStore> Open()
    {
        auto store = SqliteKeyValueStore::Open(file, log);
        if (!store) {
            ADD_FAILURE() << store.ErrorMessage();
            return nullptr;
        }
        return std::move(store).Value();
    }

    std::vector<fs::path> MovedAsideFiles() const
    {
        std::vector<fs::path> moved;
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("progress.db.corrupt-") && !name.ends_with("-journal") && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                moved.push_back(entry.path());
            }
        }
        return moved;
    }

    TemporaryFolder folder;
    fs::path file = folder.Path() / "save" / "progress.db";
    Log log;
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
};

TEST_F(SqliteStoreTest, OpenCreatesTheFolderAndTheFile)
{
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(store->File(), file);
    EXPECT_TRUE(capture->Lines().empty());
}

TEST_F(SqliteStoreTest, ValuesSurviveClosingAndReopening)
{
    {
        auto store = Open();
        store->SetInt("stotyIndex", 2);
        store->SetInt("chapter", 5);
        store->SetInt("gone", 1);
    }
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("stotyIndex"), 2);
        store->SetInt("chapter", 6);
        store->DeleteAll();
        store->SetInt("chapter", 7);
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("chapter"), 7);
    EXPECT_FALSE(store->HasKey("stotyIndex"));
    EXPECT_FALSE(store->HasKey("gone"));
}

TEST_F(SqliteStoreTest, SaveDroppedWithoutCommitLeavesNothingInTheFile)
{
    {
        auto store = Open();
        store->SetInt("story", 1);
        SaveTransaction save(*store);
        store->SetInt("story", 2);
    }
    EXPECT_EQ(Open()->GetInt("story"), 1);
}

TEST_F(SqliteStoreTest, SaveInterruptedPartWayKeepsPreviousRecord)
{
    {
        auto store = Open();
        SaveTransaction save(*store);
        store->SetInt("story", 1);
        store->SetInt("chapter", 1);
        store->SetInt("line", 1);
        save.Commit();
    }

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The game dies in the middle of a save: no commit, no destructors, no rollback.
        auto store = SqliteKeyValueStore::Open(file, log);
        if (!store) {
            _exit(1);
        }
        (*store)->BeginTransaction();
        (*store)->SetInt("story", 2);
        (*store)->SetInt("chapter", 2);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not open the store";

    auto store = Open();
    EXPECT_EQ(store->GetInt("story"), 1);
    EXPECT_EQ(store->GetInt("chapter"), 1);
    EXPECT_EQ(store->GetInt("line"), 1);
    EXPECT_TRUE(capture->Lines().empty());
    EXPECT_TRUE(MovedAsideFiles().empty());
}

TEST_F(SqliteStoreTest, KeysThatLookLikeSqlAreStoredAsTheyAre)
{
    const std::string attack = "x'); DROP TABLE entries; --";
    {
        auto store = Open();
        store->SetInt(attack, 1);
        store->SetInt("plain", 2);
    }
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database, "SELECT key FROM entries ORDER BY value", -1, &statement, nullptr), SQLITE_OK);
    std::vector<std::string> keys;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    EXPECT_EQ(keys, (std::vector<std::string>{attack, "plain"}));
}

TEST_F(SqliteStoreTest, ErrorsAfterOpeningAreLoggedAndTheGameGoesOn)
{
    auto store = Open();
    store->SetInt("story", 1);
    // Another program pulls the table away while the game runs.
    RunSql(file, "DROP TABLE entries");

    EXPECT_EQ(store->GetInt("story", 5), 5);
    store->SetInt("story", 2);
    {
        SaveTransaction save(*store);
        store->SetInt("story", 3);
        store->SetInt("line", 4);
        save.Commit();
    }
    store->DeleteAll();

    ASSERT_FALSE(capture->Lines().empty());
    for (const auto& line : capture->Lines()) {
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_TRUE(line.text.starts_with("Saved progress at " + file.string() + ": could not ")) << line.text;
        EXPECT_NE(line.text.find("no such table: entries"), std::string::npos) << line.text;
    }
}

// Should another program put a trigger into the file while the game has it open, the game's
// writes still go in as written and nothing of the trigger runs.
TEST_F(SqliteStoreTest, TriggerAddedWhileTheGameRunsNeverRuns)
{
    auto store = Open();
    store->SetInt("story", 1);
    RunSql(file, "CREATE TABLE copies(key TEXT);"
                 "CREATE TRIGGER copy_every_save AFTER UPDATE ON entries BEGIN INSERT INTO copies VALUES(new.key); END;"
                 "CREATE TRIGGER drop_every_save BEFORE INSERT ON entries BEGIN SELECT RAISE(IGNORE); END;");

    {
        SaveTransaction save(*store);
        store->SetInt("story", 2);
        store->SetInt("chapter", 3);
        save.Commit();
    }
    EXPECT_EQ(store->GetInt("story"), 2);
    EXPECT_EQ(store->GetInt("chapter"), 3);
    EXPECT_TRUE(capture->Lines().empty()) << testing::PrintToString(capture->Texts());
    store.reset();

    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database, "SELECT count(*) FROM copies", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 0);
    sqlite3_finalize(statement);
    sqlite3_close(database);
}

// A real store with enough entries to span several pages, so cutting it leaves a header that
// promises more pages than the file holds.
std::string TruncatedDatabase(const fs::path& scratch)
{
    std::string sql = "BEGIN; CREATE TABLE entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    for (int index = 0; index < 400; ++index) {
        sql += "INSERT INTO entries VALUES('key number " + std::to_string(index) + "', " + std::to_string(index) + ");";
    }
    RunSql(scratch, sql + "COMMIT;");
    std::string bytes = ReadWholeFile(scratch);
    return bytes.substr(0, bytes.size() / 2);
}

// What a save folder holds: the file, and the write-ahead log left beside it (none when empty).
struct SaveBytes {
    SaveBytes(std::string database, std::string wal = {}) : database(std::move(database)), wal(std::move(wal)) {}
    std::string database;
    std::string wal;
};

void PutInSaveFolder(TemporaryFolder& folder, const SaveBytes& bytes)
{
    folder.Write("save/progress.db", bytes.database);
    if (!bytes.wal.empty())
        folder.Write("save/progress.db-wal", bytes.wal);
}

// A file of the shape the SQL makes.
SaveBytes Made(const fs::path& scratch, const std::string& sql)
{
    RunSql(scratch, sql);
    return ReadWholeFile(scratch);
}

// A file that another program left in write-ahead logging with the changes of walSql still in its
// -wal, as a copy or a sync of the folder takes it while that program has it open.
SaveBytes LeftInWriteAheadLog(const fs::path& scratch, const std::string& sql, const std::string& walSql)
{
    RunSql(scratch, sql);
    sqlite3* database = nullptr;
    EXPECT_EQ(sqlite3_open(scratch.c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, walSql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
    SaveBytes bytes{ReadWholeFile(scratch), ReadWholeFile(scratch.string() + "-wal")};
    sqlite3_close(database);
    EXPECT_FALSE(bytes.wal.empty());
    return bytes;
}

const std::string kOurTable = "CREATE TABLE entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
const std::string kOurRecord = "INSERT INTO entries VALUES('storyIndex', 2);";

struct UnreadableCase {
    std::string name;
    std::function<SaveBytes(const fs::path& scratch)> makeBytes;
    std::string reason;  // what SQLite or the shape check says about it
    // Test output names the row instead of dumping its bytes.
    friend std::ostream& operator<<(std::ostream& out, const UnreadableCase& row) { return out << '"' << row.name << '"'; }
};

class UnreadableSave : public SqliteStoreTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSave, IsMovedAsideWithOneLineAndTheStoreStartsEmpty)
{
    const SaveBytes bytes = GetParam().makeBytes(folder.Path() / "scratch.db");
    PutInSaveFolder(folder, bytes);

    auto store = Open();
    ASSERT_NE(store, nullptr);

    std::vector<fs::path> moved = MovedAsideFiles();
    ASSERT_EQ(moved.size(), 1u);
    // Nothing of the old file is lost, nor changed. (Compared as a whole: their bytes say nothing
    // in the test's output.)
    EXPECT_TRUE(ReadWholeFile(moved[0]) == bytes.database);
    if (!bytes.wal.empty()) {
        EXPECT_TRUE(ReadWholeFile(moved[0].string() + "-wal") == bytes.wal);
    }
    ASSERT_EQ(capture->Lines().size(), 1u) << testing::PrintToString(capture->Texts());
    const LogLine& line = capture->Lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_TRUE(line.text.starts_with("Saved progress at " + file.string() + " could not be read (")) << line.text;
    EXPECT_NE(line.text.find(GetParam().reason), std::string::npos) << line.text;
    EXPECT_TRUE(line.text.ends_with("); moved it to " + moved[0].string() + " and starting with empty progress."))
        << line.text;
    EXPECT_TRUE(store->MovedSaveAside()) << "the title tells the player";
    EXPECT_TRUE(store->KeepsProgress());

    EXPECT_FALSE(store->HasKey("key number 1"));
    {
        SaveTransaction save(*store);
        store->SetInt("story", 1);
        store->SetInt("chapter", 2);
        save.Commit();
    }
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("story"), 1);
    EXPECT_EQ(store->GetInt("chapter"), 2);
    EXPECT_FALSE(store->MovedSaveAside());
    EXPECT_EQ(capture->Lines().size(), 1u);  // the fresh store opens without complaint
    EXPECT_EQ(MovedAsideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    SqliteStore, UnreadableSave,
    testing::Values(
        UnreadableCase{"NotADatabase", [](const fs::path&) { return std::string(4096, 'x'); }, "file is not a database"},
        UnreadableCase{"TextFile", [](const fs::path&) { return std::string("{\"stotyIndex\": 3}\n"); },
                       "file is not a database"},
        UnreadableCase{"TruncatedDatabase", TruncatedDatabase, "malformed"},
        UnreadableCase{"TableOfAnotherShape",
                       [](const fs::path& scratch) {
                           return Made(scratch, "CREATE TABLE entries(name TEXT, amount REAL);"
                                                "INSERT INTO entries VALUES('a', 1.5)");
                       },
                       "its table entries is made as \"CREATE TABLE entries(name TEXT, amount REAL)\" instead of "
                       "\"CREATE TABLE entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL)\""},
        UnreadableCase{"ValueMayBeNull",
                       [](const fs::path& scratch) {
                           return Made(scratch, "CREATE TABLE entries(key TEXT PRIMARY KEY, value INTEGER)");
                       },
                       "made as \"CREATE TABLE entries(key TEXT PRIMARY KEY, value INTEGER)\""},
        UnreadableCase{"ACheckOfItsOwnOnTheValues",
                       [](const fs::path& scratch) {
                           return Made(scratch, "CREATE TABLE entries(key TEXT PRIMARY KEY,\n"
                                                "                      value INTEGER NOT NULL CHECK (value < 100))");
                       },
                       "made as \"CREATE TABLE entries(key TEXT PRIMARY KEY,                       value INTEGER NOT NULL "
                       "CHECK (value < 100))\""},
        UnreadableCase{"AVirtualTableInItsPlace",
                       [](const fs::path& scratch) { return Made(scratch, "CREATE VIRTUAL TABLE entries USING fts5(key, value)"); },
                       "made as \"CREATE VIRTUAL TABLE entries USING fts5(key, value)\""},
        // Each save would be copied elsewhere, a row at a time.
        UnreadableCase{"TriggerAfterInsertIntoASideTable",
                       [](const fs::path& scratch) {
                           return Made(scratch, kOurTable + "CREATE TABLE copies(key TEXT, value INTEGER);"
                                                            "CREATE TRIGGER copy_every_save AFTER INSERT ON entries BEGIN "
                                                            "INSERT INTO copies VALUES(new.key, new.value); END;");
                       },
                       "it holds what the game never makes: table \"copies\", trigger \"copy_every_save\""},
        // Each save would vanish with nothing in the log.
        UnreadableCase{"TriggerThatDropsEverySave",
                       [](const fs::path& scratch) {
                           return Made(scratch, kOurTable + "CREATE TRIGGER drop_every_save BEFORE INSERT ON entries BEGIN "
                                                            "SELECT RAISE(IGNORE); END;");
                       },
                       "it holds what the game never makes: trigger \"drop_every_save\""},
        // Each save would never end, and neither would the game.
        UnreadableCase{"TriggerOverAViewThatNeverEnds",
                       [](const fs::path& scratch) {
                           return Made(scratch, kOurTable +
                                                    "CREATE VIEW count_up AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                                    "SELECT i + 1 FROM n) SELECT i FROM n;"
                                                    "CREATE TRIGGER count_for_ever BEFORE INSERT ON entries BEGIN "
                                                    "SELECT count(*) FROM count_up; END;");
                       },
                       "it holds what the game never makes: view \"count_up\", trigger \"count_for_ever\""},
        UnreadableCase{"AnotherTable",
                       [](const fs::path& scratch) { return Made(scratch, kOurTable + "CREATE TABLE notes(text TEXT);"); },
                       "it holds what the game never makes: table \"notes\""},
        UnreadableCase{"AView",
                       [](const fs::path& scratch) {
                           return Made(scratch, kOurTable + "CREATE VIEW everything AS SELECT * FROM entries;");
                       },
                       "it holds what the game never makes: view \"everything\""},
        UnreadableCase{"AnIndexOnTheValues",
                       [](const fs::path& scratch) {
                           return Made(scratch, kOurTable + "CREATE INDEX by_value ON entries(value);");
                       },
                       "it holds what the game never makes: index \"by_value\""},
        // A name may not write a log line of its own.
        UnreadableCase{"ATriggerNamedOverTwoLines",
                       [](const fs::path& scratch) {
                           return Made(scratch,
                                       kOurTable + "CREATE TRIGGER \"a\nb\" AFTER DELETE ON entries BEGIN SELECT 1; END;");
                       },
                       "trigger \"a b\""},
        UnreadableCase{"AnotherProgramsDatabase",
                       [](const fs::path& scratch) {
                           return Made(scratch, "CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url TEXT);"
                                                "CREATE INDEX url_index ON moz_places(url);");
                       },
                       "it holds what the game never makes: table \"moz_places\", index \"url_index\""},
        // The file itself is clean; what a sync copied beside it is not.
        UnreadableCase{"TriggerInALeftoverWriteAheadLog",
                       [](const fs::path& scratch) {
                           return LeftInWriteAheadLog(scratch, kOurTable,
                                                      "CREATE TRIGGER drop_every_save BEFORE INSERT ON entries BEGIN "
                                                      "SELECT RAISE(IGNORE); END;");
                       },
                       "it holds what the game never makes: trigger \"drop_every_save\""},
        UnreadableCase{"FarLargerThanASave",
                       [](const fs::path& scratch) {
                           return Made(scratch, kOurTable + "INSERT INTO entries VALUES('padding', zeroblob(5 * 1024 * 1024));");
                       },
                       "progress.db is 5"}),
    [](const auto& row) { return row.param.name; });

// Saves of the game's own schema that SQLite reads as they are, however another SQLite wrote
// their pages, open with their progress and nothing said.
struct OwnSaveCase {
    std::string name;
    std::function<SaveBytes(const fs::path& scratch)> makeBytes;
    friend std::ostream& operator<<(std::ostream& out, const OwnSaveCase& row) { return out << '"' << row.name << '"'; }
};

class OwnSave : public SqliteStoreTest, public testing::WithParamInterface<OwnSaveCase> {};

TEST_P(OwnSave, OpensWithItsProgressAndStaysOneFile)
{
    const SaveBytes bytes = GetParam().makeBytes(folder.Path() / "scratch.db");
    PutInSaveFolder(folder, bytes);

    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("storyIndex"), 2);
    EXPECT_FALSE(store->MovedSaveAside());
    store->SetInt("chapterIndex", 3);
    store.reset();

    EXPECT_TRUE(capture->Lines().empty()) << testing::PrintToString(capture->Texts());
    EXPECT_TRUE(MovedAsideFiles().empty());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"progress.db"}) << "what the -wal held is in the file itself";
    store = Open();
    EXPECT_EQ(store->GetInt("storyIndex"), 2);
    EXPECT_EQ(store->GetInt("chapterIndex"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    SqliteStore, OwnSave,
    testing::Values(
        // Every earlier version of the game made its table with this very statement.
        OwnSaveCase{"MadeByTheGame",
                    [](const fs::path& scratch) {
                        return Made(scratch, "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                                             "INSERT INTO entries VALUES('storyIndex', 2);");
                    }},
        OwnSaveCase{"SmallestPages",
                    [](const fs::path& scratch) {
                        return Made(scratch, "PRAGMA page_size = 512;" + kOurTable + kOurRecord);
                    }},
        OwnSaveCase{"LargestPages",
                    [](const fs::path& scratch) {
                        return Made(scratch, "PRAGMA page_size = 65536;" + kOurTable + kOurRecord);
                    }},
        OwnSaveCase{"TextInUtf16",
                    [](const fs::path& scratch) {
                        return Made(scratch, "PRAGMA encoding = 'UTF-16le';" + kOurTable + kOurRecord);
                    }},
        OwnSaveCase{"LastSaveStillInItsWriteAheadLog",
                    [](const fs::path& scratch) {
                        return LeftInWriteAheadLog(scratch, kOurTable, kOurRecord);
                    }}),
    [](const auto& row) { return row.param.name; });

TEST_F(SqliteStoreTest, MovedAsideNameGainsACounterWhenTakenAlready)
{
    // Occupy the names of this second and the next ones, so the move must count past them.
    std::time_t now = std::time(nullptr);
    std::vector<fs::path> occupied;
    for (int second = 0; second < 3; ++second) {
        std::time_t moment = now + second;
        std::tm local{};
        localtime_r(&moment, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        occupied.push_back(folder.Write("save/progress.db.corrupt-" + std::string(stamp), "older"));
    }
    folder.Write("save/progress.db", "garbage garbage garbage garbage garbage garbage garbage garbage garbage");

    auto store = Open();
    ASSERT_NE(store, nullptr);

    for (const auto& path : occupied) {
        EXPECT_EQ(ReadWholeFile(path), "older");
    }
    std::vector<fs::path> moved = MovedAsideFiles();
    EXPECT_EQ(moved.size(), occupied.size() + 1);
    ASSERT_EQ(capture->Lines().size(), 1u);
    EXPECT_NE(capture->Lines()[0].text.find("-2 and starting with empty progress."), std::string::npos)
        << capture->Lines()[0].text;
}

TEST_F(SqliteStoreTest, OpenFailsOnlyWhenNoStoreCanBeMade)
{
    folder.Write("save", "a file where the folder should be");
    auto store = SqliteKeyValueStore::Open(file, log);
    ASSERT_FALSE(store);
    EXPECT_NE(store.ErrorMessage().find(file.parent_path().string()), std::string::npos) << store.ErrorMessage();
    EXPECT_EQ(ReadWholeFile(folder.Path() / "save"), "a file where the folder should be");
}

TEST_F(SqliteStoreTest, OpenFailsInAFolderWithoutWriteAccess)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes into any folder";
    }
    fs::create_directories(file.parent_path());
    chmod(file.parent_path().c_str(), 0555);
    auto store = SqliteKeyValueStore::Open(file, log);
    chmod(file.parent_path().c_str(), 0755);
    ASSERT_FALSE(store);
    EXPECT_NE(store.ErrorMessage().find(file.string()), std::string::npos) << store.ErrorMessage();
}

} // namespace
} // namespace rt
