#pragma once
// The program's name and version as its windows show them; the application fills it.
#include <QString>

struct ProgramVersion {
    QString name;      // "Racesheet"
    QString number;    // "6.4.3"
    qint64 build = 0;  // the build number of the release
    qint64 stage = 0;  // the stage code (2 beta)
};
