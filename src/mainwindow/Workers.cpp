// The main window's background work: the start-up chain (the update check, the two reference-list
// downloads that report through its queue, the watchdog, the start of the initialisation) and the
// competition-data request (the worker asks the federation's server, the watchdog gives up after
// 51 ticks, and the screen update reports the outcome). The competition-data result carries the
// outcome and the data: {"UIProgress", "getcompetitiondata": 1 received / 2 failed,
// "competitiondata": the data, or "refusedtls": why the server's certificate or TLS was refused};
// the watchdog's carries none of them.
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/MainWindowSupport.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/win_mainwindow.h"

#include "data/ClassDatabaseOperation.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"

#include <QDate>
#include <QTimer>

void win_mainwindow::Get_RaceData()
{
    if (!services_.network->internetReachable()) {
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.Get_RaceData"),
            QStringLiteral("no internet connection available"));
        dialogs_->message(this, QStringLiteral("No internet connection available.\nPlease check you internet connection and "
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
    competitionRequest_ = ++competitionRequests_;
    timer_getcompetitiondata()->start();
    // A request given up may still wait for the server on the window's worker: this one then
    // runs on a worker of its own, which goes once it has ended.
    WorkerThread* worker = workers_.getcompetitiondata;
    if (worker->isRunning()) {
        worker = new WorkerThread(this);
        worker->userInterfaceUpdate = workers_.getcompetitiondata->userInterfaceUpdate;
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        spareRequests_.removeAll(nullptr);
        spareRequests_.append(worker);
    }
    // The worker gets its own copies: the members change with the next request.
    const QString season = getcompetitiondata_season, codex = getcompetitiondata_racecodex;
    const QString sector = ClassSettings::ItemText(SettingsKey::sector);
    worker->runRoutine = [db = services_.database.get(), sector, season, codex,
                          request = competitionRequest_](WorkerThread& t) {
        QString refusedTls;
        const std::optional<OrderedMap> data =
            db->getCompetitionData(sector, season, codex, {&t.cancellation(), nullptr, &refusedTls});
        OrderedMap result{{QStringLiteral("UIProgress"), true},
                          {QStringLiteral("getcompetitiondata"), qint64(data ? 1 : 2)},
                          {QStringLiteral("request"), request}};
        if (data)
            result.insert(QStringLiteral("competitiondata"), QVariant::fromValue(*data));
        else if (!refusedTls.isEmpty())
            result.insert(QStringLiteral("refusedtls"), refusedTls);
        t.AddUserInterfaceUpdate(result);
    };
    startWorker(worker);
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
        // Queued like a worker's result, and for this request only.
        QMetaObject::invokeMethod(
            this,
            [this, request = competitionRequest_] {
                thread_getcompetitiondata_UserInterfaceUpdate(
                    {OrderedMap{{QStringLiteral("UIProgress"), true}, {QStringLiteral("request"), request}}});
            },
            Qt::QueuedConnection);
    });
}

