// Small utilities of the application object.
#include "app/App.h"

#include "services/ClassSettings.h"

#include <QDate>

OrderedMap App::CopyDictionary(const OrderedMap* source)
{
    OrderedMap copy;
    if (!source)
        return copy;
    for (const auto& [key, value] : *source)
        copy.insert(key, value);
    return copy;
}

QString App::SeasonFor(const QDate& today, const QString& sector)
{
    const int turn = sector == QLatin1String("GS") ? 5 : 7;
    return QString::number(today.month() < turn ? today.year() : today.year() + 1);
}

QString App::GetCurrentseason()
{
    try {
        const QString sector = ClassSettings::HasItem(QStringLiteral("sector"))
            ? ClassSettings::ItemText(QStringLiteral("sector"))
            : QString();
        return SeasonFor(QDate::currentDate(), sector);
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("App.GetCurrentseason"));
        return QString();
    }
}

qint64 App::Get_Max_Array(const QList<qint64>& values)
{
    qint64 result = 0;
    for (qint64 v : values)
        if (v > result)
            result = v;
    return result;
}

qint64 App::Get_Min_Array(const QList<qint64>& values)
{
    qint64 result = 0;
    for (qint64 v : values)
        if (v < result)
            result = v;
    return result;
}
