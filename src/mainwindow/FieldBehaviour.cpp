// Field behaviour shared by the pages: Return as Tab, warning colours, and the painted badge and
// calendar button.
#include "dialogs/win_Calendar.h"
#include "mainwindow/FieldColours.h"
#include "mainwindow/MainWindowSupport.h"
#include "mainwindow/pages/TimingPage.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/win_mainwindow.h"

#include "services/ErrorReporter.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/PopupBrowsing.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QTextDocument>
#include <cmath>

void win_mainwindow::EnterToTab(const QString& key, QWidget* control)
{
    if (key.isEmpty())
        return;
    // Only the first character counts: 13 is carriage return, and 3 is accepted beside it. Other
    // keys leave the focus alone.
    const ushort c = key.at(0).unicode();
    if (c == 13 || c == 3)
        TabToNextControl(control);
}

// Starts at the control's own entry in windowControls, found by its tabIndex, and gives the focus
// to the first later entry that is both visible and enabled. Hidden or disabled ones are stepped
// over. There is no wrap-around: after the last entry the focus stays where it is.
void win_mainwindow::TabToNextControl(QWidget* control)
{
    // Nothing moves until windowControlsSet is true and loading is back to 0.
    if (!windowControlsSet || loading != 0 || !control || PopupBrowsing::byKeys(control))
        return;
    const QString name = control->objectName();
    if (!registry_.contains(name))
        return;
    const qint64 index = registry_.entry(name).tabIndex;
    auto it = windowControls.constFind(index);
    if (it == windowControls.constEnd())
        return;
    for (++it; it != windowControls.constEnd(); ++it) {
        QWidget* next = it.value();
        if (next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void win_mainwindow::Reset_Textfield_Colors(QWidget* field)
{
    ControlFactory::setBackColour(field, FieldColours::normal().back);
    ControlFactory::setTextColour(field, FieldColours::normal().text);
    field->update();
}

// Unlike the text field version, this leaves the text colour as it is.
void win_mainwindow::Reset_Textarea_Colors(QWidget* area)
{
    ControlFactory::setBackColour(area, FieldColours::normal().back);
    area->update();
}

namespace {

void paintMark(QWidget* field, FieldColours::Kind kind)
{
    // The appearance is asked for at the time of the call, so a mark set earlier keeps its old
    // colours until it is set again.
    const FieldColours::Mark m = FieldColours::mark(kind, MainWindowSupport::isDarkMode());
    ControlFactory::setBackColour(field, m.back);
    ControlFactory::setTextColour(field, m.text);
    field->update();
}

} // namespace

void win_mainwindow::Set_Textfield_Warning(QWidget* field)
{
    paintMark(field, FieldColours::Kind::Warning);
    // timing_ is tested first, so timing() is not called while there is no timing page. The flag
    // is only raised here; resetting the field's colours does not lower it.
    if (timing_ && field == timing().txt_syncconfirm1_A())
        timerAwarning = true;
}

void win_mainwindow::Set_Textfield_Error(QWidget* field)
{
    paintMark(field, FieldColours::Kind::Error);
}

void win_mainwindow::Reset_all_Textfield_Backgorund_Colors()
{
    const FieldColours::Mark n = FieldColours::normal();
    // Must come before findChildren, which finds only widgets that already exist; fields of pages
    // built later would keep their colours.
    ensurePagesBuilt();
    for (QWidget* c : findChildren<QWidget*>()) {
        if (!dynamic_cast<TextField*>(c) && !dynamic_cast<TextArea*>(c))
            continue;
        ControlFactory::setBackColour(c, n.back);
        ControlFactory::setTextColour(c, n.text);
    }
    update();
}

void win_mainwindow::setFieldTip(QWidget* field, const QString& text)
{
    // The unescaped text is kept beside the tooltip, because the tooltip may hold an escaped form
    // that fieldTip must not hand back.
    field->setProperty("plainTip", text);
    // Field texts may come from a file: never let the tooltip read them as markup.
    field->setToolTip(Qt::mightBeRichText(text) ? QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>")
                                                : text);
}

QString win_mainwindow::fieldTip(const QWidget* field)
{
    const QVariant plain = field->property("plainTip");
    // An empty text stored by setFieldTip still counts as valid and is returned empty; the tooltip
    // is used only where the property was never set.
    return plain.isValid() ? plain.toString() : field->toolTip();
}

void win_mainwindow::Set_Background(qint64 kind, QWidget* canvas, QPainter& g, const QString& text)
{
    try {
        // Only kind 2 paints; for other kinds the canvas is left untouched.
        if (kind != 2)
            return;
        const QColor red(0xFF, 0x54, 0x4D);
        g.fillRect(QRect(QPoint(0, 0), canvas->size()), red);
        if (!text.isEmpty()) {
            QFont f(QStringLiteral("Arial"));
            f.setBold(true);
            g.setFont(f);
            g.setPen(Qt::white);
            g.drawText(QRect(QPoint(0, 0), canvas->size()), Qt::AlignCenter, text);
        }
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Set_Background"));
    }
}

// Face of the calendar button (states 0 normal, 1 pressed: red band and today's day) and of the
// calendar's day buttons (state 2); light or dark by the appearance at the moment of painting.
QPixmap win_mainwindow::paintButtonFace(QWidget* button, qint64 state, const QString& tag)
{
    try {
        if (!button)
            return QPixmap();
        const int w = button->width();
        const int h = button->height();
        // At least 1 by 1, since a QPixmap without area is null and cannot be painted on.
        QPixmap sheet(qMax(w, 1), qMax(h, 1));
        sheet.fill(Qt::transparent);
        QPainter g(&sheet);
        const bool dark = MainWindowSupport::isDarkMode();
        QColor top(225, 225, 225), bottom(225, 225, 225), frame(173, 173, 173);
        if (dark) {
            top = bottom = QColor(108, 108, 108);
            frame = QColor();
        } else if (state == 1) {
            top = QColor(241, 241, 241);
            bottom = QColor(173, 173, 173);
        }
        // Blends top into bottom row by row. Pressed in the light appearance with h = 20, row 0 is
        // 241, row 10 is 207 (half of 241 plus half of 173) and row 19 is 176. Row 20 would be the
        // pure bottom colour but lies outside the pixmap.
        for (int i = 0; i <= h; ++i) {
            const double b = h > 0 ? double(i) / h : 0.0;
            const double a = 1.0 - b;
            // trunc of the exact mix; the small term keeps 225 * a + 225 * b from coming out as 224.
            const auto mix = [&](int t, int u) { return int(t * a + u * b + 1e-9); };
            g.setPen(QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                            mix(top.blue(), bottom.blue())));
            g.drawLine(0, i, w, i);
        }
        const bool calendarButton = state == 0 || state == 1;
        if (calendarButton) {
            g.setPen(QColor(255, 84, 77));
            // Rows 0 to 5, six lines. In the light appearance the frame drawn next covers row 0,
            // so five remain visible; the dark appearance has no frame and shows all six.
            for (int j = 0; j <= 5; ++j)
                g.drawLine(0, j, w, j);
        }
        // The dark branch sets an invalid QColor, which here means no frame.
        if (frame.isValid()) {
            g.setPen(frame);
            g.drawLine(0, 0, w, 0);
            g.drawLine(0, h - 1, w, h - 1);
            g.drawLine(0, h, 0, 0);
            g.drawLine(w - 1, 0, w - 1, h);
        }
        if (calendarButton) {
            d = QDateTime::currentDateTime();
            const QString day = QString::number(d.date().day());
            QFont f(QStringLiteral("Arial"));
            f.setPixelSize(10);
            f.setBold(false);
            g.setFont(f);
            g.setPen(dark ? Qt::white : Qt::black);
            const QFontMetricsF m(f);
            const int tw = int(std::ceil(m.horizontalAdvance(day)));
            const int th = int(std::ceil(m.boundingRect(QRectF(0, 0, h, 10000), Qt::TextWordWrap, day).height()));
            // Centres the number; the y value is the text's baseline. With w = 30, h = 20, tw = 11
            // and th = 12, x is 10 (9.5 rounded up) and y is 20 - 4 + 1 = 17.
            g.drawText(QPoint(int(std::ceil((w - tw) / 2.0)), h - int(std::ceil((h - th) / 2.0)) + 1), day);
        }
        // Painting must be finished before the pixmap is handed out, because the painter would
        // otherwise still be active on it during the return.
        g.end();
        button->update();
        return sheet;
    } catch (const std::exception& e) {
        context_.errors.report(e, tag);
        return QPixmap();
    }
}

// Differs from Set_DesktopButton_Background only in the tag under which an error is reported. Both
// return a null pixmap for a missing button or after an error.
QPixmap win_mainwindow::Set_Button_Background(QWidget* button, qint64 state)
{
    return paintButtonFace(button, state, QStringLiteral("win_mainwindow.Set_Button_Background"));
}

QPixmap win_mainwindow::Set_DesktopButton_Background(QWidget* button, qint64 state)
{
    return paintButtonFace(button, state, QStringLiteral("win_mainwindow.Set_DesktopButton_Background"));
}

void win_mainwindow::StyleCalendarDays(win_Calendar& calendar)
{
    // State 2 leaves out the red band and the day number, so the day buttons get a flat face: grey
    // 225 with a frame in the light appearance, grey 108 without one in the dark.
    calendar.StyleDayButtons([this](QWidget* button) { return Set_DesktopButton_Background(button, 2); });
}
