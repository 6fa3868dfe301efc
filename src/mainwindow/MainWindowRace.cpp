// Race selection on the event-data page: sector, category, event and gender; codex, season and
// date; the discipline set-up, the category and event lists, the competition-data request, the
// race line, the start-device categories and the calendar, update and "Other" prompts.
#include "app/MenuBar_Racesheet.h"
#include "mainwindow/MainWindowHost.h"
#include "mainwindow/MainWindowSeams.h"
#include "mainwindow/MainWindowSupport.h"
#include "mainwindow/win_mainwindow.h"

#include "report/ClassRacesheetCheck.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"

#include <QAction>
#include <QTimer>
#include <QtDebug>

namespace {
// Read from the settings at each call, so a sector just stored by the discipline handler is seen
// at once.
QString sectorSetting()
{
    return ClassSettings::ItemText(QStringLiteral("sector"));
}

// Both an empty setting and "0" mean that no sector is chosen; the list loaders then leave their
// pop-ups empty and still report success.
bool noSector(const QString& s)
{
    return s.isEmpty() || s == QStringLiteral("0");
}

// Selects the first row; an empty pop-up keeps no selection.
void selectFirstRow(PopupMenu* m)
{
    if (m->rowCount() > 0)
        m->setSelectedRowIndex(0);
}

const QString kSelected = QStringLiteral("selected: ");
}

// Selections made while a list is refilled restore the choice already made; they must not start
// another refill (RefillGuard marks that time).
struct win_mainwindow::RefillGuard {
    // A counter and not a flag: if one refill runs inside another, the mark stays until the outer
    // guard ends. The destructor lowers it on early returns and exceptions too.
    explicit RefillGuard(win_mainwindow& w) : w_(w) { ++w_.refilling_; }
    ~RefillGuard() { --w_.refilling_; }
    win_mainwindow& w_;
};

// ---- pop-up handlers ----

void win_mainwindow::cbo_discipline_SelectionChanged()
{
    PopupMenu* m = cbo_discipline();
    log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.cbo_discipline.SelectionChanged"), kSelected + m->selectedRowText());
    const int row = m->selectedRowIndex();
    // The choice is saved only in a window that has finished opening and while no parameter or
    // device update is applied. At other times a selection may just restore a row and must not
    // overwrite the stored sector.
    if (open == 0 && row >= 0 && sportparameterupdate == 0 && timingdeviceupdate == 0) {
        ClassSettings::SetItem(QStringLiteral("sector"), m->selectedRowTag().toString());
        MainWindowSettingsStore::savePrefs(3);
    }
    if (row < 0)
        return;
    // selected_sector still holds the previous sector here, which is how a real change is told
    // from choosing the same row again. It must not be updated before this test, or the event
    // fields and lists of the old sector would stay.
    if (m->selectedRowTag().toString() != appState().selected_sector) {
        sectorChanged = true;
        Reset_Event();
        Set_DisciplineParameter();
        Show_Raceinfo();
    }
    // The tag is read again because Set_DisciplineParameter may have moved the pop-up to the row
    // of the stored sector, for example while the window is opening and the setting was not
    // written above.
    appState().selected_sector = m->selectedRowTag().toString();
    TabToNextControl(m);
}

void win_mainwindow::cbo_category_SelectionChanged()
{
    try {
        PopupMenu* m = cbo_category();
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.cbo_category.SelectionChanged"), kSelected + m->selectedRowText());
        Show_Raceinfo();
        // The stored category is left alone when nothing is selected, so emptying the list during
        // a refill does not lose the choice that Load_Category wants to restore.
        if (m->selectedRowIndex() < 0) {
            TabToNextControl(m);
            return;
        }
        appState().category = m->selectedRowTag().toString();
        // Opening and refills stop here. Otherwise a row restored by Load_Category would rebuild
        // the event list that its caller is about to load anyway.
        if (open == 0 && refilling_ == 0) {
            for (int page = 2; page <= 5; ++page)
                EnableDisable_PageControls(page);
            // Set_Event searches the rows that Load_Event has just built, so the order matters.
            // Load_Event also returns true for an empty list; Set_Event then finds nothing and
            // changes nothing.
            if (Load_Event())
                Set_Event();
        }
        TabToNextControl(m);
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.cbo_category.SelectionChanged"));
    }
}

