// The MariaDB Connector/C functions the program calls, forwarding to the library opened on first
// use. Without the library mysql_init answers null, and every other call fails as the library
// reports a failure.
#include "data/DataLibraries.h"

#include <cstdarg>
#include <mysql.h>
#include <string>

// A function-local static is built on the first call and the language makes that step thread-safe,
// so threads arriving together get the same fully built object. The reference stays valid until
// static objects are destroyed at exit.
SharedLibrary& DataLibraries::mariaDb()
{
    static SharedLibrary lib(RACESHEET_MARIADB_SONAME);
    return lib;
}

namespace {
// Internal to this file; it gives the forwarding lines below a short expression for the library.
SharedLibrary& mariaDbLib()
{
    return DataLibraries::mariaDb();
}
// Given by mysql_errno and mysql_stmt_errno without the library, because 0 would tell the caller
// that no error had happened.
constexpr unsigned int unknownError = 2000; // the client library's CR_UNKNOWN_ERROR
// For the calls that return my_bool, where a value other than zero means failure.
constexpr my_bool failed = 1;
}

// The last argument is the answer without the library, chosen by the meaning of the call's own
// result: 1 or null for a failure, -1 for a socket that does not exist. mysql_stmt_fetch gives 1,
// its error code, and not MYSQL_NO_DATA, which would pass for a normal end of the rows.
// mysql_next_result gives -1, no further result, so a loop over results ends.
RACESHEET_FORWARD(mariaDbLib(), int, mysql_server_init, (int argc, char** argv, char** groups), (argc, argv, groups), 1)
RACESHEET_FORWARD(mariaDbLib(), MYSQL*, mysql_init, (MYSQL* h), (h), nullptr)
RACESHEET_FORWARD_VOID(mariaDbLib(), mysql_close, (MYSQL* h), (h))
RACESHEET_FORWARD(mariaDbLib(), MYSQL*, mysql_real_connect,
                  (MYSQL* h, const char* host, const char* user, const char* password, const char* db,
                   unsigned int port, const char* socket, unsigned long flags),
                  (h, host, user, password, db, port, socket, flags), nullptr)
RACESHEET_FORWARD(mariaDbLib(), unsigned int, mysql_errno, (MYSQL* h), (h), unknownError)
RACESHEET_FORWARD(mariaDbLib(), my_socket, mysql_get_socket, (MYSQL* h), (h), -1)
RACESHEET_FORWARD(mariaDbLib(), int, mysql_real_query, (MYSQL* h, const char* q, unsigned long length), (h, q, length), 1)
RACESHEET_FORWARD(mariaDbLib(), MYSQL_RES*, mysql_store_result, (MYSQL* h), (h), nullptr)
RACESHEET_FORWARD_VOID(mariaDbLib(), mysql_free_result, (MYSQL_RES* r), (r))
RACESHEET_FORWARD(mariaDbLib(), unsigned int, mysql_field_count, (MYSQL* h), (h), 0)
RACESHEET_FORWARD(mariaDbLib(), int, mysql_next_result, (MYSQL* h), (h), -1)
RACESHEET_FORWARD(mariaDbLib(), unsigned int, mysql_num_fields, (MYSQL_RES* r), (r), 0)
RACESHEET_FORWARD(mariaDbLib(), MYSQL_FIELD*, mysql_fetch_fields, (MYSQL_RES* r), (r), nullptr)
RACESHEET_FORWARD(mariaDbLib(), MYSQL_STMT*, mysql_stmt_init, (MYSQL* h), (h), nullptr)
RACESHEET_FORWARD(mariaDbLib(), int, mysql_stmt_prepare, (MYSQL_STMT* st, const char* q, unsigned long length),
                  (st, q, length), 1)
RACESHEET_FORWARD(mariaDbLib(), unsigned long, mysql_stmt_param_count, (MYSQL_STMT* st), (st), 0)
RACESHEET_FORWARD(mariaDbLib(), my_bool, mysql_stmt_bind_param, (MYSQL_STMT* st, MYSQL_BIND* b), (st, b), failed)
RACESHEET_FORWARD(mariaDbLib(), my_bool, mysql_stmt_bind_result, (MYSQL_STMT* st, MYSQL_BIND* b), (st, b), failed)
RACESHEET_FORWARD(mariaDbLib(), my_bool, mysql_stmt_attr_set, (MYSQL_STMT* st, enum enum_stmt_attr_type t, const void* v),
                  (st, t, v), failed)
RACESHEET_FORWARD(mariaDbLib(), int, mysql_stmt_execute, (MYSQL_STMT* st), (st), 1)
RACESHEET_FORWARD(mariaDbLib(), MYSQL_RES*, mysql_stmt_result_metadata, (MYSQL_STMT* st), (st), nullptr)
RACESHEET_FORWARD(mariaDbLib(), int, mysql_stmt_store_result, (MYSQL_STMT* st), (st), 1)
RACESHEET_FORWARD(mariaDbLib(), int, mysql_stmt_fetch, (MYSQL_STMT* st), (st), 1)
RACESHEET_FORWARD(mariaDbLib(), int, mysql_stmt_fetch_column,
                  (MYSQL_STMT* st, MYSQL_BIND* b, unsigned int column, unsigned long offset), (st, b, column, offset),
                  1)
RACESHEET_FORWARD(mariaDbLib(), unsigned int, mysql_stmt_errno, (MYSQL_STMT* st), (st), unknownError)
RACESHEET_FORWARD(mariaDbLib(), my_bool, mysql_stmt_close, (MYSQL_STMT* st), (st), failed)

const char* mysql_error(MYSQL* h)
{
    // Written by hand because the answer without the library is a text built at run time. The
    // static keeps the looked-up pointer, or its absence, for later calls, and decltype ties its
    // type to the declaration in mysql.h.
    static const auto real = mariaDbLib().function<decltype(&mysql_error)>("mysql_error");
    if (real)
        return real(h);
    // Static, since the caller receives a bare pointer into this string; a local string would be
    // gone on return.
    static const std::string why = "the MariaDB client library could not be loaded: " + mariaDbLib().error();
    return why.c_str();
}

const char* mysql_stmt_error(MYSQL_STMT* st)
{
    static const auto real = mariaDbLib().function<decltype(&mysql_stmt_error)>("mysql_stmt_error");
    // Without the library mysql_error does not read its argument, so null serves to fetch the same
    // explanation.
    return real ? real(st) : mysql_error(nullptr);
}

// Every option the program sets takes one value.
int mysql_optionsv(MYSQL* h, enum mysql_option option, ...)
{
    static const auto real = mariaDbLib().function<decltype(&mysql_optionsv)>("mysql_optionsv");
    // Tested before va_start, so this early return has no va_end to make up for.
    if (!real)
        return 1;
    va_list ap;
    va_start(ap, option);
    // Reads one pointer, so the caller must pass a pointer after the option; an int there would be
    // undefined behaviour. An option with two values, such as MYSQL_OPT_CONNECT_ATTR_ADD, would
    // lose its second one here.
    const void* value = va_arg(ap, const void*);
    va_end(ap);
    return real(h, option, value);
}
