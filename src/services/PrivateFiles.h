#pragma once
// The program's own files (log, settings, local database and its journals) and their folder are
// readable by their owner only: folders 0700, files 0600, also when they existed before.
#include <QString>

namespace PrivateFiles {
// Creates the folder (and missing parents, which keep the usual mode) and makes the folder itself
// owner-only. False when it cannot be created.
bool makeFolder(const QString& path);
// Makes an existing file owner-only; true when done or when there is no such file.
bool restrict(const QString& path);
// Creates an empty owner-only file unless something exists at path; false when that fails.
bool create(const QString& path);
// Opens the file for appending, created owner-only when missing (close-on-exec). Returns the
// descriptor, or -1 with errno set.
int openAppend(const QString& path);
}
