// Field behaviour shared by the pages: Return as Tab, warning colours, and the painted badge and
// calendar button.
#include "mainwindow/FieldColours.h"
#include "mainwindow/MainWindowSupport.h"
#include "mainwindow/pages/TimingPage.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/win_mainwindow.h"

#include "services/ErrorHook.h"
#include "widgets/Controls.h"

#include <QPainter>
#include <QTextDocument>

void win_mainwindow::EnterToTab(const QString& key, QWidget* control)
{
    if (key.isEmpty())
        return;
    const ushort c = key.at(0).unicode();
    if (c == 13 || c == 3)
        TabToNextControl(control);
}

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

void win_mainwindow::Reset_Textarea_Colors(QWidget* area)
{
    ControlFactory::setBackColour(area, FieldColours::normal().back);
    area->update();
}

namespace {

void paintMark(QWidget* field, FieldColours::Kind kind)
{
    const FieldColours::Mark m = FieldColours::mark(kind, MainWindowSupport::isDarkMode());
    ControlFactory::setBackColour(field, m.back);
    ControlFactory::setTextColour(field, m.text);
    field->update();
}

} // namespace

void win_mainwindow::Set_Textfield_Warning(QWidget* field)
{
    paintMark(field, FieldColours::Kind::Warning);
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
    field->setProperty("plainTip", text);
    // Field texts may come from a file: never let the tooltip read them as markup.
    field->setToolTip(Qt::mightBeRichText(text) ? QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>")
                                                : text);
}

QString win_mainwindow::fieldTip(const QWidget* field)
{
    const QVariant plain = field->property("plainTip");
    return plain.isValid() ? plain.toString() : field->toolTip();
}

void win_mainwindow::Set_Background(qint64 kind, QWidget* canvas, QPainter& g, const QString& text)
{
    try {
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
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Set_Background"));
    }
}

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
        g.drawRect(sheet.rect().adjusted(0, 0, -1, -1));
    }
    if (state == 0 || state == 1) {
        g.fillRect(QRect(0, 0, size.width(), 6), QColor(0xFF, 0x54, 0x4D));
        d = QDateTime::currentDateTime();
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(11);
        g.setFont(f);
        g.setPen(dark ? Qt::white : Qt::black);
        g.drawText(QRect(0, 6, size.width(), size.height() - 6), Qt::AlignCenter, QString::number(d.date().day()));
    }
    g.end();
    button->update();
    return sheet;
}
