// The start-up chain against the real MariaDB peer: due reference lists are downloaded into the
// local database; a server that is down or never answers leaves the old lists, and the form is
// still prepared and released.
#include "StartupDownloadsFixture.h"

#include "services/Config.h"
#include "widgets/WorkerThread.h"

#include <QDate>
#include <QElapsedTimer>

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

TEST_F(StartupDownloads, ClosingWhileADownloadWaitsInTheMiddleOfTheServersAnswerEndsAtOnce)
{
    // A long device list whose answer stops coming after the login, with a long read time-out.
    server.exec("INSERT INTO I_timingdevices (Recid, Companyid, Devicecategory, Devicemodel, Comments, Codex, "
                "untilseason, Valid, Other, `Precision`) SELECT 1000 + seq, 1, 1, CONCAT('Model ', seq), "
                "REPEAT('c', 200), 'X', '2030', 1, 0, 3 FROM seq_1_to_3000");
    servertest::CuttingProxy proxy(server.peer.port, 100000, true);
    server.pointConfigHere(proxy.port);
    qputenv("RACESHEET_SERVER_READ_TIMEOUT", "20");
    Config::reload();
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy.cut.load(); }, 30000));
    host->answers.push_back(MainWindowDialogs::Answer::Action);
    QElapsedTimer clock;
    clock.start();
    w->close();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(host->quits, 1);
    EXPECT_FALSE(w->thread_updatetimingdevices()->isRunning());
    // The list cut off was not written at all.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM timingdevices WHERE Devicemodel LIKE 'Model %'"), QStringList{"0"});
    qunsetenv("RACESHEET_SERVER_READ_TIMEOUT");
}

}
