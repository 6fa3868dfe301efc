#pragma once
// A whole file that the user chose or that was found in the data folder, read into memory with a
// bound. Only a regular file is read: a pipe, a device or a socket (also behind a link) is never
// opened for reading, so nothing waits for a writer or reads without end.
#include <QByteArray>
#include <QString>

namespace WholeFile {

enum class Result { Read, NotAFile, TooLarge, Unreadable };

// Reads the regular file at path, at most limit + 1 bytes, into bytes: TooLarge when there are
// more than limit (bytes then hold the first limit + 1). A folder is Unreadable. Other than Read,
// reason gets why, in words for the user: the system's reason, what stands there instead of a file
// ("It is a pipe, not a file."), or "The file is larger than <n> MiB.".
Result read(const QString& path, qint64 limit, QByteArray* bytes, QString* reason);

// What read() would say of path without reading it: Read when it is a regular file of at most
// limit bytes (as the system tells its size), else the same result and reason as read().
Result check(const QString& path, qint64 limit, QString* reason);

// Why what stands at path is no regular file ("It is a device, not a file."); empty for a
// regular file, or when nothing is there.
QString notAFile(const QString& path);

} // namespace WholeFile
