// The two reference-list downloads of the settings window: timing devices (page 3) and discipline
// parameters (page 1). A worker downloads; a watchdog timer on the user-interface thread finishes.
#include "settingswindow/SettingsPickers.h"
#include "settingswindow/SettingsWindowHost.h"
#include "settingswindow/win_settings.h"

#include "data/ClassDatabaseOperation.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"

#include <QTimer>

namespace {

// Each name must belong to a PopupMenu of this window, because the device tick looks it up and
// reloads it. The result-software pop-up is left out: it shows another list and is loaded on its
// own.
const char* const kBrandPopups[] = {
    "cbo_pref_timerA_brand",       "cbo_pref_timerB_brand",         "cbo_pref_timerAstart_brand",
    "cbo_pref_timerBstart_brand",  "cbo_pref_startdevice_brand1",   "cbo_pref_startdevice_brand2",
    "cbo_pref_startclock_brand",   "cbo_pref_finishcellsA_brand1",  "cbo_pref_finishcellsB_brand1",
    "cbo_pref_finishcellsA_brand2", "cbo_pref_finishcellsB_brand2", "cbo_pref_photofinishA_brand",
    "cbo_pref_photofinishB_brand", "cbo_pref_videostart_brand",     "cbo_pref_videofinish_brand",
    "cbo_pref_transponder_brand",  "cbo_pref_transponder_decoder_brand", "cbo_pref_heatstartgates_brand",
};

// Takes the place of the error text when a worker finishes with its flag unset and errorinfo
// empty.
const QString kEndedWithoutResult = QStringLiteral("the download ended without a result");

void log(ClassLog* l, qint64 type, const QString& source, const QString& text)
{
    if (l)
        l->LogDispatcher(type, source, text);
}

// Throws rather than returning null, so callers use the reference unchecked. The button handlers
// call it before they start anything: without a database the error is reported and no busy state
// is left behind.
ClassDatabaseOperation& database(const SettingsWindowServices& services)
{
    if (!services.database)
        throw RuntimeException(QStringLiteral("the database service does not exist"), 0, "NilObjectException");
    return *services.database;
}

// Day, month and year without leading zeros: 5.3.2024.
QString dateText(const QDate& d)
{
    return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
}

}

// An active watchdog timer marks a running download, not the state of the worker: the worker may
// have finished while its tick has yet to take over the result.
bool win_settings::downloadRunning() const
{
    return control<QTimer>(QStringLiteral("timer_updatetimingdevices"))->isActive()
           || control<QTimer>(QStringLiteral("timer_updatesportparameter"))->isActive();
}

void win_settings::Disable_Controls()
{
    try {
        // Nothing of this window takes input while the lists are downloaded.
        host_.showBusy();
    } catch (const std::exception& e) {
        services_.errors.report(e, QStringLiteral("win_settings.Disable_Controls"));
    }
}

// Catches its own errors so that the steps after it in the callers, such as stopping the timer,
// still run when the host throws.
void win_settings::Enable_Controls()
{
    try {
        host_.closeBusy();
        host_.setMainWindowLoading(0);
    } catch (const std::exception& e) {
        services_.errors.report(e, QStringLiteral("win_settings.Enable_Controls"));
    }
}

// Does nothing and returns false while either download runs, since both use the same busy state
// and errorinfo. A nonzero open is written to this window and the main window; 0 leaves both as
// they are.
bool win_settings::startDownload(WorkerThread* worker, const QString& timer, std::function<void(WorkerThread&)> run,
                                 qint64 open)
{
    if (downloadRunning())
        return false;
    host_.setMainWindowLoading(3);
    Disable_Controls();
    // Has to be empty before the worker starts: text left from an earlier run would make the first
    // tick take this download for a failed one.
    ClassDatabaseOperation::setErrorinfo(QString());
    if (open) {
        open_ = open;
        host_.setMainWindowOpen(open);
    }
    worker->runRoutine = std::move(run);
    worker->start();
    control<QTimer>(timer)->start();
    return true;
}

