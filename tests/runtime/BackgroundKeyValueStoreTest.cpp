// The player's store on real SQLite files: saves handed to the writing thread, a file that
// another program holds locked, and save folders that cannot be used at all.

#include "runtime/BackgroundKeyValueStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "TemporaryFolder.h"
#include "runtime/Log.h"

namespace rt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TemporaryFolder;

// A connection of another program, holding the whole file until Release().
class OtherProgramsLock {
public:
    // BEGIN EXCLUSIVE takes the lock at once, not at the first write, so the file is already held
    // when the constructor returns. The folder must exist by then, since SQLite does not create
    // folders.
    explicit OtherProgramsLock(const fs::path& file)
    {
        EXPECT_EQ(sqlite3_open(file.c_str(), &m_database), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_database, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_database);
    }
    ~OtherProgramsLock()
    {
        Release();
        sqlite3_close(m_database);
    }
    // May be called more than once: m_held lets only the first call commit, so the destructor can
    // call it again after a test has already let go. The transaction wrote nothing, so the commit
    // leaves the data as it was.
    void Release()
    {
        if (m_held) {
            sqlite3_exec(m_database, "COMMIT", nullptr, nullptr, nullptr);
            m_held = false;
        }
    }

private:
    sqlite3* m_database = nullptr;
    bool m_held = true;
};

// What another program reads from the file right now; -1 when the key is absent.
int ReadFromFile(const fs::path& file, const std::string& key)
{
    // A connection of its own sees only what has been committed to the file, not what a store
    // still keeps in memory.
    sqlite3* database = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(database, "SELECT value FROM entries WHERE key = ?1", -1, &statement, nullptr), SQLITE_OK);
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // Any result other than a row gives -1, so a stored -1 could not be told from an absent key;
    // the tests save only positive numbers.
    int value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return value;
}

class BackgroundStoreTest : public testing::Test {
protected:
    // The sink is added in the constructor's body because capture is declared after log and is
    // ready only once all members are built.
    BackgroundStoreTest() { log.AddSink(capture); }

    // Opens the SQLite store first and then hands it to the background store together with the
    // waits in quick, so a test that wants other waits changes quick before calling this. A
    // failure is recorded with ADD_FAILURE because ASSERT cannot be used in a function that
    // returns a value.
    std::unique_ptr<BackgroundKeyValueStore> Open()
    {
        auto opened = SqliteKeyValueStore::Open(file, log);
        if (!opened) {
            ADD_FAILURE() << opened.ErrorMessage();
            return nullptr;
        }
        return std::make_unique<BackgroundKeyValueStore>(std::move(opened).Value(), log, quick);
    }

    // Both numbers go into one transaction, so they reach the file together or not at all.
    void Save(KeyValueStore& store, int story, int chapter)
    {
        SaveTransaction save(store);
        store.SetInt("storyIndex", story);
        store.SetInt("chapterIndex", chapter);
        save.Commit();
    }

    // Counts lines, not occurrences: a line that holds the text twice adds one.
    size_t LinesContaining(std::string_view part) const
    {
        size_t count = 0;
        for (const auto& line : capture->Lines())
            count += line.text.find(part) != std::string::npos;
        return count;
    }

    // Declared before file, whose path is built from it. The stores are locals of the tests, so
    // they close before the folder and the log are destroyed.
    TemporaryFolder folder;
    fs::path file = folder.Path() / "save" / "progress.sqlite3";
    // Short tries and pauses let a locked file be tried several times within a test's 100 ms,
    // while the long closing wait leaves a slow machine time to finish an ordinary close.
    BackgroundKeyValueStore::Timing quick{.busyWait = 5ms, .retryDelay = 10ms, .closingWait = 5000ms};
    Log log;
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
};

