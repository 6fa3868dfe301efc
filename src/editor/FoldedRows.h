// Rows over a line table with folds: the lines not hidden in folds, in order. A hidden line
// has the row of the visible line above it; rows past the last count on from the line count.
// The list is made again on the first question after invalidate.
#pragma once

#include "LineManager.h"

#include <functional>
#include <vector>

namespace editor {

class FoldedRows {
public:
    // Call after any change of the line count or of a fold.
    void invalidate() { valid = false; }
    qint64 hiddenLines(LineManager& table);
    qint64 rowOfLine(LineManager& table, qint64 line);
    qint64 lineOfRow(LineManager& table, qint64 row);
    // Opens through toggle the folds above line, nearest first, until line shows (a line the
    // table does not hold: nothing).
    // Folds or unfolds the block that starts at line; false when none starts there. A fold that
    // hides the caret gives the offset the caret goes to (the block's first line) in caretTo.
    bool toggle(LineManager& table, qint64 line, qint64 caret, qint64& caretTo);
    static void reveal(LineManager& table, qint64 line, const std::function<void(qint64 foldLine)>& toggle);

private:
    std::vector<qint64> visibleLines;   // valid: the table's visible lines, ascending
    bool valid = false;
};

} // namespace editor
