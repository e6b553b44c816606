#pragma once

// The save file: a SQLite database of key/value rows, opened as a file that may come from anywhere.
// The file's one table and its keys are a format saved games rely on: doc/contract.md.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/KeyValueStore.h"
#include "runtime/Result.h"

namespace rt {

class Log;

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

} // namespace rt
