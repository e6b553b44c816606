// The SQLite store on real files: what survives closing, crashing and broken files.

#include "runtime/KeyValueStore.h"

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
            if (entry.path().filename().string().starts_with("progress.db.corrupt-") &&
                !entry.path().string().ends_with("-journal")) {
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

struct UnreadableCase {
    std::string name;
    std::function<std::string(const fs::path& scratch)> makeBytes;
    std::string reason;  // what SQLite or the shape check says about it
    // Test output names the row instead of dumping its bytes.
    friend std::ostream& operator<<(std::ostream& out, const UnreadableCase& row) { return out << '"' << row.name << '"'; }
};

class UnreadableSave : public SqliteStoreTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSave, IsMovedAsideWithOneLineAndTheStoreStartsEmpty)
{
    std::string bytes = GetParam().makeBytes(folder.Path() / "scratch.db");
    folder.Write("save/progress.db", bytes);

    auto store = Open();
    ASSERT_NE(store, nullptr);

    std::vector<fs::path> moved = MovedAsideFiles();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadWholeFile(moved[0]), bytes);  // nothing of the old file is lost
    ASSERT_EQ(capture->Lines().size(), 1u);
    const LogLine& line = capture->Lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_TRUE(line.text.starts_with("Saved progress at " + file.string() + " could not be read (")) << line.text;
    EXPECT_NE(line.text.find(GetParam().reason), std::string::npos) << line.text;
    EXPECT_TRUE(line.text.ends_with("); moved it to " + moved[0].string() + " and starting with empty progress."))
        << line.text;

    EXPECT_FALSE(store->HasKey("key number 1"));
    store->SetInt("story", 1);
    store.reset();
    EXPECT_EQ(Open()->GetInt("story"), 1);
    EXPECT_EQ(capture->Lines().size(), 1u);  // the fresh store opens without complaint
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
                           RunSql(scratch, "CREATE TABLE entries(name TEXT, amount REAL); INSERT INTO entries VALUES('a', 1.5)");
                           return ReadWholeFile(scratch);
                       },
                       "its table entries has the columns (name TEXT, amount REAL) instead of (key TEXT PRIMARY KEY, "
                       "value INTEGER NOT NULL)"},
        UnreadableCase{"ValueMayBeNull",
                       [](const fs::path& scratch) {
                           RunSql(scratch, "CREATE TABLE entries(key TEXT PRIMARY KEY, value INTEGER)");
                           return ReadWholeFile(scratch);
                       },
                       "(key TEXT, value INTEGER)"}),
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