void win_mainwindow::thread_getcompetitiondata_UserInterfaceUpdate(const QList<OrderedMap>& results)
{
    for (const auto& r : results) {
        if (!r.contains(QStringLiteral("UIProgress")))
            continue;
        // The end of a request that was given up, replaced or has ended already (the watchdog's
        // end may be queued behind the worker's) changes nothing.
        if (r.value(QStringLiteral("request"), competitionRequest_).toLongLong() != competitionRequest_)
            continue;
        competitionRequest_ = 0;
        timer_getcompetitiondata()->stop();
        workers_.getcompetitiondata->abandon();
        if (r.contains(QStringLiteral("getcompetitiondata")))
            getcompetitiondata = r.value(QStringLiteral("getcompetitiondata")).toLongLong();
        const OrderedMap data = r.value(QStringLiteral("competitiondata")).value<OrderedMap>();
        // The worker's answer is the report's race (none when the request failed); the watchdog's
        // end leaves the race as it was.
        if (r.contains(QStringLiteral("getcompetitiondata")))
            services_.database->keepCompetitionData(data);
        if (getcompetitiondata <= 0) {
            Enable_Controls();
            dialogs_->ask(this, QStringLiteral("The request for competition data needed too long."),
                       QStringLiteral("Please check your internet connection and try again."), QStringLiteral("Ok"),
                       QString());
        } else if (data.isEmpty()) {
            Enable_Controls();
            if (getcompetitiondata == 1) {
                const QString sector = eventData().cbo_discipline()->selectedRowText();
                dialogs_->ask(this, QStringLiteral("No data found for competition:"),
                           sector + QStringLiteral("\nSeason: ") + eventData().txt_season()->text()
                               + QStringLiteral("\nZEV discipline: ") + sector
                               + QStringLiteral("\nCompetition codex: ") + eventData().txt_racecodex()->text()
                               + QStringLiteral("\nPlease double check the entered competition codex and try again."),
                           QStringLiteral("Ok"), QString());
            } else {
                // A refused server certificate or TLS is said as such, not as a network fault.
                const QString refused = r.value(QStringLiteral("refusedtls")).toString();
                dialogs_->ask(this,
                           QStringLiteral("Connection to ZEV database not possible or an error occured while "
                                          "requesting data from ZEV database."),
                           !refused.isEmpty() ? refused
                                              : QStringLiteral("Make sure your internet connection is working and "
                                                               "your firewall settings allow connections like "
                                                               "described in the user manual.\nPlease try again."),
                           QStringLiteral("Ok"), QString());
            }
        } else {
            eventData().fillFromCompetitionData(data);
            Enable_Controls();
        }
    }
}

// ---- the start-up chain: update check, list downloads, start of the initialisation ----

namespace {
const QString kCheckRun = QStringLiteral("win_mainwindow.thread_checkupdate.Run");
const QString kCheckUpdate = QStringLiteral("win_mainwindow.thread_checkupdate.UserInterfaceUpdate");

// Day, month and four-digit year without leading zeros ("5.3.2024"), as Check_UpdateInterval reads it.
QString updateDate(const QDate& d)
{
    return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
}
}

bool win_mainwindow::startWorker(WorkerThread* worker)
{
    std::lock_guard<std::mutex> lock(workersLock_);
    if (workersClosing_)
        return false;
    return worker->start();
}

bool win_mainwindow::startInitialisation()
{
    if (initStarted_.exchange(true))
        return false;
    return startWorker(workers_.init);
}

void win_mainwindow::stopWorkers()
{
    {
        std::lock_guard<std::mutex> lock(workersLock_);
        workersClosing_ = true;
    }
    // All are asked before any is waited for: their server calls end side by side. The update
    // check is waited for first: it is the one worker that starts others.
    QList<WorkerThread*> all{workers_.checkupdate, workers_.updatesportparameter, workers_.updatetimingdevices,
                             workers_.init, workers_.getcompetitiondata};
    for (const QPointer<WorkerThread>& t : spareRequests_)
        if (t)
            all.append(t);
    for (WorkerThread* t : all)
        t->requestStop();
    for (WorkerThread* t : all)
        t->stop();
    competitionRequest_ = -1; // no request waits any more
}

void win_mainwindow::bindUpdateCheck()
{
    thread_checkupdate()->runRoutine = [this](WorkerThread& t) { thread_checkupdate_Run(t); };
    thread_updatesportparameter()->runRoutine = [this](WorkerThread& t) { thread_updatesportparameter_Run(t); };
    thread_updatetimingdevices()->runRoutine = [this](WorkerThread& t) { thread_updatetimingdevices_Run(t); };
    thread_checkupdate()->userInterfaceUpdate = [this](const QList<OrderedMap>& r) {
        thread_checkupdate_UserInterfaceUpdate(r);
    };
    connect(timer_checkupdates(), &QTimer::timeout, this, [this] {
        ++checkupdatecounter;
        // The update check itself started the initialisation: nothing to wait for.
        if (initStarted_) {
            timer_checkupdates()->stop();
            return;
        }
        if (checkupdatecounter < 50 && checkupdates < 3)
            return;
        timer_checkupdates()->stop();
        // Missing reports (none, or only some) end the wait here, so the initialisation
        // still starts.
        if (checkupdates >= 0 && checkupdates < 3) {
            checkupdates = -1;
            checkupdatecounter = 0;
            thread_checkupdate()->AddUserInterfaceUpdate({{QStringLiteral("timeout"), true}});
        }
    });
}

