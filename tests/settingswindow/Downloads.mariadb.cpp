// The reference-list downloads of the settings window against the MariaDB peer.
#include "SettingsWindowFixture.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"

#include "data/ServerTestDb.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// Runs the settings window's device-list and discipline-parameter downloads against a test server
// and checks their effect on the window, the host and the stored settings. The fixture puts a
// racesheet check and a database operation into the shared application state, which the window
// works with. Each test opens the window, starts a download and either waits for its timer to stop
// or closes the window midway. Success, two kinds of connection failure and cancelling are
// covered.
class SettingsDownloads : public SettingsWindowTest {
protected:
    // Fixes the clock at 5 March 2024, which is why a finished download is expected to record
    // "5.3.2024".
    SettingsDownloads() { logClock.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); }; }
    // The operation is published in the application state after its database check has passed. If
    // that ASSERT fails, the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        server = std::make_unique<servertest::ServerTestDb>();
        checker = std::make_unique<ClassRacesheetCheck>();
        appState().RacesheetCheck = checker.get();
        op = std::make_unique<ClassDatabaseOperation>(testDatabaseSources(), testLists());
        ASSERT_TRUE(op->SQLite_CheckDB());
        appState().Databaseoperation = op.get();
        testLists().timingdevicebrand.clear();
        // The error text is static and outlives a test; a leftover would break the later check
        // that it is empty.
        ClassDatabaseOperation::setErrorinfo(QString());
        ClassLog::setWriteToLogFile(1);
    }
    // The base teardown runs while the shared pointers are still valid. They are cleared before op
    // is destroyed, so none is left dangling.
    void TearDown() override
    {
        SettingsWindowTest::TearDown();
        appState().Databaseoperation = nullptr;
        appState().RacesheetCheck = nullptr;
        op.reset();
    }
    QTimer* timer(const char* name) { return w->control<QTimer>(name); }
    // qWaitFor keeps processing events, which the timer needs in order to fire and finish. A timer
    // that has not started counts as idle at once, so start the download first. Returns false
    // after 20 seconds.
    bool waitIdle(const char* name)
    {
        return QTest::qWaitFor([&] { return !timer(name)->isActive(); }, 20000);
    }
    PopupMenu* popup(const char* name) { return w->control<PopupMenu>(name); }

    std::unique_ptr<servertest::ServerTestDb> server;
    std::unique_ptr<ClassRacesheetCheck> checker;
    std::unique_ptr<ClassDatabaseOperation> op;
};

TEST_F(SettingsDownloads, DeviceListsRefillThePopupsKeepingTheChoicesAndRecordTheDate)
{
    // The first download builds the local lists; then a brand is chosen and the lists come again.
    openWindow();
    w->btn_updatedevices_Pressed();
    ASSERT_TRUE(waitIdle("timer_updatetimingdevices"));
    EXPECT_EQ(w->control<QLabel>("lbl_deviceupdate")->text(), "5.3.2024");
    PopupMenu* brand = popup("cbo_pref_timerA_brand");
    int row = -1;
    for (int i = 0; i < brand->rowCount(); ++i)
        if (brand->rowText(i) == "ALGE-TIMING")
            row = i;
    // Rejects both -1, meaning not found, and row 0.
    ASSERT_GT(row, 0);
    // Must come before the model search, because choosing the brand fills the model pop-up.
    brand->setSelectedRowIndex(row);
    int model = -1;
    for (int i = 0; i < popup("cbo_pref_timerA_model")->rowCount(); ++i)
        if (popup("cbo_pref_timerA_model")->rowText(i) == "Timy3")
            model = i;
    ASSERT_GT(model, 0);
    popup("cbo_pref_timerA_model")->setSelectedRowIndex(model);
    // Drops the first download's entries so that the expected 2, 0 describes the second run alone.
    host.mainOpenHistory.clear();
    // The first run stored the same date, so it is blanked to prove that the second run writes it
    // again.
    ClassSettings::SetItem("lastdeviceupdate", "");

    w->control<QPushButton>("btn_updatedevices")->click();
    EXPECT_EQ(w->open(), 2);
    EXPECT_EQ(host.mainLoading, 3);
    EXPECT_TRUE(host.busy);
    w->control<QPushButton>("btn_updatedevices")->click(); // ignored while the download runs
    ASSERT_TRUE(waitIdle("timer_updatetimingdevices"));
    EXPECT_EQ(brand->selectedRowText(), "ALGE-TIMING");
    EXPECT_EQ(popup("cbo_pref_timerA_model")->selectedRowText(), "Timy3");
    EXPECT_EQ(w->open(), 0);
    EXPECT_EQ(w->timingdeviceupdate(), 0);
    EXPECT_EQ(host.mainOpenHistory, (QList<qint64>{2, 0}));
    EXPECT_EQ(host.refills.last(), true);
    EXPECT_EQ(host.mainLoading, 0);
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(ClassSettings::ItemText("lastdeviceupdate"), "5.3.2024");
    // Reads the file itself to show that the date was saved, not just held in memory.
    QFile file(ClassSettings::settingsfile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("5.3.2024"));
    QStringList software;
    for (int i = 0; i < popup("cbo_pref_software_brand")->rowCount(); ++i)
        software << popup("cbo_pref_software_brand")->rowText(i);
    EXPECT_TRUE(software.contains("Vola")) << software.join(",").toStdString();
}

