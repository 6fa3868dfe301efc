/*
 * Stateless helpers for key tests, resource pictures, light or dark appearance, season and number
 * text. Season and appearance are worked out anew at each call from the settings, the clock and
 * the palette.
 */
#include "mainwindow/MainWindowSupport.h"

#include "services/AppResources.h"
#include "services/ClassSettings.h"
#include "services/LeadingNumber.h"
#include "services/Season.h"
#include "widgets/ControlFactory.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QDate>
#include <QPalette>

namespace MainWindowSupport {

bool isConfirmingKey(const QString& key)
{
    if (key.isEmpty())
        return false;
    // Only the first character counts; anything after it is ignored.
    const ushort c = key.at(0).unicode();
    return c == 13 || c == 3 || c == 10;
}

QPixmap picture(const QString& name)
{
    return QPixmap::fromImage(AppResources::picture(name));
}

bool isDarkMode()
{
    // Lightness runs from 0 to 255, so the limit is the middle.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

void styleOutputsButton(BevelButton* button)
{
    button->setIconAsFace(true);
    ControlFactory::setTextColour(button, Qt::black);
    button->setIcon(picture(QStringLiteral("macbuttonlight")));
    if (isDarkMode()) {
        ControlFactory::setTextColour(button, Qt::white);
        button->setIcon(picture(QStringLiteral("macbuttondark")));
    }
}

QString currentSeason()
{
    return Season::forDate(QDate::currentDate(), ClassSettings::ItemText(SettingsKey::sector));
}

QString zeroPadded4(qint64 n)
{
    // The minus sign takes one of the four places: -5 gives "-005", 7 gives "0007", and 12345
    // keeps its five digits.
    return n < 0 ? QStringLiteral("-") + QString::number(-n).rightJustified(3, u'0')
                 : QString::number(n).rightJustified(4, u'0');
}

qint64 leadingInt(const QString& text)
{
    return leadingInteger(text);
}

}
