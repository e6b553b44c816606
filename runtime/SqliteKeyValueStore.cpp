#include "runtime/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "runtime/Log.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct DatabaseCloser {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

// Leaves a statement ready for its next use however the step ended.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : m_statement(statement) {}
    ~StatementUse() { sqlite3_reset(m_statement); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_statement;
};

// Codes that say something about the machine (locks, permissions, a full disk) rather than the
// file's content. A file that fails with one of these is left where it is: moving aside a save
// that another copy of the game holds locked would throw away good progress.
bool IsEnvironmentFailure(int extendedCode)
{
    if (extendedCode == SQLITE_IOERR_SHORT_READ) {
        return false;  // a file shorter than its own header says: truncated
    }
    switch (extendedCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_AUTH:
    case SQLITE_NOLFS:
        return true;
    default:
        return false;
    }
}

std::string Timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the file and its journals out of the way. The journals go too: a leftover rollback
// journal beside a fresh store would be replayed into it.
Result<fs::path> MoveAside(const fs::path& file)
{
    std::string base = file.string() + ".corrupt-" + Timestamp();
    fs::path target = base;
    std::error_code error;
    for (int counter = 2; fs::exists(fs::symlink_status(target, error)); ++counter) {
        target = base + "-" + std::to_string(counter);
    }
    fs::rename(file, target, error);
    if (error) {
        return Error{error.message()};
    }
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        fs::path journal = file.string() + companion;
        if (fs::exists(fs::symlink_status(journal, error))) {
            fs::rename(journal, target.string() + companion, error);
        }
    }
    return target;
}

} // namespace

struct SqliteKeyValueStore::Connection {
    // Declared first so it is closed last, after every statement is finalized.
    Database database;
    Statement select;
    Statement upsert;
    Statement deleteAll;
    Statement begin;
    Statement commit;
    Statement rollback;

    bool inTransaction = false;
    // The open save could not begin or was undone by SQLite after a failed write; its remaining
    // writes are dropped so they cannot reach the file one by one as half a record.
    bool transactionBroken = false;

    struct Failure {
        std::string message;
        bool fileUnusable = false;
    };

    static std::unique_ptr<Connection> Open(const fs::path& file, Failure& failure);

    std::string Message() const { return sqlite3_errmsg(database.get()); }
    bool SqliteHoldsTransaction() const { return sqlite3_get_autocommit(database.get()) == 0; }
    // Runs a statement that gives no rows.
    bool Run(sqlite3_stmt* statement)
    {
        StatementUse use(statement);
        return sqlite3_step(statement) == SQLITE_DONE;
    }
};

std::unique_ptr<SqliteKeyValueStore::Connection> SqliteKeyValueStore::Connection::Open(const fs::path& file,
                                                                                       Failure& failure)
{
    auto connection = std::make_unique<Connection>();
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    connection->database.reset(raw);
    if (code != SQLITE_OK) {
        failure = {raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code), false};
        return nullptr;
    }
    sqlite3* database = raw;
    sqlite3_extended_result_codes(database, 1);
    // Another copy of the game saving at the same moment holds the lock only briefly.
    sqlite3_busy_timeout(database, 2000);

    auto fail = [&](std::string message, bool fileUnusable) {
        failure = {std::move(message), fileUnusable};
        return nullptr;
    };
    auto failWithSqlite = [&]() {
        return fail(sqlite3_errmsg(database), !IsEnvironmentFailure(sqlite3_extended_errcode(database)));
    };
    auto prepare = [&](Statement& statement, const char* sql) {
        sqlite3_stmt* prepared = nullptr;
        int result = sqlite3_prepare_v2(database, sql, -1, &prepared, nullptr);
        statement.reset(prepared);
        return result == SQLITE_OK;
    };

    // quick_check reads every page, so a file broken anywhere is caught now, not in the middle of a save.
    {
        Statement check;
        if (!prepare(check, "PRAGMA quick_check")) {
            return failWithSqlite();
        }
        int result = sqlite3_step(check.get());
        if (result != SQLITE_ROW) {
            return failWithSqlite();
        }
        const unsigned char* verdictText = sqlite3_column_text(check.get(), 0);
        std::string verdict = verdictText != nullptr ? reinterpret_cast<const char*>(verdictText) : "no verdict";
        if (verdict != "ok") {
            return fail(verdict, true);
        }
    }

    if (sqlite3_exec(database, "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        return failWithSqlite();
    }

    // A table of that name made by something else would take our writes in the wrong places.
    {
        Statement columns;
        if (!prepare(columns, "PRAGMA table_info(entries)")) {
            return failWithSqlite();
        }
        std::string found;
        bool keyColumn = false, valueColumn = false;
        int count = 0;
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(columns.get())) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
            const unsigned char* typeText = sqlite3_column_text(columns.get(), 2);
            std::string type = typeText != nullptr ? reinterpret_cast<const char*>(typeText) : "";
            std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
            bool notNull = sqlite3_column_int(columns.get(), 3) != 0;
            bool primaryKey = sqlite3_column_int(columns.get(), 5) != 0;
            keyColumn = keyColumn || (name == "key" && type == "TEXT" && primaryKey);
            valueColumn = valueColumn || (name == "value" && type == "INTEGER" && notNull);
            found += (found.empty() ? "" : ", ") + name + (type.empty() ? "" : " " + type);
            ++count;
        }
        if (result != SQLITE_DONE) {
            return failWithSqlite();
        }
        if (count != 2 || !keyColumn || !valueColumn) {
            return fail("its table entries has the columns (" + found +
                            ") instead of (key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                        true);
        }
    }

    // Reading every entry once proves the records themselves can be read back.
    {
        Statement everything;
        if (!prepare(everything, "SELECT key, value FROM entries")) {
            return failWithSqlite();
        }
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(everything.get())) == SQLITE_ROW) {
        }
        if (result != SQLITE_DONE) {
            return failWithSqlite();
        }
    }

    if (!prepare(connection->select, "SELECT value FROM entries WHERE key = ?1") ||
        !prepare(connection->upsert,
                 "INSERT INTO entries(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value") ||
        !prepare(connection->deleteAll, "DELETE FROM entries") ||
        !prepare(connection->begin, "BEGIN IMMEDIATE") || !prepare(connection->commit, "COMMIT") ||
        !prepare(connection->rollback, "ROLLBACK")) {
        return failWithSqlite();
    }
    return connection;
}

