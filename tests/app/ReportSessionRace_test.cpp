// The race the report PDF shows: the one the window kept last, from the race-data request or the
// report check.
#include "app/AppMainWindowServices.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "data/ClassDatabaseOperation.h"
#include "report/ReportSession.h"

#include <gtest/gtest.h>

TEST(ReportSessionRace, TheLastAnswerOfEitherRequestIsKept)
{
    ClassDatabaseOperation db{testDatabaseSources(), testLists()};
    ReportSession session;
    const std::unique_ptr<MainWindowDatabase> service = AppMainWindowServices::database(db, session);

    const OrderedMap race{{"Raceid", "1001"}, {"Place", "Wengen"}};
    service->keepCompetitionData(race); // the report check's answer
    EXPECT_EQ(session.competitionData(), race);

    // The race-data request runs on a worker: its answer reaches the session only through the
    // window, which keeps it for the request it still waits for.
    setTestNetworkCheck([] { return false; });
    EXPECT_FALSE(service->getCompetitionData("AL", "2025", "123", {}));
    setTestNetworkCheck({});
    EXPECT_EQ(session.competitionData(), race);
}
