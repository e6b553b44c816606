#include "runtime/KeyValueStore.h"

#include <stdexcept>

namespace rt {

SaveTransaction::SaveTransaction(KeyValueStore& store) : m_store(store)
{
    m_store.BeginTransaction();
}

SaveTransaction::~SaveTransaction()
{
    if (!m_done) {
        m_store.RollbackTransaction();
    }
}

void SaveTransaction::Commit()
{
    if (m_done) {
        throw std::logic_error("SaveTransaction::Commit: this save was committed already; start a new SaveTransaction");
    }
    m_done = true;
    m_store.CommitTransaction();
}

int MemoryKeyValueStore::GetInt(std::string_view key, int defaultValue)
{
    auto found = m_values.find(key);
    return found == m_values.end() ? defaultValue : found->second;
}

void MemoryKeyValueStore::SetInt(std::string_view key, int value)
{
    m_values.insert_or_assign(std::string(key), value);
}

bool MemoryKeyValueStore::HasKey(std::string_view key)
{
    return m_values.find(key) != m_values.end();
}

void MemoryKeyValueStore::DeleteAll()
{
    m_values.clear();
}

void MemoryKeyValueStore::BeginTransaction()
{
    if (m_inTransaction) {
        throw std::logic_error("BeginTransaction: a save is already open; commit or roll it back first");
    }
    m_beforeTransaction = m_values;
    m_inTransaction = true;
}

void MemoryKeyValueStore::CommitTransaction()
{
    if (!m_inTransaction) {
        throw std::logic_error("CommitTransaction: no save is open; call BeginTransaction first");
    }
    m_beforeTransaction.clear();
    m_inTransaction = false;
}

void MemoryKeyValueStore::RollbackTransaction()
{
    // Without an open save there is nothing to undo; a destructor may always call this.
    if (!m_inTransaction) {
        return;
    }
    m_values = std::move(m_beforeTransaction);
    m_beforeTransaction.clear();
    m_inTransaction = false;
}

} // namespace rt
