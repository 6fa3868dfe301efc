// Appearance, window placement and tab order.
#include "app/App.h"

#include "app/MenuBar_Racesheet.h"
#include "dialogs/win_Calendar.h"
#include "mainwindow/MainWindowSupport.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/win_mainwindow.h"
#include "widgets/Controls.h"
#include "widgets/WindowPlacement.h"
#include "services/ErrorHook.h"
#include "services/AppState.h"
#include "services/ClassLog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <climits>

namespace {

// Finds a window by its object name among the visible top-level widgets; a hidden window of that
// name counts as not open and gives nullptr.
QWidget* openTopLevel(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

// The program's log, which carries the error handler; none before the opening.
ClassLog* programLog()
{
    if (ClassLog* log = appState().Log)
        return log;
    return nullptr;
}

// Entries made before the log exists are dropped, so placement code can call this at any time.
void logEntry(qint64 type, const QString& source, const QString& text)
{
    if (ClassLog* log = programLog())
        log->LogDispatcher(type, source, text);
}

// Gives an open information window the application's present background colour and repaints its
// canvas. Any flag other than 1, or a window that is not visible, ends the call without a change.
void refreshInfoWindow(qint64 flag, const char* window, const char* canvas)
{
    if (flag != 1)
        return;
    QWidget* w = openTopLevel(window);
    if (!w)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    w->setPalette(pal);
    // With this set, Qt fills the widget's background from the palette colour just changed.
    w->setAutoFillBackground(true);
    if (QWidget* c = w->findChild<QWidget*>(QLatin1String(canvas)))
        c->update();
}

}

bool App::IsDarkMode()
{
    // Lightness runs from 0 to 255, so the lower half counts as dark: a window colour of #1e1e1e
    // has lightness 30 and gives true, #ececec has 236 and gives false.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

void App::Event_AppearanceChanged()
{
    try {
        RefreshAppearance(menuBar_, openWindows_);
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("App.AppearanceChanged"));
    }
}

// Redoes what was drawn for the former colours: calendar button, outputs button, open information
// windows, calendar days and menu icons. Only windows open at this moment are touched.
void App::RefreshAppearance(MenuBar_Racesheet* bar, const OpenWindows& windows)
{
    win_mainwindow* main = &windows.requireMain();
    main->eventData().btn_calendar()->setIcon(main->Set_DesktopButton_Background(main->eventData().btn_calendar(), 0));
    MainWindowSupport::styleOutputsButton(main->btn_outputs());
    const InformationPopups& popups = main->timingDevices().informationPopups();
    refreshInfoWindow(popups.showinfosync, "win_infosync", "can_infotext");
    refreshInfoWindow(popups.showinfophoto, "win_infophotofinish", "Canvas1");
    refreshInfoWindow(popups.showinfostart, "win_infotimerstart", "Canvas1");
    // dynamic_cast passes a null pointer through, so the branch is skipped both when no calendar
    // is open and when the window found is of another class.
    if (auto* calendar = dynamic_cast<win_Calendar*>(openTopLevel("win_Calendar"))) {
        if (calendar->showcalendar() == 1)
            main->StyleCalendarDays(*calendar);
    }
    SetMenuIcons(bar, IsDarkMode());
}

void App::Set_MenuIcons()
{
    SetMenuIcons(menuBar_, IsDarkMode());
}

// Pairs menu item names with icon names. In dark mode a "w" is appended, so "Load_16" becomes
// "Load_16w"; a new entry therefore needs both icons.
void App::SetMenuIcons(MenuBar_Racesheet* bar, bool dark)
{
    static const char* const items[][2] = {
        {"mnu_loadXML", "Load_16"},         {"mnu_bugreport", "debug_16"},
        {"mnu_ExportSettings", "export16"}, {"mnu_ImportSettings", "import16"},
        {"mnu_manual", "descrption_16"},    {"mnu_docu", "descrption_16"},
        {"mnu_saveXML", "floppydiskicon_16"}, {"mnu_Settings", "setup_16_new"},
        {"CheckUpdate", "update"},          {"HelpAbout", "about_16"},
        {"mnu_web", "web_16"},
    };
    for (const auto& it : items) {
        QString icon = QString::fromLatin1(it[1]);
        if (dark)
            icon += QLatin1Char('w');
        // The item is used at once, so each name in the table has to be an item of this bar.
        bar->item(QString::fromLatin1(it[0]))->setIcon(MenuBar_Racesheet::menuIcon(icon));
    }
}

void App::Set_Mac_Window(QWidget*)
{
    // No title-bar styling on this platform.
}

void App::Set_button_size(QAbstractButton*)
{
}

// ---- window placement ----

QList<App::ScreenArea> App::Screens()
{
    return WindowPlacement::screens();
}

qint64 App::ScreenFromXY(const QList<ScreenArea>& screens, qint64 x, qint64 y)
{
    return WindowPlacement::screenFromXY(screens, x, y);
}

qint64 App::ScreenFromXY(qint64 x, qint64 y)
{
    return ScreenFromXY(Screens(), x, y);
}

QPoint App::PlaceCorner(const QList<ScreenArea>& screens, QPoint corner, QSize size)
{
    return WindowPlacement::placeCorner(screens, corner, size);
}

// Takes top before left, the reverse of the x, y order used by ScreenFromXY and QPoint. The last
// two arguments are ignored.
void App::Set_Window_Position(QWidget* window, qint64 top, qint64 left, qint64, qint64)
{
    try {
        // Thrown inside the try, so a null window ends up as a reported error and does not reach
        // the caller.
        if (!window)
            throw std::invalid_argument("no window to place");
        const QList<ScreenArea> screens = Screens();
        // QPoint holds int while the position comes as 64-bit values. Clamping keeps the direction
        // of an extreme value, so a left of 3000000000 becomes 2147483647 instead of wrapping
        // round.
        const QPoint corner(int(std::clamp<qint64>(left, INT_MIN, INT_MAX)),
                            int(std::clamp<qint64>(top, INT_MIN, INT_MAX)));
        // A negative index means the position lies on no screen. The screens are then logged for
        // diagnosis, and the window is still moved to the corner PlaceCorner gives.
        if (ScreenFromXY(screens, left, top) < 0) {
            for (qsizetype i = 0; i < screens.size(); ++i) {
                const QRect& a = screens[i].available;
                logEntry(ClassLog::DEBUG, QStringLiteral("App.Set_Window_Position"),
                         QStringLiteral("Screen %1 width %2 height %3 left %4 top %5")
                             .arg(i).arg(a.width()).arg(a.height()).arg(a.left()).arg(a.top()));
            }
        }
        // The saved size is not applied: the window keeps its own.
        window->move(PlaceCorner(screens, corner, window->frameGeometry().size()));
    } catch (const std::exception& e) {
        reportError(programLog(), e, QStringLiteral("App.Set_Window_Position"));
    }
}

// Returns the index of the screen under the window's horizontal centre, or -1 for a window that is
// null, hidden or without a frame in its height.
qint64 App::Get_Screen_ID(QWidget* window)
{
    if (!window || !window->isVisible())
        return -1;
    // True when frame and content are equally high: 600 - 600 + 1 is 1, while a 28 pixel title bar
    // gives 628 - 600 + 1 = 29 and lets the search go on.
    if (window->frameGeometry().height() - window->geometry().height() + 1 == 1)
        return -1;
    const QRect content = window->geometry();
    const qint64 centre = content.left() + content.width() / 2;
    const QList<ScreenArea> screens = Screens();
    logEntry(ClassLog::DEBUG, QStringLiteral("App.Get_Screen_ID"),
             QStringLiteral("screens %1 (%2)").arg(screens.size()).arg(screens.size() - 1));
    // Screen 0 stays the answer when no screen matches.
    qint64 result = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect& r = screens[i].full;
        logEntry(ClassLog::DEBUG, QStringLiteral("App.Get_Screen_ID"),
                 QStringLiteral("screen %1: top %2 left %3 width %4 height %5")
                     .arg(i).arg(r.top()).arg(r.left()).arg(r.width()).arg(r.height()));
        // With screens 0 to 1920 and 1920 to 3840 wide, a window at left 1800 and width 400 has
        // its centre at 2000 and gets index 1. The loop does not stop at a match, so among screens
        // one above the other the last one in the list that fits wins.
        if (r.top() <= content.top() && r.left() < centre && centre < qint64(r.left()) + r.width())
            result = i;
    }
    return result;
}

