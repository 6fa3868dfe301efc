// Statements of the checker's look-ups that run for many fields of every check: prepared once
// per thread and connection instead of on every call.
#include "data/ClassDatabaseOperation.h"

#include "data/Sqlite.h"

#include <memory>
#include <vector>

namespace {

struct Prepared {
    sqlite3* handle; // the connection it belongs to
    QString sql;
    std::unique_ptr<sqlite::Statement> statement;
};

// A kept statement also keeps its connection's handle alive (closed connections stay open until
// their statements are finalised), so a handle seen here never names a newer connection.
thread_local std::vector<Prepared> prepared;

} // namespace

ClassDatabaseOperation::PreparedStatement::~PreparedStatement()
{
    statement_.reset();
}

ClassDatabaseOperation::PreparedStatement ClassDatabaseOperation::preparedOnce(const QString& sql)
{
    sqlite::Connection& connection = localDb();
    sqlite3* handle = connection.handle();
    for (Prepared& p : prepared)
        if (p.handle == handle && p.sql == sql)
            return PreparedStatement(*p.statement);
    // Statements of connections this thread has given up are finalised now.
    std::erase_if(prepared, [handle](const Prepared& p) { return p.handle != handle; });
    auto statement = std::make_unique<sqlite::Statement>(connection, sql);
    prepared.push_back({handle, sql, std::move(statement)});
    return PreparedStatement(*prepared.back().statement);
}
