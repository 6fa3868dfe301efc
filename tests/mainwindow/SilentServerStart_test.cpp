// The start-up chain over the real database service with a federation server that takes the
// connection and never answers: the start pays the connect time-out once, and closing the
// window while a worker waits on the server ends at once.
#include "app/AppMainWindowServices.h"
#include "data/SilentServer.h"
#include "MainWindowFixture.h"
#include "report/ReportSession.h"
#include "services/Config.h"
#include "support/LocalTables.h"
#include "support/LogLines.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"

#include "widgets/WorkerThread.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>

namespace {

class SilentServerStart : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ClassLog::setWriteToLogFile(1);
        setTestNetworkCheck([] { return true; });
        ASSERT_TRUE(op.SQLite_CheckDB());
        local("DELETE FROM category; INSERT INTO category (Sectorcode, Catcode, Description) "
              "VALUES ('AL', 'OLD', 'Old category')");
        ::fcntl(silent.fd, F_SETFL, ::fcntl(silent.fd, F_GETFL) | O_NONBLOCK);
        ClassDatabaseOperation::setErrorinfo(QString());
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        for (const char* name : names)
            qunsetenv(name);
        Config::reload();
        for (const int c : accepted)
            ::close(c);
    }
    void configure(int connectSeconds, int readSeconds)
    {
        const std::pair<const char*, QByteArray> env[] = {
            {"RACESHEET_SERVER_HOST", "127.0.0.1"},
            {"RACESHEET_SERVER_PORT", QByteArray::number(silent.port)},
            {"RACESHEET_PROBE_HOST", "localhost"},
            {"RACESHEET_SERVER_CONNECT_TIMEOUT", QByteArray::number(connectSeconds)},
            {"RACESHEET_SERVER_READ_TIMEOUT", QByteArray::number(readSeconds)},
            {"RACESHEET_SERVER_WRITE_TIMEOUT", QByteArray::number(readSeconds)},
        };
        for (const auto& [name, value] : env) {
            names << name;
            qputenv(name, value);
        }
        Config::reload();
    }
    static void local(const QString& sql) { LocalTables::exec(sql); }
    static QStringList rows(const QString& sql) { return LocalTables::column(sql); }
    // Takes the connections the silent server has been asked for so far (it still says nothing);
    // the number of them all.
    int connections()
    {
        for (int c; (c = ::accept(silent.fd, nullptr, nullptr)) >= 0;)
            accepted << c;
        return int(accepted.size());
    }
    // The window over the real database service, opened with the network up and every list due.
    void open()
    {
        MainWindowContext context = testWindowContext(testSession());
        context.log = &windowLog;
        makeWindow([this](MainWindowServices& s) { s.database = AppMainWindowServices::database(op, session); },
                   &context);
        ClassSettings::SetItems({{"sector", "AL"}, {"version", "6.4.3"}, {"lastsportparameterupdate", ""},
                                 {"lastdeviceupdate", ""}, {"defaultxmlpath", dir.filePath("none.xml")}});
        host->internet = true;
        w->show();
        w->Opening();
    }
    bool formReleased() const { return w->init != 1 && w->loading == 0 && w->open == 0; }

    servertest::SilentServer silent;
    ClassLog windowLog;
    ClassDatabaseOperation op{testDatabaseSources(), testLists()};
    ReportSession session;
    QTemporaryDir dir;
    QList<const char*> names;
    QList<int> accepted;
};

TEST_F(SilentServerStart, TheStartPaysTheConnectTimeOutOnceAndALaterRequestTriesAgain)
{
    configure(2, 30);
    LogLines log;
    log.next();
    QElapsedTimer clock;
    clock.start();
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return formReleased(); }, 20000));
    const qint64 took = clock.elapsed();
    // One time-out of 2 s and the rest of the start; each further attempt would add 2 s.
    EXPECT_LT(took, 3500);
    EXPECT_EQ(connections(), 1);

    // The start went on as without a server: the old lists, no dates, the failures logged.
    EXPECT_EQ(rows("SELECT Catcode FROM category"), QStringList{"OLD"});
    EXPECT_EQ(ClassSettings::ItemText("lastsportparameterupdate"), "");
    EXPECT_EQ(ClassSettings::ItemText("lastdeviceupdate"), "");
    EXPECT_TRUE(w->can_updateavailable()->isHidden());
    EXPECT_EQ(w->eventData().cbo_discipline()->rowCount(), 10);
    const QStringList lines = log.next();
    EXPECT_EQ(lines.filter(QStringLiteral("[ERROR] | ClassDatabaseOperation.MySQL_DB_Connect || Connection error: "
                                          "There is no connection to ZEV Database Server available."))
                  .size(),
              3)
        << lines.join('\n').toStdString();
    for (const char* step : {"initialize download sport parameter", "initialize download timing device parameter",
                             "start download timing device parameter"})
        EXPECT_EQ(lines.filter(QLatin1String(step)).size(), 1) << step;

    // A request of the user's own asks the server again.
    w->eventData().txt_season()->setText("2025");
    w->eventData().txt_racecodex()->setText("0123");
    clock.restart();
    w->eventData().btn_getcompetitiondata()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->getcompetitiondata == 2; }, 10000));
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_EQ(connections(), 2);
}

TEST_F(SilentServerStart, ClosingWhileAWorkerWaitsOnTheServerEndsAtOnce)
{
    configure(8, 8);
    open();
    // The update check has connected and waits for the server's first word.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            pollfd p{silent.fd, POLLIN, 0};
            return ::poll(&p, 1, 0) == 1;
        },
        10000));
    host->answers.push_back(MainWindowDialogs::Answer::Action);
    QElapsedTimer clock;
    clock.start();
    w->close();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(host->quits, 1);
    for (WorkerThread* t : {w->thread_checkupdate(), w->thread_updatesportparameter(),
                            w->thread_updatetimingdevices(), w->thread_init()})
        EXPECT_FALSE(t->isRunning());
}

}
