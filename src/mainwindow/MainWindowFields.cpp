// Field behaviour shared by the pages: Return as Tab, warning colours, the fetch button of the
// event-data page, the move-times menu and the painted badge and calendar button.
#include "mainwindow/MainWindowSupport.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/TimingPage.h"
#include "mainwindow/win_mainwindow.h"

#include "services/ErrorHook.h"
#include "widgets/Controls.h"

#include <QPainter>

// Only the first character of the key text counts: 13, the carriage return, or 3 hands over to
// TabToNextControl, and other keys do nothing here.
void win_mainwindow::EnterToTab(const QString& key, QWidget* control)
{
    // Keys such as Shift produce no text, and at(0) needs at least one character.
    if (key.isEmpty())
        return;
    const ushort c = key.at(0).unicode();
    if (c == 13 || c == 3)
        TabToNextControl(control);
}

// Looks up the control's tab index by object name in registry_, then uses that index as the key
// into windowControls. A control missing from either one keeps the focus.
void win_mainwindow::TabToNextControl(QWidget* control)
{
    if (!windowControlsSet || loading != 0 || !control)
        return;
    const QString name = control->objectName();
    if (!registry_.contains(name))
        return;
    const qint64 index = registry_.entry(name).tabIndex;
    auto it = windowControls.constFind(index);
    if (it == windowControls.constEnd())
        return;
    // Relies on windowControls iterating in ascending index order. Gaps are harmless: with entries
    // 20, 22 and 23 and 22 disabled, Return in 20 goes to 23. There is no wrap-around, so after
    // the last usable control the focus stays put.
    for (++it; it != windowControls.constEnd(); ++it) {
        QWidget* next = it.value();
        if (next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Undoes the colours of Set_Textfield_Warning but leaves timerAwarning as it is.
void win_mainwindow::Reset_Textfield_Colors(QWidget* field)
{
    ControlFactory::setBackColour(field, Qt::white);
    ControlFactory::setTextColour(field, Qt::black);
    field->update();
}

void win_mainwindow::Reset_Textarea_Colors(QWidget* area)
{
    ControlFactory::setBackColour(area, Qt::white);
    area->update();
}

// The colour pair is picked at the moment of the call, so a field already marked keeps it if the
// display mode changes later.
void win_mainwindow::Set_Textfield_Warning(QWidget* field)
{
    if (MainWindowSupport::isDarkMode()) {
        ControlFactory::setBackColour(field, QColor(0xFF, 0xFB, 0x00));
        ControlFactory::setTextColour(field, QColor(0x00, 0x00, 0x01));
    } else {
        ControlFactory::setBackColour(field, QColor(0xFF, 0xE9, 0x71));
        ControlFactory::setTextColour(field, QColor(0x00, 0x00, 0x00));
    }
    field->update();
    if (field->objectName() == QStringLiteral("txt_syncconfirm1_A"))
        timerAwarning = true;
}

void win_mainwindow::EnableDisable_PageControls(qint64 page)
{
    try {
        if (page == 1) {
            const EventDataPage& ev = eventData();
            // Text made only of spaces counts as empty, and row 0 of the discipline list does not
            // count as a choice.
            const bool ready = !ev.txt_racecodex()->text().trimmed().isEmpty()
                && ev.cbo_discipline()->selectedRowIndex() > 0 && !ev.txt_season()->text().trimmed().isEmpty();
            ev.btn_getcompetitiondata()->setEnabled(ready);
        } else if (page == 4) {
            timing().configureRunStructure();
        }
    } catch (const std::exception& e) {
        // A failure is reported and ends here, so callers are not interrupted by it.
        ErrorHook::report(e, QStringLiteral("win_mainwindow.EnableDisable_PageControls"));
    }
}

void win_mainwindow::ShowHide_OptionMoveMenu(bool show, qint64 runs)
{
    // The captured this is used only during this call, so the lambda cannot outlive the window.
    auto set = [this](const char* name, bool visible) { menu().setItemVisible(QString::fromLatin1(name), visible); };
    set("mnu_move", show);
    set("optionsep_4", show);
    const char* const firstTwo[] = {"mnu_move_times_1_to_2", "mnu_move_times_2_to_1"};
    const char* const third[] = {"mnu_move_times_1_to_3", "mnu_move_times_2_to_3", "mnu_move_times_3_to_1",
                                 "mnu_move_times_3_to_2"};
    // All six entries are hidden first, so entries left from an earlier call with more runs
    // disappear. With show true, runs 3 then brings back all six, while runs 2 brings back only
    // the first two.
    for (const char* n : firstTwo)
        set(n, false);
    for (const char* n : third)
        set(n, false);
    if (runs > 0)
        for (const char* n : firstTwo)
            set(n, show);
    if (runs > 2)
        for (const char* n : third)
            set(n, show);
}

void win_mainwindow::Set_Background(qint64 kind, QWidget* canvas, QPainter& g, const QString& text)
{
    try {
        // For other kinds nothing is painted, so the canvas keeps what it already shows.
        if (kind != 2)
            return;
        const QColor red(0xFF, 0x54, 0x4D);
        g.fillRect(QRect(QPoint(0, 0), canvas->size()), red);
        if (!text.isEmpty()) {
            QFont f(QStringLiteral("Arial"));
            f.setBold(true);
            // Font and pen are not restored, so a caller that goes on painting with g must set its
            // own.
            g.setFont(f);
            g.setPen(Qt::white);
            g.drawText(QRect(QPoint(0, 0), canvas->size()), Qt::AlignCenter, text);
        }
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Set_Background"));
    }
}

// The state drives two separate choices: 1 and 3 ask for the gradient, which light mode alone
// uses, and 0 and 1 ask for the red strip with today's day number. State 1 therefore has both and
// state 3 only the gradient.
QPixmap win_mainwindow::Set_Button_Background(QWidget* button, qint64 state)
{
    const QSize size = button->size();
    QPixmap sheet(size);
    QPainter g(&sheet);
    const bool dark = MainWindowSupport::isDarkMode();
    if (dark) {
        sheet.fill(QColor(0x6C, 0x6C, 0x6C));
    } else {
        if (state == 1 || state == 3) {
            QLinearGradient grad(0, 0, 0, size.height());
            grad.setColorAt(0, QColor(0xF1, 0xF1, 0xF1));
            grad.setColorAt(1, QColor(0xAD, 0xAD, 0xAD));
            g.fillRect(sheet.rect(), grad);
        } else {
            sheet.fill(QColor(0xE1, 0xE1, 0xE1));
        }
        g.setPen(QColor(0xAD, 0xAD, 0xAD));
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so both
        // are reduced by one to keep the right and bottom edges inside the pixmap.
        g.drawRect(sheet.rect().adjusted(0, 0, -1, -1));
    }
    if (state == 0 || state == 1) {
        g.fillRect(QRect(0, 0, size.width(), 6), QColor(0xFF, 0x54, 0x4D));
        d = QDateTime::currentDateTime();
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(11);
        g.setFont(f);
        g.setPen(dark ? Qt::white : Qt::black);
        // The number is centred below the 6-pixel strip: a button 22 high leaves 16 for the
        // 11-pixel digits.
        g.drawText(QRect(0, 6, size.width(), size.height() - 6), Qt::AlignCenter, QString::number(d.date().day()));
    }
    // The return value is made before local objects are destroyed, so painting has to be ended by
    // hand first.
    g.end();
    button->update();
    return sheet;
}
