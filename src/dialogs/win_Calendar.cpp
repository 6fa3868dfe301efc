/*
 * Shows one month as a grid of buttons and returns or writes out the day picked. The state
 * everything works from is mSelectedDate: GetDate sets it, Update copies it to the two pop-ups and
 * the grid, and the pop-up handlers write the user's choice back and call Update again. The month
 * buttons mostly just move the pop-ups, so they take the same path. Both ways of closing end in
 * Event_Closing, which runs once and stops the placement timer; inGetDate_ then decides whether
 * the window is deleted at once or after GetDate has read the date.
 */
#include "dialogs/win_Calendar.h"

#include "dialogs/DialogHost.h"
#include "services/ErrorHook.h"
#include "widgets/ControlFactory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

// Row order of the month pop-up: the code relies on row = month - 1.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// Going to day 1 keeps a change of month valid: 31 January moved to February would otherwise be no
// date. Update also needs day 1 to find the weekday the month starts on.
QDateTime firstOf(int year, int month)
{
    return QDateTime(QDate(year, month, 1), QTime(0, 0), Qt::LocalTime);
}

// Marked as not returning, so the lookups below can end with this call instead of a return value.
[[noreturn]] void noControl(const QString& what)
{
    throw RuntimeException(QStringLiteral("win_Calendar has no control %1").arg(what), 0, "NilObjectException");
}

void setTextColour(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(role, c);
    w->setPalette(pal);
}

}

CalendarDateButton::CalendarDateButton(qint64 index, QWidget* parent)
    : BevelButton(parent)
    , index_(index)
{
    setObjectName(QStringLiteral("CalendarDateButton"));
    setIconAsFace(true);
}

DayOfWeekLabel::DayOfWeekLabel(qint64 index, QWidget* parent)
    : QLabel(parent)
    , index_(index)
{
    setObjectName(QStringLiteral("DayOfWeekLabel"));
    setTextFormat(Qt::PlainText);
}

win_Calendar::win_Calendar(DialogHost& host)
    : QDialog(nullptr)
    , host_(host)
{
    // The controls have to exist before Event_Opening, which looks up the year pop-up and the
    // timer and throws if either is absent.
    Layout();
    _CreateControls0();
    _CreateControls1();
    Event_Opening();
}

void win_Calendar::Layout()
{
    setObjectName(QStringLiteral("win_Calendar"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(213, 229);
    setWindowTitle(QStringLiteral("Choose a Date"));
}

CalendarDateButton* win_Calendar::addDayButton(qint64 i)
{
    auto* b = new CalendarDateButton(i, this);
    setTextColour(b, QPalette::ButtonText, Qt::black);
    // Seven columns 27 apart and rows 23 apart. The last button, i = 36, falls in column 1 of row
    // 5, at (41, 176), and ends at y = 198, just above the push buttons at 202.
    b->setGeometry(int(14 + 27 * (i % 7)), int(61 + 23 * (i / 7)), 24, 22);
    b->setText(QStringLiteral("1"));
    QFont f = QApplication::font();
    f.setPixelSize(12);
    b->setFont(f);
    b->setFocusPolicy(Qt::NoFocus);
    b->setProperty("TabIndex", i + 2);
    connect(b, &QToolButton::clicked, this, [this, b] { CalendarDateButton_Pressed(b); });
    return b;
}

QPushButton* win_Calendar::addPushButton(const char* name, const QString& caption, int left, int width, int tab)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, 202, width, 20);
    b->setFont(DialogSupport::arial(12));
    // Otherwise Qt makes push buttons in a dialog auto-default, and Enter could press one of them.
    b->setAutoDefault(false);
    b->setProperty("TabIndex", tab);
    return b;
}

