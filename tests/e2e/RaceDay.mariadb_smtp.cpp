// The race day driven through the real main window over the MariaDB and SMTP peers.
#include "RaceDayFlow.h"

TEST_F(RaceDay, FromTheFirstStartToTheSentReportAndBack)
{
    raceDay();
}
