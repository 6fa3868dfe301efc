// Requests for a race's data from the federation's calendar: the race-data request of the
// event-data page after an earlier one was given up, and the report check's request against a
// server that takes its time, during which the window keeps working.
#include "MainWindowFixture.h"
#include "support/TestDatabase.h"

#include "mainwindow/pages/EventDataPage.h"
#include "services/Config.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTcpServer>
#include <atomic>
#include <mutex>

namespace {

// The scripted server; its first race-data request waits until the test lets it answer.
struct HeldFirstRequest : ScriptedDatabase {
    using ScriptedDatabase::ScriptedDatabase;
    QSemaphore entered, answer;
    std::atomic<int> calls{0};
    std::mutex lock;                       // guards firstAnswer, which the worker reads
    std::optional<OrderedMap> firstAnswer; // set before `answer` is released
    std::optional<OrderedMap> getCompetitionData(const QString& sector, const QString& season,
                                                 const QString& codex, const ServerCall& call) override
    {
        if (calls++ == 0) {
            entered.release();
            answer.acquire();
            const std::lock_guard<std::mutex> held(lock);
            return firstAnswer;
        }
        return ScriptedDatabase::getCompetitionData(sector, season, codex, call);
    }
    // The races kept for the report, and whether each was kept on the user-interface thread.
    QList<OrderedMap> kept;
    bool keptOffThread = false;
    void keepCompetitionData(const OrderedMap& race) override
    {
        keptOffThread = keptOffThread || QThread::currentThread() != qApp->thread();
        kept << race;
    }
};

class CompetitionDataRequestsTest : public MainWindowTest {};

TEST_F(CompetitionDataRequestsTest, AGivenUpRequestDoesNotHoldUpTheNextOne)
{
    HeldFirstRequest* server = nullptr;
    makeWindow([&](MainWindowServices& s) {
        auto db = std::make_unique<HeldFirstRequest>(*host);
        server = db.get();
        s.database = std::move(db);
    });
    openWindow();
    choose(w->eventData().cbo_discipline(), "AL");
    host->internet = true;
    EventDataPage& p = w->eventData();
    p.txt_season()->setText("2025");
    p.txt_racecodex()->setText("7");
    p.txt_location()->setText("Wengen");
    p.btn_getcompetitiondata()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->entered.tryAcquire(); }, 5000));
    // Whatever fails below, the held request ends before the window is closed.
    const std::unique_ptr<QSemaphore, void (*)(QSemaphore*)> letGo(&server->answer, [](QSemaphore* s) { s->release(); });

    // The watchdog gives up at its next tick; the first request still waits for the server.
    w->setCompetitionDataTicks(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->questions.size() == 1; }, 5000));
    EXPECT_EQ(host->questions[0].message, QStringLiteral("The request for competition data needed too long."));
    EXPECT_EQ(w->loading, 0);

    // The next request runs and ends with its own answer.
    host->competitionData = OrderedMap{{"Raceid", "9"}, {"Place", "Adelboden"}};
    p.btn_getcompetitiondata()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->getcompetitiondata == 1 && w->loading == 0; }, 5000))
        << host->questions.size();
    EXPECT_EQ(host->questions.size(), 1);
    EXPECT_EQ(p.txt_location()->text(), QStringLiteral("Adelboden"));
    // The report's race is the one of this request; the given-up one kept none.
    EXPECT_EQ(server->kept, QList<OrderedMap>{*host->competitionData});
    EXPECT_FALSE(host->processing);
    EXPECT_FALSE(w->timer_getcompetitiondata()->isActive());

    // The first answer comes late: it changes nothing.
    {
        const std::lock_guard<std::mutex> held(server->lock);
        server->firstAnswer = OrderedMap{{"Raceid", "9"}, {"Place", "Stale"}};
    }
    server->answer.release();
    // Its worker has ended, and what it queued has been handled.
    ASSERT_TRUE(w->thread_getcompetitiondata()->wait(10000));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(p.txt_location()->text(), QStringLiteral("Adelboden"));
    EXPECT_EQ(server->kept.size(), 1);
    EXPECT_EQ(host->questions.size(), 1);
    EXPECT_EQ(w->loading, 0);

    // And the request after that runs as well.
    host->competitionData = OrderedMap{{"Raceid", "9"}, {"Place", "Kitzbühel"}};
    w->getcompetitiondata = 0;
    p.btn_getcompetitiondata()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->getcompetitiondata == 1 && w->loading == 0; }, 5000));
    EXPECT_EQ(p.txt_location()->text(), QStringLiteral("Kitzbühel"));
    EXPECT_EQ(host->questions.size(), 1);
    EXPECT_EQ(server->kept.value(1), *host->competitionData);

    // A request that fails leaves no race behind.
    host->competitionData = std::nullopt;
    w->getcompetitiondata = 0;
    p.btn_getcompetitiondata()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->getcompetitiondata == 2 && w->loading == 0; }, 5000));
    ASSERT_EQ(server->kept.size(), 3);
    EXPECT_TRUE(server->kept[2].isEmpty());
    EXPECT_FALSE(server->keptOffThread);
}

// The federation's server as seen by the report check: a local port that takes the connection
// (the system accepts it) and never says a word.
class SilentServerTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        const std::pair<const char*, QByteArray> env[] = {
            {"RACESHEET_SERVER_HOST", "127.0.0.1"},
            {"RACESHEET_SERVER_PORT", QByteArray::number(silent.serverPort())},
            {"RACESHEET_PROBE_HOST", "localhost"},
            {"RACESHEET_SERVER_CONNECT_TIMEOUT", "1"},
            {"RACESHEET_SERVER_READ_TIMEOUT", "1"},
            {"RACESHEET_SERVER_WRITE_TIMEOUT", "1"},
        };
        for (const auto& [name, value] : env) {
            names << name;
            qputenv(name, value);
        }
        Config::reload();
        setTestNetworkCheck([] { return true; });
        ClassDatabaseOperation::setErrorinfo(QString());
    }
    void TearDown() override
    {
        for (const char* name : names)
            qunsetenv(name);
        Config::reload();
        MainWindowTest::TearDown();
    }
    QTcpServer silent;
    QList<const char*> names;
};

TEST_F(SilentServerTest, TheReportChecksCalendarRequestLeavesTheWindowWorking)
{
    openWindow();
    choose(w->eventData().cbo_discipline(), "AL");
    w->eventData().txt_season()->setText("2025");
    w->eventData().txt_racecodex()->setText("0123");

    // A 1 ms timer on the user-interface thread: its longest pause while the check runs.
    QElapsedTimer clock;
    qint64 last = -1, longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (last >= 0)
            longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    QTest::qWait(20);
    QElapsedTimer took;
    took.start();
    w->Check_Data(QStringLiteral("PDF"));
    const qint64 elapsed = took.elapsed();
    QTest::qWait(20);
    tick.stop();

    // The request ran into the server's time-out, and the check went on with its outcome.
    EXPECT_GE(elapsed, 900);
    EXPECT_TRUE(ClassDatabaseOperation::errorinfo().startsWith(QStringLiteral("Connection error")))
        << ClassDatabaseOperation::errorinfo().toStdString();
    EXPECT_FALSE(host->issuesShown.isEmpty());
    EXPECT_FALSE(host->processing);
    EXPECT_EQ(w->loading, 0);
    // Blocked, the thread would pause for the whole time-out (over 900 ms); the margin is for a
    // loaded machine.
    EXPECT_LT(longest, 500);
}

}