Result<std::unique_ptr<SqliteKeyValueStore>> SqliteKeyValueStore::Open(const fs::path& file, Log& log)
{
    std::error_code error;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), error);
        if (error) {
            return Error{"Could not create the folder " + file.parent_path().string() + " for saved progress (" +
                         error.message() + ")"};
        }
    }

    bool existedBefore = fs::exists(fs::symlink_status(file, error));
    Connection::Failure failure;
    auto connection = Connection::Open(file, failure);
    if (!connection && failure.fileUnusable) {
        auto movedTo = MoveAside(file);
        if (!movedTo) {
            return Error{"Saved progress at " + file.string() + " could not be read (" + failure.message +
                         ") and could not be moved aside (" + movedTo.ErrorMessage() + ")"};
        }
        log.Error("Saved progress at " + file.string() + " could not be read (" + failure.message + "); moved it to " +
                  movedTo->string() + " and starting with empty progress.");
        connection = Connection::Open(file, failure);
    }
    if (!connection) {
        connection.reset();
        // SQLite creates the file before it writes the first page; on a full disk that leaves an
        // empty file behind that would be taken for a save on the next launch.
        if (!existedBefore && fs::is_regular_file(fs::symlink_status(file, error)) && fs::file_size(file, error) == 0) {
            fs::remove(file, error);
            fs::remove(file.string() + "-journal", error);
        }
        return Error{"Could not open saved progress at " + file.string() + " (" + failure.message + ")"};
    }
    bool readOnly = sqlite3_db_readonly(connection->database.get(), "main") == 1;
    if (readOnly) {
        log.Error("Saved progress at " + file.string() + " can only be read; progress made now will not be saved.");
    }
    auto store = std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(file, std::move(connection), log));
    store->m_readOnly = readOnly;
    return store;
}

SqliteKeyValueStore::SqliteKeyValueStore(fs::path file, std::unique_ptr<Connection> connection, Log& log)
    : m_file(std::move(file)), m_connection(std::move(connection)), m_log(log)
{
}

// Closing with a save still open rolls it back inside SQLite, which is what an unfinished save means.
SqliteKeyValueStore::~SqliteKeyValueStore() = default;

int SqliteKeyValueStore::GetInt(std::string_view key, int defaultValue)
{
    sqlite3_stmt* select = m_connection->select.get();
    StatementUse use(select);
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int result = sqlite3_step(select);
    if (result == SQLITE_ROW) {
        sqlite3_int64 value = sqlite3_column_int64(select, 0);
        return static_cast<int>(std::clamp<sqlite3_int64>(value, INT_MIN, INT_MAX));
    }
    if (result != SQLITE_DONE) {
        m_log.Error("Saved progress at " + m_file.string() + ": could not read \"" + std::string(key) + "\" (" +
                    m_connection->Message() + ")");
    }
    return defaultValue;
}

bool SqliteKeyValueStore::HasKey(std::string_view key)
{
    sqlite3_stmt* select = m_connection->select.get();
    StatementUse use(select);
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int result = sqlite3_step(select);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        m_log.Error("Saved progress at " + m_file.string() + ": could not read \"" + std::string(key) + "\" (" +
                    m_connection->Message() + ")");
    }
    return result == SQLITE_ROW;
}

