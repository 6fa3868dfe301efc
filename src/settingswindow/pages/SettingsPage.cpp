/*
 * Indexes a page's control rows by name, where a repeated name keeps its last row.
 */
#include "settingswindow/pages/SettingsPage.h"

QHash<QString, ControlSpec> SettingsPage::byName(const QList<ControlSpec>& rows)
{
    QHash<QString, ControlSpec> out;
    for (const auto& r : rows)
        out.insert(r.name, r);
    return out;
}
