// Synchronisation and confirmation times compared in pairs; the findings go to the caller's
// status for its pass.
#include "report/ClassRacesheetCheck.h"

#include "report/ValidatorText.h"
#include "services/ClassFormats.h"

using namespace ValidatorText;

// False means that time1 and time2 are in the wrong order. The status carries the finding onward,
// so one status should serve this check and Check_SyncConfirmTimes in the same pass.
bool ClassRacesheetCheck::Check_SyncTimes(const QString& time1, const QString& time2, SyncStatus& status) const
{
    return guarded(*this, "Check_SyncTimes", false, [&] {
        // With a time missing there is nothing to compare, so both findings of an earlier
        // comparison are cleared.
        if (time1.trimmed().isEmpty() || time2.trimmed().isEmpty()) {
            status.synctimecheck = 0;
            status.syncconfirmtimecheck = 0;
            return true;
        }
        status.synctimecheck = 0;
        // The false asks for a signed difference; without the sign this test could not see the
        // order.
        if (formats().Get_TODDiffAsSeconds(time1, time2, false) < 0) {
            status.synctimecheck = 1;
            status.syncconfirmtimecheck = 2;
            return false;
        }
        return true;
    });
}

double ClassRacesheetCheck::Check_SyncConfirmTimes(const QString& time1, const QString& time2,
                                                   SyncStatus& status) const
{
    return guarded(*this, "Check_SyncConfirmTimes", 0.0, [&] {
        if (time1.trimmed().isEmpty() || time2.trimmed().isEmpty()) {
            status.syncconfirmtimecheck = 0;
            return 0.0;
        }
        const double d = formats().Get_TODDiffAsSeconds(time1, time2, true);
        // Differences up to 0.001 seconds count as equal. Below that limit only a 1, this check's
        // own finding, is taken back; the 2 set by Check_SyncTimes stays.
        if (d > 0.001)
            status.syncconfirmtimecheck = 1;
        else if (status.syncconfirmtimecheck == 1)
            status.syncconfirmtimecheck = 0;
        return d;
    });
}

bool ClassRacesheetCheck::Check_SyncTimes(const QString& time1, const QString& time2) const
{
    // For callers that need the result alone; the findings go into a local status and are dropped.
    SyncStatus unread;
    return Check_SyncTimes(time1, time2, unread);
}

double ClassRacesheetCheck::Check_SyncConfirmTimes(const QString& time1, const QString& time2) const
{
    SyncStatus unread;
    return Check_SyncConfirmTimes(time1, time2, unread);
}