void win_mainwindow::thread_checkupdate_Run(WorkerThread& t)
{
    MainWindowDatabase& db = *services_.database;
    if (ClassSettings::Get(SettingsKey::autoupdate) != 1 || !db.checkLocalDatabase()) {
        startInitialisation();
        return;
    }
    if (t.isInterruptionRequested()) // the window is closing: no server query
        return;
    ClassDatabaseOperation::setAutoupdate(1);
    const bool newer = db.MySQL_Check_SoftwareUpdate({&t.cancellation(), &startLatch_});
    // Whether another program version ran before travels with the result; the window's
    // `newVersion` and `open` are set on the user-interface thread.
    const bool versionChanged = ClassSettings::Get(SettingsKey::version) != context_.version.number;
    t.AddUserInterfaceUpdate({{QStringLiteral("softwareupdate"), qint64(newer ? 1 : 0)},
                              {QStringLiteral("newversion"), versionChanged}});
    const auto due = [this, &db, versionChanged](const QString& lastUpdate) {
        const bool interval = Check_UpdateInterval(lastUpdate);
        return interval || db.tablesRebuilt() || versionChanged;
    };
    const struct {
        TextSetting lastUpdate;
        const char* text;
        WorkerThread* worker;
        const char* key;
    } lists[] = {{SettingsKey::lastsportparameterupdate, "initialize download sport parameter",
                  workers_.updatesportparameter, "sportparameter"},
                 {SettingsKey::lastdeviceupdate, "initialize download timing device parameter",
                  workers_.updatetimingdevices, "timingdevices"}};
    for (const auto& list : lists) {
        if (t.isInterruptionRequested())
            return;
        if (due(ClassSettings::Get(list.lastUpdate))) {
            log(ClassLog::INFO, kCheckRun, QString::fromLatin1(list.text));
            startWorker(list.worker);
        } else {
            t.AddUserInterfaceUpdate({{QString::fromLatin1(list.key), qint64(0)}});
        }
    }
}

// Each download stops at the first list that fails; the lists before it stay replaced.
void win_mainwindow::thread_updatesportparameter_Run(WorkerThread& t)
{
    MainWindowDatabase& db = *services_.database;
    bool done = true;
    for (const char* table : {"category", "discipline", "nation"}) {
        if (t.isInterruptionRequested())
            return;
        if (!db.MySQL_Update_SportParameter(QString::fromLatin1(table), {&t.cancellation(), &startLatch_})) {
            done = false;
            break;
        }
    }
    if (done)
        sportparameterupdate = 1; // before the result: the screen update finds it set
    workers_.checkupdate->AddUserInterfaceUpdate({{QStringLiteral("sportparameter"), qint64(done ? 1 : 0)}});
}

void win_mainwindow::thread_updatetimingdevices_Run(WorkerThread& t)
{
    MainWindowDatabase& db = *services_.database;
    log(ClassLog::INFO, QStringLiteral("win_mainwindow.thread_updatetimingdevices.Run"),
        QStringLiteral("start download timing device parameter"));
    // The companies before the devices that name them; the user's own companies are merged
    // once both are stored; the result-software companies last.
    bool done = true;
    for (const char* table : {"timingcategory", "timingcompany", "timingdevices", "", "resultcompany"}) {
        if (t.isInterruptionRequested())
            return;
        if (!*table) {
            db.SQLite_Cleanup_TimingCompanies();
        } else if (!db.MySQL_Update_Timingdevices(QString::fromLatin1(table), {&t.cancellation(), &startLatch_})) {
            done = false;
            break;
        }
    }
    if (done)
        timingdeviceupdate = 1;
    workers_.checkupdate->AddUserInterfaceUpdate({{QStringLiteral("timingdevices"), qint64(done ? 1 : 0)}});
}

