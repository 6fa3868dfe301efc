/*
 * Derives the season code from a date and the sector in the settings.
 */
#include "services/Season.h"

#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"

#include <QDate>

namespace Season {

QString forDate(const QDate& today, const QString& sector)
{
    // 30 June 2024 gives "2024" and 1 July 2024 gives "2025"; in sector "GS" the change comes on 1
    // May.
    const int turn = sector == QLatin1String("GS") ? 5 : 7;
    return QString::number(today.month() < turn ? today.year() : today.year() + 1);
}

QString GetCurrentseason(const ClassLog* log)
{
    try {
        // A missing sector counts as empty and takes the July turn.
        const QString sector = ClassSettings::HasItem(SettingsKey::sector)
            ? ClassSettings::ItemText(SettingsKey::sector)
            : QString();
        return forDate(QDate::currentDate(), sector);
    } catch (const std::exception& e) {
        reportError(log, e, QStringLiteral("App.GetCurrentseason"));
        return QString();
    }
}

}
