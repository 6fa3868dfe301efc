/*
 * Maps between table lines and displayed rows through a cached ascending list of visible lines.
 * Both lookups first call hiddenLines, which rebuilds the list only after invalidate, so a missed
 * invalidate leaves stale rows.
 */
#include "FoldedRows.h"

#include <algorithm>

namespace editor {

qint64 FoldedRows::hiddenLines(LineManager& table)
{
    if (!valid) {
        LinesLock lock(table);
        visibleLines.clear();
        for (qint64 i = 0; i < table.Count(); ++i) {
            if (table.getLine(i).visible())
                visibleLines.push_back(i);
        }
        valid = true;
    }
    return table.Count() - qint64(visibleLines.size());
}

qint64 FoldedRows::rowOfLine(LineManager& table, qint64 line)
{
    hiddenLines(table);
    const auto it = std::upper_bound(visibleLines.begin(), visibleLines.end(), line);
    return std::max<qint64>(0, qint64(it - visibleLines.begin()) - 1);
}

qint64 FoldedRows::lineOfRow(LineManager& table, qint64 row)
{
    hiddenLines(table);
    if (row < 0)
        return row;
    if (row >= qint64(visibleLines.size()))
        return table.Count() + (row - qint64(visibleLines.size()));
    return visibleLines[std::size_t(row)];
}

// Leaves the cached list alone, so the callback has to invalidate it. Visibility is checked again
// after each toggle because folds can nest.
void FoldedRows::reveal(LineManager& table, qint64 line, const std::function<void(qint64 foldLine)>& toggle)
{
    LinesLock lock(table);
    if (table.getLine(line).isNull() || table.getLine(line).visible())
        return;
    for (qint64 i = line; i >= 0; --i) {
        if (table.getLine(i).folded()) {
            toggle(i);
            if (table.getLine(line).visible())
                return;
        }
    }
}

bool FoldedRows::toggle(LineManager& table, qint64 line, qint64 caret, qint64& caretTo)
{
    LinesLock lock(table);
    const qint64 start = table.toggleLineFolding(line);
    if (start < 0)
        return false;
    invalidate();
    const TextLine caretLine = table.getLine(table.getLineNumberForOffset(caret, 0));
    // -1 tells the caller that the caret need not move.
    caretTo = !caretLine.isNull() && !caretLine.visible() ? table.getLine(start).Offset() : -1;
    return true;
}

} // namespace editor
