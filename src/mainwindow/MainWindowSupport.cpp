#include "mainwindow/MainWindowSupport.h"

#include "services/ClassSettings.h"
#include "services/Paths.h"
#include "widgets/ControlFactory.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QPalette>

namespace MainWindowSupport {

bool isConfirmingKey(const QString& key)
{
    if (key.isEmpty())
        return false;
    const ushort c = key.at(0).unicode();
    return c == 13 || c == 3 || c == 10;
}

QPixmap picture(const QString& name)
{
    const QString file = Paths::resource(name + QStringLiteral(".png"));
    if (!QFile::exists(file))
        return QPixmap();
    return QPixmap(file);
}

bool isDarkMode()
{
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

void styleOutputsButton(BevelButton* button)
{
    ControlFactory::setTextColour(button, Qt::black);
    button->setIcon(picture(QStringLiteral("macbuttonlight")));
    if (isDarkMode()) {
        ControlFactory::setTextColour(button, Qt::white);
        button->setIcon(picture(QStringLiteral("macbuttondark")));
    }
}

QString seasonFor(const QDate& today, const QString& sector)
{
    const int turn = sector == QStringLiteral("GS") ? 5 : 7;
    return QString::number(today.month() < turn ? today.year() : today.year() + 1);
}

QString currentSeason()
{
    return seasonFor(QDate::currentDate(), ClassSettings::ItemText(QStringLiteral("sector")));
}

QString zeroPadded4(qint64 n)
{
    return n < 0 ? QStringLiteral("-") + QString::number(-n).rightJustified(3, u'0')
                 : QString::number(n).rightJustified(4, u'0');
}

qint64 leadingInt(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    const qsizetype start = i;
    while (i < t.size() && t[i].isDigit() && i - start < 18)
        ++i;
    if (i == start)
        return 0;
    return t.left(i).toLongLong();
}

}