void win_mainwindow::cbo_event_SelectionChanged()
{
    try {
        PopupMenu* m = cbo_event();
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.cbo_event.SelectionChanged"), kSelected + m->selectedRowText());
        // Comes before the early return, so that the race line also drops the event when the list
        // has been emptied.
        Show_Raceinfo();
        // Makes the next Set_DisciplineParameter reload both lists. A row restored during a refill
        // must not set it, or one refill would ask for the next.
        if (refilling_ == 0)
            setEvent = true;
        if (m->selectedRowIndex() < 0) {
            TabToNextControl(m);
            return;
        }
        // Row 0 stands for no event and is stored as an empty text; any later row stores its own
        // tag. The value is set before the calls below because the lists and the start-device
        // categories are worked out from it.
        appState().competition = m->selectedRowIndex() > 0 ? m->selectedRowTag().toString() : QString();
        // Set_DisciplineParameter calls Load_Event, which selects a row in this same pop-up.
        // Without this test that selection could lead back here again and again.
        if (refilling_ == 0) {
            Set_DisciplineParameter();
            if (open == 0) {
                Set_StartDeviceModels();
                for (int page = 2; page <= 5; ++page)
                    EnableDisable_PageControls(page);
            }
        }
        TabToNextControl(m);
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.cbo_event.SelectionChanged"));
    }
}

// Gender only feeds the race line; this handler stores nothing and reloads no list.
void win_mainwindow::cbo_gender_SelectionChanged()
{
    try {
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.cbo_gender.SelectionChanged"),
            kSelected + cbo_gender()->selectedRowText());
        Show_Raceinfo();
        TabToNextControl(cbo_gender());
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.cbo_gender.SelectionChanged"));
    }
}

// ---- codex and season ----

bool win_mainwindow::txt_racecodex_KeyDown(const QString& key)
{
    if (!MainWindowSupport::isConfirmingKey(key))
        return false;
    TextField* f = txt_racecodex();
    // With an empty codex the key only moves the focus on, and no request is sent.
    if (!f->text().trimmed().isEmpty()) {
        // The field shows the codex in the form that is sent: "42" becomes "0042", and "42a" does
        // too because only the leading digits count.
        f->setText(MainWindowSupport::zeroPadded4(MainWindowSupport::leadingInt(f->text())));
        Get_RaceData();
    }
    EnterToTab(key, f);
    return true;
}

void win_mainwindow::txt_racecodex_FocusLost()
{
    Show_Raceinfo();
    log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.txt_racecodex.FocusLost"),
        QStringLiteral("text entered: ") + txt_racecodex()->text());
    // The focus goes on from the codex field whatever the user clicked; deferred so that the
    // focus change in progress ends first.
    QTimer::singleShot(0, this, [this] { TabToNextControl(txt_racecodex()); });
}

void win_mainwindow::txt_season_TextChanged()
{
    if (open != 0)
        return;
    TextField* f = txt_season();
    Reset_Textfield_Colors(f);
    const QString current = MainWindowSupport::currentSeason();
    // Four characters are required so that the question does not appear while the year is still
    // being typed.
    if (MainWindowOutputs::loadxml() == 1 && f->text().size() == 4 && f->text() != current) {
        const auto answer = host_->ask(
            this,
            QStringLiteral("You have entered an other season (") + f->text() + QStringLiteral(") than the current season."),
            QStringLiteral("Current season is: ") + current
                + QStringLiteral("\n\nIf you don't use the current season the Racesheet will may not accepted.\n\n"
                                 "Do you really want to send a Racesheet for a competition in season ")
                + f->text() + QStringLiteral("?"),
            QStringLiteral("Yes"), QStringLiteral("No"));
        // If setting the text raises this handler again, the field already equals the current
        // season and no second question follows.
        if (answer == MainWindowHost::Answer::Alternate)
            f->setText(current);
    }
    if (open == 0)
        EnableDisable_PageControls(1);
}

// ---- discipline set-up and lists ----

