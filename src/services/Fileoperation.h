#pragma once
#include <QDate>
#include <QString>

namespace Fileoperation {
// Copies a file or a whole folder into destination.
// - source a folder: re-created inside the destination folder with everything in it.
// - source a file, destination an existing folder: the copy lands there with the date of today
//   (local, "yyyy-MM-dd") put before the first "." of its name (report.xml -> report_2024-03-15.xml).
// - source a file, destination any other path: the copy takes exactly that name (replacing a file).
// Failures are not raised: the copy stops where it failed; returns whether all of it was copied.
bool CopyFileorFolder(const QString& source, const QString& destination);
// As above with the date given.
bool CopyFileorFolder(const QString& source, const QString& destination, const QDate& today);
// name with "_" and the date inserted before its first "." (or appended).
QString datedName(const QString& name, const QDate& date);
}
