#pragma once
// The application object's shared values and service objects, reachable from code below the UI.
// The application (src/app) fills the service pointers in its opening; they live for the whole run.
// Plain values are written and read on the user-interface thread unless noted.
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>

class ClassLog;
class ClassSettings;
class ClassRacesheetCheck;
class ClassFormats;
class ClassDatabaseOperation;
class ReportSession;

struct AppState {
    // Service objects (owned by the application object).
    ClassLog* Log = nullptr;
    ClassSettings* Settings = nullptr;
    ClassRacesheetCheck* RacesheetCheck = nullptr;
    ClassFormats* Formats = nullptr;
    ClassDatabaseOperation* Databaseoperation = nullptr;

    // Version texts.
    QString versionName = QStringLiteral("Racesheet"); // the framework's Version/Copyright/Description text
    int majorVersion = 6, minorVersion = 4, bugVersion = 3, nonReleaseVersion = 491, stageCode = 3;
    QString versionNumber; // "6.4.3"
    QString xmlversion;    // "1.16"
    QString osversion;

    // The application's report session (the race selection lives there); set by the application.
    ReportSession* session = nullptr;
};

// The one instance.
AppState& appState();
