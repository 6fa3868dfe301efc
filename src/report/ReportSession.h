#pragma once
// The state of one report session, owned by the application and handed to the code that works
// on the report.
#include "services/OrderedMap.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

// The race the user chose on the form. User-interface thread only.
struct RaceSelection {
    QString selected_sector; // sector code the sector pop-up chose last ("" before its first choice)
    QString category;        // category code chosen last
    QString competition;     // event code chosen last (untrimmed)
    QDateTime now;           // the day the first page was last cleared or set to
};

class ReportSession {
public:
    // The report model (report key -> value, in the order it was built) and its issues twin
    // (report key -> issue text; the default value means no issue). The checker made over this
    // session builds them; user-interface thread only, like everything that fills and reads them.
    OrderedMap racesheet;
    OrderedMap checkIssues;

    RaceSelection race;

    // The race the federation's calendar sent last (by the race-data request or the report
    // check); empty when the last request found none or failed. Any thread.
    OrderedMap competitionData() const
    {
        const QMutexLocker held(&raceLock_);
        return competitionData_;
    }
    void setCompetitionData(const OrderedMap& race)
    {
        const QMutexLocker held(&raceLock_);
        competitionData_ = race;
    }

private:
    mutable QMutex raceLock_;
    OrderedMap competitionData_;
};
