#include "services/ClassSettings.h"

#include "services/ErrorHook.h"

#include <QReadWriteLock>
#include <optional>

namespace {
QReadWriteLock itemsLock;
std::optional<OrderedMap> items;
}

bool ClassSettings::ItemsExist()
{
    QReadLocker l(&itemsLock);
    return items.has_value();
}

OrderedMap ClassSettings::Items()
{
    QReadLocker l(&itemsLock);
    return items ? *items : OrderedMap();
}

void ClassSettings::SetItems(const OrderedMap& newItems)
{
    QWriteLocker l(&itemsLock);
    items = newItems;
}

void ClassSettings::ClearItems()
{
    QWriteLocker l(&itemsLock);
    items.reset();
}

bool ClassSettings::HasItem(const QString& key)
{
    QReadLocker l(&itemsLock);
    return items && items->contains(key);
}

QVariant ClassSettings::Item(const QString& key, const QVariant& fallback)
{
    QReadLocker l(&itemsLock);
    return items ? items->value(key, fallback) : fallback;
}

QString ClassSettings::ItemText(const QString& key, const QString& fallback)
{
    const QVariant v = Item(key);
    return v.isValid() ? v.toString() : fallback;
}

qint64 ClassSettings::ItemInt(const QString& key, qint64 fallback)
{
    const QVariant v = Item(key);
    if (!v.isValid())
        return fallback;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

void ClassSettings::SetItem(const QString& key, const QVariant& value)
{
    QWriteLocker l(&itemsLock);
    if (!items)
        throw RuntimeException(QStringLiteral("settings dictionary does not exist"), 0, "NilObjectException");
    items->insert(key, value);
}