TEST_F(BackgroundStoreTest, SaveMadeWhileAnotherProgramHoldsTheFileIsWrittenOnceItLetsGo)
{
    auto store = Open();
    Save(*store, 1, 1);
    // The first save must be in the file before the lock is taken; otherwise it could still be
    // waiting and the test would not know which save was held up.
    ASSERT_TRUE(store->WaitUntilWritten(5s));

    OtherProgramsLock lock(file);
    Save(*store, 2, 3);
    // The game goes on with what it saved, while the file cannot take it yet.
    EXPECT_EQ(store->GetInt("storyIndex"), 2);
    EXPECT_EQ(store->GetInt("chapterIndex"), 3);
    EXPECT_FALSE(store->WaitUntilWritten(100ms));
    // A second save while the first is still waiting: the file must end up with chapter 4, the
    // later value, and not with 3.
    Save(*store, 2, 4);

    lock.Release();
    ASSERT_TRUE(store->WaitUntilWritten(5s));
    EXPECT_EQ(ReadFromFile(file, "storyIndex"), 2);
    EXPECT_EQ(ReadFromFile(file, "chapterIndex"), 4);
    // The file is tried again and again while it is locked, yet the log gets one line for the
    // whole wait and one when it is over.
    EXPECT_EQ(LinesContaining("is locked by another program"), 1u) << testing::PrintToString(capture->Texts());
    EXPECT_EQ(LinesContaining("saved after the other program let go of the file"), 1u);
}

TEST_F(BackgroundStoreTest, ClosingWritesWhatIsStillDue)
{
    {
        auto store = Open();
        Save(*store, 3, 2);
        // Set outside a transaction and with no wait after it, so leaving the block has to write
        // this single value as well as the save before it.
        store->SetInt("storyProcess", 2);
    }
    EXPECT_EQ(ReadFromFile(file, "storyIndex"), 3);
    EXPECT_EQ(ReadFromFile(file, "chapterIndex"), 2);
    EXPECT_EQ(ReadFromFile(file, "storyProcess"), 2);
    EXPECT_TRUE(capture->Lines().empty()) << testing::PrintToString(capture->Texts());
}

TEST_F(BackgroundStoreTest, ClosingWhileTheFileStaysLockedGivesUpWithALine)
{
    // Changed before Open(), which passes the waits on; with the usual 5000 ms the reset below
    // would hold up the test that long.
    quick.closingWait = 50ms;
    auto store = Open();
    OtherProgramsLock lock(file);
    Save(*store, 2, 1);
    // The store is destroyed while the lock is still held, so its closing wait has to run out.
    store.reset();
    EXPECT_EQ(LinesContaining("the latest progress was not saved"), 1u) << testing::PrintToString(capture->Texts());
    lock.Release();
    // The key is absent, so the save that was given up did not slip into the file after the lock
    // was released.
    EXPECT_EQ(ReadFromFile(file, "storyIndex"), -1);
}

