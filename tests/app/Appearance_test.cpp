#include "app/App.h"
#include "app/MenuBar_Racesheet.h"
#include "app/OpenWindows.h"
#include "dialogs/FakeDialogHost.h"
#include "dialogs/win_Calendar.h"
#include "dialogs/win_processing_macOS.h"
#include "mainwindow/DarkAppearance.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/pages/TimingPage.h"
#include "services/AppResources.h"
#include "support/Contrast.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace {
class AppearanceTest : public MainWindowTest {
protected:
    void setDark(bool dark)
    {
        QPalette p = QApplication::palette();
        p.setColor(QPalette::Window, dark ? QColor(0x32, 0x32, 0x32) : QColor(0xEC, 0xEC, 0xEC));
        QApplication::setPalette(p);
    }
    void TearDown() override
    {
        setDark(false);
        MainWindowTest::TearDown();
    }
    static bool shows(const QIcon& icon, const QImage& expected)
    {
        return icon.pixmap(expected.size()).toImage().convertToFormat(expected.format()) == expected;
    }
};
}

TEST_F(AppearanceTest, DarkChangeRestylesTheMainWindowButtonsAndMenuIconsAndOpensNoPopUp)
{
    MenuBar_Racesheet menuBar;
    MenuBar_Racesheet* bar = &menuBar;
    OpenWindows open;
    open.setMain(w.get());
    w->timingDevices().informationPopups().showinfosync = 1; // flag left at 1 by a pop-up the user clicked away
    const int windows = QApplication::topLevelWidgets().size();

    setDark(true);
    App::RefreshAppearance(bar, open);
    EXPECT_TRUE(shows(w->btn_outputs()->icon(), AppResources::macbuttondark()));
    EXPECT_EQ(w->btn_outputs()->palette().color(QPalette::ButtonText), QColor(Qt::white));
    EXPECT_TRUE(shows(bar->mnu_docu()->icon(), AppResources::descrption_16w()));
    EXPECT_TRUE(shows(bar->item("FileQuit")->icon(), AppResources::On_Off_16()));
    EXPECT_FALSE(w->eventData().btn_calendar()->icon().isNull());

    setDark(false);
    App::RefreshAppearance(bar, open);
    EXPECT_TRUE(shows(w->btn_outputs()->icon(), AppResources::macbuttonlight()));
    EXPECT_EQ(w->btn_outputs()->palette().color(QPalette::ButtonText), QColor(Qt::black));
    EXPECT_TRUE(shows(bar->mnu_docu()->icon(), AppResources::descrption_16()));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    w->timingDevices().informationPopups().showinfosync = 0;
}

namespace {
// A control's rectangle in a picture of its window's content.
QRect rectInContent(QWidget* control, QWidget* content)
{
    return QRect(control->mapTo(content, QPoint(0, 0)), control->size());
}

// Enlarged copies for a look by eye, only into a folder named by RACESHEET_SHOTS.
void keepShot(const QImage& shot, const QString& name)
{
    const QString folder = qEnvironmentVariable("RACESHEET_SHOTS");
    if (!folder.isEmpty())
        shot.scaled(shot.size() * 2).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
}

// Text at least 4.5:1 and icons at least 3:1 against what lies behind them; the light
// appearance keeps the layout's colours.
TEST_F(AppearanceTest, HeaderTextsAndTheSynchronisationHelpStandOutInBothAppearances)
{
    const QString version = appState().versionNumber;
    appState().versionNumber = QStringLiteral("6.4.3"); // the version mark's text
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        std::optional<DarkAppearance> appearance;
        if (dark)
            appearance.emplace();
        remakeWindow(); // opened in the appearance
        w->ensurePagesBuilt();
        w->lbl_forcodex()->setText(QStringLiteral("AL - FIS - Slalom - Men"));
        w->can_version()->setVisible(true); // as the opened window shows it
        w->show();
        const QColor window = QApplication::palette().color(QPalette::Window);
        QWidget* content = w->content();
        const QImage header = content->grab().toImage();
        for (QWidget* text : {static_cast<QWidget*>(w->lbl_report()), static_cast<QWidget*>(w->lbl_forcodex()),
                              static_cast<QWidget*>(w->can_version())})
            EXPECT_GE(strongestContrast(header, rectInContent(text, content), window), 4.5) << text->objectName().toStdString();
        if (!dark) {
            EXPECT_EQ(w->lbl_report()->palette().color(QPalette::WindowText), QColor(0x5E, 0x5E, 0x5E));
        }

        w->page_Racesheet()->setCurrentIndex(3);
        QPushButton* help = w->timing().btn_synchelp_mac();
        ASSERT_FALSE(help->isHidden());
        const QImage page = content->grab().toImage();
        // The "?" and its ring; the button's own edge left out.
        EXPECT_GE(strongestContrast(page, rectInContent(help, content).adjusted(3, 3, -3, -3), window), 3.0) << "help icon";
        keepShot(page.copy(rectInContent(help, content).adjusted(-20, -10, 20, 10)), dark ? "item4-synchelp-dark" : "item4-synchelp-light");
        keepShot(header.copy(0, 0, 900, 60), dark ? "item4-header-dark" : "item4-header-light");
    }
    appState().versionNumber = version;
}

