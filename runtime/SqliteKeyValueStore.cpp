#include "runtime/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>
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

// The one table the game makes, and its statement as SQLite keeps it in sqlite_schema (without
// the "IF NOT EXISTS"). Every save this game has written holds that table, the index SQLite makes
// for its key, and nothing else.
constexpr const char* kMakeTable = "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr std::string_view kTableStatement = "CREATE TABLE entries(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr std::string_view kKeyIndex = "sqlite_autoindex_entries_1";

// A save holds three numbers in a few pages, and its journals are as small. A file far larger is
// not one of ours, and the checks that read all of it would hold up the launch.
constexpr std::uintmax_t kLargestSaveBytes = 4 * 1024 * 1024;

// No statement on a save needs more than some thousands of steps of SQLite's machine; one that
// runs past ten million is stopped, so nothing in a file can keep the game from going on or ending.
constexpr int kStepsBetweenChecks = 1000;
constexpr int kChecksPerStatement = 10'000;

// A name or a statement from the file, fit for one line of the log. The log escapes control
// characters itself but keeps line breaks, which a statement typed over several lines has and a
// name could use to write a line of its own.
std::string Quoted(std::string_view text)
{
    constexpr size_t kLongest = 160;
    size_t cut = std::min(text.size(), kLongest);
    // Never in the middle of a UTF-8 character.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    std::string shown(text.substr(0, cut));
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    return "\"" + shown + (cut < text.size() ? "...\"" : "\"");
}

std::string Text(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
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
    // Counted down by SQLite's progress handler while a statement runs.
    int checksLeft = kChecksPerStatement;

    struct Failure {
        std::string message;
        bool fileUnusable = false;
    };
    using Check = std::optional<Failure>;  // empty when the check passed

    // Opens the file as a file from anywhere: a save folder may be shared or synced, and what it
    // holds was not necessarily written by this game.
    static std::unique_ptr<Connection> Open(const fs::path& file, Failure& failure);

    std::string Message() const { return sqlite3_errmsg(database.get()); }
    bool SqliteHoldsTransaction() const { return sqlite3_get_autocommit(database.get()) == 0; }
    // Steps a statement with a fresh allowance of work.
    int Step(sqlite3_stmt* statement)
    {
        checksLeft = kChecksPerStatement;
        return sqlite3_step(statement);
    }
    // Runs a statement that gives no rows.
    bool Run(sqlite3_stmt* statement)
    {
        StatementUse use(statement);
        return Step(statement) == SQLITE_DONE;
    }

private:
    enum class Schema { Empty, Ours };

    static Check CheckSize(const fs::path& file);
    Check RefuseWhatAFileCouldRun();
    Check CheckSchema(Schema& schema);
    Check CheckEveryPage();
    Check CheckEveryEntryReads();
    void KeepOneFile();
    Check PrepareStatements();

    Check Execute(const char* sql);
    bool Prepare(Statement& statement, const char* sql);
    Failure SqliteFailure() const;
};

// Looks at the sizes before SQLite reads any of it.
SqliteKeyValueStore::Connection::Check SqliteKeyValueStore::Connection::CheckSize(const fs::path& file)
{
    for (const char* companion : {"", "-journal", "-wal"}) {
        fs::path path = file.string() + companion;
        std::error_code error;
        std::uintmax_t size = fs::file_size(path, error);
        if (!error && size > kLargestSaveBytes) {
            return Failure{path.filename().string() + " is " + std::to_string(size / 1024) +
                               " KiB, far more than a save of this game ever holds",
                           true};
        }
    }
    return std::nullopt;
}

std::unique_ptr<SqliteKeyValueStore::Connection> SqliteKeyValueStore::Connection::Open(const fs::path& file,
                                                                                       Failure& failure)
{
    if (auto tooLarge = CheckSize(file)) {
        failure = *tooLarge;
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    connection->database.reset(raw);
    if (code != SQLITE_OK) {
        failure = {raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code), false};
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    // Another copy of the game saving at the same moment holds the lock only briefly.
    sqlite3_busy_timeout(raw, 2000);

    Check problem = connection->RefuseWhatAFileCouldRun();
    // The schema is read before anything looks into the tables: quick_check already evaluates a
    // table's CHECK constraints, which would be the file's own code.
    Schema schema = Schema::Empty;
    if (!problem) {
        problem = connection->CheckSchema(schema);
    }
    if (!problem && schema == Schema::Empty) {
        problem = connection->Execute(kMakeTable);
        if (!problem) {
            problem = connection->CheckSchema(schema);
        }
    }
    if (!problem) {
        problem = connection->CheckEveryPage();
    }
    if (!problem) {
        problem = connection->CheckEveryEntryReads();
    }
    if (!problem) {
        connection->KeepOneFile();
        problem = connection->PrepareStatements();
    }
    if (problem) {
        failure = *problem;
        return nullptr;
    }
    return connection;
}

// SQLite's own advice for database files from elsewhere: defensive mode, a schema that is not
// trusted to call functions with side effects, no extensions, and (since the game uses none)
// no triggers and no views at all. Nothing a file holds can then run when the game writes, even
// should the schema change under the game while it runs. Should SQLite refuse any of these, the
// file is not opened: that says something about SQLite here, not about the file.
SqliteKeyValueStore::Connection::Check SqliteKeyValueStore::Connection::RefuseWhatAFileCouldRun()
{
    sqlite3* raw = database.get();
    const std::pair<int, int> settings[] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
        // A file refused is moved aside as it was found, its -wal beside it, instead of having
        // the -wal written into it on closing.
        {SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1},
    };
    for (auto [setting, value] : settings) {
        int now = -1;
        if (sqlite3_db_config(raw, setting, value, &now) != SQLITE_OK || now != value) {
            return Failure{"SQLite here cannot open a file with its defences on", false};
        }
    }
    sqlite3_limit(raw, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_progress_handler(
        raw, kStepsBetweenChecks, [](void* checksLeft) { return --*static_cast<int*>(checksLeft) <= 0 ? 1 : 0; },
        &checksLeft);
    if (auto problem = Execute("PRAGMA cell_size_check = ON")) {
        return problem;
    }
    return Execute("PRAGMA mmap_size = 0");
}

// Accepts exactly what the game makes: its one table, made by the game's own statement, and the
// index of its key. Anything else (a trigger, a view, another table or index, the table made
// otherwise) was put there by something else and is refused before any of it can act.
SqliteKeyValueStore::Connection::Check SqliteKeyValueStore::Connection::CheckSchema(Schema& schema)
{
    Statement rows;
    if (!Prepare(rows, "SELECT type, name, tbl_name, sql FROM sqlite_schema")) {
        return SqliteFailure();
    }
    bool table = false, keyIndex = false;
    std::vector<std::string> problems;
    std::vector<std::string> strangers;
    int result = SQLITE_ROW;
    while ((result = Step(rows.get())) == SQLITE_ROW) {
        std::string type = Text(rows.get(), 0), name = Text(rows.get(), 1), tableName = Text(rows.get(), 2);
        bool hasStatement = sqlite3_column_type(rows.get(), 3) != SQLITE_NULL;
        std::string statement = Text(rows.get(), 3);
        if (type == "table" && name == "entries") {
            table = true;
            if (statement != kTableStatement) {
                problems.push_back("its table entries is made as " + Quoted(statement) + " instead of " +
                                   Quoted(kTableStatement));
            }
        } else if (type == "index" && name == kKeyIndex && tableName == "entries" && !hasStatement) {
            keyIndex = true;
        } else {
            strangers.push_back(type + " " + Quoted(name));
        }
    }
    if (result != SQLITE_DONE) {
        return SqliteFailure();
    }
    if (!strangers.empty()) {
        std::string list;
        for (const std::string& stranger : strangers) {
            list += (list.empty() ? "" : ", ") + stranger;
        }
        problems.push_back("it holds what the game never makes: " + list);
    }
    if (table && !keyIndex && problems.empty()) {
        problems.push_back("its table entries has no index of its key");
    }
    if (!problems.empty()) {
        std::string message;
        for (const std::string& problem : problems) {
            message += (message.empty() ? "" : "; ") + problem;
        }
        return Failure{message, true};
    }
    schema = table ? Schema::Ours : Schema::Empty;
    return std::nullopt;
}

// quick_check reads every page, so a file broken anywhere is caught now, not in the middle of a save.
SqliteKeyValueStore::Connection::Check SqliteKeyValueStore::Connection::CheckEveryPage()
{
    Statement check;
    if (!Prepare(check, "PRAGMA quick_check")) {
        return SqliteFailure();
    }
    if (Step(check.get()) != SQLITE_ROW) {
        return SqliteFailure();
    }
    bool hasVerdict = sqlite3_column_type(check.get(), 0) != SQLITE_NULL;
    std::string verdict = hasVerdict ? Text(check.get(), 0) : "no verdict";
    if (verdict != "ok") {
        return Failure{verdict, true};
    }
    return std::nullopt;
}

// Reading every entry once proves the records themselves can be read back.
SqliteKeyValueStore::Connection::Check SqliteKeyValueStore::Connection::CheckEveryEntryReads()
{
    Statement everything;
    if (!Prepare(everything, "SELECT key, value FROM entries")) {
        return SqliteFailure();
    }
    int result = SQLITE_ROW;
    while ((result = Step(everything.get())) == SQLITE_ROW) {
    }
    if (result != SQLITE_DONE) {
        return SqliteFailure();
    }
    return std::nullopt;
}

// The game writes with a rollback journal, so a save is one file that a copy or a sync takes
// whole. A save of ours that another program switched to write-ahead logging is switched back,
// which also writes what its -wal holds into the file itself. Should that fail (another program
// holding it open), the save still works as it is.
void SqliteKeyValueStore::Connection::KeepOneFile()
{
    Statement mode;
    if (!Prepare(mode, "PRAGMA journal_mode")) {
        return;
    }
    bool writeAhead = Step(mode.get()) == SQLITE_ROW && Text(mode.get(), 0) == "wal";
    mode.reset();
    if (writeAhead) {
        Execute("PRAGMA journal_mode = DELETE");
    }
}

SqliteKeyValueStore::Connection::Check SqliteKeyValueStore::Connection::PrepareStatements()
{
    if (!Prepare(select, "SELECT value FROM entries WHERE key = ?1") ||
        !Prepare(upsert,
                 "INSERT INTO entries(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value") ||
        !Prepare(deleteAll, "DELETE FROM entries") || !Prepare(begin, "BEGIN IMMEDIATE") ||
        !Prepare(commit, "COMMIT") || !Prepare(rollback, "ROLLBACK")) {
        return SqliteFailure();
    }
    return std::nullopt;
}

SqliteKeyValueStore::Connection::Check SqliteKeyValueStore::Connection::Execute(const char* sql)
{
    checksLeft = kChecksPerStatement;
    if (sqlite3_exec(database.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return SqliteFailure();
    }
    return std::nullopt;
}

bool SqliteKeyValueStore::Connection::Prepare(Statement& statement, const char* sql)
{
    sqlite3_stmt* prepared = nullptr;
    int result = sqlite3_prepare_v2(database.get(), sql, -1, &prepared, nullptr);
    statement.reset(prepared);
    return result == SQLITE_OK;
}

SqliteKeyValueStore::Connection::Failure SqliteKeyValueStore::Connection::SqliteFailure() const
{
    int code = sqlite3_extended_errcode(database.get());
    if (code == SQLITE_INTERRUPT) {
        return {"reading it took more work than a save of this game ever needs", true};
    }
    return {Message(), !IsEnvironmentFailure(code)};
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
    bool movedAside = false;
    if (!connection && failure.fileUnusable) {
        auto movedTo = MoveAside(file);
        if (!movedTo) {
            return Error{"Saved progress at " + file.string() + " could not be read (" + failure.message +
                         ") and could not be moved aside (" + movedTo.ErrorMessage() + ")"};
        }
        log.Error("Saved progress at " + file.string() + " could not be read (" + failure.message + "); moved it to " +
                  movedTo->string() + " and starting with empty progress.");
        movedAside = true;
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
    store->m_movedSaveAside = movedAside;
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
    int result = m_connection->Step(select);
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
    int result = m_connection->Step(select);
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
