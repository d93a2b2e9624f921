#pragma once
// A small layer over SQLite for the stand-in server: one connection, prepared
// statements with bound parameters only (no SQL is ever built from request
// text), and transactions that roll back unless committed.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sim {

class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bound value: text, integer or NULL.
using DbValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

class DbStatement {
public:
    DbStatement(sqlite3 *db, std::string_view sql);
    ~DbStatement();
    DbStatement(const DbStatement &) = delete;
    DbStatement &operator=(const DbStatement &) = delete;

    DbStatement &bind(int index, const DbValue &value); // index from 1
    DbStatement &bindAll(const std::vector<DbValue> &values);
    // Next row: true while there is one. Throws DbError on failure.
    bool step();
    void reset();

    std::string text(int column) const; // "" for NULL
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

class Db {
public:
    enum class OpenMode { ExistingOnly, CreateNew };

    // Opens the file; ExistingOnly refuses a missing file. WAL journal, a busy
    // time-out, foreign keys on. Throws DbError with a message naming the file.
    Db(const std::string &path, OpenMode mode);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    sqlite3 *handle() const { return m_db; }
    const std::string &path() const { return m_path; }

    // Runs statements without parameters (schema, pragmas).
    void execScript(const std::string &sql);
    // One statement with bound values; returns the number of changed rows.
    int exec(std::string_view sql, const std::vector<DbValue> &values = {});
    // The first column of the first row, or nullopt when there is no row.
    std::optional<std::string> queryText(std::string_view sql, const std::vector<DbValue> &values = {});
    std::optional<std::int64_t> queryInt(std::string_view sql, const std::vector<DbValue> &values = {});
    std::int64_t lastInsertId() const;

private:
    sqlite3 *m_db = nullptr;
    std::string m_path;
};

// BEGIN IMMEDIATE (writes) or BEGIN (reads); rolled back when destroyed
// without commit().
class Transaction {
public:
    enum class Kind { Read, Write };
    explicit Transaction(Db &db, Kind kind = Kind::Write);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Db &m_db;
    bool m_open = true;
};

} // namespace sim
