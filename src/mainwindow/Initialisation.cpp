// The start-up initialisation: the worker checks the local database; its screen update fills the
// discipline list, applies the sector, presets the devices, timekeeper, serial numbers, result
// software and connections from the settings, loads the default start-up report and releases
// the form.
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/pages/TimingPage.h"
#include "mainwindow/win_mainwindow.h"

#include "report/ClassRacesheetCheck.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/WholeFile.h"
#include "services/XmlSupport.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString kInitUpdate = QStringLiteral("win_mainwindow.thread_init.UserInterfaceUpdate");

// Settings texts copied into their fields, in this order.
const std::pair<const char*, const char*> kTextPresets[] = {
    {"timekeepercompany", "txt_timekeepercompany"},
    {"timekeeperlastname", "txt_timekeeperlastname"},
    {"timekeeperfirstname", "txt_timekeeperfirstname"},
    {"timekeepernation", "txt_timekeepernation"},
    {"timekeeperphonenbr", "txt_timekeeperphonenbr"},
    {"timekeeperemail", "txt_timekeeperemail"},
    {"timerA_serial", "txt_timerA_serial"},
    {"timerB_serial", "txt_timerB_serial"},
    {"timerAstart_serial", "txt_timerAstart_serial"},
    {"timerBstart_serial", "txt_timerBstart_serial"},
    {"startclock_serial", "txt_startclock_serial"},
    {"startdevice_serial", "txt_startdevice_serial1"},
    {"startdevice_serial2", "txt_startdevice_serial2"},
    {"finishcellsA_serial", "txt_finishcellsA_serial1"},
    {"finishcellsB_serial", "txt_finishcellsB_serial1"},
    {"finishcellsA_serial2", "txt_finishcellsA_serial2"},
    {"finishcellsB_serial2", "txt_finishcellsB_serial2"},
    {"photofinishA_serial", "txt_photofinishA_serial"},
    {"photofinishB_serial", "txt_photofinishB_serial"},
};
}

void win_mainwindow::bindInitialisation()
{
    thread_init()->runRoutine = [this](WorkerThread& t) { thread_init_Run(t); };
    thread_init()->userInterfaceUpdate = [this](const QList<OrderedMap>& r) { thread_init_UserInterfaceUpdate(r); };
}

void win_mainwindow::thread_init_Run(WorkerThread& t)
{
    // Written before the result is queued: the screen update reads it.
    init = services_.database->checkLocalDatabase() ? 0 : 2;
    t.AddUserInterfaceUpdate({{QStringLiteral("UIProgress"), true}});
}

void win_mainwindow::thread_init_UserInterfaceUpdate(const QList<OrderedMap>& results)
{
    try {
        for (const auto& r : results) {
            if (!r.contains(QStringLiteral("UIProgress")))
                continue;
            repaint();
            if (init == 2) {
                Enable_Controls();
                dialogs_->message(this, QStringLiteral("Can not start the application.\n\nThe data structure for the "
                                                    "application could not be created. Please try to restart the "
                                                    "application."));
                continue;
            }
            if (init != 0)
                continue;
            // Every page's opening handlers before the first step fills a page.
            ensurePagesBuilt();
            Fill_DisciplineList();
            Set_DisciplineParameter();
            // Device categories, the eighteen brand pop-ups and the result software.
            timingDevices().Load_DeviceLists();
            Preset_FromSettings();
            timingDevices().selectDefaultConnections();
            Load_DefaultXML();
            open = 0;
            newVersion = false;
            log(ClassLog::INFO, kInitUpdate, QStringLiteral("enable window controls"));
            Enable_Controls();
            log(ClassLog::INFO, kInitUpdate, QStringLiteral("application initialization finished"));
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, kInitUpdate);
    }
}

// "select a ZEV discipline" and the nine sectors; the row of the settings' sector is selected,
// which runs the pop-up's own handler.
void win_mainwindow::Fill_DisciplineList()
{
    PopupMenu* m = eventData().cbo_discipline();
    // Emptied first: an initialisation that runs again must not add the rows twice.
    m->removeAllRows();
    m->addRow(QStringLiteral("select a ZEV discipline"), QStringLiteral("0"));
    int selected = 0;
    const QString sector = ClassSettings::Get(SettingsKey::sector);
    for (const auto& [code, name] : context_.checker.sectors_racesheett) {
            m->addRow(name, code);
            if (code.compare(sector, Qt::CaseInsensitive) == 0)
                selected = m->rowCount() - 1;
        }
    m->setSelectedRowIndex(selected);
}

void win_mainwindow::Preset_FromSettings()
{
    for (const auto& [key, field] : kTextPresets)
        registry().get<TextField>(QString::fromLatin1(field))->setText(ClassSettings::ItemText(QLatin1String(key)));
}

void win_mainwindow::Load_DefaultXML()
{
    if (ClassSettings::Get(SettingsKey::defaultxmlpath).isEmpty()) {
        // The user's documents folder (not a folder shared by every user).
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!documents.isEmpty()) {
            const QString path =
                QDir::toNativeSeparators(QDir(documents).filePath(QStringLiteral("ZEV_Temp/zev-rs-default.xml")));
            ClassSettings::Set(SettingsKey::defaultxmlpath, path);
            log(ClassLog::DEBUG, kInitUpdate, QStringLiteral("set default XML file ") + path);
        }
    }
    const QString setting = ClassSettings::Get(SettingsKey::defaultxmlpath);
    if (setting.isEmpty()) {
        log(ClassLog::DEBUG, kInitUpdate, QStringLiteral("default XML file not found or is not created"));
        return;
    }
    const QFileInfo file(QDir::fromNativeSeparators(setting));
    if (!file.exists() || file.isDir()) {
        log(ClassLog::DEBUG, kInitUpdate, QStringLiteral("default XML file (") + setting + QStringLiteral(") did not exist"));
        return;
    }
    const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
    log(ClassLog::DEBUG, kInitUpdate, QStringLiteral("read default XML file ") + path);
    loaddefault = 1;
    // A pipe or a device there is not read. Of a file too large, one byte past the loader's limit
    // is kept: enough for it to refuse the file as too large.
    QByteArray bytes;
    QString reason;
    const WholeFile::Result read = WholeFile::read(file.absoluteFilePath(), XmlSupport::maxDocumentSize, &bytes, &reason);
    if (read != WholeFile::Result::Read && read != WholeFile::Result::TooLarge) {
        log(ClassLog::ERROR, kInitUpdate, QStringLiteral("could not read default file: ") + path);
        return;
    }
    loadReportText(QString::fromUtf8(bytes));
}

void win_mainwindow::loadReportText(const QString& text)
{
    // This window answers the loader for this load, whichever host the module has.
    services_.xml->loadReport(text, *loadTarget_);
    services_.xml->setLoadxml(0);
    services_.xml->setRunset(false);
}