// ---- tab order ----

namespace {
// Accepts widgets reachable by Tab that are of an input, button or list kind. Those focused by
// click only, or not at all, are left out; qobject_cast also lets subclasses through.
bool isTabCandidate(QWidget* w)
{
    if (!(w->focusPolicy() & Qt::TabFocus))
        return false;
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
        || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w)
        || qobject_cast<QToolButton*>(w) || qobject_cast<QAbstractItemView*>(w);
}
}

// Collects the window's tab stops by their TabIndex property, at any depth. QMap iterates in
// ascending key order, so walking the result gives the tab order, with gaps in the numbers doing
// no harm. A null window throws here, so callers have to handle it.
QMap<qint64, QWidget*> App::GetTabWindowControls(QWidget* window)
{
    if (!window)
        throw std::invalid_argument("GetTabWindowControls: no window");
    QMap<qint64, QWidget*> map;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QVariant index = w->property("TabIndex");
        if (!index.isValid() || !isTabCandidate(w))
            continue;
        // A property that does not convert to a number leaves ok false and the widget is skipped.
        // For a repeated index the first widget found keeps the place.
        bool ok = false;
        const qint64 key = index.toLongLong(&ok);
        if (ok && !map.contains(key))
            map.insert(key, w);
    }
    return map;
}
