#include <stdexcept>

#include "runtime/BackgroundKeyValueStore.h"
#include "runtime/Log.h"

namespace rt {

BackgroundKeyValueStore::BackgroundKeyValueStore(std::unique_ptr<SqliteKeyValueStore> store, Log& log)
    : BackgroundKeyValueStore(std::move(store), log, Timing{})
{
}

BackgroundKeyValueStore::BackgroundKeyValueStore(std::unique_ptr<SqliteKeyValueStore> store, Log& log, Timing timing)
    : m_store(std::move(store)), m_log(log), m_timing(timing)
{
    m_writer = std::thread([this] { WriteWhenDue(); });
}

BackgroundKeyValueStore::~BackgroundKeyValueStore()
{
    {
        std::unique_lock lock(m_mutex);
        if (m_inTransaction) {
            // An unfinished save means nothing was meant to reach the file.
            m_transactionWrites.clear();
            m_inTransaction = false;
        }
        m_written.wait_for(lock, m_timing.closingWait, [this] { return m_dueWrites.empty() && !m_writing; });
        m_closing = true;
    }
    m_due.notify_all();
    m_writer.join();
}

int BackgroundKeyValueStore::GetInt(std::string_view key, int defaultValue)
{
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_known.find(key); found != m_known.end()) {
            return found->second;
        }
        if (m_deletedAll) {
            return defaultValue;
        }
    }
    // Only a key the game has not written this session is read from the file, which happens at
    // launch, before anything is due.
    std::lock_guard storeLock(m_storeMutex);
    return m_store->GetInt(key, defaultValue);
}

bool BackgroundKeyValueStore::HasKey(std::string_view key)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_known.contains(key)) {
            return true;
        }
        if (m_deletedAll) {
            return false;
        }
    }
    std::lock_guard storeLock(m_storeMutex);
    return m_store->HasKey(key);
}

void BackgroundKeyValueStore::SetInt(std::string_view key, int value)
{
    {
        std::lock_guard lock(m_mutex);
        m_known.insert_or_assign(std::string(key), value);
        StoreWrite write{StoreWrite::Kind::SetInt, std::string(key), value};
        if (m_inTransaction) {
            m_transactionWrites.push_back(std::move(write));
            return;
        }
        m_dueWrites.push_back(std::move(write));
    }
    m_due.notify_one();
}

void BackgroundKeyValueStore::DeleteAll()
{
    {
        std::lock_guard lock(m_mutex);
        m_known.clear();
        m_deletedAll = true;
        StoreWrite write{StoreWrite::Kind::DeleteAll, {}, 0};
        if (m_inTransaction) {
            m_transactionWrites.push_back(std::move(write));
            return;
        }
        m_dueWrites.push_back(std::move(write));
    }
    m_due.notify_one();
}

void BackgroundKeyValueStore::BeginTransaction()
{
    std::lock_guard lock(m_mutex);
    if (m_inTransaction) {
        throw std::logic_error("BeginTransaction: a save is already open; commit or roll it back first");
    }
    m_inTransaction = true;
    m_transactionWrites.clear();
    m_knownBeforeTransaction = m_known;
    m_deletedAllBeforeTransaction = m_deletedAll;
}

void BackgroundKeyValueStore::CommitTransaction()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_inTransaction) {
            throw std::logic_error("CommitTransaction: no save is open; call BeginTransaction first");
        }
        m_inTransaction = false;
        // Handed over in one piece, so the writing thread always writes a save whole.
        m_dueWrites.insert(m_dueWrites.end(), std::make_move_iterator(m_transactionWrites.begin()),
                           std::make_move_iterator(m_transactionWrites.end()));
        m_transactionWrites.clear();
        m_knownBeforeTransaction.clear();
    }
    m_due.notify_one();
}

void BackgroundKeyValueStore::RollbackTransaction()
{
    std::lock_guard lock(m_mutex);
    if (!m_inTransaction) {
        return;
    }
    m_inTransaction = false;
    m_transactionWrites.clear();
    m_known = std::move(m_knownBeforeTransaction);
    m_knownBeforeTransaction.clear();
    m_deletedAll = m_deletedAllBeforeTransaction;
}

bool BackgroundKeyValueStore::KeepsProgress() const
{
    return m_store->KeepsProgress();
}

bool BackgroundKeyValueStore::MovedSaveAside() const
{
    return m_store->MovedSaveAside();
}

bool BackgroundKeyValueStore::WaitUntilWritten(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_written.wait_for(lock, limit, [this] { return m_dueWrites.empty() && !m_writing; });
}

void BackgroundKeyValueStore::WriteWhenDue()
{
    const std::string where = "Saved progress at " + m_store->File().string();
    bool reportedBusy = false;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_due.wait(lock, [this] { return m_closing || !m_dueWrites.empty(); });
        if (m_closing) {
            // Only when closing gave up waiting: the writes due were never written.
            if (!m_dueWrites.empty()) {
                m_log.Error(where + ": the file stayed locked by another program; the latest progress was not saved.");
            }
            return;
        }
        // Everything due goes in one transaction: later saves only overwrite earlier values,
        // so writing them together ends in the same record.
        std::vector<StoreWrite> writes = std::move(m_dueWrites);
        m_dueWrites.clear();
        m_writing = true;
        lock.unlock();
        StoreWriteResult result;
        {
            std::lock_guard storeLock(m_storeMutex);
            result = m_store->WriteTogether(writes, m_timing.busyWait);
        }
        lock.lock();
        m_writing = false;

        switch (result.outcome) {
        case StoreWriteResult::Outcome::Written:
            if (reportedBusy) {
                m_log.Info(where + ": saved after the other program let go of the file.");
                reportedBusy = false;
            }
            break;
        case StoreWriteResult::Outcome::Busy:
            if (!reportedBusy) {
                m_log.Error(where + " is locked by another program (" + result.message +
                            "); the save will be tried again until the file is free.");
                reportedBusy = true;
            }
            // Back in front of anything handed over meanwhile, which is newer.
            m_dueWrites.insert(m_dueWrites.begin(), std::make_move_iterator(writes.begin()),
                               std::make_move_iterator(writes.end()));
            m_written.notify_all();
            m_due.wait_for(lock, m_timing.retryDelay, [this] { return m_closing; });
            continue;
        case StoreWriteResult::Outcome::Failed:
            m_log.Error(where + ": could not save (" + result.message + "); this save is skipped.");
            break;
        }
        if (m_dueWrites.empty()) {
            m_written.notify_all();
        }
    }
}

std::unique_ptr<KeyValueStore> OpenProgressStore(const std::filesystem::path& file, Log& log, SaveWriting writing)
{
    auto opened = SqliteKeyValueStore::Open(file, log);
    if (!opened) {
        log.Error(opened.ErrorMessage() + "; playing without saving: progress will not be kept.");
        return std::make_unique<SessionKeyValueStore>();
    }
    if (writing == SaveWriting::InTheFrame)
        return std::move(opened).Value();
    return std::make_unique<BackgroundKeyValueStore>(std::move(opened).Value(), log);
}

} // namespace rt
