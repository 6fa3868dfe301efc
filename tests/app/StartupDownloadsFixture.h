#pragma once
// The main window over the real database service and a federation database of its own on a
// MariaDB peer, opened with the network up.
#include "app/AppMainWindowServices.h"
#include "support/LocalTables.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "report/ReportSession.h"
#include "data/ServerTestDb.h"
#include "data/Sqlite.h"
#include "mainwindow/MainWindowFixture.h"

#include <QTemporaryDir>

class StartupDownloads : public MainWindowTest {
protected:
    explicit StartupDownloads(const QString& peer = QStringLiteral("mariadb")) : server(peer) {}
    void SetUp() override
    {
        MainWindowTest::SetUp();
        setTestNetworkCheck({}); // the server calls here reach the peer
        ASSERT_TRUE(op.SQLite_CheckDB());
        local("DELETE FROM category; DELETE FROM timingcompany; INSERT INTO category (Sectorcode, Catcode, "
              "Description) VALUES ('AL', 'OLD', 'Old category')");
        appState().versionNumber = "6.4.3";
    }

    static void local(const QString& sql) { LocalTables::exec(sql); }
    static QStringList rows(const QString& sql) { return LocalTables::column(sql); }
    // The window over the real database service, with the network up; start() waits until the
    // form is released.
    void start()
    {
        open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->init != 1 && w->loading == 0 && w->open == 0; }, 60000));
        EXPECT_EQ(w->eventData().cbo_discipline()->rowCount(), 10);
        EXPECT_FALSE(host->processing);
    }
    void open()
    {
        auto h = std::make_unique<ScriptedHost>();
        host = h.get();
        host->internet = true;
        MainWindowServices services;
        services.database = AppMainWindowServices::database(op, session);
        services.network = std::make_unique<ScriptedNetwork>(*host);
        services.application = std::make_unique<ScriptedQuit>(*host);
        services.dialogs = std::move(h);
        w = std::make_unique<win_mainwindow>(testWindowContext(testSession()), std::move(services));
        ClassSettings::SetItems({{"sector", "AL"}, {"version", "6.4.3"}, {"lastsportparameterupdate", ""},
                                 {"lastdeviceupdate", ""}, {"defaultxmlpath", dir.filePath("none.xml")}});
        w->show();
        w->Opening();
    }

    servertest::ServerTestDb server;
    ClassDatabaseOperation op{testDatabaseSources(), testLists()};
    ReportSession session;
    QTemporaryDir dir;
};