void win_Calendar::_CreateControls0()
{
    auto* month = new QComboBox(this);
    month->setObjectName(QStringLiteral("MonthPopup"));
    month->setGeometry(15, 13, 102, 20);
    month->setFont(DialogSupport::arial(12));
    for (const char* m : kMonths)
        month->addItem(QLatin1String(m));
    month->setCurrentIndex(0);
    month->setProperty("TabIndex", 0);
    // Connected after the rows are filled, so filling does not run the handler.
    connect(month, &QComboBox::currentIndexChanged, this, [this] { MonthPopup_SelectionChanged(); });

    auto* year = new QComboBox(this);
    year->setObjectName(QStringLiteral("YearPopup"));
    year->setGeometry(122, 13, 79, 20);
    year->setFont(DialogSupport::arial(12));
    // These rows last only until Event_Opening loads the real range of years.
    year->addItems({QStringLiteral("2013"), QStringLiteral("2012"), QStringLiteral("2011")});
    year->setCurrentIndex(0);
    year->setProperty("TabIndex", 1);
    connect(year, &QComboBox::currentIndexChanged, this, [this] { YearPopup_SelectionChanged(); });

    for (qint64 i = 0; i <= 27; ++i)
        addDayButton(i);
}

void win_Calendar::_CreateControls1()
{
    // Continues the indexes where _CreateControls0 stopped. Update and StyleDayButtons look up
    // each index below kDayButtons and throw on a gap.
    for (qint64 i = 28; i < kDayButtons; ++i)
        addDayButton(i);
    auto* next = addPushButton("NextMonthButton", QStringLiteral(">"), 128, 26, 39);
    connect(next, &QPushButton::clicked, this, [this] { NextMonthButton_Pressed(); });
    auto* previous = addPushButton("PreviousMonthButton", QStringLiteral("<"), 62, 26, 40);
    connect(previous, &QPushButton::clicked, this, [this] { PreviousMonthButton_Pressed(); });
    auto* current = addPushButton("CurrentMonthButton", QStringLiteral("-"), 95, 26, 41);
    connect(current, &QPushButton::clicked, this, [this] { CurrentMonthButton_Pressed(); });

    static const char* const days[] = {"S", "M", "T", "W", "T", "F", "S"};
    for (qint64 i = 0; i < 7; ++i) {
        auto* l = new DayOfWeekLabel(i, this);
        l->setGeometry(int(14 + 27 * i), 41, 24, 16);
        l->setText(QLatin1String(days[i]));
        l->setFont(DialogSupport::arial(12, true));
        l->setAlignment(Qt::AlignCenter);
        l->setProperty("TabIndex", 42 + i);
    }
    colourWeekdays();

    auto* cancel = addPushButton("btn_cancel", QStringLiteral("x"), 176, 24, 49);
    cancel->setToolTip(QStringLiteral("Close"));
    connect(cancel, &QPushButton::clicked, this, [this] { btn_cancel_Pressed(); });

    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("TimerWindowPosition"));
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [this] { TimerWindowPosition_Action(); });

    // Tab order by tab index; the day buttons and labels take no focus.
    QWidget* order[] = {MonthPopup(), YearPopup(), next, previous, current, cancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void win_Calendar::colourWeekdays()
{
    // All seven labels share one object name, so this finds the whole row; index 0 is Sunday and 6
    // is Saturday.
    for (auto* l : findChildren<DayOfWeekLabel*>(QStringLiteral("DayOfWeekLabel"))) {
        const bool weekend = l->index() == 0 || l->index() == 6;
        const QColor given = weekend ? QColor(0xFF, 0x00, 0x02) : QColor(0x47, 0x50, 0xFF);
        setTextColour(l, QPalette::WindowText, ControlFactory::readableInDark(given));
    }
}

void win_Calendar::StyleDayButtons(const std::function<QPixmap(QWidget* button)>& face)
{
    const bool dark = ControlFactory::isDarkAppearance();
    for (qint64 i = 0; i < kDayButtons; ++i) {
        CalendarDateButton* b = CalendarDateButton_(i);
        // The face is made per button because the function is given the button it is for;
        // setIconAsFace in the button's constructor goes with this.
        b->setIcon(face(b));
        setTextColour(b, QPalette::ButtonText, dark ? Qt::white : Qt::black);
        b->update();
    }
}

void win_Calendar::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // The labels carry their own palette colour, so a switch of appearance has to compute it
    // again. Setting a label's palette sends the event to that label, not to this window, so this
    // does not call itself.
    if (e->type() == QEvent::PaletteChange)
        colourWeekdays();
}