// Returns false only when the flag is 1 and the tick may use the result. True tells the tick to
// return: either the worker is still busy, or the download failed and its state has been reset
// here.
bool win_settings::downloadPending(WorkerThread* worker, std::atomic<qint64>& flag, const QString& timer,
                                   const QString& tag)
{
    // Read before the flag. The worker sets the flag and then finishes, so with the reads swapped
    // it could do both in between, and a good download would count as failed.
    const bool ended = worker->isFinished();
    if (flag == 1)
        return false;
    QString error = ClassDatabaseOperation::errorinfo();
    if (error.isEmpty() && !ended)
        return true;
    // A worker that ended without either signal failed as well.
    if (error.isEmpty())
        error = kEndedWithoutResult;
    Enable_Controls();
    flag = 0;
    log(services_.log, ClassLog::ERROR, tag, error);
    ClassDatabaseOperation::setErrorinfo(QString());
    // Only the device download is started with an open value (2), so only that one has states to
    // put back to 0.
    if (worker == devicesWorker_) {
        host_.setMainWindowOpen(0);
        open_ = 0;
    }
    control<QTimer>(timer)->stop();
    return true;
}

void win_settings::btn_updatedevices_Pressed()
{
    try {
        ClassDatabaseOperation* db = &database(services_);
        timingdeviceupdate_ = 0;
        startDownload(devicesWorker_, QStringLiteral("timer_updatetimingdevices"), [this, db](WorkerThread& t) {
            log(services_.log, ClassLog::INFO, QStringLiteral("win_settings.thread_updatetimingdevices.Run"),
                QStringLiteral("start download timing device parameter"));
            const ServerCall call{&t.cancellation()};
            // These steps run in the worker, in this order, and the first false leaves the routine
            // with the flag still 0. It becomes 1 only after the fourth list; otherwise the tick
            // learns of the failure from errorinfo or from the finished worker.
            if (!db->MySQL_Update_Timingdevices(QStringLiteral("timingcategory"), call)
                || !db->MySQL_Update_Timingdevices(QStringLiteral("timingcompany"), call)
                || !db->MySQL_Update_Timingdevices(QStringLiteral("timingdevices"), call))
                return;
            db->SQLite_Cleanup_TimingCompanies();
            if (db->MySQL_Update_Timingdevices(QStringLiteral("resultcompany"), call))
                timingdeviceupdate_ = 1;
        }, 2);
    } catch (const std::exception& e) {
        services_.errors.report(e, QStringLiteral("win_settings.btn_updatedevices.Pressed"));
    }
}

void win_settings::timer_updatetimingdevices_Action()
{
    const QString tag = QStringLiteral("win_settings.timer_updatetimingdevices.Action");
    QTimer* timer = control<QTimer>(QStringLiteral("timer_updatetimingdevices"));
    try {
        if (downloadPending(devicesWorker_, timingdeviceupdate_, timer->objectName(), tag))
            return;
        const QDate today = services_.log ? services_.log->now().date() : QDate::currentDate();
        ClassDatabaseOperation& db = database(services_);
        db.lists().timingdevicebrand.clear();
        const bool brands = db.SQLite_Set_TimingDeviceBrand();
        // When the brands can't be read, these pop-ups are not reloaded, and the false passed to
        // refillMainWindowLists() spares the main window's brand pop-ups too.
        if (brands) {
            for (const char* name : kBrandPopups) {
                auto* p = control<PopupMenu>(QString::fromLatin1(name));
                DevicePickers::Load_timingdevicebrand(*pickers_, p, p->selectedRowText());
            }
        }
        db.SQLite_Set_DeviceCategory();
        auto* software = control<PopupMenu>(QStringLiteral("cbo_pref_software_brand"));
        DevicePickers::Load_resultcompany(*pickers_, software, software->selectedRowText());
        host_.refillMainWindowLists(brands);
        control<Label>(QStringLiteral("lbl_deviceupdate"))->setText(dateText(today));
        ClassSettings::SetItem(SettingsKey::lastdeviceupdate, dateText(today));
        // SetItem() needs no settings service, so the date is set in either case; only the saving
        // depends on the service.
        if (ClassSettings* settings = services_.settings)
            settings->SavePrefs(3);
        // open_ stays 2 until the pop-ups are refilled, because the pickers read it through
        // formState(). The timer stops last, so downloadRunning() holds until the rest is reset.
        Enable_Controls();
        timingdeviceupdate_ = 0;
        host_.setMainWindowOpen(0);
        open_ = 0;
        timer->stop();
    } catch (const std::exception& e) {
        services_.errors.report(e, tag);
        // A tick that fails ends the download, so the window does not stay busy.
        Enable_Controls();
        timingdeviceupdate_ = 0;
        host_.setMainWindowOpen(0);
        open_ = 0;
        timer->stop();
    }
}

