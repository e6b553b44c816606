#pragma once

// Named integers that outlive the program: the player's saved progress. A key never written
// reads as 0. Writes inside a SaveTransaction reach the store together or not at all, so a
// crash in the middle of a save leaves the previous record whole. The stores in memory are here;
// the file is SqliteKeyValueStore.h, written off the frame by BackgroundKeyValueStore.h, and
// OpenProgressStore below chooses among them.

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