void win_mainwindow::Set_DisciplineParameter()
{
    try {
        // setsector is true while an outer call is selecting the discipline row. The handler
        // raised by that selection ends up here, and returning at once stops the recursion and
        // leaves the list loading to the outer call.
        if (setsector)
            return;
        const QString s = sectorSetting();
        if (!noSector(s)) {
            const ClassRacesheetCheck* check = appState().RacesheetCheck;
            if (!check)
                throw std::runtime_error("no report checker");
            lbl_report()->setText(QStringLiteral("Racesheet ") + check->sectors_racesheett.at(s));
            // Saving the XML is offered only with a sector chosen; the other branch switches the
            // menu item off again.
            MenuBar_Racesheet::instance()->setAutoEnable(QStringLiteral("mnu_saveXML"), true);
        } else {
            lbl_report()->setText(QStringLiteral("Racesheet"));
            MenuBar_Racesheet::instance()->setAutoEnable(QStringLiteral("mnu_saveXML"), false);
        }
        // The stored setting wins over what was selected last. If the pop-up has no row with that
        // tag, selected_sector stays as it is and this step asks for no reload.
        if (appState().selected_sector != s) {
            qDebug().noquote() << appState().selected_sector + QStringLiteral("<>") + s;
            PopupMenu* m = cbo_discipline();
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->rowTag(i).toString() == s) {
                    // Must be set before the row is selected, because the selection may run the
                    // discipline handler straight away.
                    setsector = true;
                    m->setSelectedRowIndex(i);
                    appState().selected_sector = m->rowTag(i).toString();
                    break;
                }
        }
        // The lists are rebuilt only after a change of sector or event or for a new program
        // version. Both flags are cleared after the loading, so a nested call made meanwhile still
        // meets the check at the top.
        if (setsector || setEvent || appState().newVersion) {
            Load_Category();
            Load_Event();
            setsector = false;
            setEvent = false;
        }
        // While the settings window applies downloaded discipline parameters, the lists are read
        // again even if neither the sector nor the event has changed.
        if (appState().win_settings_open == 1 && MainWindowSeams::settingsSportParameterUpdate() == 1) {
            Load_Category();
            Load_Event();
        }
        EnableDisable_PageControls(1);
        EnableDisable_PageControls(2);
        // Pages 3 to 5 are done here only during opening; afterwards the category and event
        // handlers take care of pages 2 to 5 themselves.
        if (open == 1)
            for (int page = 3; page <= 5; ++page)
                EnableDisable_PageControls(page);
    } catch (const std::exception& e) {
        // An exception between selecting the row and loading the lists would otherwise leave
        // setsector true, and every later call would return at its first test.
        setsector = false;
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Set_DisciplineParameter"));
    }
}

bool win_mainwindow::Load_Category()
{
    try {
        // Taken before the rows are removed, so that a selection change caused by emptying the
        // list already counts as part of the refill.
        RefillGuard guard(*this);
        PopupMenu* m = cbo_category();
        m->removeAllRows();
        const QString s = sectorSetting();
        if (noSector(s))
            return true;
        const bool ok = host_->SQLite_Set_Category(s);
        // Falls back to row 0 when the stored category is not in the new list. If its code is the
        // third entry, i has reached 2 and that row is selected.
        int select = 0;
        if (ok) {
            int i = 0;
            for (const auto& [code, text] : appState().categories) {
                m->addRow(text.toString(), code);
                if (code == appState().category)
                    select = i;
                ++i;
            }
        }
        // False for an empty list, where select is still 0, so no row is selected that does not
        // exist.
        if (m->rowCount() > select)
            m->setSelectedRowIndex(select);
        return true;
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Load_Category"));
        return false;
    }
}

bool win_mainwindow::Load_Event()
{
    try {
        RefillGuard guard(*this);
        PopupMenu* m = cbo_event();
        m->removeAllRows();
        const QString s = sectorSetting();
        if (noSector(s))
            return true;
        // A failed query leaves the pop-up empty but still returns true; false is kept for
        // exceptions. Callers cannot tell from the result whether any events were loaded.
        if (!host_->SQLite_Set_Discipline(s))
            return true;
        int select = 0;
        int i = 0;
        for (const auto& [code, text] : appState().disciplines) {
            m->addRow(text.toString(), code);
            if (code == appState().competition)
                select = i;
            ++i;
        }
        // A last index of 1 means exactly two rows: row 0, which stands for no event, and a single
        // event. For SS that event is then chosen directly, whatever was stored before.
        if (sectorSetting() == QStringLiteral("SS") && m->lastRowIndex() == 1)
            select = 1;
        if (m->rowCount() > select)
            m->setSelectedRowIndex(select);
        return true;
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Load_Event"));
        return false;
    }
}

