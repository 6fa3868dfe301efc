// The SQLite functions the program calls, forwarding to the library opened on first use (the
// start-up check of the local database opens it on its worker thread). Without the library
// opening a database fails with a message that says why.
#include "data/DataLibraries.h"

#include <sqlite3.h>
#include <string>

// The static is built once, by whichever thread calls first; others arriving meanwhile wait for
// it, and the object then stays in place until the program's exit.
SharedLibrary& DataLibraries::sqlite()
{
    static SharedLibrary lib(RACESHEET_SQLITE_SONAME);
    return lib;
}

namespace {
// Internal shorthand for the library argument of the forwarding lines.
SharedLibrary& sqliteLib()
{
    return DataLibraries::sqlite();
}
}

// The last argument is the answer without the library. Opening gives SQLITE_CANTOPEN and leaves
// the handle untouched, so a Connection still holds null and takes its message from
// sqlite3_errstr. Closing and finalizing give SQLITE_OK, as there is nothing to release.
// Autocommit gives 1, which reads as no open transaction, so no ROLLBACK is sent. The column calls
// give no columns, NULL, 0 or null, values their callers already handle.
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_open_v2, (const char* path, sqlite3** db, int flags, const char* vfs),
                  (path, db, flags, vfs), SQLITE_CANTOPEN)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_close_v2, (sqlite3* db), (db), SQLITE_OK)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_exec,
                  (sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* data,
                   char** error),
                  (db, sql, callback, data, error), SQLITE_ERROR)
RACESHEET_FORWARD_VOID(sqliteLib(), sqlite3_free, (void* p), (p))
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_extended_errcode, (sqlite3* db), (db), SQLITE_ERROR)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_extended_result_codes, (sqlite3* db, int on), (db, on), SQLITE_ERROR)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_busy_timeout, (sqlite3* db, int ms), (db, ms), SQLITE_ERROR)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_get_autocommit, (sqlite3* db), (db), 1)
RACESHEET_FORWARD(sqliteLib(), sqlite3_int64, sqlite3_last_insert_rowid, (sqlite3* db), (db), 0)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_prepare_v2,
                  (sqlite3* db, const char* sql, int bytes, sqlite3_stmt** statement, const char** tail),
                  (db, sql, bytes, statement, tail), SQLITE_ERROR)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_step, (sqlite3_stmt* st), (st), SQLITE_ERROR)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_reset, (sqlite3_stmt* st), (st), SQLITE_ERROR)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_finalize, (sqlite3_stmt* st), (st), SQLITE_OK)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_clear_bindings, (sqlite3_stmt* st), (st), SQLITE_ERROR)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_bind_text,
                  (sqlite3_stmt* st, int i, const char* text, int bytes, void (*dispose)(void*)),
                  (st, i, text, bytes, dispose), SQLITE_ERROR)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_bind_null, (sqlite3_stmt* st, int i), (st, i), SQLITE_ERROR)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_bind_int64, (sqlite3_stmt* st, int i, sqlite3_int64 v), (st, i, v),
                  SQLITE_ERROR)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_bind_double, (sqlite3_stmt* st, int i, double v), (st, i, v), SQLITE_ERROR)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_column_count, (sqlite3_stmt* st), (st), 0)
RACESHEET_FORWARD(sqliteLib(), const char*, sqlite3_column_name, (sqlite3_stmt* st, int i), (st, i), nullptr)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_column_type, (sqlite3_stmt* st, int i), (st, i), SQLITE_NULL)
RACESHEET_FORWARD(sqliteLib(), sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt* st, int i), (st, i), 0)
RACESHEET_FORWARD(sqliteLib(), double, sqlite3_column_double, (sqlite3_stmt* st, int i), (st, i), 0)
RACESHEET_FORWARD(sqliteLib(), const unsigned char*, sqlite3_column_text, (sqlite3_stmt* st, int i), (st, i), nullptr)
RACESHEET_FORWARD(sqliteLib(), int, sqlite3_column_bytes, (sqlite3_stmt* st, int i), (st, i), 0)

static const char* unavailable()
{
    // Static because callers get a pointer into the string and do not free it, just as with
    // SQLite's own messages. It is built on the first call that needs it and then kept, so later
    // calls return the same text.
    static const std::string why = "SQLite could not be loaded: " + sqliteLib().error();
    return why.c_str();
}

const char* sqlite3_errmsg(sqlite3* db)
{
    // Written out because the answer without the library is a composed text, not a constant. The
    // pointer is looked up once; decltype takes its type from the declaration in sqlite3.h, so the
    // two cannot drift apart.
    static const auto real = sqliteLib().function<decltype(&sqlite3_errmsg)>("sqlite3_errmsg");
    return real ? real(db) : unavailable();
}

const char* sqlite3_errstr(int rc)
{
    // Needs no connection, which makes it the source of the message when opening failed without a
    // handle.
    static const auto real = sqliteLib().function<decltype(&sqlite3_errstr)>("sqlite3_errstr");
    return real ? real(rc) : unavailable();
}