// The calendar opened in the dark appearance looks as one that was open while the appearance
// changed to dark: plain faces with white day numbers, weekday letters readable on the window.
// Opened in the light appearance it keeps the layout's look and colours.
TEST_F(AppearanceTest, TheCalendarOpenedInDarkLooksAsAfterASwitchAndIsReadable)
{
    FakeDialogHost host;
    BusyWindow busy(host);
    DefaultMainWindowDialogs dialogs(host, fileDialogs, busy);
    dialogs.serve(w.get());
    MenuBar_Racesheet bar;
    OpenWindows open;
    open.setMain(w.get());
    QImage light, switchedToDark, openedDark;
    QList<QRect> days, weekdays;
    QList<QColor> lightWeekdays;
    // Opens the calendar in the appearance of now and runs during on it once it shows.
    const auto withCalendar = [&](const std::function<void(win_Calendar&)>& during) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* c = dynamic_cast<win_Calendar*>(t); c && c->isVisible()) {
                    poll.stop();
                    during(*c);
                    c->btn_cancel()->click();
                    return;
                }
        });
        poll.start(10);
        dialogs.calendar(nullptr, QPoint(), QDateTime(QDate(2026, 12, 1), QTime(0, 0)), [](const QDate&) {});
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the calendar goes with its host
    };
    withCalendar([&](win_Calendar& c) {
        light = c.grab().toImage();
        for (int i = 0; i < win_Calendar::kDayButtons; ++i)
            if (!c.CalendarDateButton_(i)->isHidden())
                days << c.CalendarDateButton_(i)->geometry();
        for (int i = 0; i < 7; ++i) {
            weekdays << c.DayOfWeekLabel_(i)->geometry();
            lightWeekdays << c.DayOfWeekLabel_(i)->palette().color(QPalette::WindowText);
        }
        DarkAppearance dark; // the change while open, as the application handles it
        QApplication::sendPostedEvents(); // the palette reaches the open windows
        App::RefreshAppearance(&bar, open);
        switchedToDark = c.grab().toImage();
    });
    {
        DarkAppearance dark;
        withCalendar([&](win_Calendar& c) { openedDark = c.grab().toImage(); });
        ASSERT_EQ(days.size(), 31);
        const QColor window = QApplication::palette().color(QPalette::Window);
        for (const QRect& day : days) {
            const QColor face = openedDark.pixelColor(day.left() + 3, day.center().y());
            EXPECT_GE(strongestContrast(openedDark, day.adjusted(3, 3, -3, -3), face), 4.5) << "day at " << day.x() << "," << day.y();
        }
        for (const QRect& weekday : weekdays)
            EXPECT_GE(strongestContrast(openedDark, weekday, window), 4.5) << "weekday at " << weekday.x();
    }
    EXPECT_TRUE(openedDark == switchedToDark) << "opened in dark differs from switched to dark while open";
    EXPECT_EQ(lightWeekdays, QList<QColor>({QColor(0xFF0002), QColor(0x4750FF), QColor(0x4750FF), QColor(0x4750FF),
                                            QColor(0x4750FF), QColor(0x4750FF), QColor(0xFF0002)}));
    for (const QRect& day : days) // the framework's own button face, the day in black
        EXPECT_GE(strongestContrast(light, day.adjusted(3, 3, -3, -3), light.pixelColor(day.left() + 3, day.center().y())), 4.5);
    keepShot(light, "item4-calendar-light");
    keepShot(openedDark, "item4-calendar-dark");
    keepShot(switchedToDark, "item4-calendar-switched-dark");
}

namespace {
// The File menu as it is drawn, and the area of its Quit item's icon: the item's left end, up to
// where its caption begins.
struct FileMenuShot {
    QImage shot;
    QRect icon;
    QColor behind;
    explicit FileMenuShot(MenuBar_Racesheet& bar)
    {
        auto* menu = bar.findChild<QMenu*>(QStringLiteral("FileMenu"));
        menu->adjustSize();
        shot = menu->grab().toImage();
        const QRect item = menu->actionGeometry(bar.item(QStringLiteral("FileQuit")));
        const int caption = menu->fontMetrics().horizontalAdvance(QStringLiteral("Quit"));
        icon = QRect(item.left(), item.top(), std::min(24, item.width() - caption), item.height());
        behind = shot.pixelColor(item.left() + 1, item.top() + 1);
    }
};
}

// The Quit item's icon stands out 3:1 from the menu in both appearances; switched to dark while
// the program runs the File menu looks as when the program started dark.
TEST_F(AppearanceTest, TheQuitIconStandsOutOfTheMenuAfterASwitchAsWhenOpenedDark)
{
    MenuBar_Racesheet bar;
    OpenWindows open;
    open.setMain(w.get());
    App::SetMenuIcons(&bar, false); // the opening's icons
    const FileMenuShot light(bar);
    std::optional<FileMenuShot> switched, opened;
    {
        DarkAppearance dark;
        QApplication::sendPostedEvents();
        App::RefreshAppearance(&bar, open); // the change while the program runs
        switched.emplace(bar);
        MenuBar_Racesheet darkBar;
        App::SetMenuIcons(&darkBar, true);
        opened.emplace(darkBar);
    }
    for (const FileMenuShot* m : std::initializer_list<const FileMenuShot*>{&light, &*switched, &*opened}) {
        SCOPED_TRACE(m == &light ? "light" : m == &*opened ? "opened dark" : "switched to dark");
        EXPECT_EQ(m->behind.lightness() < 128, m != &light);
        EXPECT_GE(strongestContrast(m->shot, m->icon, m->behind), 3.0);
    }
    EXPECT_TRUE(switched->shot == opened->shot) << "switched to dark differs from opened dark";
    keepShot(light.shot, "file-menu-light");
    keepShot(switched->shot, "file-menu-switched-dark");
    keepShot(opened->shot, "file-menu-opened-dark");
}
