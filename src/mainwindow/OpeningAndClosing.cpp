// Opening and closing of the main window: the settings read and saved, the start of the start-up
// initialisation, the update-interval test and the tick pause.
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/win_mainwindow.h"

#include "report/ClassRacesheetCheck.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WorkerThread.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace {
const QString kOpening = QStringLiteral("win_mainwindow.Opening");

// Top-left corner of the frame at (left, top), kept fully on a screen.
void placeWindow(QWidget* w, qint64 top, qint64 left)
{
    // The whole content below the menu bar; adjustSize() would cap the window at 2/3 of the screen.
    w->resize(w->sizeHint());
    // Done after the resize, because the frame size decides how far the corner must move to keep
    // the window on a screen.
    w->move(WindowPlacement::placeCorner(WindowPlacement::screens(), QPoint(int(left), int(top)),
                                         w->frameGeometry().size()));
}
}

void win_mainwindow::Opening()
{
    try {
        // While this is 1 the change handlers do not save the sector, check the season or reload
        // the event list, so filling the controls does not look like input by the user.
        open = 1;
        exitprog = 0;
        // Must come before placeWindow, which reads the window position from the settings.
        if (!ClassSettings::ItemsExist())
            loadSettings();
        timer_KeyDetection()->start();
        // The database locks are class-wide mutexes that live for the run.
        log(ClassLog::DEBUG, kOpening, QStringLiteral("----------------- open main window --------------------"));
        placeWindow(this, ClassSettings::Get(SettingsKey::wintop),
                    ClassSettings::Get(SettingsKey::winleft));
        setWindowTitle(QString());
        log(ClassLog::INFO, kOpening, QStringLiteral("start application initialization"));
        init = 1;
        initStarted_ = false;
        loading = 1;
        windowControls.clear();
        windowControls = registry_.tabControls();
        windowControlsSet = true;
        Disable_Controls();
        ShowHide_OptionMoveMenu(false, 0);
        // The workers start from the event loop (in the program once the window's first frame is
        // on screen): while the window itself starts, their libraries would be loaded beside it.
        if (services_.network->internetReachable()) {
            log(ClassLog::INFO, kOpening, QStringLiteral("internet connection available"));
            log(ClassLog::DEBUG, kOpening, QStringLiteral("start checking for updates"));
            // With a connection the update check goes first and the initialisation is not started
            // here; open is still 1 when this method returns.
            services_.application->startUpWork(this, [this] { startWorker(thread_checkupdate()); });
            timer_checkupdates()->start();
        } else {
            log(ClassLog::INFO, kOpening, QStringLiteral("no internet connection available for update checks"));
            log(ClassLog::DEBUG, kOpening, QStringLiteral("initialize application"));
            services_.application->startUpWork(this, [this] { startInitialisation(); });
            // Cleared as soon as the initialisation has been handed over; only the branch without
            // a connection does this here.
            open = 0;
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, kOpening);
    }
}

void win_mainwindow::loadSettings()
{
    if (ClassSettings* settings = context_.settings) {
        settings->Define_Settings();
        settings->LoadPrefs();
        return;
    }
    // Values already in the dictionary are kept; without this test the defaults below would
    // replace them.
    if (ClassSettings::ItemsExist())
        return;
    OrderedMap items;
    // Pairs a key with its own default, so both come from SettingsKey and cannot drift apart. The
    // map is handed over only once it is complete.
    auto lay = [&items](const auto& key) { items.insert(key, SettingsKey::defaultValue(key)); };
    lay(SettingsKey::sector);
    lay(SettingsKey::wintop);
    lay(SettingsKey::winleft);
    lay(SettingsKey::winheight);
    lay(SettingsKey::winwidth);
    lay(SettingsKey::emailsend);
    lay(SettingsKey::emailsettings);
    lay(SettingsKey::showemailguideline);
    lay(SettingsKey::lastsportparameterupdate);
    lay(SettingsKey::lastdeviceupdate);
    ClassSettings::SetItems(items);
}

