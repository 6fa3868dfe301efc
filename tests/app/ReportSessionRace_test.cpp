// The race the report PDF shows: the one the calendar sent last, by the race-data request or by
// the report check, and none after a request that failed.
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

    // A request that cannot reach the server leaves no earlier race behind.
    setTestNetworkCheck([] { return false; });
    EXPECT_FALSE(service->getCompetitionData("AL", "2025", "123"));
    setTestNetworkCheck({});
    EXPECT_TRUE(session.competitionData().isEmpty());
}
