// A game killed at any moment of a save keeps one whole record: a child saves records in a loop
// and is killed with SIGKILL at a random moment, hundreds of times over the same file. After each
// kill the file must pass SQLite's own integrity check, open without being moved aside, and hold
// exactly one of the records that were saved, never parts of two.
#include "runtime/SqliteKeyValueStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include "TemporaryFolder.h"
#include "runtime/Log.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 300;

// Record n is (n, 7n + 1, 13n + 2): a torn record cannot pass for a whole one.
void SaveRecord(KeyValueStore& store, int n)
{
    SaveTransaction save(store);
    store.SetInt("stotyIndex", n);
    store.SetInt("chapterIndex", 7 * n + 1);
    store.SetInt("storyProcess", 13 * n + 2);
    save.Commit();
}

std::string IntegrityOf(const fs::path& file)
{
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(database);
        sqlite3_close(database);
        return "cannot open: " + message;
    }
    std::string result;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    } else {
        result = sqlite3_errmsg(database);
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return result;
}

void SleepMicroseconds(long microseconds)
{
    timespec pause{microseconds / 1000000, (microseconds % 1000000) * 1000};
    nanosleep(&pause, nullptr);
}

TEST(SqliteStoreKill, EveryKillDuringSavesLeavesOneWholeRecord)
{
    test::TemporaryFolder folder;
    const fs::path file = folder.Path() / "progress.sqlite3";
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(capture);
    {
        auto store = SqliteKeyValueStore::Open(file, log);
        ASSERT_TRUE(store) << store.ErrorMessage();
        SaveRecord(**store, 0);
    }

    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    // Past the store's opening, most kills land inside a save; some land while it opens.
    std::uniform_int_distribution<long> moment(0, 4000);
    int lastSeen = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(round));
        const int first = lastSeen + 1;
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            Log quiet;
            auto store = SqliteKeyValueStore::Open(file, quiet);
            if (!store)
                _exit(3);
            for (int n = first;; ++n)
                SaveRecord(**store, n);
        }
        SleepMicroseconds(moment(random));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << WEXITSTATUS(status);

        ASSERT_EQ(IntegrityOf(file), "ok");
        auto store = SqliteKeyValueStore::Open(file, log);
        ASSERT_TRUE(store) << store.ErrorMessage();
        const int n = (*store)->GetInt("stotyIndex", -1);
        ASSERT_GE(n, lastSeen) << "a saved record was lost";
        ASSERT_EQ((*store)->GetInt("chapterIndex", -1), 7 * n + 1) << "record " << n << " is torn";
        ASSERT_EQ((*store)->GetInt("storyProcess", -1), 13 * n + 2) << "record " << n << " is torn";
        lastSeen = n;
    }
    EXPECT_TRUE(capture->Lines().empty()) << "no store was moved aside or failed: " << capture->Lines().front().text;
    EXPECT_GT(lastSeen, 0) << "no kill landed after a save";
}

} // namespace
} // namespace rt
