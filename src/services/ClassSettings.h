#pragma once
// The settings store: one class-wide dictionary Items (settings key -> value) kept in step with
// the settings file racesheet.xml in the application data folder.
// Items is guarded: worker threads may read it while the user-interface thread changes it.
#include "services/OrderedMap.h"

#include <QString>
#include <QVariant>

class ClassSettings {
public:
    // ---- class-wide dictionary Items ----
    // Absent until the defaults are laid the first time.
    static bool ItemsExist();
    // A copy of the whole dictionary (empty when absent).
    static OrderedMap Items();
    // Replaces the whole dictionary in one step.
    static void SetItems(const OrderedMap& items);
    // Back to "absent" (tests).
    static void ClearItems();
    static bool HasItem(const QString& key);
    static QVariant Item(const QString& key, const QVariant& fallback = QVariant());
    // The value as text (an integer gives its decimal digits); fallback when the key is missing.
    static QString ItemText(const QString& key, const QString& fallback = QString());
    // The value as an integer (an integer, or a text that spells one); fallback when the key is
    // missing or its value spells no integer.
    static qint64 ItemInt(const QString& key, qint64 fallback);
    // Sets one entry; throws when Items is absent.
    static void SetItem(const QString& key, const QVariant& value);
};
