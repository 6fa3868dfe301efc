#pragma once
// Thin RAII layer over the SQLite3 C API: a connection, a prepared statement with bound values,
// and a transaction that rolls back unless committed. A failed database call throws
// sqlite::Error (SQLite's result code and message); a bad column name throws RuntimeException.
#include <QString>
#include <QVariant>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite {

class Error : public std::runtime_error {
public:
    Error(int code, const QString& message);
    int code() const { return code_; }        // extended result code
    int primaryCode() const { return code_ & 0xff; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int code_;
};

class Statement;

class Connection {
public:
    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly };
    static constexpr int BusyTimeoutMs = 10000;

    // Opens the file; throws Error when SQLite refuses it. Sets the busy timeout.
    Connection(const QString& path, Mode mode);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return path_; }
    // Reads the schema once, so that a file that is not a database fails here.
    void verify();
    // Runs SQL text without parameters (one or more statements).
    void exec(const QString& sql);
    qint64 lastInsertRowId() const;
    bool inTransaction() const;
    sqlite3* handle() const { return db_; }
    [[noreturn]] void fail(int rc) const;

private:
    sqlite3* db_ = nullptr;
    QString path_;
};

class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    // 1-based. A null QVariant binds NULL; integers bind as integers, doubles as reals,
    // everything else as text.
    Statement& bind(int index, const QVariant& value);
    Statement& bindAll(const QVariantList& values);

    // Steps once: true while a row is ready.
    bool next();
    // Steps to the end, ignoring rows.
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(const QString& name) const; // throws RuntimeException when missing
    bool isNull(int i) const;
    // The value as text (NULL reads as the empty text).
    QString text(int i) const;
    QString text(const QString& name) const { return text(columnIndex(name)); }
    qint64 int64(int i) const;
    qint64 int64(const QString& name) const { return int64(columnIndex(name)); }
    QVariant value(int i) const;

    QString sql() const { return sql_; }

private:
    void checkColumn(int i) const;

    Connection* connection_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    bool hasRow_ = false;
};

// BEGIN IMMEDIATE on construction (takes the write lock at once, so two writers never
// deadlock on a lock upgrade); rolled back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Connection& connection_;
    bool open_ = true;
};

// Runs one statement with bound values inside a transaction of its own.
void execInTransaction(Connection& connection, const QString& sql, const QVariantList& values = {});

}
