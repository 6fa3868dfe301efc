/*
 * Computes target offsets for caret moves and deletions without moving a caret or changing the
 * text. deletion builds its range from the same steps that the moves use, so a Backspace takes
 * what a step left would cross.
 */
#include "CaretSteps.h"

#include <QRegularExpression>

#include <algorithm>

namespace editor::CaretSteps {

bool isWordChar(const QString& c)
{
    // Compiled once; without the Unicode option \w would match ASCII letters only.
    static const QRegularExpression word(QStringLiteral("^\\w$"), QRegularExpression::UseUnicodePropertiesOption);
    return word.match(c).hasMatch();
}

qint64 left(TextDocument& text, qint64 pos)
{
    if (pos <= 0)
        return 0;
    // In "a\r\nb" the step from 3 lands on 1, not between CR and LF.
    if (pos >= 2 && text.text(pos - 2, 2) == QLatin1String("\r\n"))
        return pos - 2;
    return pos - 1;
}

qint64 right(TextDocument& text, qint64 pos)
{
    const qint64 n = text.length();
    if (pos >= n)
        return n;
    if (text.text(pos, 2) == QLatin1String("\r\n"))
        return pos + 2;
    return pos + 1;
}

qint64 wordLeft(TextDocument& text, qint64 p)
{
    // The first character is crossed whatever it is: in "foo bar" 7 leads to 4, and 4 crosses the
    // space and leads to 0.
    qint64 q = p - 1;
    while (q > 0 && isWordChar(text.text(q - 1, 1)))
        --q;
    return std::max<qint64>(0, q);
}

qint64 wordRight(TextDocument& text, qint64 p)
{
    const qint64 n = text.length();
    qint64 q = p + 1;
    while (q < n && isWordChar(text.text(q, 1)))
        ++q;
    return std::min(q, n);
}

std::pair<qint64, qint64> deletion(TextDocument& text, qint64 pos, bool forward, bool byWord)
{
    // max and min keep from <= to even when pos lies outside the text.
    if (forward)
        return {pos, std::max(pos, byWord ? wordRight(text, pos) : right(text, pos))};
    return {std::min(pos, byWord ? wordLeft(text, pos) : left(text, pos)), pos};
}

qint64 vertical(LineManager& lines, qint64 row, qint64 lastRow, const std::function<qint64(qint64 row)>& lineOfRow,
                const std::function<qint64(const TextLine& line)>& atColumn)
{
    // Held to the end, so that the count and the lines come from one state of the table, which
    // needs at least one line for the clamp.
    LinesLock lock(lines);
    const auto lineAt = [&](qint64 r) { return lines.getLine(std::clamp<qint64>(lineOfRow(r), 0, lines.Count() - 1)); };
    if (row > lastRow) {
        const TextLine last = lineAt(lastRow);
        return last.Offset() + last.Length() - last.delimiterLength();
    }
    return row >= 0 ? atColumn(lineAt(row)) : 0;
}

} // namespace editor::CaretSteps
