#pragma once

// Named integers that outlive the program: the player's saved progress. A key never written
// reads as 0. Writes inside a SaveTransaction reach the store together or not at all, so a
// crash in the middle of a save leaves the previous record whole.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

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

class MemoryKeyValueStore final : public KeyValueStore {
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

// Failures after opening (a full disk, a lock held too long) are logged as errors and never
// thrown: the game keeps running with the progress it has.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    // Opens or creates the file (and its folder). A file that is not a readable store is moved
    // aside (its name gains ".corrupt-<time>") with an error line in the log, and a fresh store
    // takes its place, so the game starts with empty progress instead of failing. Fails only
    // when no store can be created at all (for example a folder without write access).
    static Result<std::unique_ptr<SqliteKeyValueStore>> Open(const std::filesystem::path& file, Log& log);
    ~SqliteKeyValueStore() override;

    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    void DeleteAll() override;
    void BeginTransaction() override;
    void CommitTransaction() override;
    void RollbackTransaction() override;

    const std::filesystem::path& File() const { return m_file; }

private:
    struct Connection;
    SqliteKeyValueStore(std::filesystem::path file, std::unique_ptr<Connection> connection, Log& log);

    std::filesystem::path m_file;
    std::unique_ptr<Connection> m_connection;
    Log& m_log;
};

} // namespace rt
