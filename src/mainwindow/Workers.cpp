// The main window's background work: the update check that leads to the initialisation, and
// the competition-data request (the worker asks the federation's server, the watchdog gives up
// after 51 ticks, and the screen update reports the outcome). The worker's result carries the
// outcome and the data: {"UIProgress", "getcompetitiondata": 1 received / 2 failed,
// "competitiondata": the data}; the watchdog's carries neither.
#include "mainwindow/MainWindowHost.h"
#include "mainwindow/MainWindowSupport.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/win_mainwindow.h"

#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"

#include <QTimer>

void win_mainwindow::Get_RaceData()
{
    if (!services_.network->internetReachable()) {
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.Get_RaceData"),
            QStringLiteral("no internet connection available"));
        host_->message(this, QStringLiteral("No internet connection available.\nPlease check you internet connection and "
                                            "try to downlaod the data again or enter them manually."));
        return;
    }
    getcompetitiondata_season = QString::number(MainWindowSupport::leadingInt(eventData().txt_season()->text()));
    // The codex as the server holds it: four digits with leading zeros, as the field shows it.
    getcompetitiondata_racecodex =
        MainWindowSupport::zeroPadded4(MainWindowSupport::leadingInt(eventData().txt_racecodex()->text()));
    loading = 2;
    Disable_Controls();
    getcompetitiondata_counter = 0;
    getcompetitiondata = 0;
    getcompetitiondata_message.clear();
    timer_getcompetitiondata()->start();
    WorkerThread* worker = thread_getcompetitiondata();
    if (!worker->isRunning()) {
        // The worker gets its own copies: a request given up may still run when the next one
        // sets these members again.
        const QString season = getcompetitiondata_season, codex = getcompetitiondata_racecodex;
        worker->runRoutine = [this, season, codex](WorkerThread& t) {
            const QString sector = ClassSettings::ItemText(SettingsKey::sector);
            const std::optional<OrderedMap> data = services_.database->getCompetitionData(sector, season, codex);
            OrderedMap result{{QStringLiteral("UIProgress"), true},
                              {QStringLiteral("getcompetitiondata"), qint64(data ? 1 : 2)}};
            if (data)
                result.insert(QStringLiteral("competitiondata"), QVariant::fromValue(*data));
            t.AddUserInterfaceUpdate(result);
        };
    }
    worker->start();
}

void win_mainwindow::bindCompetitionData()
{
    // The run routine is given with each request (Get_RaceData), holding its own season and codex.
    thread_getcompetitiondata()->userInterfaceUpdate = [this](const QList<OrderedMap>& r) {
        thread_getcompetitiondata_UserInterfaceUpdate(r);
    };
    connect(timer_getcompetitiondata(), &QTimer::timeout, this, [this] {
        if (++getcompetitiondata_counter <= 50)
            return;
        timer_getcompetitiondata()->stop();
        thread_getcompetitiondata()->AddUserInterfaceUpdate({{QStringLiteral("UIProgress"), true}});
    });
}

void win_mainwindow::thread_getcompetitiondata_UserInterfaceUpdate(const QList<OrderedMap>& results)
{
    for (const auto& r : results) {
        if (!r.contains(QStringLiteral("UIProgress")))
            continue;
        timer_getcompetitiondata()->stop();
        // Also when the worker has ended: the watchdog's end may be queued behind the worker's.
        thread_getcompetitiondata()->abandon();
        if (r.contains(QStringLiteral("getcompetitiondata")))
            getcompetitiondata = r.value(QStringLiteral("getcompetitiondata")).toLongLong();
        const OrderedMap data = r.value(QStringLiteral("competitiondata")).value<OrderedMap>();
        if (getcompetitiondata <= 0) {
            Enable_Controls();
            host_->ask(this, QStringLiteral("The request for competition data needed too long."),
                       QStringLiteral("Please check your internet connection and try again."), QStringLiteral("Ok"),
                       QString());
        } else if (data.isEmpty()) {
            Enable_Controls();
            if (getcompetitiondata == 1) {
                const QString sector = eventData().cbo_discipline()->selectedRowText();
                host_->ask(this, QStringLiteral("No data found for competition:"),
                           sector + QStringLiteral("\nSeason: ") + eventData().txt_season()->text()
                               + QStringLiteral("\nZEV discipline: ") + sector
                               + QStringLiteral("\nCompetition codex: ") + eventData().txt_racecodex()->text()
                               + QStringLiteral("\nPlease double check the entered competition codex and try again."),
                           QStringLiteral("Ok"), QString());
            } else {
                host_->ask(this,
                           QStringLiteral("Connection to ZEV database not possible or an error occured while "
                                          "requesting data from ZEV database."),
                           QStringLiteral("Make sure your internet connection is working and your firewall settings "
                                          "allow connections like described in the user manual.\nPlease try again."),
                           QStringLiteral("Ok"), QString());
            }
        } else {
            eventData().fillFromCompetitionData(data);
            Enable_Controls();
        }
    }
}

// The update check reports its three steps (new version, discipline parameters, timing devices);
// after the third, or when the watchdog gives up, the initialisation starts.
void win_mainwindow::bindUpdateCheck()
{
    thread_checkupdate()->runRoutine = [](WorkerThread& t) {
        for (const char* step : {"softwareupdate", "sportparameter", "timingdevices"})
            t.AddUserInterfaceUpdate({{QString::fromLatin1(step), qint64(0)}});
    };
    thread_checkupdate()->userInterfaceUpdate = [this](const QList<OrderedMap>& r) {
        thread_checkupdate_UserInterfaceUpdate(r);
    };
    connect(timer_checkupdates(), &QTimer::timeout, this, [this] {
        ++checkupdatecounter;
        if (checkupdatecounter < 50 && checkupdates < 3)
            return;
        timer_checkupdates()->stop();
        // Missing reports (none, or only some) end the check here, so the initialisation
        // still starts.
        if (checkupdates >= 0 && checkupdates < 3) {
            checkupdates = -1;
            checkupdatecounter = 0;
            thread_checkupdate()->AddUserInterfaceUpdate({{QStringLiteral("timeout"), true}});
        }
    });
}

void win_mainwindow::thread_checkupdate_UserInterfaceUpdate(const QList<OrderedMap>& results)
{
    for (const auto& r : results) {
        if (r.contains(QStringLiteral("timeout"))) {
            timer_checkupdates()->stop();
            checkupdatecounter = 0;
            sportparameterupdate = 0;
            timingdeviceupdate = 0;
            sportparameterupdatecounter = 0;
            timingdeviceupdatecounter = 0;
            thread_checkupdate()->abandon();
            thread_init()->start();
            continue;
        }
        if (r.contains(QStringLiteral("softwareupdate")) && r.value(QStringLiteral("softwareupdate")).toLongLong() == 1) {
            can_updateavailable()->setVisible(true);
            lbl_updateavailable()->setVisible(true);
            can_version()->setVisible(false);
        }
        if (r.contains(QStringLiteral("sportparameter"))) {
            sportparameterupdate = 0;
            sportparameterupdatecounter = 0;
        }
        if (r.contains(QStringLiteral("timingdevices"))) {
            timingdeviceupdate = 0;
            timingdeviceupdatecounter = 0;
        }
        if (checkupdates >= 0 && ++checkupdates == 3) {
            timer_checkupdates()->stop();
            thread_init()->start();
        }
    }
}
