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
// changed: plain faces with white day numbers; its weekday letters are readable on the window.
TEST_F(AppearanceTest, TheCalendarOpenedInDarkLooksAsAfterASwitchAndIsReadable)
{
    FakeDialogHost host;
    BusyWindow busy(host);
    DefaultMainWindowDialogs dialogs(host, fileDialogs, busy);
    dialogs.serve(w.get());
    MenuBar_Racesheet bar;
    OpenWindows open;
    open.setMain(w.get());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        std::optional<DarkAppearance> appearance;
        if (dark)
            appearance.emplace();
        QImage opened, switched;
        QList<QRect> days, weekdays;
        QList<QColor> weekdayColours;
        // Once the calendar shows: its picture, then the same appearance applied while it is open.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            win_Calendar* c = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* found = dynamic_cast<win_Calendar*>(t); found && found->isVisible())
                    c = found;
            if (!c)
                return;
            poll.stop();
            opened = c->grab().toImage();
            for (int i = 0; i < win_Calendar::kDayButtons; ++i)
                if (!c->CalendarDateButton_(i)->isHidden())
                    days << c->CalendarDateButton_(i)->geometry();
            for (int i = 0; i < 7; ++i) {
                weekdays << c->DayOfWeekLabel_(i)->geometry();
                weekdayColours << c->DayOfWeekLabel_(i)->palette().color(QPalette::WindowText);
            }
            App::RefreshAppearance(&bar, open);
            switched = c->grab().toImage();
            c->btn_cancel()->click();
        });
        poll.start(10);
        dialogs.calendar(nullptr, QPoint(), QDateTime(QDate(2026, 12, 1), QTime(0, 0)), [](const QDate&) {});
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the calendar goes with its host
        ASSERT_EQ(days.size(), 31);
        keepShot(opened, dark ? "item4-calendar-dark" : "item4-calendar-light");
        const QColor window = QApplication::palette().color(QPalette::Window);
        for (const QRect& day : days) {
            const QColor face = opened.pixelColor(day.left() + 3, day.center().y());
            EXPECT_GE(strongestContrast(opened, day.adjusted(3, 3, -3, -3), face), 4.5) << "day at " << day.x() << "," << day.y();
        }
        if (dark) {
            for (const QRect& weekday : weekdays)
                EXPECT_GE(strongestContrast(opened, weekday, window), 4.5) << "weekday at " << weekday.x();
            EXPECT_TRUE(opened == switched) << "opened in dark differs from switched while open";
        } else {
            EXPECT_EQ(weekdayColours, QList<QColor>({QColor(0xFF0002), QColor(0x4750FF), QColor(0x4750FF), QColor(0x4750FF),
                                                     QColor(0x4750FF), QColor(0x4750FF), QColor(0xFF0002)}));
        }
    }
}
