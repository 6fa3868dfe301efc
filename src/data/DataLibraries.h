#pragma once
// libcurl, MariaDB Connector/C and SQLite are opened on their first call, not at program start:
// their functions are defined in CurlLibrary.cpp, MariaDbLibrary.cpp and SqliteLibrary.cpp, each
// forwarding to the library's own on first use. The names here tell why a library could not be
// opened.
#include "services/SharedLibrary.h"

namespace DataLibraries {
SharedLibrary& curl();
SharedLibrary& mariaDb();
SharedLibrary& sqlite();
}
