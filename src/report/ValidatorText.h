#pragma once
// Text tests shared by the checker's validators: letter case is ignored everywhere.
#include "report/RuleTable.h"
#include "services/OrderedMap.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <stdexcept>

namespace ValidatorText {

inline const QString Tag = QStringLiteral("ClassRacesheetCheck.");

inline bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline bool oneOf(const QString& value, const QStringList& list)
{
    return list.contains(value, Qt::CaseInsensitive);
}

// The pop-up menus' entry for nothing chosen, anywhere in the value.
inline bool hasSelect(const QString& value)
{
    return value.contains(QStringLiteral("Select"), Qt::CaseInsensitive);
}

// Not empty after trimming and, for a value from a pop-up menu, no "Select" in it.
inline bool chosen(const QString& value)
{
    const QString v = value.trimmed();
    return !v.isEmpty() && !hasSelect(v);
}

// A rule table's list question with the sector key and the code compared ignoring case;
// nothing is trimmed.
inline bool listHolds(const RuleTable& table, const QString& sector, const QString& code)
{
    for (const auto& e : table.entries())
        if (same(e.first, sector))
            return !e.second.isEmpty() && oneOf(code, e.second);
    return false;
}

// The name stored under a code, found ignoring case; "" when there is none.
inline QString nameOf(const NameTable& table, const QString& code)
{
    for (const auto& e : table.entries())
        if (same(e.first, code))
            return e.second;
    return QString();
}

// A dictionary entry found by its key ignoring case (the exact key first).
inline const QVariant* find(const OrderedMap& map, const QString& key)
{
    if (map.contains(key))
        return &map.at(key);
    for (const auto& e : map.entries())
        if (same(e.first, key))
            return &e.second;
    return nullptr;
}

// Seconds as the messages show them: a point as separator, at most six decimals, no trailing zeros.
inline QString decimal(double seconds)
{
    QString s = QString::number(seconds, 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// The entry as text; a missing key throws std::out_of_range.
inline QString field(const OrderedMap& map, const QString& key)
{
    if (const QVariant* v = find(map, key))
        return v->toString();
    throw std::out_of_range(("no entry " + key).toStdString());
}

// Runs a validator body: a failure goes to the checker's error handler under the method's tag
// and the neutral answer is given.
template <typename Check, typename R, typename Body>
R guarded(const Check& check, const char* name, R neutral, Body body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        check.Errorhandler(e, Tag + QLatin1String(name));
        return neutral;
    }
}

} // namespace ValidatorText