void win_mainwindow::Set_Event()
{
    if (open != 0 || !ClassSettings::HasItem(QStringLiteral("sector")))
        return;
    static const QStringList sprintQualification = {"SPQW", "SPUQ", "SPJQ", "SPYQ", "ROLJSPWQ", "ROLSPWQ"};
    // Only these category codes in sector CC have their event preset; everything else keeps the
    // row that Load_Event selected.
    if (sectorSetting() != QStringLiteral("CC") || !sprintQualification.contains(appState().category))
        return;
    PopupMenu* m = cbo_event();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->rowTag(i).toString() == QStringLiteral("SQ")) {
            // Selected without a RefillGuard, so the event handler treats it like a choice by the
            // user and stores SQ as the competition.
            m->setSelectedRowIndex(i);
            return;
        }
}

void win_mainwindow::Reset_Event()
{
    try {
        txt_location()->setText(QString());
        txt_racecodex()->setText(QString());
        setDateField(QDateTime::currentDateTime());
        txt_nation()->setText(QString());
        txt_NATracecodex()->setText(QString());
        selectFirstRow(cbo_category());
        selectFirstRow(cbo_event());
        selectFirstRow(cbo_gender());
        // The season depends on the sector as well as on today, since GS changes over earlier. In
        // an open window the discipline handler has already stored the new sector, so its season
        // is the one filled in.
        txt_season()->setText(MainWindowSupport::currentSeason());
        txt_eventname()->setText(QString());
        txt_tdnumber()->setText(QString());
        txt_tdlastname()->setText(QString());
        txt_tdfirstname()->setText(QString());
        txt_tdnation()->setText(QString());
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Reset_Event"));
    }
}

// ---- competition data and race line ----

void win_mainwindow::Get_RaceData()
{
    if (!host_->internetReachable()) {
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.Get_RaceData"), QStringLiteral("no internet connection available"));
        host_->message(this, QStringLiteral("No internet connection available.\nPlease check you internet connection and "
                                            "try to downlaod the data again or enter them manually."));
        return;
    }
    getcompetitiondata_season = QString::number(MainWindowSupport::leadingInt(txt_season()->text()));
    // The codex as the server holds it: four digits with leading zeros, as the field shows it.
    getcompetitiondata_racecodex = MainWindowSupport::zeroPadded4(MainWindowSupport::leadingInt(txt_racecodex()->text()));
    // Tells this wait from the one at start-up, where Opening sets loading to 1.
    loading = 2;
    Disable_Controls();
    getcompetitiondata_counter = 0;
    // 0 means pending; the worker later writes 1 or 2. Result, counter and message are cleared
    // before the timer starts, so that its first tick cannot take the previous request's outcome
    // for this one.
    getcompetitiondata = 0;
    getcompetitiondata_message.clear();
    timer_getcompetitiondata()->start();
    WorkerThread* worker = thread_getcompetitiondata();
    // The routine is replaced only while the thread is idle, because a running thread may still be
    // executing the old one.
    if (!worker->isRunning()) {
        // The worker gets its own copies: a request given up may still run when the next one
        // sets these members again.
        const QString season = getcompetitiondata_season, codex = getcompetitiondata_racecodex;
        worker->runRoutine = [this, season, codex](WorkerThread& t) {
            const QString sector = ClassSettings::ItemText(QStringLiteral("sector"));
            // 1 is success and 2 is failure, which includes having no database service. The result
            // is written before the update is queued, so whoever handles the update finds it set.
            getcompetitiondata = MainWindowSeams::getCompetitionData(sector, season, codex) ? 1 : 2;
            t.AddUserInterfaceUpdate({{QStringLiteral("UIProgress"), true}});
        };
    }
    worker->start();
}

void win_mainwindow::Show_Raceinfo()
{
    try {
        // Row 0 counts as no choice in all three pop-ups, so its text never enters the line. With
        // category "A", no event, gender "M" and codex "42" the line reads "A M for codex 0042".
        const bool category = cbo_category()->selectedRowIndex() > 0;
        const bool event = cbo_event()->selectedRowIndex() > 0;
        const bool gender = cbo_gender()->selectedRowIndex() > 0;
        const bool codex = !txt_racecodex()->text().trimmed().isEmpty();
        QString line;
        if (category)
            line += cbo_category()->selectedRowText();
        if (event)
            line += QStringLiteral(" ") + cbo_event()->selectedRowText();
        if (gender)
            line += QStringLiteral(" ") + cbo_gender()->selectedRowText();
        if (codex)
            line += QStringLiteral(" for codex ")
                + MainWindowSupport::zeroPadded4(MainWindowSupport::leadingInt(txt_racecodex()->text()));
        lbl_forcodex()->setText(line);
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Show_Raceinfo"));
    }
}

