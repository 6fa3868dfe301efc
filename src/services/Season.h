#pragma once
#include <QString>

class QDate;
class ClassLog;

namespace Season {
// The season code on a day: that year before July (before May in sector "GS"), else the next year.
QString forDate(const QDate& today, const QString& sector);
// Today's season for the sector of the settings; "" when that fails (reported through log as
// App.GetCurrentseason).
QString GetCurrentseason(const ClassLog* log);
}
