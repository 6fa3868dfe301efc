/*
 * Opens SQLite databases, runs statements on them and turns SQLite's result codes into exceptions.
 * A Statement is prepared on a Connection, takes its values through bind, and is stepped with next
 * or run; columns can be read while next has just returned true. A Transaction brackets such work
 * and undoes it when it goes out of scope without a commit. Statements and transactions keep a
 * pointer or reference to their Connection, so it must outlive their use of it. Misuse of columns
 * raises RuntimeException, while failures of the database raise Error.
 */
#include "data/Sqlite.h"

#include "services/ErrorHook.h"

#include <sqlite3.h>

namespace sqlite {

Error::Error(int code, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code)
{
}

Connection::Connection(const QString& path, Mode mode)
    : path_(path)
{
    // Full mutex mode lets several threads use the one connection, with SQLite serializing their
    // calls.
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    // Without the CREATE flag a missing file is an error here and no empty database appears in its
    // place.
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and its message is the more
        // exact one. With no handle, as when the library could not be loaded, the text comes from
        // sqlite3_errstr, which needs none.
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
        // The destructor does not run for a constructor that throws, so the handle is closed here,
        // after the message has been copied out of it.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Error(rc, msg);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BusyTimeoutMs);
}

Connection::~Connection()
{
    // Unlike sqlite3_close, this accepts statements that are still open and frees the connection
    // once the last of them is finalized.
    sqlite3_close_v2(db_);
}

void Connection::fail(int rc) const
{
    // Prefers the code the connection recorded; rc stands in when that is 0, so the Error does not
    // carry SQLITE_OK.
    throw Error(sqlite3_extended_errcode(db_) ? sqlite3_extended_errcode(db_) : rc,
                QString::fromUtf8(sqlite3_errmsg(db_)));
}

void Connection::verify()
{
    // Opening does not yet read the file's content; this query forces the first read.
    Statement st(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    st.run();
}

void Connection::exec(const QString& sql)
{
    char* err = nullptr;
    // Statements run in order and stop at the first failure; those before it keep their effect
    // unless a transaction surrounds them.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite allocated the text, so it is released here, after the copy and before the throw.
        sqlite3_free(err);
        throw Error(sqlite3_extended_errcode(db_), msg);
    }
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

bool Connection::inTransaction() const
{
    // SQLite switches autocommit off at BEGIN and on again when the transaction ends, also when it
    // rolls back by itself after an error.
    return sqlite3_get_autocommit(db_) == 0;
}

Statement::Statement(Connection& connection, const QString& sql)
    : connection_(&connection), sql_(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // The tail pointer is not asked for, so just the first statement of the text is compiled; exec
    // takes several.
    const int rc = sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        connection.fail(rc);
    // Text holding nothing but blanks or comments compiles without an error and yields no
    // statement.
    if (!stmt_)
        throw Error(SQLITE_MISUSE, QStringLiteral("empty statement"));
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), stmt_(other.stmt_), sql_(std::move(other.sql_)), hasRow_(other.hasRow_)
{
    // Leaves the source nothing to finalize; otherwise both destructors would release the same
    // statement.
    other.stmt_ = nullptr;
}

Statement& Statement::bind(int index, const QVariant& value)
{
    int rc;
    // Must come before the type switch, since a null QVariant can still carry a type such as Int
    // and would be bound as 0.
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(stmt_, index, value.toDouble());
            break;
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 ends with
            // this block, before the statement is stepped.
            rc = sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        connection_->fail(rc);
    return *this;
}

Statement& Statement::bindAll(const QVariantList& values)
{
    // List positions count from 0 and SQLite's parameters from 1, so values[0] goes to parameter
    // 1.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
    return *this;
}

bool Statement::next()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        hasRow_ = true;
        return true;
    }
    hasRow_ = false;
    if (rc == SQLITE_DONE)
        return false;
    // The step's error is also the statement's; read it before a reset clears it.
    const int code = sqlite3_extended_errcode(connection_->handle());
    const QString msg = QString::fromUtf8(sqlite3_errmsg(connection_->handle()));
    sqlite3_reset(stmt_);
    throw Error(code ? code : rc, msg);
}

void Statement::run()
{
    while (next()) {
    }
}

void Statement::reset()
{
    hasRow_ = false;
    // The result is ignored because it repeats the error of the last step, which next has already
    // thrown. Bindings survive a reset, hence the separate call that sets them back to NULL.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int i) const
{
    if (i < 0 || i >= columnCount())
        throw RuntimeException(QStringLiteral("column index %1 out of range").arg(i), 0, "OutOfBoundsException");
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

int Statement::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        // Ignores case, and with duplicate names the leftmost column wins.
        if (QString::fromUtf8(sqlite3_column_name(stmt_, i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw RuntimeException(QStringLiteral("no column named %1").arg(name), 0, "KeyNotFoundException");
}

void Statement::checkColumn(int i) const
{
    // Covers a statement not yet stepped, one stepped to its end and one that was reset; SQLite's
    // column results are undefined there.
    if (!hasRow_)
        throw RuntimeException(QStringLiteral("no current row"), 0, "NilObjectException");
    if (i < 0 || i >= columnCount())
        throw RuntimeException(QStringLiteral("column index %1 out of range").arg(i), 0, "OutOfBoundsException");
}

bool Statement::isNull(int i) const
{
    checkColumn(i);
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

QString Statement::text(int i) const
{
    checkColumn(i);
    // The text is fetched before its length: this call may convert the value to UTF-8, and
    // sqlite3_column_bytes then counts the converted bytes. Passing the length keeps text with
    // embedded zero characters whole.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    if (!p)
        return QString();
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i));
}

qint64 Statement::int64(int i) const
{
    checkColumn(i);
    return sqlite3_column_int64(stmt_, i);
}

QVariant Statement::value(int i) const
{
    checkColumn(i);
    // The type is asked for before any read, because a converting read leaves the reported type
    // undefined. Text and blobs both take the default branch.
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, i));
    default: return text(i);
    }
}

Transaction::Transaction(Connection& connection)
    : connection_(connection)
{
    connection_.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    // SQLite may already have ended the transaction after an error, and a ROLLBACK would then
    // fail. The plain C call is used because exec can throw, which must not happen in a
    // destructor.
    if (open_ && connection_.inTransaction())
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    connection_.exec(QStringLiteral("COMMIT"));
    // Reached only when COMMIT succeeded; after a failed one, for example on a busy database,
    // open_ stays true and the destructor rolls back.
    open_ = false;
}

void Transaction::rollback()
{
    open_ = false;
    if (connection_.inTransaction())
        connection_.exec(QStringLiteral("ROLLBACK"));
}

void execInTransaction(Connection& connection, const QString& sql, const QVariantList& values)
{
    // Declared before the statement and so destroyed after it: when binding or running throws, the
    // statement is finalized first and the rollback follows.
    Transaction t(connection);
    Statement st(connection, sql);
    st.bindAll(values);
    st.run();
    t.commit();
}

}