// ---- start devices ----

QList<qint64> win_mainwindow::Get_StartDeviceCategory(bool all)
{
    // The full set needs neither a checker nor a chosen event, so it can be asked for while the
    // window is still opening.
    if (all)
        return {10, 15, 16, 17, 20};
    const ClassRacesheetCheck* check = appState().RacesheetCheck;
    if (!check)
        throw std::runtime_error("no report checker");
    const QString& competition = appState().competition;
    QList<qint64> ids;
    // Start device and start gun depend on sector and competition, door and photocell on the
    // sector alone. An event for which only the gun applies gives 16 and 17; if nothing applies
    // the list is empty.
    if (check->Has_startdevice(sectorSetting(), competition))
        ids << 10;
    if (check->sector_with_startdoor.contains(sectorSetting()))
        ids << 15;
    if (check->Has_startgun(sectorSetting(), competition))
        ids << 16 << 17;
    if (check->sector_with_start_photocell.contains(sectorSetting()))
        ids << 20;
    return ids;
}

void win_mainwindow::Set_StartDeviceModels()
{
    try {
        // During opening the models of all start-device categories are asked for; later the list
        // is narrowed to the current sector and competition.
        const bool all = open == 1;
        for (const QString& row : {QStringLiteral("1"), QStringLiteral("2")}) {
            const QString brandName = QStringLiteral("cbo_startdevice_brand") + row;
            if (!registry_.contains(brandName))
                continue; // the devices page is not built
            auto* model = registry_.get<PopupMenu>(QStringLiteral("cbo_startdevice_model") + row);
            // Taken before the call, because refilling the model pop-up can lose its selection.
            const QString modelText = model->selectedRowText();
            MainWindowSeams::changeTimingDeviceModel(
                Get_StartDeviceCategory(all), registry_.get<PopupMenu>(brandName), model, modelText,
                registry_.get<QWidget>(QStringLiteral("txt_startdevice_serial") + row),
                registry_.get<QWidget>(QStringLiteral("txt_startdevice_homologation") + row),
                registry_.get<QWidget>(QStringLiteral("can_startdevice") + row),
                registry_.get<QWidget>(QStringLiteral("lbl_startdevice_warning") + row));
        }
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Set_StartDeviceModels"));
    }
}

// ---- calendar, update and "Other" ----

void win_mainwindow::Show_Calendar()
{
    try {
        const QRect field = registry_.entry(QStringLiteral("txt_date")).windowRect;
        // QRect::bottom() is the last row inside the field: with top 100 and height 22 it is 121,
        // so the calendar starts at 122, directly below.
        const QPoint topLeft = content_->mapToGlobal(QPoint(field.left(), field.bottom() + 1));
        const QDateTime held = host_->calendar(this, topLeft, d, [this](const QDate& day) {
            // Day and month are written without leading zeros: day 5 of month 3 starts with
            // "5.3.".
            txt_date()->setText(QStringLiteral("%1.%2.%3").arg(day.day()).arg(day.month()).arg(day.year()));
            txt_racecodex()->setFocus(Qt::OtherFocusReason);
        });
        d = held;
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Show_Calendar"));
    }
}

void win_mainwindow::Show_Update()
{
    try {
        if (host_->serverReachable()) {
            // Set before the window is shown, because the update window reads this flag.
            MainWindowSeams::setAutoupdate(1);
            host_->showUpdateWindow(this);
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
        // Nothing is offered when the brand is already "Other", in whatever case it is written. A
        // null brand passes this test and reaches the dialog.
        if (brand && brand->selectedRowText().toUpper() == QStringLiteral("OTHER"))
            return;
        host_->showAddTimingDevice(device, brand, companyid);
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Show_Warning_Other_Device"));
    }
}

void win_mainwindow::Show_Warning_Other_TimingCompany(PopupMenu* brand)
{
    try {
        host_->showAddTimingCompany(brand);
        // The focus goes back to the pop-up that led here, so the user can go on from the same
        // place.
        if (brand)
            brand->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Show_Warning_Other_TimingCompany"));
    }
}

void win_mainwindow::Show_Warning_Other_ResultCompany(PopupMenu* software)
{
    try {
        host_->showAddResultCompany(software);
        if (software)
            software->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Show_Warning_Other_ResultCompany"));
    }
}
