// The configuration of the pages by discipline: the title, the lists and the controls that follow
// the settings' sector and the chosen event, and the move-times menu.
#include "mainwindow/pages/ClosingPage.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/SupportSystemsPage.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/pages/TimingPage.h"
#include "mainwindow/win_mainwindow.h"

#include "report/ClassRacesheetCheck.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

#include <QLoggingCategory>

// The sector switches, for a developer's eyes only: off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(sectorSwitchLog, "racesheet.sector", QtInfoMsg)

void win_mainwindow::Set_DisciplineParameter()
{
    try {
        // While the flag is up a call returns at once, which keeps a sector switch from starting a
        // second one inside itself.
        if (setsector)
            return;
        const QString s = ClassSettings::ItemText(SettingsKey::sector);
        // Both an empty setting and "0" count as no sector: the title stays bare and the XML entry
        // loses its automatic enabling.
        if (!s.isEmpty() && s != QStringLiteral("0")) {
            lbl_report()->setText(QStringLiteral("Racesheet ") + context_.checker.sectors_racesheett.at(s));
            menu().setAutoEnable(QStringLiteral("mnu_saveXML"), true);
        } else {
            lbl_report()->setText(QStringLiteral("Racesheet"));
            menu().setAutoEnable(QStringLiteral("mnu_saveXML"), false);
        }
        // A sector with no matching row in the discipline list changes neither the selection nor
        // the remembered sector, so the comparison differs again on the next call.
        if (context_.session.race.selected_sector != s) {
            qCDebug(sectorSwitchLog).noquote() << context_.session.race.selected_sector + QStringLiteral("<>") + s;
            PopupMenu* m = eventData().cbo_discipline();
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->rowTag(i).toString() == s) {
                    // Raised before the row is selected, so that a call arriving during the
                    // selection is turned away at the top. It also triggers the reload below.
                    setsector = true;
                    m->setSelectedRowIndex(i);
                    context_.session.race.selected_sector = m->rowTag(i).toString();
                    break;
                }
        }
        // A switched sector, a pending event or a new version each reload both lists. The first
        // two flags are used up here; newVersion is left as it is.
        if (setsector || setEvent || newVersion) {
            eventData().Load_Category();
            eventData().Load_Event();
            setsector = false;
            setEvent = false;
        }
        // This reload does not depend on a sector change: it needs both settings values to be 1.
        if (services_.settings->win_settings_open() == 1 && services_.settings->sportparameterupdate() == 1) {
            eventData().Load_Category();
            eventData().Load_Event();
        }
        EnableDisable_PageControls(1);
        EnableDisable_PageControls(2);
        // Pages 1 and 2 are configured on each full pass, pages 3 to 5 only when open is 1.
        if (open == 1)
            for (int page = 3; page <= 5; ++page)
                EnableDisable_PageControls(page);
    } catch (const std::exception& e) {
        // Without lowering the flag here, a failure during the switch would make later calls
        // return at the guard.
        setsector = false;
        context_.errors.report(e, QStringLiteral("win_mainwindow.Set_DisciplineParameter"));
    }
}

// Pages count from 1 to 5 and another number does nothing. Errors end here, so one failing page
// does not stop the caller's loop over the others.
void win_mainwindow::EnableDisable_PageControls(qint64 page)
{
    try {
        if (page == 1) {
            eventData().Configure();
        } else if (page == 2) {
            timingDevices().Configure();
        } else if (page == 3) {
            supportSystems().Configure();
        } else if (page == 4) {
            timing().configureRunStructure();
            configureTimingPage4();
        } else if (page == 5) {
            closing().Configure();
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.EnableDisable_PageControls"));
    }
}

void win_mainwindow::ShowHide_OptionMoveMenu(bool show, qint64 runs)
{
    auto set = [this](const char* name, bool visible) { menu().setItemVisible(QString::fromLatin1(name), visible); };
    set("mnu_move", show);
    set("optionsep_4", show);
    const char* const firstTwo[] = {"mnu_move_times_1_to_2", "mnu_move_times_2_to_1"};
    const char* const third[] = {"mnu_move_times_1_to_3", "mnu_move_times_2_to_3", "mnu_move_times_3_to_1",
                                 "mnu_move_times_3_to_2"};
    for (const char* n : firstTwo)
        set(n, false);
    for (const char* n : third)
        set(n, false);
    // The entries were all hidden first, so a smaller run count leaves none behind. With show
    // true, runs 3 gives all six entries, runs 2 only the two between runs 1 and 2, and runs 0
    // none.
    if (runs > 0)
        for (const char* n : firstTwo)
            set(n, show);
    if (runs > 2)
        for (const char* n : third)
            set(n, show);
}