void win_mainwindow::savePrefs(qint64 mode)
{
    if (ClassSettings* settings = context_.settings)
        settings->SavePrefs(mode);
}

bool win_mainwindow::CancelClosing(bool)
{
    // The question has already been answered with Yes, so a further close request passes without
    // asking again. False lets the window close, true keeps it open.
    if (exitprog != 0)
        return false;
    const auto answer = dialogs_->ask(this, QStringLiteral("Are you sure to cancel and close the Racesheet?"),
                                   QStringLiteral("If you don't save the report your entered data will be lost. "),
                                   QStringLiteral("Yes"), QStringLiteral("No"));
    if (answer == MainWindowDialogs::Answer::Action) {
        if (services_.settings->win_settings_open() == 1)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("win_attachement_review"))
                    w->close();
        timer_KeyDetection()->stop();
        exitprog = 1;
        if (ClassSettings::ItemsExist()) {
            // The frame's corner is stored because placeWindow moves that same corner at the next
            // start. Both values must be set before savePrefs(0), or the old position would be
            // written.
            ClassSettings::SetItem(SettingsKey::winleft, QString::number(frameGeometry().left()));
            ClassSettings::SetItem(SettingsKey::wintop, QString::number(frameGeometry().top()));
        }
        savePrefs(0);
        return false;
    }
    if (answer == MainWindowDialogs::Answer::Alternate) {
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.CancelClosing"), QStringLiteral("Canceled shot down."));
        exitprog = 0;
        return true;
    }
    return false;
}

void win_mainwindow::Closing()
{
    hide(); // at once: the workers' server calls are cancelled, not waited out
    stopWorkers();
    timer_checkupdates()->stop();
    timer_getcompetitiondata()->stop();
    dialogs_->closeProcessing();
    // Comes last, when the workers have been told to stop and the timers no longer fire into a
    // closing window.
    services_.application->quit();
}

bool win_mainwindow::Check_UpdateInterval(const QString& lastUpdate)
{
    try {
        // True means that an update is due; an empty text stands for no update so far.
        if (lastUpdate.isEmpty())
            return true;
        // A space or colon after the first character means that the text is more than a plain
        // day.month.year, for instance one with a time, and it counts as due.
        for (qsizetype i = 1; i < lastUpdate.size(); ++i)
            if (lastUpdate[i] == u' ' || lastUpdate[i] == u':')
                return true;
        const QStringList parts = lastUpdate.split(u'.');
        if (parts.size() != 3)
            return false;
        // Takes the leading digits only: "07" gives 7 and "7x" gives 7, while a part without any
        // gives 0, which makes the date invalid below.
        auto number = [](const QString& s) {
            qsizetype i = 0;
            while (i < s.size() && s[i].isDigit())
                ++i;
            return s.left(i).toInt();
        };
        const QDate date(number(parts[2]), number(parts[1]), number(parts[0]));
        if (!date.isValid())
            return false; // names no real day: no download
        // Calendar weeks are compared, not days elapsed: an update on Sunday is due again on
        // Monday, one on Monday not before the next week.
        return date.weekNumber() != QDate::currentDate().weekNumber();
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Check_UpdateInterval"));
        return false;
    }
}

void win_mainwindow::Wait(qint64 milliseconds)
{
    try {
        // The wait is counted in ticks of a sixtieth of a second: 50 ms gives 3 ticks, 10 ms
        // rounds up to 1, and 8 ms or less gives 0 and returns at once.
        const qint64 ticks = std::llround(double(milliseconds) * 0.06);
        QElapsedTimer clock;
        clock.start();
        // Whole ticks are compared, so 1 tick ends at 17 ms, the first value where the division
        // gives 1. The calling thread sleeps meanwhile and handles no events.
        while (clock.elapsed() * 60 / 1000 < ticks)
            QThread::msleep(1);
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Wait"));
    }
}
