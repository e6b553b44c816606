#pragma once

// Named integers that outlive the program: the player's saved progress. A key never written
// reads as 0. Writes inside a SaveTransaction reach the store together or not at all, so a
// crash in the middle of a save leaves the previous record whole.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/Result.h"

namespace rt {

class Log;

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // One save at a time: beginning a second one while one is open, or committing when none is,
    // throws std::logic_error. Rolling back with none open does nothing.
    virtual void BeginTransaction() = 0;
    virtual void CommitTransaction() = 0;
    virtual void RollbackTransaction() = 0;

    // False when what is written here is lost when the program ends (no file could be used, or
    // the file can only be read), so the player can be told before playing.
    virtual bool KeepsProgress() const { return true; }
    // True when the save found at launch could not be used and was moved aside, so this store
    // began empty: the player's progress seems gone and they should be told why.
    virtual bool MovedSaveAside() const { return false; }
    // True when progress is not kept because another copy of the game is playing from the same
    // save folder: the file is usable, only not by this copy, and the player is told so apart.
    virtual bool IsHeldByAnotherCopy() const { return false; }
};

// Groups writes; rolls them back unless Commit() is called.
class SaveTransaction {
public:
    explicit SaveTransaction(KeyValueStore& store);
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    void Commit();

private:
    KeyValueStore& m_store;
    bool m_done = false;
};

class MemoryKeyValueStore : public KeyValueStore {
public:
    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    void DeleteAll() override;
    void BeginTransaction() override;
    void CommitTransaction() override;
    void RollbackTransaction() override;

    const std::map<std::string, int, std::less<>>& Entries() const { return m_values; }

private:
    std::map<std::string, int, std::less<>> m_values;
    std::map<std::string, int, std::less<>> m_beforeTransaction;
    bool m_inTransaction = false;
};

// Stands in for the save file when none can be used: the game plays on, and its progress lasts
// as long as the program.
class SessionKeyValueStore final : public MemoryKeyValueStore {
public:
    enum class Reason {
        NoUsableFile,        // the folder or the file cannot be used
        HeldByAnotherCopy,   // another copy of the game plays from the folder
    };
    explicit SessionKeyValueStore(Reason reason = Reason::NoUsableFile) : m_reason(reason) {}

    bool KeepsProgress() const override { return false; }
    bool IsHeldByAnotherCopy() const override { return m_reason == Reason::HeldByAnotherCopy; }

private:
    Reason m_reason;
};

// One write of a save, as the SQLite store applies it.
struct StoreWrite {
    enum class Kind { SetInt, DeleteAll };
    Kind kind = Kind::SetInt;
    std::string key;
    int value = 0;
};

struct StoreWriteResult {
    enum class Outcome {
        Written,
        Busy,    // another program holds the file locked; nothing was written, try again later
        Failed,  // nothing was written, and trying again will not help (read-only, full disk, ...)
    };
    Outcome outcome = Outcome::Written;
    std::string message;
};

// Failures after opening (a full disk, a lock held too long) are logged as errors and never
// thrown: the game keeps running with the progress it has.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    // Opens or creates the file (and its folder). The file is taken as coming from anywhere: it
    // is opened with SQLite's defences for untrusted files, nothing it holds (a trigger, a view)
    // ever runs, and no statement on it can run without end. A file that is not a readable store
    // of exactly the game's own schema is moved aside (its name gains ".corrupt-<time>") with an
    // error line in the log, and a fresh store takes its place, so the game starts with empty
    // progress instead of failing. Fails only when no store can be created at all (for example a
    // folder without write access).
    static Result<std::unique_ptr<SqliteKeyValueStore>> Open(const std::filesystem::path& file, Log& log);
    ~SqliteKeyValueStore() override;

    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    void DeleteAll() override;
    void BeginTransaction() override;
    void CommitTransaction() override;
    void RollbackTransaction() override;
    bool KeepsProgress() const override { return !m_readOnly; }
    bool MovedSaveAside() const override { return m_movedSaveAside; }

    // Applies the writes in order as one transaction, waiting at most busyWait for a lock that
    // another program holds. Logs nothing: the caller decides whether to retry or report.
    StoreWriteResult WriteTogether(const std::vector<StoreWrite>& writes, std::chrono::milliseconds busyWait);

    const std::filesystem::path& File() const { return m_file; }

private:
    struct Connection;
    SqliteKeyValueStore(std::filesystem::path file, std::unique_ptr<Connection> connection, Log& log);

    std::filesystem::path m_file;
    std::unique_ptr<Connection> m_connection;
    Log& m_log;
    bool m_readOnly = false;
    bool m_movedSaveAside = false;
};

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

// Where the player's saves are written.
enum class SaveWriting {
    OffTheFrame,   // on a thread of its own, so a save never holds up a frame
    InTheFrame,    // at once, where there are no threads (a browser page without them; its file
                   // is in memory, so a save costs little)
};

// The store the player saves to at file. When no store can be used there (an unwritable folder,
// a folder in the file's place, a file another program holds locked, a full disk), one error
// line says so and the game plays on with a store in memory: it never refuses to start over its
// save file.
std::unique_ptr<KeyValueStore> OpenProgressStore(const std::filesystem::path& file, Log& log,
                                                 SaveWriting writing = SaveWriting::OffTheFrame);

} // namespace rt
