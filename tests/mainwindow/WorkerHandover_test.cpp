// Workers that end while the window builds its later pages: each worker waits after a chosen
// server call until the window has started building, so its hand-over to the window runs while
// the window fills its control registry. The results must still arrive and the start-up chain
// end as usual (under ThreadSanitizer: with no data race).
#include "MainWindowFixture.h"

#include "mainwindow/pages/EventDataPage.h"

#include <QSemaphore>
#include <atomic>

namespace {

// The scripted server and local database; the worker that makes the call named `holdAfter`
// waits after it until the test lets it go on (once per window).
struct GatedDatabase : ScriptedDatabase {
    using ScriptedDatabase::ScriptedDatabase;
    QString holdAfter; // set before the workers start
    std::atomic<bool> held{false};
    QSemaphore arrived, proceed;

    void pass(const QString& call)
    {
        if (call == holdAfter && !held.exchange(true)) {
            arrived.release();
            proceed.acquire();
        }
    }
    bool checkLocalDatabase() override
    {
        const bool r = ScriptedDatabase::checkLocalDatabase();
        pass(QStringLiteral("check"));
        return r;
    }
    bool MySQL_Check_SoftwareUpdate(const ServerCall& call) override
    {
        const bool r = ScriptedDatabase::MySQL_Check_SoftwareUpdate(call);
        pass(QStringLiteral("version"));
        return r;
    }
    bool MySQL_Update_SportParameter(const QString& list, const ServerCall& call) override
    {
        const bool r = ScriptedDatabase::MySQL_Update_SportParameter(list, call);
        pass("sport " + list);
        return r;
    }
    bool MySQL_Update_Timingdevices(const QString& list, const ServerCall& call) override
    {
        const bool r = ScriptedDatabase::MySQL_Update_Timingdevices(list, call);
        pass("devices " + list);
        return r;
    }
};

QString today()
{
    const QDate d = QDate::currentDate();
    return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
}

class WorkerHandoverTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        appState().versionNumber = "6.4.3";
    }
    GatedDatabase* gated = nullptr;
};

TEST_F(WorkerHandoverTest, WorkersEndingWhileTheLaterPagesAreBuiltStillCompleteTheStart)
{
    struct Case {
        const char* holdAfter;
        qint64 autoupdate;
        bool sport, devices; // the lists are due
    } cases[] = {
        // The update check then starts the initialisation.
        {"check", 0, false, false},
        // The update check then starts the due downloads.
        {"version", 1, true, true},
        // The downloads then report on the update check's queue (the other list is not due: its
        // finished download would build the pages first).
        {"sport nation", 1, true, false},
        {"devices resultcompany", 1, false, true},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(std::string(c.holdAfter) + " round " + std::to_string(round));
            makeWindow([this](MainWindowServices& s) {
                auto db = std::make_unique<GatedDatabase>(*host);
                gated = db.get();
                s.database = std::move(db);
            });
            gated->holdAfter = c.holdAfter;
            const QString sport = c.sport ? QString() : today(), devices = c.devices ? QString() : today();
            ClassSettings::SetItems({{"sector", "AL"}, {"autoupdate", c.autoupdate}, {"version", "6.4.3"},
                                     {"lastsportparameterupdate", sport}, {"lastdeviceupdate", devices},
                                     {"defaultxmlpath", QStringLiteral("/nonexistent/none.xml")}});
            host->internet = true;
            // Not shown: nothing but the test builds the later pages.
            w->Opening();
            ASSERT_TRUE(QTest::qWaitFor([&] { return gated->arrived.tryAcquire(); }, 10000));
            ASSERT_EQ(w->findChild<QWidget*>(QStringLiteral("txt_timerA_serial")), nullptr);
            gated->proceed.release();
            w->ensurePagesBuilt();
            ASSERT_TRUE(QTest::qWaitFor([&] { return w->init != 1 && w->loading == 0 && w->open == 0; }, 20000));
            EXPECT_EQ(w->init, 0);
            EXPECT_EQ(w->eventData().cbo_discipline()->rowCount(), 10);
            EXPECT_EQ(ClassSettings::ItemText("lastsportparameterupdate"), today());
            EXPECT_EQ(ClassSettings::ItemText("lastdeviceupdate"), today());
            EXPECT_FALSE(host->processing);
        }
    }
}

}
