// SQLite layer of the stand-in server.
#include "sim/SimDb.h"

#include <sqlite3.h>

#include <filesystem>

namespace sim {
namespace {

[[noreturn]] void fail(sqlite3 *db, const std::string &what)
{
    throw DbError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Before the first connection: SQLite's memory statistics count every
// allocation under one process-wide mutex, which every connection's thread
// would queue on (a statement's preparation allocates dozens of times). The
// server reads no statistic, so they are switched off; each connection keeps
// its own mutex. Configuring fails harmlessly when the library was already
// initialised by someone else in this process.
void configureLibraryOnce()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    (void)configured;
}

} // namespace

DbStatement::DbStatement(sqlite3 *db, std::string_view sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(db, "prepare \"" + std::string(sql.substr(0, 60)) + "\"");
}

DbStatement::~DbStatement()
{
    sqlite3_finalize(m_stmt);
}

DbStatement &DbStatement::bind(int index, const DbValue &value)
{
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(value)) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (const auto *i = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(m_stmt, index, *i);
    } else {
        const std::string &s = std::get<std::string>(value);
        rc = sqlite3_bind_text(m_stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

DbStatement &DbStatement::bindAll(const std::vector<DbValue> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(static_cast<int>(i + 1), values[i]);
    return *this;
}

bool DbStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db, "step");
}

void DbStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

std::string DbStatement::text(int column) const
{
    const unsigned char *p = sqlite3_column_text(m_stmt, column);
    if (!p)
        return {};
    return std::string(reinterpret_cast<const char *>(p),
                       static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

std::int64_t DbStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool DbStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Db::Db(const std::string &path, OpenMode mode) : m_path(path)
{
    if (mode == OpenMode::ExistingOnly && !std::filesystem::exists(path))
        throw DbError("database " + path + " does not exist");
    configureLibraryOnce();
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (mode == OpenMode::CreateNew ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string msg = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError("cannot open database " + path + ": " + msg);
    }
    sqlite3_busy_timeout(m_db, 10000);
    try {
        execScript("PRAGMA foreign_keys = ON;");
        // journal_mode answers with a row; run it as a query.
        queryText("PRAGMA journal_mode = WAL");
    } catch (const DbError &e) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError("database " + path + " cannot be used: " + e.what());
    }
}

Db::~Db()
{
    sqlite3_close(m_db);
}

void Db::execScript(const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DbError(msg);
    }
}

int Db::exec(std::string_view sql, const std::vector<DbValue> &values)
{
    DbStatement st(m_db, sql);
    st.bindAll(values);
    while (st.step()) {
    }
    return sqlite3_changes(m_db);
}

std::optional<std::string> Db::queryText(std::string_view sql, const std::vector<DbValue> &values)
{
    DbStatement st(m_db, sql);
    st.bindAll(values);
    if (!st.step())
        return std::nullopt;
    return st.text(0);
}

std::optional<std::int64_t> Db::queryInt(std::string_view sql, const std::vector<DbValue> &values)
{
    DbStatement st(m_db, sql);
    st.bindAll(values);
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return st.integer(0);
}

std::int64_t Db::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

Transaction::Transaction(Db &db, Kind kind) : m_db(db)
{
    m_db.execScript(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_db.execScript("ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    m_db.execScript("COMMIT");
    m_open = false;
}

} // namespace sim