// ---- accessors ----

QComboBox* win_Calendar::MonthPopup() const
{
    auto* c = findChild<QComboBox*>(QStringLiteral("MonthPopup"));
    if (!c)
        noControl(QStringLiteral("MonthPopup"));
    return c;
}

QComboBox* win_Calendar::YearPopup() const
{
    auto* c = findChild<QComboBox*>(QStringLiteral("YearPopup"));
    if (!c)
        noControl(QStringLiteral("YearPopup"));
    return c;
}

// The buttons share one object name and are told apart by index(), hence the search. An index
// outside 0 to 36 throws.
CalendarDateButton* win_Calendar::CalendarDateButton_(qint64 index) const
{
    for (auto* b : findChildren<CalendarDateButton*>(QStringLiteral("CalendarDateButton")))
        if (b->index() == index)
            return b;
    noControl(QStringLiteral("CalendarDateButton(%1)").arg(index));
}

DayOfWeekLabel* win_Calendar::DayOfWeekLabel_(qint64 index) const
{
    for (auto* l : findChildren<DayOfWeekLabel*>(QStringLiteral("DayOfWeekLabel")))
        if (l->index() == index)
            return l;
    noControl(QStringLiteral("DayOfWeekLabel(%1)").arg(index));
}

namespace {
template <class T>
T* named(const QObject* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        noControl(QLatin1String(name));
    return c;
}
}

QPushButton* win_Calendar::NextMonthButton() const { return named<QPushButton>(this, "NextMonthButton"); }
QPushButton* win_Calendar::PreviousMonthButton() const { return named<QPushButton>(this, "PreviousMonthButton"); }
QPushButton* win_Calendar::CurrentMonthButton() const { return named<QPushButton>(this, "CurrentMonthButton"); }
QPushButton* win_Calendar::btn_cancel() const { return named<QPushButton>(this, "btn_cancel"); }
QTimer* win_Calendar::TimerWindowPosition() const { return named<QTimer>(this, "TimerWindowPosition"); }

// ---- behaviour ----

int win_Calendar::DaysInMonth(int month, int year)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        // Enough for the years 1904 to 2039 loaded at opening: 2000 is a leap year, and the
        // exceptions 1900 and 2100 lie outside. A wider range would need the full century rule.
        return year % 4 == 0 ? 29 : 28;
    default:
        return 31;
    }
}

void win_Calendar::setStartYear(qint64 year)
{
    mStartYear = year;
    LoadYearPopup();
}

void win_Calendar::setEndYear(qint64 year)
{
    mEndYear = year;
    LoadYearPopup();
}

void win_Calendar::LoadYearPopup()
{
    // Refilled silently; no row is selected until Update selects one.
    QComboBox* year = YearPopup();
    // Clearing and refilling change the current row. Unblocked, that would run
    // YearPopup_SelectionChanged and overwrite mSelectedDate with a year nobody chose.
    const QSignalBlocker quiet(year);
    year->clear();
    for (qint64 y = mStartYear; y <= mEndYear; ++y)
        year->addItem(QString::number(y));
    // Adding the first row to an empty pop-up selects it, so the selection is taken back here.
    year->setCurrentIndex(-1);
}

