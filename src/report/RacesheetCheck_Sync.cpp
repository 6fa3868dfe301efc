// Synchronisation and confirmation times compared in pairs; the outcome also goes to the two
// class-wide status values that the synchronisation field warnings read right after a call.
#include "report/ClassRacesheetCheck.h"

#include "report/ValidatorText.h"
#include "services/ClassFormats.h"

using namespace ValidatorText;

bool ClassRacesheetCheck::Check_SyncTimes(const QString& time1, const QString& time2) const
{
    return guarded(*this, "Check_SyncTimes", false, [&] {
        if (time1.trimmed().isEmpty() || time2.trimmed().isEmpty()) {
            synctimecheck = 0;
            syncconfirmtimecheck = 0;
            return true;
        }
        synctimecheck = 0;
        if (formats().Get_TODDiffAsSeconds(time1, time2, false) < 0) {
            synctimecheck = 1;
            syncconfirmtimecheck = 2;
            return false;
        }
        return true;
    });
}

double ClassRacesheetCheck::Check_SyncConfirmTimes(const QString& time1, const QString& time2) const
{
    return guarded(*this, "Check_SyncConfirmTimes", 0.0, [&] {
        if (time1.trimmed().isEmpty() || time2.trimmed().isEmpty()) {
            syncconfirmtimecheck = 0;
            return 0.0;
        }
        const double d = formats().Get_TODDiffAsSeconds(time1, time2, true);
        if (d > 0.001)
            syncconfirmtimecheck = 1;
        else if (syncconfirmtimecheck == 1)
            syncconfirmtimecheck = 0;
        return d;
    });
}
