#pragma once
// What the report's sections share: the report's texts, the cell colours and the table grids.
#include "pdf/PDFTable.h"
#include "report/ClassRacesheetCheck.h"
#include "services/ClassFormats.h"
#include "services/OrderedMap.h"

#include <QString>
#include <cmath>
#include <stdexcept>

namespace PdfSections {

constexpr quint32 styleRegular = 0x19000000;
constexpr quint32 styleBold = 0x2BC00000;

// A report or issue entry as text; a missing key throws std::out_of_range.
inline QString text(const OrderedMap& map, const QString& key)
{
    return map.at(key).toString();
}

inline bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Cell backgrounds.
inline void markIssue(PDFTable& t, qint64 row, int column)
{
    t.SetBackColor(int(row), column, 255, 233, 113);
}
inline void markNote(PDFTable& t, qint64 row, int column)
{
    t.SetBackColor(int(row), column, 255, 162, 162);
}
inline void markGrey(PDFTable& t, qint64 row, int column)
{
    t.SetBackColor(int(row), column, 232, 232, 232);
}

// Column grids of the timing tables: the caption column and three columns (System A, System B,
// hand) for each of two runs; the nine-column grid splits each System A column into the time
// (two thirds) and the bib (one third).
inline QList<double> timingColumns(qint64 tablewidth)
{
    const double w = double(tablewidth - 115) / 6.0;
    return {115, w, w, w, w, w, w};
}
inline QList<double> netTimeColumns(qint64 tablewidth)
{
    const double w = double(tablewidth - 115) / 6.0;
    return {115, w * 0.66666666667, w * 0.33333333333, w, w, w * 0.66666666667, w * 0.33333333333, w, w};
}

// y below a drawn table: the sum with the table's height, fraction dropped.
inline qint64 below(qint64 top, double height, double space = 0)
{
    return qint64(std::trunc(double(top) + height + space));
}

}
