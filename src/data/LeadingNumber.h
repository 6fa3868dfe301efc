#pragma once
// The number with which a text begins (blanks before it skipped, sign, decimals and exponent
// allowed); 0 when the text does not begin with a number.
#include <QRegularExpression>
#include <QString>

inline double leadingNumber(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}
