// Synchronisation and confirmation times in pairs, with the two status values the field warnings read.
#include "CheckerFixture.h"

namespace {

using C = ClassRacesheetCheck;

class SyncTimesTest : public CheckerTest {};

} // namespace

TEST_F(SyncTimesTest, PairsAndTheStatusValuesTheyLeave)
{
    struct Case {
        const char* what;
        bool confirm; // Check_SyncConfirmTimes, else Check_SyncTimes
        const char* t1;
        const char* t2;
        qint64 syncBefore, confirmBefore;
        double distance; // or the Boolean answer as 1/0
        qint64 syncAfter, confirmAfter;
    } cases[] = {
        {"equal", false, "10:00:00", "10:00:00", 1, 1, 1, 0, 1},
        {"first earlier", false, "09:59:59", "10:00:00", 0, 0, 0, 1, 2},
        {"first later", false, "10:00:01", "10:00:00", 1, 1, 1, 0, 1},
        {"blank", false, "  ", "10:00:00", 1, 2, 1, 0, 0},
        {"exactly 0.001 apart", true, "10:00:00.001", "10:00:00.000", 1, 1, 0.001, 1, 0},
        {"0.002 apart", true, "10:00:00.000", "10:00:00.002", 0, 0, 0.002, 0, 1},
        {"within, after an earlier time", true, "10:00:00.000", "10:00:00.000", 1, 2, 0, 1, 2},
        {"blank confirmation", true, "", "10:00:00.000", 1, 2, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C::synctimecheck = c.syncBefore;
        C::syncconfirmtimecheck = c.confirmBefore;
        if (c.confirm)
            EXPECT_DOUBLE_EQ(check->Check_SyncConfirmTimes(c.t1, c.t2), c.distance);
        else
            EXPECT_EQ(check->Check_SyncTimes(c.t1, c.t2), c.distance == 1);
        EXPECT_EQ(C::synctimecheck, c.syncAfter);
        EXPECT_EQ(C::syncconfirmtimecheck, c.confirmAfter);
    }
    C::synctimecheck = 0;
    C::syncconfirmtimecheck = 0;
}
