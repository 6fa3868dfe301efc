#pragma once
// The number with which a text begins, blanks before it skipped; 0 when the text does not begin
// with one.
#include "services/ErrorHook.h"

#include <QRegularExpression>
#include <QString>

// Sign, decimals and exponent allowed.
inline double leadingNumber(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// A sign and the digits (0-9) after it; throws when the number does not fit 64 bits.
inline qint64 leadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (__builtin_mul_overflow(n, qint64(10), &n) || __builtin_add_overflow(n, qint64(text[i].unicode() - u'0'), &n))
            throw RuntimeException(QStringLiteral("number too large: ") + text, 0, "OutOfBoundsException");
    }
    return negative ? -n : n;
}
