#pragma once
// Race-level lists written into the requirement rules: per sector and, for some disciplines,
// per discipline, the levels at which a device is required.
#include <QList>
#include <QString>
#include <QStringList>

struct LevelRow {
    QStringList sectors;
    QStringList disciplines;          // empty: every discipline no earlier row of the sector names
    QList<QList<qint64>> columns;     // one list per rule that shares the table
};

// The list of the first row that names the sector and the discipline; empty when none does.
inline QList<qint64> levelsFor(const QList<LevelRow>& rows, const QString& sector, const QString& discipline,
                               int column = 0)
{
    for (const LevelRow& r : rows) {
        if (r.sectors.contains(sector) && (r.disciplines.isEmpty() || r.disciplines.contains(discipline)))
            return r.columns.value(column);
    }
    return {};
}

// A device value that holds "Select" is the pop-up's entry for nothing chosen.
inline QString withoutSelect(const QString& value)
{
    return value.contains(QStringLiteral("Select"), Qt::CaseInsensitive) ? QString() : value;
}