void win_mainwindow::thread_checkupdate_UserInterfaceUpdate(const QList<OrderedMap>& results)
{
    // A list result: not due or failed (the server's reason is logged), or downloaded (its date
    // goes into the settings file at once).
    // A banner with the program's name as its title, when the user wants them.
    const auto notify = [this](const char* text) {
        if (ClassSettings::Get(SettingsKey::shownotification) == 1)
            services_.notifications->CreateNotification(QString(), QString(), QString::fromLatin1(text));
    };
    const auto listResult = [this, &notify](const OrderedMap& r, const QString& key, std::atomic<qint64>& flag,
                                            const TextSetting& lastUpdate, const char* finished,
                                            const char* notification) {
        if (r.value(key).toLongLong() != 1) {
            flag = 0;
            const QString reason = ClassDatabaseOperation::errorinfo();
            if (!reason.isEmpty())
                log(ClassLog::ERROR, kCheckUpdate, reason);
            ClassDatabaseOperation::setErrorinfo(QString());
        } else {
            log(ClassLog::INFO, kCheckUpdate, QString::fromLatin1(finished));
            const QDate today = QDate::currentDate();
            if (key == QLatin1String("sportparameter"))
                Set_DisciplineParameter();
            ClassSettings::Set(lastUpdate, updateDate(today));
            savePrefs(3);
            flag = 0;
            notify(notification);
        }
        ++checkupdates;
    };
    for (const auto& r : results) {
        if (r.contains(QStringLiteral("timeout"))) {
            timer_checkupdates()->stop();
            checkupdates = 0;
            checkupdatecounter = 0;
            timingdeviceupdate = 0;
            sportparameterupdate = 0;
            ClassDatabaseOperation::setErrorinfo(QString());
            // Not abandoned: the downloads' later results still arrive through its queue.
            thread_checkupdate()->requestInterruption();
            // The form is prepared and released by the initialisation, which also ends the opening.
            startInitialisation();
        }
        if (r.contains(QStringLiteral("softwareupdate"))) {
            // The opening's state while it waits for the update check; a report that comes after
            // the initialisation has started (the watchdog gave up) changes neither.
            if (!initStarted_) {
                newVersion = r.value(QStringLiteral("newversion")).toBool();
                open = 1;
            }
            repaint();
            if (r.value(QStringLiteral("softwareupdate")).toLongLong() == 1) {
                can_updateavailable()->setVisible(true);
                lbl_updateavailable()->setVisible(true);
                can_version()->setVisible(false);
                notify("Update available.");
                log(ClassLog::INFO, kCheckUpdate,
                    QStringLiteral("Update to version ") + services_.database->progVersion()
                        + QStringLiteral(" available."));
            } else {
                log(ClassLog::INFO, kCheckUpdate, QStringLiteral("no update available"));
            }
            ++checkupdates;
        }
        if (r.contains(QStringLiteral("sportparameter")))
            listResult(r, QStringLiteral("sportparameter"), sportparameterupdate, SettingsKey::lastsportparameterupdate,
                       "update sport parameter finished", "Sport paramater has been updated.");
        if (r.contains(QStringLiteral("timingdevices")))
            listResult(r, QStringLiteral("timingdevices"), timingdeviceupdate, SettingsKey::lastdeviceupdate,
                       "update timing device parameter finished", "Timing devices has been updated.");
        const bool step = r.contains(QStringLiteral("softwareupdate")) || r.contains(QStringLiteral("sportparameter"))
                          || r.contains(QStringLiteral("timingdevices"));
        if (step && checkupdates >= 3) {
            checkupdatecounter = 0;
            timer_checkupdates()->stop();
            checkupdates = 0;
            startInitialisation();
        }
    }
}
