/*
 * Tests the date picker that opens under the main window's date field. Most tests go through one
 * helper, which blocks in GetDate while a queued callback presses buttons on the open window, and
 * then look at the returned seconds, the texts written to the fake host and the state of the
 * window slot. Day buttons form rows of seven starting with Sunday, and the helpers reduce them to
 * a list of numbers in which 0 marks a hidden button. Results are copied out within the callback,
 * because the window is closed by the time the helper returns.
 */
#include "FakeDialogHost.h"
#include "dialogs/OneWindow.h"
#include "dialogs/win_Calendar.h"

#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <type_traits>
#include <gtest/gtest.h>

namespace {

// The calendar gets the main window it opens under by constructor.
static_assert(!std::is_default_constructible_v<win_Calendar>);

QDateTime localDay(int y, int m, int d)
{
    // Midnight in local time, the form in which GetDate answers. Comparing with UTC would be off
    // by the zone's offset.
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime);
}

// Runs GetDate on the calendar of the slot (a new one when none is open); 'during' acts on the
// open window, which is then closed with "x" unless 'during' closed it.
double pick(OneWindow<win_Calendar>& slot, DialogHost& host, const QDateTime& date,
            const std::function<void(win_Calendar*)>& during)
{
    win_Calendar* c = slot.get([&] { return new win_Calendar(host); });
    // Queued before GetDate blocks and run by its event loop. Passing c as context cancels the
    // call if the window is destroyed first.
    QTimer::singleShot(0, c, [c, during] {
        during(c);
        // GetDate returns only after the window closes, so a callback that leaves it open is
        // finished here with the close button.
        if (c->isVisible())
            c->btn_cancel()->click();
    });
    return c->GetDate(date);
}

// Day number per button (0 = hidden).
QList<int> grid(win_Calendar* c)
{
    QList<int> days;
    for (int i = 0; i < win_Calendar::kDayButtons; ++i) {
        CalendarDateButton* b = c->CalendarDateButton_(i);
        // isHidden asks whether the button itself was hidden. isVisible would also be false for a
        // button whose window is not shown.
        days << (b->isHidden() ? 0 : b->text().toInt());
    }
    return days;
}

QList<int> expectedGrid(int firstButton, int days)
{
    QList<int> g(win_Calendar::kDayButtons, 0);
    // Day d lies d - 1 buttons after the first day. A month of 31 days starting on button 6 ends
    // on button 36, the last of the 37.
    for (int d = 1; d <= days; ++d)
        g[firstButton + d - 1] = d;
    return g;
}

QString shown(win_Calendar* c)
{
    return c->MonthPopup()->currentText() + QLatin1Char(' ') + c->YearPopup()->currentText();
}

}

