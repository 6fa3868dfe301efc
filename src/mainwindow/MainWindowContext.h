#pragma once
// The report session and the application's service objects the main window and its pages work
// with. They belong to the application and outlive the window. A pointer left empty means the
// object is missing: no log lines, no settings object, and the calendar request of the report
// check fails as without a database service.
#include "report/ReferenceLists.h"
#include "report/ReportSession.h"
#include "services/ProgramVersion.h"
#include "widgets/PickerState.h"

#include <QString>

class ClassDatabaseOperation;
class ClassFormats;
class ClassLog;
class ClassRacesheetCheck;
class ClassSettings;
class ErrorReporter;


struct MainWindowContext {
    ReportSession& session;
    ClassRacesheetCheck& checker;
    ClassFormats& formats;
    ReferenceLists& lists; // filled by the database service
    PickerState& pickerState; // shared with the settings window and the "Add" windows
    ErrorReporter& errors; // the program's error handler: the errors the window and its pages catch
    ClassLog* log = nullptr;
    ClassSettings* settings = nullptr;
    ClassDatabaseOperation* database = nullptr;
    ProgramVersion version; // the window shows number and stage (2: a beta) and compares the number
};
