#pragma once
// libcurl and MariaDB Connector/C are opened on their first call, not at program start: their
// functions are defined in CurlLibrary.cpp and MariaDbLibrary.cpp, each forwarding to the
// library's own on first use. The names here tell why a library could not be opened.
#include "services/SharedLibrary.h"

namespace ClientLibraries {
SharedLibrary& curl();
SharedLibrary& mariaDb();
}
