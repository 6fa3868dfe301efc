// Synchronisation and confirmation times in pairs, with the findings they leave in their caller's status.
#include "CheckerFixture.h"

namespace {

using Status = ClassRacesheetCheck::SyncStatus;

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
        Status s{c.syncBefore, c.confirmBefore};
        if (c.confirm) {
            EXPECT_DOUBLE_EQ(check->Check_SyncConfirmTimes(c.t1, c.t2, s), c.distance);
            EXPECT_DOUBLE_EQ(check->Check_SyncConfirmTimes(c.t1, c.t2), c.distance);
        } else {
            EXPECT_EQ(check->Check_SyncTimes(c.t1, c.t2, s), c.distance == 1);
            EXPECT_EQ(check->Check_SyncTimes(c.t1, c.t2), c.distance == 1);
        }
        EXPECT_EQ(s.synctimecheck, c.syncAfter);
        EXPECT_EQ(s.syncconfirmtimecheck, c.confirmAfter);
    }
}

// The findings belong to the pass that made the call: another pass (the PDF writer, the whole-report
// check, a second warning pass) calling in between leaves them alone.
TEST_F(SyncTimesTest, APassKeepsItsFindingsThroughAnotherPassesCalls)
{
    Status warning;
    check->Check_SyncTimes("09:59:59.000", "10:00:00", warning);

    Status other;
    check->Check_SyncTimes("", "10:00:00", other);
    check->Check_SyncConfirmTimes("10:00:00.000", "10:00:00.005", other);
    check->Check_SyncTimes("", "10:00:00");
    check->Check_SyncConfirmTimes("10:00:00.000", "10:00:00.005");

    EXPECT_EQ(warning.synctimecheck, 1);
    EXPECT_EQ(warning.syncconfirmtimecheck, 2);
    EXPECT_EQ(other.synctimecheck, 0);
    EXPECT_EQ(other.syncconfirmtimecheck, 1);
}