void SqliteKeyValueStore::SetInt(std::string_view key, int value)
{
    Connection& connection = *m_connection;
    if (connection.transactionBroken) {
        return;
    }
    sqlite3_stmt* upsert = connection.upsert.get();
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert, 2, value);
    if (!connection.Run(upsert)) {
        m_log.Error("Saved progress at " + m_file.string() + ": could not save \"" + std::string(key) + "\" (" +
                    connection.Message() + ")");
        if (connection.inTransaction && !connection.SqliteHoldsTransaction()) {
            connection.transactionBroken = true;
        }
    }
}

void SqliteKeyValueStore::DeleteAll()
{
    Connection& connection = *m_connection;
    if (connection.transactionBroken) {
        return;
    }
    if (!connection.Run(connection.deleteAll.get())) {
        m_log.Error("Saved progress at " + m_file.string() + ": could not delete the saved progress (" +
                    connection.Message() + ")");
        if (connection.inTransaction && !connection.SqliteHoldsTransaction()) {
            connection.transactionBroken = true;
        }
    }
}

void SqliteKeyValueStore::BeginTransaction()
{
    Connection& connection = *m_connection;
    if (connection.inTransaction) {
        throw std::logic_error("BeginTransaction: a save is already open; commit or roll it back first");
    }
    connection.inTransaction = true;
    connection.transactionBroken = false;
    if (!connection.Run(connection.begin.get())) {
        connection.transactionBroken = true;
        m_log.Error("Saved progress at " + m_file.string() + ": could not begin a save (" + connection.Message() +
                    "); this save is lost.");
    }
}

void SqliteKeyValueStore::CommitTransaction()
{
    Connection& connection = *m_connection;
    if (!connection.inTransaction) {
        throw std::logic_error("CommitTransaction: no save is open; call BeginTransaction first");
    }
    bool broken = connection.transactionBroken;
    connection.inTransaction = false;
    connection.transactionBroken = false;
    if (broken) {
        if (connection.SqliteHoldsTransaction()) {
            connection.Run(connection.rollback.get());
        }
        return;  // already reported when it broke
    }
    if (!connection.Run(connection.commit.get())) {
        m_log.Error("Saved progress at " + m_file.string() + ": could not finish a save (" + connection.Message() +
                    "); the previous progress is kept.");
        // A commit that failed on a full disk leaves the transaction open; close it so later
        // writes do not pile up inside it.
        if (connection.SqliteHoldsTransaction()) {
            connection.Run(connection.rollback.get());
        }
    }
}

void SqliteKeyValueStore::RollbackTransaction()
{
    Connection& connection = *m_connection;
    if (!connection.inTransaction) {
        return;
    }
    connection.inTransaction = false;
    connection.transactionBroken = false;
    if (connection.SqliteHoldsTransaction() && !connection.Run(connection.rollback.get())) {
        m_log.Error("Saved progress at " + m_file.string() + ": could not roll back a save (" + connection.Message() +
                    ")");
    }
}

StoreWriteResult SqliteKeyValueStore::WriteTogether(const std::vector<StoreWrite>& writes,
                                                   std::chrono::milliseconds busyWait)
{
    Connection& connection = *m_connection;
    if (connection.inTransaction) {
        throw std::logic_error("WriteTogether: a save is already open; commit or roll it back first");
    }
    sqlite3* database = connection.database.get();
    sqlite3_busy_timeout(database, static_cast<int>(busyWait.count()));
    auto result = [&](bool written) {
        StoreWriteResult answer;
        if (!written) {
            int code = sqlite3_extended_errcode(database) & 0xFF;
            answer.outcome = (code == SQLITE_BUSY || code == SQLITE_LOCKED) ? StoreWriteResult::Outcome::Busy
                                                                           : StoreWriteResult::Outcome::Failed;
            answer.message = connection.Message();
            if (connection.SqliteHoldsTransaction()) {
                connection.Run(connection.rollback.get());
            }
        }
        sqlite3_busy_timeout(database, 2000);
        return answer;
    };

    if (!connection.Run(connection.begin.get())) {
        return result(false);
    }
    for (const StoreWrite& write : writes) {
        bool done = false;
        if (write.kind == StoreWrite::Kind::DeleteAll) {
            done = connection.Run(connection.deleteAll.get());
        } else {
            sqlite3_stmt* upsert = connection.upsert.get();
            sqlite3_bind_text(upsert, 1, write.key.data(), static_cast<int>(write.key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(upsert, 2, write.value);
            done = connection.Run(upsert);
        }
        if (!done) {
            return result(false);
        }
    }
    return result(connection.Run(connection.commit.get()));
}

} // namespace rt