TEST(Calendar, BuildsItsControlsWhereTheLayoutPutsThem)
{
    FakeDialogHost host;
    OneWindow<win_Calendar> calendar;
    std::unique_ptr<win_Calendar> c(new win_Calendar(host));
    EXPECT_EQ(c->objectName(), QStringLiteral("win_Calendar"));
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Choose a Date"));
    EXPECT_EQ(c->size(), QSize(213, 229));
    EXPECT_EQ(c->minimumSize(), c->maximumSize()) << "not resizable";
    EXPECT_EQ(c->MonthPopup()->geometry(), QRect(15, 13, 102, 20));
    EXPECT_EQ(c->MonthPopup()->count(), 12);
    EXPECT_EQ(c->MonthPopup()->itemText(11), QStringLiteral("December"));
    EXPECT_EQ(c->YearPopup()->geometry(), QRect(122, 13, 79, 20));
    EXPECT_EQ(c->MonthPopup()->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(c->MonthPopup()->font().pixelSize(), 12);

    // Opening loaded the years 1904 to 2039 with no row selected yet.
    ASSERT_EQ(c->YearPopup()->count(), 136);
    EXPECT_EQ(c->YearPopup()->itemText(0), QStringLiteral("1904"));
    EXPECT_EQ(c->YearPopup()->itemText(135), QStringLiteral("2039"));
    // The flag is already 1 after construction, before GetDate is called; the closing test below
    // expects 0 once the window is gone.
    EXPECT_EQ(c->showcalendar(), 1);
    EXPECT_TRUE(c->TimerWindowPosition()->isActive());
    EXPECT_EQ(c->TimerWindowPosition()->interval(), 10);

    struct Rect {
        qint64 index;
        QRect r;
    };
    // The buttons lie 27 apart across and 23 down, with column index % 7 and row index / 7. Button
    // 27 is column 6, row 3: 14 + 6 * 27 = 176 and 61 + 3 * 23 = 130.
    for (const Rect& b : {Rect{0, {14, 61, 24, 22}}, Rect{6, {176, 61, 24, 22}}, Rect{27, {176, 130, 24, 22}},
                          Rect{34, {176, 153, 24, 22}}, Rect{35, {14, 176, 24, 22}}, Rect{36, {41, 176, 24, 22}}}) {
        CalendarDateButton* d = c->CalendarDateButton_(b.index);
        EXPECT_EQ(d->geometry(), b.r) << b.index;
        // The placeholder text from construction; the day numbers arrive when a month is laid out.
        EXPECT_EQ(d->text(), QStringLiteral("1"));
        EXPECT_EQ(d->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(d->palette().color(QPalette::ButtonText), QColor(Qt::black));
    }
    // The valid indexes are 0 to 36, so the first one past the end has to throw.
    EXPECT_THROW(c->CalendarDateButton_(37), std::exception);
    EXPECT_EQ(c->DayOfWeekLabel_(0)->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x02));
    EXPECT_EQ(c->DayOfWeekLabel_(3)->palette().color(QPalette::WindowText), QColor(0x47, 0x50, 0xFF));
    EXPECT_EQ(c->DayOfWeekLabel_(6)->text(), QStringLiteral("S"));
    EXPECT_EQ(c->DayOfWeekLabel_(6)->geometry(), QRect(176, 41, 24, 16));
    EXPECT_TRUE(c->DayOfWeekLabel_(6)->font().bold());
    EXPECT_EQ(c->PreviousMonthButton()->geometry(), QRect(62, 202, 26, 20));
    EXPECT_EQ(c->CurrentMonthButton()->geometry(), QRect(95, 202, 26, 20));
    EXPECT_EQ(c->NextMonthButton()->geometry(), QRect(128, 202, 26, 20));
    EXPECT_EQ(c->btn_cancel()->geometry(), QRect(176, 202, 24, 20));
    EXPECT_EQ(c->btn_cancel()->toolTip(), QStringLiteral("Close"));

    // Tab: month, year, ">", "<", "-", "x".
    QWidget* expected[] = {c->YearPopup(), c->NextMonthButton(), c->PreviousMonthButton(), c->CurrentMonthButton(),
                           c->btn_cancel()};
    QWidget* w = c->MonthPopup();
    for (QWidget* e : expected) {
        w = w->nextInFocusChain();
        // The focus chain contains every widget of the window, including labels and day buttons
        // that the Tab key passes over. Skipping those leaves the order the user meets.
        while (w->focusPolicy() == Qt::NoFocus)
            w = w->nextInFocusChain();
        EXPECT_EQ(w, e) << e->objectName().toStdString();
    }
    c->close();
}

TEST(Calendar, DaysOfAMonth)
{
    struct Case {
        int month, year, days;
    };
    // February is tried in leap years at both ends of the rule, including 2000, which is divisible
    // by 400. The list from 1904 to 2039 contains no century year without a leap day.
    const Case cases[] = {{1, 2025, 31}, {4, 2025, 30}, {2, 2024, 29}, {2, 1904, 29},
                          {2, 2000, 29}, {2, 2039, 28}, {2, 2015, 28}, {12, 2039, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(win_Calendar::DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(Calendar, GridPutsDayOneUnderItsWeekday)
{
    FakeDialogHost host;
    OneWindow<win_Calendar> calendar;
    struct Case {
        QDate date;
        int firstButton, days;
        const char* shown;
    };
    // The second value is the weekday of the first of the month, with Sunday as 0. Years outside
    // the list are moved to its nearest end while the month is kept: May 1850 becomes May 1904.
    const Case cases[] = {
        {{2025, 3, 20}, 6, 31, "March 2025"},     // begins on a Saturday: every button used
        {{2015, 2, 10}, 0, 28, "February 2015"},  // begins on a Sunday
        {{2024, 2, 1}, 4, 29, "February 2024"},   // leap year
        {{2024, 10, 17}, 2, 31, "October 2024"},  // the date's day is not marked
        {{1850, 5, 3}, 0, 31, "May 1904"},        // before the list: its first year
        {{2060, 5, 3}, 0, 31, "May 2039"},        // after the list: its last year
    };
    for (const auto& k : cases) {
        QList<int> days;
        QString month;
        // The time of 13:05 must not influence which month is shown.
        pick(calendar, host, QDateTime(k.date, QTime(13, 5)), [&](win_Calendar* c) {
            days = grid(c);
            month = shown(c);
        });
        EXPECT_EQ(month, QLatin1String(k.shown));
        EXPECT_EQ(days, expectedGrid(k.firstButton, k.days)) << k.shown;
    }
    EXPECT_EQ(calendar.find(), nullptr) << "closed";
}

TEST(Calendar, MonthButtonsCrossTheYearAndStopAtTheListsEnds)
{
    FakeDialogHost host;
    OneWindow<win_Calendar> calendar;
    struct Case {
        QDate start;
        const char* button;
        const char* shown;
    };
    // Stepping past either end of the list leaves the month as it is, while inside the list
    // December and January carry over into the neighbouring year.
    const Case cases[] = {
        {{2038, 12, 1}, "NextMonthButton", "January 2039"},
        {{2039, 12, 1}, "NextMonthButton", "December 2039"},
        {{1904, 1, 1}, "PreviousMonthButton", "January 1904"},
        {{2025, 1, 1}, "PreviousMonthButton", "December 2024"},
        {{2025, 6, 1}, "NextMonthButton", "July 2025"},
    };
    for (const auto& k : cases) {
        QString month;
        QList<int> days;
        const double result = pick(calendar, host, QDateTime(k.start, QTime(0, 0)), [&](win_Calendar* c) {
            c->findChild<QPushButton*>(QLatin1String(k.button))->click();
            month = shown(c);
            days = grid(c);
        });
        EXPECT_EQ(month, QLatin1String(k.shown)) << k.button;
        // The result counts seconds and may be fractional in type, so it is scaled to milliseconds
        // for Qt. Dates in 2039 exceed a signed 32-bit count of seconds and those in 1904 are
        // negative, hence the 64-bit value.
        const QDateTime held = QDateTime::fromMSecsSinceEpoch(qint64(result * 1000));
        EXPECT_EQ(held.date().day(), 1);
        EXPECT_EQ(QLocale::c().toString(held.date(), QStringLiteral("MMMM yyyy")), QLatin1String(k.shown));
        const QDate first = held.date();
        // Qt numbers the weekdays from Monday = 1 to Sunday = 7. The remainder by 7 turns Sunday
        // into 0, the first column, and leaves the others unchanged.
        EXPECT_EQ(days, expectedGrid(first.dayOfWeek() % 7, win_Calendar::DaysInMonth(first.month(), first.year())));
    }
}

TEST(Calendar, CurrentMonthButtonShowsTodaysMonthInTheYearShown)
{
    FakeDialogHost host;
    OneWindow<win_Calendar> calendar;
    QString month;
    // Starts from a year that need not be the current one: the button replaces the month and keeps
    // 2030.
    pick(calendar, host, QDateTime(QDate(2030, 8, 1), QTime(0, 0)), [&](win_Calendar* c) {
        c->CurrentMonthButton()->click();
        month = shown(c);
    });
    EXPECT_EQ(month, QLocale::c().monthName(QDate::currentDate().month()) + QStringLiteral(" 2030"));
}

TEST(Calendar, PressedDayWritesTheDateFieldAndCloses)
{
    FakeDialogHost host;
    OneWindow<win_Calendar> calendar;
    const double result = pick(calendar, host, QDateTime(QDate(2024, 3, 20), QTime(9, 0)), [](win_Calendar* c) {
        // 1 March 2024 is a Friday (column 5): day 5 lies on button 9.
        ASSERT_EQ(c->CalendarDateButton_(9)->text(), QStringLiteral("5"));
        c->CalendarDateButton_(9)->click();
    });
    // Day and month are written without leading zeros.
    EXPECT_EQ(host.dateText, QStringLiteral("5.3.2024"));
    // The order matters: the field receives its text first and the focus afterwards.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("date"), QStringLiteral("focus")}));
    // The answer is midnight of the pressed day; the 9:00 of the date passed in is dropped.
    EXPECT_DOUBLE_EQ(result, double(localDay(2024, 3, 5).toSecsSinceEpoch()));
    EXPECT_EQ(calendar.find(), nullptr) << "closed";

    // Two-digit days and months need no zeros to drop: 31.12.2025.
    pick(calendar, host, QDateTime(QDate(2025, 12, 1), QTime(0, 0)), [](win_Calendar* c) {
        // With day 1 on button 1, day 31 lies 30 buttons further, on button 31.
        c->CalendarDateButton_(1 + 30)->click(); // 1 December 2025 is a Monday
    });
    EXPECT_EQ(host.dateText, QStringLiteral("31.12.2025"));
}

TEST(Calendar, ClosingWithoutADayKeepsTheFieldAndAnswersTheMonthShown)
{
    FakeDialogHost host;
    OneWindow<win_Calendar> calendar;
    for (const char* how : {"x", "escape", "close"}) {
        // The host is shared by the three rounds, so its record is emptied to make the later check
        // count for this round alone.
        host.calls.clear();
        QPointer<win_Calendar> window;
        const double result = pick(calendar, host, QDateTime(QDate(2026, 3, 14), QTime(0, 0)), [&](win_Calendar* c) {
            window = c;
            c->NextMonthButton()->click();
            if (QLatin1String(how) == QLatin1String("x"))
                c->btn_cancel()->click();
            else if (QLatin1String(how) == QLatin1String("escape"))
                QTest::keyClick(c, Qt::Key_Escape);
            else
                c->close();
            EXPECT_FALSE(c->isVisible()) << how;
        });
        // Without a pressed day the answer is the first of the month shown: after one step from 14
        // March that is 1 April, not the date passed in.
        EXPECT_DOUBLE_EQ(result, double(localDay(2026, 4, 1).toSecsSinceEpoch())) << how;
        EXPECT_TRUE(host.calls.isEmpty()) << how;
        // The closed window must still exist here for its flag to be read. The slot nevertheless
        // reports none, because it stops offering a window once that is closed.
        ASSERT_TRUE(window);
        EXPECT_EQ(window->showcalendar(), 0);
        // The next use builds a new window.
        EXPECT_EQ(calendar.find(), nullptr);
    }
}

TEST(Calendar, SitsUnderTheDateFieldInsideTheScreen)
{
    FakeDialogHost host;
    OneWindow<win_Calendar> calendar;
    std::unique_ptr<win_Calendar> c(new win_Calendar(host));
    host.frame = QRect(100, 50, 900, 500);
    // Offset from the frame's corner by 440 across and 108 + 22 down, which gives (540, 180). The
    // screen has to leave room for the 213 x 229 window there, or the place would be moved.
    EXPECT_EQ(c->PlaceUnderDateField(), QPoint(100 + 440, 50 + 108 + 22));

    // Near the screen's lower right corner the window stays on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame's corner lies 100 pixels inside the screen's edges, so the usual offset would put
    // the calendar outside on both axes.
    host.frame = QRect(screen.right() - 100, screen.bottom() - 100, 900, 700);
    const QPoint p = c->PlaceUnderDateField();
    // Uses left + width because QRect::right() is one pixel less than the true edge.
    EXPECT_LE(p.x() + c->width(), screen.left() + screen.width());
    EXPECT_LE(p.y() + c->height(), screen.top() + screen.height());
    EXPECT_GE(p.x(), screen.left());

    // The timer moves the window there while it is open.
    host.frame = QRect(10, 20, 900, 500);
    // The same offset of (440, 130) from the new frame gives (450, 150). The frame changed after
    // the window was built, so the repeating timer must read the host's current place each time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->geometry().topLeft() == QPoint(450, 150); }, 5000));
    c->close();
}