void win_Calendar::Update()
{
    // Setting a pop-up to another row runs its handler, which replaces mSelectedDate and calls
    // Update again; the nesting ends once both pop-ups show the rows of mSelectedDate.
    MonthPopup()->setCurrentIndex(mSelectedDate.date().month() - 1);
    QComboBox* yearPopup = YearPopup();
    const qint64 y = mSelectedDate.date().year();
    // Rows run from mStartYear without gaps, so with 1904 the year 2024 is row 120. A year outside
    // the range goes to the nearest end; when that moves the pop-up, its handler brings
    // mSelectedDate to that year too.
    if (mStartYear <= y && y <= mEndYear)
        yearPopup->setCurrentIndex(int(y - mStartYear));
    else if (y > mEndYear)
        yearPopup->setCurrentIndex(yearPopup->count() - 1);
    else
        yearPopup->setCurrentIndex(0);

    // Read again here, since the handlers run above may have replaced mSelectedDate.
    const QDate first = mSelectedDate.date();
    const int w = first.dayOfWeek() % 7; // 0 Sunday … 6 Saturday
    const int n = DaysInMonth(first.month(), first.year());
    // The first w buttons stay hidden, and button i shows day i + 1 - w. March 2025 starts on a
    // Saturday, so w = 6 and days 1 to 31 fill buttons 6 to 36. That is the longest case and the
    // reason for 37 buttons.
    for (qint64 i = 0; i < kDayButtons; ++i) {
        CalendarDateButton* b = CalendarDateButton_(i);
        const qint64 day = i + 1 - w;
        if (day >= 1 && day <= n) {
            b->setText(QString::number(day));
            b->setVisible(true);
        } else {
            b->setVisible(false);
        }
    }
}

// Serves one call per window, since it schedules the window's deletion at the end.
double win_Calendar::GetDate(const QDateTime& date)
{
    if (!date.isValid())
        throw RuntimeException(QStringLiteral("GetDate: no date"), 0, "NilObjectException");
    mSelectedDate = firstOf(date.date().year(), date.date().month());
    Update();
    // The modal loop can outlive the window, for instance when its owner deletes it; the guarded
    // pointer then turns null and no member is read.
    QPointer<win_Calendar> self(this);
    // Tells done and closeEvent to leave the deletion to this method, which still needs
    // mSelectedDate after exec returns.
    inGetDate_ = true;
    exec();
    if (!self)
        throw RuntimeException(QStringLiteral("The calendar window is gone"), 0, "NilObjectException");
    // The date is midnight local time, so the result shifts with the time zone: 2 January 1970
    // gives 86400 in UTC and 82800 one hour east of it.
    const double result = double(mSelectedDate.toMSecsSinceEpoch()) / 1000.0;
    deleteLater();
    return result;
}

void win_Calendar::MonthPopup_SelectionChanged()
{
    const int row = MonthPopup()->currentIndex();
    if (row < 0 || !mSelectedDate.isValid())
        return; // nothing shown yet
    mSelectedDate = firstOf(mSelectedDate.date().year(), row + 1);
    Update();
}

void win_Calendar::YearPopup_SelectionChanged()
{
    QComboBox* year = YearPopup();
    if (year->currentIndex() < 0 || !mSelectedDate.isValid())
        return;
    // The year comes from the row's text, so it does not depend on where the list starts.
    mSelectedDate = firstOf(year->currentText().toInt(), mSelectedDate.date().month());
    Update();
}

void win_Calendar::NextMonthButton_Pressed()
{
    // m is the shown month from 1 to 12, which is also the row of the month after it. In December
    // the year moves first and then the month goes to row 0, each step running its handler.
    // December of the last year stays put.
    const int m = MonthPopup()->currentIndex() + 1;
    const qint64 y = YearPopup()->currentText().toLongLong();
    if (m == 12 && y < mEndYear) {
        YearPopup()->setCurrentIndex(YearPopup()->currentIndex() + 1);
        MonthPopup()->setCurrentIndex(0);
    } else if (m < 12) {
        MonthPopup()->setCurrentIndex(m);
    }
}

