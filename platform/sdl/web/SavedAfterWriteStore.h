#pragma once

// A store that tells someone after every write that reached it for good: a committed save, a
// write outside any save, or the whole progress deleted. The browser build keeps its SQLite file
// in memory and copies it to IndexedDB on that signal; without it a closed tab would lose the
// progress of the whole session.

#include <functional>
#include <memory>

#include "runtime/KeyValueStore.h"

namespace sdl::web {

class SavedAfterWriteStore final : public rt::KeyValueStore {
public:
    SavedAfterWriteStore(std::unique_ptr<rt::KeyValueStore> store, std::function<void()> onWritten);

    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    void DeleteAll() override;
    void BeginTransaction() override;
    void CommitTransaction() override;
    void RollbackTransaction() override;
    bool KeepsProgress() const override;
    bool MovedSaveAside() const override;

private:
    std::unique_ptr<rt::KeyValueStore> m_store;
    std::function<void()> m_onWritten;
    bool m_inTransaction = false;
};

} // namespace sdl::web
