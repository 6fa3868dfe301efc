// The discipline set-up of the whole form, the competition-data request, and the update and
// "Other" windows the pages open.
#include "mainwindow/MainWindowHost.h"
#include "mainwindow/MainWindowSupport.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/win_mainwindow.h"

#include "data/ClassDatabaseOperation.h"
#include "report/ClassRacesheetCheck.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"

#include <QTimer>
#include <QtDebug>

void win_mainwindow::Set_DisciplineParameter()
{
    try {
        if (setsector)
            return;
        const QString s = ClassSettings::ItemText(SettingsKey::sector);
        if (!s.isEmpty() && s != QStringLiteral("0")) {
            const ClassRacesheetCheck* check = appState().RacesheetCheck;
            if (!check)
                throw std::runtime_error("no report checker");
            lbl_report()->setText(QStringLiteral("Racesheet ") + check->sectors_racesheett.at(s));
            menu().setAutoEnable(QStringLiteral("mnu_saveXML"), true);
        } else {
            lbl_report()->setText(QStringLiteral("Racesheet"));
            menu().setAutoEnable(QStringLiteral("mnu_saveXML"), false);
        }
        if (appState().selected_sector != s) {
            qDebug().noquote() << appState().selected_sector + QStringLiteral("<>") + s;
            PopupMenu* m = eventData().cbo_discipline();
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->rowTag(i).toString() == s) {
                    setsector = true;
                    m->setSelectedRowIndex(i);
                    appState().selected_sector = m->rowTag(i).toString();
                    break;
                }
        }
        if (setsector || setEvent || appState().newVersion) {
            eventData().Load_Category();
            eventData().Load_Event();
            setsector = false;
            setEvent = false;
        }
        if (appState().win_settings_open == 1 && services_.settings->sportparameterupdate() == 1) {
            eventData().Load_Category();
            eventData().Load_Event();
        }
        EnableDisable_PageControls(1);
        EnableDisable_PageControls(2);
        if (open == 1)
            for (int page = 3; page <= 5; ++page)
                EnableDisable_PageControls(page);
    } catch (const std::exception& e) {
        setsector = false;
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Set_DisciplineParameter"));
    }
}

void win_mainwindow::Get_RaceData()
{
    if (!services_.network->internetReachable()) {
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.Get_RaceData"), QStringLiteral("no internet connection available"));
        host_->message(this, QStringLiteral("No internet connection available.\nPlease check you internet connection and "
                                            "try to downlaod the data again or enter them manually."));
        return;
    }
    getcompetitiondata_season = QString::number(MainWindowSupport::leadingInt(eventData().txt_season()->text()));
    // The codex as the server holds it: four digits with leading zeros, as the field shows it.
    getcompetitiondata_racecodex = MainWindowSupport::zeroPadded4(MainWindowSupport::leadingInt(eventData().txt_racecodex()->text()));
    loading = 2;
    Disable_Controls();
    getcompetitiondata_counter = 0;
    getcompetitiondata = 0;
    getcompetitiondata_message.clear();
    timer_getcompetitiondata()->start();
    thread_getcompetitiondata()->start();
}

// ---- update and "Other" ----

void win_mainwindow::Show_Update()
{
    try {
        if (services_.database->serverReachable()) {
            ClassDatabaseOperation::setAutoupdate(1);
            services_.update->show(this);
        } else {
            host_->message(this, QStringLiteral("No internet connection or not connection to ZEV database."));
        }
        Close_InfoWindow();
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Show_Update"));
    }
}

void win_mainwindow::Show_Warning_Other_Device(PopupMenu* device, PopupMenu* brand, const QString& companyid)
{
    try {
        if (brand && brand->selectedRowText().toUpper() == QStringLiteral("OTHER"))
            return;
        services_.add->showAddTimingDevice(device, brand, companyid);
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Show_Warning_Other_Device"));
    }
}

void win_mainwindow::Show_Warning_Other_TimingCompany(PopupMenu* brand)
{
    try {
        services_.add->showAddTimingCompany(brand);
        if (brand)
            brand->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Show_Warning_Other_TimingCompany"));
    }
}

void win_mainwindow::Show_Warning_Other_ResultCompany(PopupMenu* software)
{
    try {
        services_.add->showAddResultCompany(software);
        if (software)
            software->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Show_Warning_Other_ResultCompany"));
    }
}