void win_Calendar::PreviousMonthButton_Pressed()
{
    const int m = MonthPopup()->currentIndex() + 1;
    const qint64 y = YearPopup()->currentText().toLongLong();
    if (m == 1 && y > mStartYear) {
        YearPopup()->setCurrentIndex(YearPopup()->currentIndex() - 1);
        MonthPopup()->setCurrentIndex(11);
    } else if (m > 1) {
        // The shown month is row m - 1, so the one before it is m - 2: March, m = 3, goes to row
        // 1, February. January of the first year matches neither branch.
        MonthPopup()->setCurrentIndex(m - 2);
    }
}

void win_Calendar::CurrentMonthButton_Pressed()
{
    if (!mSelectedDate.isValid())
        return;
    // Only the month is taken from today; the year shown is kept.
    mSelectedDate = firstOf(mSelectedDate.date().year(), QDate::currentDate().month());
    Update();
}

void win_Calendar::CalendarDateButton_Pressed(CalendarDateButton* button)
{
    if (!mSelectedDate.isValid())
        return;
    const QDate shown = mSelectedDate.date();
    // The button's text is the day Update gave it. Buttons outside the month are hidden, so they
    // cannot be clicked with an old number.
    const int day = button->text().toInt();
    // Stored before the close, because GetDate reads it once the modal loop ends.
    mSelectedDate = QDateTime(QDate(shown.year(), shown.month(), day), QTime(0, 0), Qt::LocalTime);
    host_.setDateText(QStringLiteral("%1.%2.%3").arg(day).arg(shown.month()).arg(shown.year()));
    host_.focusRaceCodex();
    close();
}

void win_Calendar::btn_cancel_Pressed()
{
    close();
}

QPoint win_Calendar::PlaceUnderDateField() const
{
    const QRect main = host_.mainWindowFrame();
    const QRect field = host_.mainWindowControl(QStringLiteral("txt_date"));
    QPoint p(main.left() + field.left(), main.top() + field.top() + field.height());
    // Kept inside the available area of the screen the corner lies on (or the nearest one).
    QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect a = screen->availableGeometry();
        // Before the window is first shown its frame may not be known, so at least the content
        // size is used.
        const QSize outer = frameGeometry().size().expandedTo(size());
        // The right limit is applied first and the left one last, so a window wider than the area
        // keeps its left edge visible. With an area from 0 to 1920 and a width of 213, a corner at
        // 1800 moves to 1707. The next line does the same for the height.
        p.setX(std::max(a.left(), std::min(p.x(), a.left() + a.width() - outer.width())));
        p.setY(std::max(a.top(), std::min(p.y(), a.top() + a.height() - outer.height())));
    }
    return p;
}

void win_Calendar::TimerWindowPosition_Action()
{
    if (showcalendar_ != 1)
        return;
    const QPoint p = PlaceUnderDateField();
    // The timer fires every 10 ms, so the window is only moved when the target differs from its
    // present corner.
    if (geometry().topLeft() != p) {
        DialogSupport::placeAt(this, p);
        update();
    }
}

void win_Calendar::Event_Opening()
{
    // This first call leaves the list empty because mEndYear is still 0; once the end year is set
    // it holds 136 rows.
    setStartYear(1904);
    setEndYear(2039);
    LoadYearPopup();
    showcalendar_ = 1;
    TimerWindowPosition()->start();
}

void win_Calendar::Event_Closing()
{
    // Closing can reach this from done and from closeEvent; the flag keeps the work to one run.
    if (closed_)
        return;
    closed_ = true;
    TimerWindowPosition()->stop();
    showcalendar_ = 0; // its owner's next use builds a new window
}

void win_Calendar::done(int r)
{
    // Runs before the dialog is hidden, so the timer no longer moves a window that is closing and
    // isClosed() is already true.
    Event_Closing();
    QDialog::done(r);
    if (!inGetDate_)
        deleteLater(); // GetDate reads the date first
}

void win_Calendar::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    // QDialog::closeEvent rejects a visible dialog, which goes through done and sets closed_. This
    // branch serves a window closed while not visible, where done is not called.
    if (e->isAccepted() && !closed_) {
        Event_Closing();
        if (!inGetDate_)
            deleteLater();
    }
}
