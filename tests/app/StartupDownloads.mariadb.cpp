// The start-up chain against the real MariaDB peer: due reference lists are downloaded into the
// local database; a server that is down or never answers leaves the old lists, and the form is
// still prepared and released.
#include "StartupDownloadsFixture.h"

#include <QDate>

namespace {

TEST_F(StartupDownloads, DueListsAreDownloadedAndTheirDatesStored)
{
    start();
    const QDate d = QDate::currentDate();
    const QString today = QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
    EXPECT_EQ(ClassSettings::ItemText("lastsportparameterupdate"), today);
    EXPECT_EQ(ClassSettings::ItemText("lastdeviceupdate"), today);
    EXPECT_FALSE(rows("SELECT Catcode FROM category").contains("OLD"));
    EXPECT_FALSE(rows("SELECT Catcode FROM category").isEmpty());
    EXPECT_TRUE(rows("SELECT Companyname FROM timingcompany").contains("ALGE-TIMING"));
}

TEST_F(StartupDownloads, AServerDownOrSilentLeavesTheOldListsAndStillReleasesTheForm)
{
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "never answers" : "down");
        servertest::SilentServer quiet;
        int closedPort = 0;
        ::close(servertest::listeningSocket(closedPort)); // nothing listens there any more
        server.pointConfigHere(silent ? quiet.port : closedPort);
        start();
        EXPECT_EQ(ClassSettings::ItemText("lastsportparameterupdate"), "");
        EXPECT_EQ(ClassSettings::ItemText("lastdeviceupdate"), "");
        EXPECT_EQ(rows("SELECT Catcode FROM category"), QStringList{"OLD"});
        EXPECT_TRUE(w->can_updateavailable()->isHidden());
    }
}

}
