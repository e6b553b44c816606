#include "platform/sdl/web/SavedAfterWriteStore.h"

namespace sdl::web {

SavedAfterWriteStore::SavedAfterWriteStore(std::unique_ptr<rt::KeyValueStore> store, std::function<void()> onWritten)
    : m_store(std::move(store)), m_onWritten(std::move(onWritten))
{
}

int SavedAfterWriteStore::GetInt(std::string_view key, int defaultValue)
{
    return m_store->GetInt(key, defaultValue);
}

void SavedAfterWriteStore::SetInt(std::string_view key, int value)
{
    m_store->SetInt(key, value);
    // Inside a save the write is not final until the commit.
    if (!m_inTransaction)
        m_onWritten();
}

bool SavedAfterWriteStore::HasKey(std::string_view key)
{
    return m_store->HasKey(key);
}

void SavedAfterWriteStore::DeleteAll()
{
    m_store->DeleteAll();
    if (!m_inTransaction)
        m_onWritten();
}

void SavedAfterWriteStore::BeginTransaction()
{
    m_store->BeginTransaction();
    m_inTransaction = true;
}

void SavedAfterWriteStore::CommitTransaction()
{
    // A commit with no save open throws from the store itself, before anything is signalled.
    m_store->CommitTransaction();
    m_inTransaction = false;
    m_onWritten();
}

void SavedAfterWriteStore::RollbackTransaction()
{
    m_store->RollbackTransaction();
    m_inTransaction = false;
}

bool SavedAfterWriteStore::KeepsProgress() const
{
    return m_store->KeepsProgress();
}

bool SavedAfterWriteStore::MovedSaveAside() const
{
    return m_store->MovedSaveAside();
}

} // namespace sdl::web