// Follows the pattern of the device download with three lists, but passes 0 as open: both windows
// keep their state while the worker runs.
void win_settings::btn_updatesportparameter_Pressed()
{
    try {
        ClassDatabaseOperation* db = &database(services_);
        sportparameterupdate_ = 0;
        startDownload(sportWorker_, QStringLiteral("timer_updatesportparameter"), [this, db](WorkerThread& t) {
            log(services_.log, ClassLog::INFO, QStringLiteral("win_settings.thread_updatesportparameter.Run"),
                QStringLiteral("start download sport parameter"));
            const ServerCall call{&t.cancellation()};
            if (db->MySQL_Update_SportParameter(QStringLiteral("category"), call)
                && db->MySQL_Update_SportParameter(QStringLiteral("discipline"), call)
                && db->MySQL_Update_SportParameter(QStringLiteral("nation"), call))
                sportparameterupdate_ = 1;
        }, 0);
    } catch (const std::exception& e) {
        services_.errors.report(e, QStringLiteral("win_settings.btn_updatesportparameter.Pressed"));
    }
}

void win_settings::timer_updatesportparameter_Action()
{
    const QString tag = QStringLiteral("win_settings.timer_updatesportparameter.Action");
    QTimer* timer = control<QTimer>(QStringLiteral("timer_updatesportparameter"));
    try {
        if (downloadPending(sportWorker_, sportparameterupdate_, timer->objectName(), tag))
            return;
        const QDate today = services_.log ? services_.log->now().date() : QDate::currentDate();
        // State 1 tells the main window that the program, not the user, makes the changes of the
        // discipline set-up.
        host_.setMainWindowOpen(1);
        host_.Set_DisciplineParameter();
        host_.setMainWindowOpen(0);
        Enable_Controls();
        ClassSettings::SetItem(SettingsKey::lastsportparameterupdate, dateText(today));
        if (ClassSettings* settings = services_.settings)
            settings->SavePrefs(3);
        sportparameterupdate_ = 0;
        timer->stop();
    } catch (const std::exception& e) {
        services_.errors.report(e, tag);
        Enable_Controls();
        sportparameterupdate_ = 0;
        timer->stop();
    }
}

void win_settings::stopDownloads()
{
    // Must be read first, as stopping the timers makes downloadRunning() false.
    const bool running = downloadRunning();
    for (const char* t : {"timer_updatetimingdevices", "timer_updatesportparameter"})
        control<QTimer>(QString::fromLatin1(t))->stop();
    // Both workers get the request before the first stop(), so they can wind down side by side.
    // With the timers already off, no further tick starts on their results.
    for (WorkerThread* w : {devicesWorker_, sportWorker_})
        if (w)
            w->requestStop();
    for (WorkerThread* w : {devicesWorker_, sportWorker_})
        if (w)
            w->stop();
    if (running) {
        Enable_Controls();
        host_.setMainWindowOpen(0);
        timingdeviceupdate_ = 0;
        sportparameterupdate_ = 0;
        // A value other than 2 does not come from a download and is kept.
        if (open_ == 2)
            open_ = 0;
    }
}
