#pragma once
// The report session and the application's service objects the main window and its pages work
// with. They belong to the application and outlive the window. A pointer left empty means the
// object is missing: no log lines, no settings object, and the calendar request of the report
// check fails as without a database service.
#include "report/ReportSession.h"

#include <QString>

class ClassDatabaseOperation;
class ClassFormats;
class ClassLog;
class ClassRacesheetCheck;
class ClassSettings;

// The running program's version as the window shows and compares it.
struct ProgramVersion {
    QString versionNumber; // "6.4.3"
    int stageCode = 3;     // 2: a beta (shown beside the number)
};

struct MainWindowContext {
    ReportSession& session;
    ClassRacesheetCheck& checker;
    ClassFormats& formats;
    ClassLog* log = nullptr;
    ClassSettings* settings = nullptr;
    ClassDatabaseOperation* database = nullptr;
    ProgramVersion version;
};
