#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/KeyValueStore.h"
#include "runtime/SqliteKeyValueStore.h"

namespace rt {

class Log;

// Writes a SQLite store on a thread of its own, so that a save never holds up a frame: the
// frame only hands the values over. Reads see every value handed over at once. A store that
// another program holds locked is retried until it is free, with one line in the log; a save
// that cannot be written at all is skipped with a line in the log.
class BackgroundKeyValueStore final : public KeyValueStore {
public:
    struct Timing {
        std::chrono::milliseconds busyWait{100};      // how long one attempt waits for a lock
        std::chrono::milliseconds retryDelay{1000};   // between attempts on a busy store
        std::chrono::milliseconds closingWait{3000};  // how long closing waits for saves still due
    };

    BackgroundKeyValueStore(std::unique_ptr<SqliteKeyValueStore> store, Log& log);
    BackgroundKeyValueStore(std::unique_ptr<SqliteKeyValueStore> store, Log& log, Timing timing);
    // Waits up to closingWait for the saves still due; what is still not written then is
    // reported as lost.
    ~BackgroundKeyValueStore() override;
    BackgroundKeyValueStore(const BackgroundKeyValueStore&) = delete;
    BackgroundKeyValueStore& operator=(const BackgroundKeyValueStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    void DeleteAll() override;
    void BeginTransaction() override;
    void CommitTransaction() override;
    void RollbackTransaction() override;
    bool KeepsProgress() const override;
    bool MovedSaveAside() const override;

    // True once every save handed over so far has been written or given up; false when that
    // has not happened within limit.
    bool WaitUntilWritten(std::chrono::milliseconds limit);

private:
    void WriteWhenDue();

    std::unique_ptr<SqliteKeyValueStore> m_store;
    Log& m_log;
    Timing m_timing;

    std::mutex m_storeMutex;  // the SQLite connection: the writing thread, and reads of unknown keys
    std::mutex m_mutex;       // everything below
    std::condition_variable m_due;
    std::condition_variable m_written;
    // What the game has handed over this session, so reads never wait for the file.
    std::map<std::string, int, std::less<>> m_known;
    bool m_deletedAll = false;
    // An open save: its writes, and the values to go back to should it be rolled back.
    bool m_inTransaction = false;
    std::vector<StoreWrite> m_transactionWrites;
    std::map<std::string, int, std::less<>> m_knownBeforeTransaction;
    bool m_deletedAllBeforeTransaction = false;
    // Handed over, not yet written, in order.
    std::vector<StoreWrite> m_dueWrites;
    bool m_writing = false;
    bool m_closing = false;
    std::thread m_writer;
};

} // namespace rt
