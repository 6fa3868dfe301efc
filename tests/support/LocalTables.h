#pragma once
// The local reference database as a test reads and writes it, on a connection of the calling
// thread.
#include "data/ClassDatabaseOperation.h"
#include "data/Sqlite.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"

#include <QStringList>
#include <stdexcept>

namespace LocalTables {

// Runs SQL text (one or more statements); throws when there is no local database.
inline void exec(const QString& sql)
{
    ClassDatabaseOperation c{testDatabaseSources(), testLists()};
    if (!c.SQLite_Connect())
        throw std::runtime_error("no local database");
    ClassDatabaseOperation::localDb().exec(sql);
}

// The first column of the rows of a query; none without a local database.
inline QStringList column(const QString& sql)
{
    ClassDatabaseOperation c{testDatabaseSources(), testLists()};
    if (!c.SQLite_Connect())
        return {};
    sqlite::Statement st(ClassDatabaseOperation::localDb(), sql);
    QStringList out;
    while (st.next())
        out << st.text(0);
    return out;
}

}