TEST_F(BackgroundStoreTest, SaveThatCannotBeWrittenIsSkippedWithALineAndTheGameGoesOn)
{
    auto store = Open();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Removing the table under the open store makes the next write fail for a reason that trying
    // again cannot mend, unlike a lock.
    ASSERT_EQ(sqlite3_exec(other, "DROP TABLE entries", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    Save(*store, 2, 1);
    // True here means that nothing is waiting any more, not that the save is in the file: a
    // skipped save counts as dealt with.
    ASSERT_TRUE(store->WaitUntilWritten(5s));
    EXPECT_EQ(store->GetInt("storyIndex"), 2);
    EXPECT_EQ(LinesContaining("this save is skipped"), 1u) << testing::PrintToString(capture->Texts());
    EXPECT_EQ(LinesContaining("no such table: entries"), 1u);
}

TEST_F(BackgroundStoreTest, ReadsFollowWhatWasHandedOverRolledBackAndDeleted)
{
    {
        auto store = Open();
        // Closing this first store puts the values into the file, so the second one has to read
        // them from there.
        Save(*store, 1, 2);
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("storyIndex"), 1);   // from the file
    EXPECT_FALSE(store->HasKey("storyProcess"));
    {
        SaveTransaction save(*store);
        store->SetInt("storyIndex", 9);
        // Inside the transaction the new value is already visible. The block ends without
        // Commit(), which rolls it back, and the next read gives 1 again.
        EXPECT_EQ(store->GetInt("storyIndex"), 9);
    }
    EXPECT_EQ(store->GetInt("storyIndex"), 1);
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("chapterIndex"));
    EXPECT_EQ(store->GetInt("chapterIndex", 7), 7);
    // Set after DeleteAll(), so the order must survive the hand-over: written the other way round,
    // the deletion would take this value too.
    store->SetInt("storyProcess", 1);
    ASSERT_TRUE(store->WaitUntilWritten(5s));
    EXPECT_EQ(ReadFromFile(file, "storyIndex"), -1);
    EXPECT_EQ(ReadFromFile(file, "storyProcess"), 1);
    // No transaction is open at this point, and committing without one is an error of the caller,
    // reported by an exception.
    EXPECT_THROW(store->CommitTransaction(), std::logic_error);
}

// --- Save folders the game cannot use: it plays on without saving and says so once.

struct UnusableSaveFolder {
    const char* name;
    std::function<fs::path(const TemporaryFolder&)> prepare;   // gives the save file's path
};

class UnusableSave : public testing::TestWithParam<UnusableSaveFolder> {};

TEST_P(UnusableSave, GameStartsWithProgressInMemoryAndOneLineThatItWillNotBeKept)
{
    TemporaryFolder folder;
    fs::path file = GetParam().prepare(folder);
    std::unique_ptr<OtherProgramsLock> lock;
    // The prepare function returns only a path and cannot keep a lock alive, so the test takes it
    // here and holds it to its end. The text must match the name of the row below.
    if (std::string(GetParam().name) == "LockedByAnotherProgram")
        lock = std::make_unique<OtherProgramsLock>(file);
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(capture);

    std::unique_ptr<KeyValueStore> store = OpenProgressStore(file, log);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->KeepsProgress());
    // ASSERT, since the checks that follow look at the first line.
    ASSERT_EQ(capture->Lines().size(), 1u) << testing::PrintToString(capture->Texts());
    EXPECT_EQ(capture->Lines()[0].level, LogLevel::Error);
    EXPECT_NE(capture->Lines()[0].text.find(file.parent_path().string()), std::string::npos) << capture->Lines()[0].text;
    EXPECT_TRUE(capture->Lines()[0].text.ends_with("; playing without saving: progress will not be kept."))
        << capture->Lines()[0].text;

    // The store that takes over in memory must accept transactions like the real one, so the game
    // needs no separate path for it.
    SaveTransaction save(*store);
    store->SetInt("storyIndex", 2);
    save.Commit();
    EXPECT_EQ(store->GetInt("storyIndex"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableSave,
    testing::Values(
        UnusableSaveFolder{"FolderIsAFile",
                           [](const TemporaryFolder& folder) {
                               // With an ordinary file named save, the folder of that name cannot
                               // be created.
                               folder.Write("save", "a file where the folder should be");
                               return folder.Path() / "save" / "progress.sqlite3";
                           }},
        UnusableSaveFolder{"FolderInPlaceOfTheFile",
                           [](const TemporaryFolder& folder) {
                               // Here the folder can be used, but SQLite cannot open a folder as
                               // its database.
                               fs::create_directories(folder.Path() / "save" / "progress.sqlite3");
                               return folder.Path() / "save" / "progress.sqlite3";
                           }},
        UnusableSaveFolder{"LockedByAnotherProgram",
                           [](const TemporaryFolder& folder) {
                               fs::path file = folder.Path() / "progress.sqlite3";
                               Log quiet;
                               // Makes a proper store and closes it again at the end of the
                               // statement, so the lock is the only thing wrong with the file. It
                               // has a log of its own, so its lines are not counted by the test.
                               EXPECT_TRUE(SqliteKeyValueStore::Open(file, quiet));
                               return file;
                           }}),
    [](const testing::TestParamInfo<UnusableSaveFolder>& row) { return std::string(row.param.name); });

TEST(UsableSave, IsKeptAndSaysNothing)
{
    TemporaryFolder folder;
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(capture);
    // The save folder does not exist yet; opening the store has to create it.
    auto store = OpenProgressStore(folder.Path() / "save" / "progress.sqlite3", log);
    EXPECT_TRUE(store->KeepsProgress());
    EXPECT_TRUE(capture->Lines().empty());
}

// Where there are no threads (the browser build) each save is written before the commit returns,
// since the page copies the file to its lasting storage right after it.
TEST(SaveWrittenInTheFrame, IsInTheFileWhenTheCommitReturns)
{
    TemporaryFolder folder;
    fs::path file = folder.Path() / "save" / "progress.sqlite3";
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(capture);
    auto store = OpenProgressStore(file, log, SaveWriting::InTheFrame);
    ASSERT_TRUE(store->KeepsProgress());
    {
        SaveTransaction save(*store);
        store->SetInt("stotyIndex", 2);
        store->SetInt("chapterIndex", 3);
        save.Commit();
    }
    // Read through a second store while the first is still open and without any wait, so the
    // values can only come from what the commit wrote.
    auto reader = SqliteKeyValueStore::Open(file, log);
    ASSERT_TRUE(reader) << reader.ErrorMessage();
    EXPECT_EQ(reader.Value()->GetInt("stotyIndex"), 2);
    EXPECT_EQ(reader.Value()->GetInt("chapterIndex"), 3);
    EXPECT_TRUE(capture->Lines().empty()) << testing::PrintToString(capture->Texts());
}

TEST(SaveWrittenInTheFrame, AnUnusableFolderStillLetsTheGamePlayWithoutSaving)
{
    TemporaryFolder folder;
    folder.Write("save", "a file where the folder should be");
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(capture);
    // The fallback must be the same in this mode: one line in the log and values that last as long
    // as the store.
    auto store = OpenProgressStore(folder.Path() / "save" / "progress.sqlite3", log, SaveWriting::InTheFrame);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->KeepsProgress());
    ASSERT_EQ(capture->Lines().size(), 1u);
    EXPECT_TRUE(capture->Lines()[0].text.ends_with("; playing without saving: progress will not be kept."));
    store->SetInt("stotyIndex", 1);
    EXPECT_EQ(store->GetInt("stotyIndex"), 1);
}

TEST(FullDisk, BeforeAnyStoreExistsLeavesNoEmptyFileAndTheGamePlaysOn)
{
    TemporaryFolder folder;
    fs::path file = folder.Path() / "progress.sqlite3";
    // The limit on file size holds for a whole process, so it is set in a child and the other
    // tests can go on writing files.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Every write past 0 bytes fails, as on a disk with no room left.
        std::signal(SIGXFSZ, SIG_IGN);
        // With the signal ignored, a write beyond the limit fails with an error the store can
        // handle instead of ending the process.
        rlimit limit{0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        Log log;
        auto capture = std::make_shared<CaptureSink>();
        log.AddSink(capture);
        auto store = OpenProgressStore(file, log);
        // Gathered into one value because failed expectations in the child would not be counted in
        // the parent; only the exit status gets across.
        bool playsOn = store != nullptr && !store->KeepsProgress() && capture->Lines().size() == 1 &&
                       capture->Lines()[0].text.ends_with("progress will not be kept.");
        // _exit runs no destructors, so the child does not remove the temporary folder that the
        // parent still has to look into.
        _exit(playsOn ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so this must hold before the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(file)) << "an empty file would be taken for a save next time";
    // Checks the whole folder, so a journal or other file left next to the store would be noticed
    // too.
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

} // namespace
} // namespace rt
