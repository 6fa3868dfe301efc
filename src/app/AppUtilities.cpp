// Small utilities of the application object.
#include "app/App.h"

#include "services/Season.h"

#include <QDate>

OrderedMap App::CopyDictionary(const OrderedMap* source)
{
    OrderedMap copy;
    // A null source gives an empty map, the same as an empty source.
    if (!source)
        return copy;
    for (const auto& [key, value] : *source)
        copy.insert(key, value);
    return copy;
}

QString App::SeasonFor(const QDate& today, const QString& sector)
{
    return Season::forDate(today, sector);
}

QString App::GetCurrentseason()
{
    return Season::GetCurrentseason(nullptr); // no log at hand: the call's own
}

qint64 App::Get_Max_Array(const QList<qint64>& values)
{
    // Starting at 0 means the result is never negative: {3, 8} gives 8, an empty list gives 0.
    qint64 result = 0;
    for (qint64 v : values)
        if (v > result)
            result = v;
    return result;
}

qint64 App::Get_Min_Array(const QList<qint64>& values)
{
    // Starting at 0 means the result is never positive: {4, -2} gives -2, an empty list gives 0.
    qint64 result = 0;
    for (qint64 v : values)
        if (v < result)
            result = v;
    return result;
}
