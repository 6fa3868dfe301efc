#pragma once
// The month calendar under the main window's date field. GetDate shows one month as a grid of
// day buttons (Sunday first) under a month and a year pop-up; "<", "-" and ">" change the month,
// a pressed day writes "d.m.yyyy" into the date field and closes, "x" (or Escape, or the title
// bar) closes without writing. While open, a timer keeps the window under the date field.
#include "widgets/Controls.h"

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <functional>

class DialogHost;
class QComboBox;
class QPushButton;
class QTimer;

// A day: the framework's button face, or a face picture (its icon) with the day on it.
class CalendarDateButton : public BevelButton {
public:
    CalendarDateButton(qint64 index, QWidget* parent);
    qint64 index() const { return index_; }

private:
    qint64 index_;
};

class DayOfWeekLabel : public QLabel {
public:
    DayOfWeekLabel(qint64 index, QWidget* parent);
    qint64 index() const { return index_; }

private:
    qint64 index_;
};

class win_Calendar : public QDialog {
public:
    static constexpr int kDayButtons = 37;

    // Built and opened under the date field of the main window the host gives (years 1904 to
    // 2039 loaded, showcalendar 1, placement timer running), not yet shown. Its owner keeps one
    // open at a time (OneWindow).
    explicit win_Calendar(DialogHost& host);
    // 1 from the opening to the closing, then 0.
    qint64 showcalendar() const { return showcalendar_; }
    // Closed: on its way out, no longer the open calendar.
    bool isClosed() const { return closed_; }
    // The top-left corner under the date field: the main window's corner plus the field's left,
    // top + height, kept inside the available area of the screen it lies on.
    QPoint PlaceUnderDateField() const;

    // Shows the month of 'date' and runs the window modally; returns the date it holds at the
    // close (the pressed day, else day 1 of the month shown last) as seconds since 1970.
    double GetDate(const QDateTime& date);
    QDateTime selectedDate() const { return mSelectedDate; }

    qint64 StartYear() const { return mStartYear; }
    void setStartYear(qint64 year);
    qint64 EndYear() const { return mEndYear; }
    void setEndYear(qint64 year);
    void LoadYearPopup();
    void Update();
    // The day buttons in the look of the appearance: the face that 'face' paints at a button's
    // size, the day in black, in white in the dark appearance.
    void StyleDayButtons(const std::function<QPixmap(QWidget* button)>& face);

    QComboBox* MonthPopup() const;
    QComboBox* YearPopup() const;
    CalendarDateButton* CalendarDateButton_(qint64 index) const; // throws past 36
    DayOfWeekLabel* DayOfWeekLabel_(qint64 index) const;         // throws past 6
    QPushButton* NextMonthButton() const;
    QPushButton* PreviousMonthButton() const;
    QPushButton* CurrentMonthButton() const;
    QPushButton* btn_cancel() const;
    QTimer* TimerWindowPosition() const;

    // Days of a month: February has 29 days in years divisible by 4.
    static int DaysInMonth(int month, int year);

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Layout();
    void _CreateControls0();
    void _CreateControls1();
    void Event_Opening();
    void Event_Closing();
    void MonthPopup_SelectionChanged();
    void YearPopup_SelectionChanged();
    void CalendarDateButton_Pressed(CalendarDateButton* button);
    void NextMonthButton_Pressed();
    void PreviousMonthButton_Pressed();
    void CurrentMonthButton_Pressed();
    void btn_cancel_Pressed();
    void TimerWindowPosition_Action();
    // The weekday letters in the layout's colours, made readable in the dark appearance.
    void colourWeekdays();
    CalendarDateButton* addDayButton(qint64 i);
    QPushButton* addPushButton(const char* name, const QString& caption, int left, int width, int tab);

    DialogHost& host_;
    QDateTime mSelectedDate; // day 1 of the month shown, or the pressed day; 00:00 local time
    qint64 mStartYear = 0;
    qint64 mEndYear = 0;
    qint64 showcalendar_ = 0;
    bool closed_ = false;
    bool inGetDate_ = false;
};