TEST_F(SettingsDownloads, DisciplineParametersRefreshTheMainWindowAndRecordTheDate)
{
    openWindow();
    w->btn_updatesportparameter()->click();
    EXPECT_TRUE(w->btn_updatesportparameter()->isEnabled());
    EXPECT_EQ(w->btn_updatesportparameter()->text(), "Update discipline parameter");
    ASSERT_TRUE(waitIdle("timer_updatesportparameter"));
    EXPECT_EQ(host.disciplineCalls, 1);
    EXPECT_EQ(host.disciplineOpen, QList<qint64>{1});
    EXPECT_EQ(host.mainOpen, 0);
    EXPECT_EQ(ClassSettings::ItemText("lastsportparameterupdate"), "5.3.2024");
    EXPECT_EQ(w->sportparameterupdate(), 0);
    EXPECT_FALSE(host.busy);
}

TEST_F(SettingsDownloads, ServerDownOrRefusingTlsLogsTheReasonAndChangesNothing)
{
    struct Case {
        const char* what;
        std::function<void()> breakServer;
    } cases[] = {
        {"server down", [] { servertest::setEnv("RACESHEET_SERVER_PORT", "1"); Config::reload(); }},
        {"wrong certificate authority",
         [] { servertest::setEnv("RACESHEET_SERVER_CA_FILE", "/dev/null"); Config::reload(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Points the configuration back at the test server, so that the second case does not
        // inherit the first one's port.
        server->pointConfigHere();
        c.breakServer();
        // Differs from the fixed clock's date, so a wrongly recorded update would be noticed.
        store({{"lastdeviceupdate", "1.1.2020"}});
        openWindow();
        const int rows = popup("cbo_pref_timerA_brand")->rowCount();
        // Remembers the log's length so that the search below sees new bytes alone; the first
        // case's entry would otherwise satisfy the second.
        const qint64 before = logBytes().size();
        w->btn_updatedevices_Pressed();
        ASSERT_TRUE(waitIdle("timer_updatetimingdevices"));
        const QString added = QString::fromUtf8(logBytes().mid(before));
        EXPECT_TRUE(added.contains("win_settings.timer_updatetimingdevices.Action")) << added.toStdString();
        EXPECT_EQ(w->control<QLabel>("lbl_deviceupdate")->text(), "1.1.2020");
        EXPECT_EQ(popup("cbo_pref_timerA_brand")->rowCount(), rows);
        EXPECT_EQ(w->open(), 0);
        EXPECT_FALSE(host.busy);
        EXPECT_EQ(host.mainLoading, 0);
        EXPECT_TRUE(ClassDatabaseOperation::errorinfo().isEmpty());
        // Destroys the window so that the next case opens a fresh one with its own settings.
        w.reset();
    }
}

TEST_F(SettingsDownloads, SlowServerClosingTheWindowStopsTheDownload)
{
    servertest::SilentServer silent;
    server->pointConfigHere(silent.port);
    servertest::setEnv("RACESHEET_SERVER_CONNECT_TIMEOUT", QStringLiteral("8"));
    Config::reload();
    openWindow();
    w->btn_updatesportparameter_Pressed();
    ASSERT_TRUE(timer("timer_updatesportparameter")->isActive());
    QElapsedTimer t;
    t.start();
    w->btn_cancel()->click(); // the download's server call is cancelled, not waited out
    // Tells cancelling apart from waiting for the server. The timer and thread are checked
    // straight after the click, without processing events, so both must have stopped before it
    // returned.
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(timer("timer_updatesportparameter")->isActive());
    EXPECT_FALSE(w->control<QThread>("thread_updatesportparameter")->isRunning());
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(ClassSettings::ItemText("lastsportparameterupdate"), "");
}

}
