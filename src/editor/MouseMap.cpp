/*
 * Turns a press into a command by comparing the numbers in MousePress; the caller carries the
 * command out.
 */
#include "MouseMap.h"

#include <cstdlib>

namespace editor::MouseMap {

PressAction actionFor(const MousePress& press)
{
    if (press.at.x() < press.gutterWidth) {
        // With a gutter 50 wide and a fold column of 12, x from 38 to 49 folds if the line is
        // foldable.
        const bool onFold = press.foldable && press.at.x() >= press.gutterWidth - press.foldColumnWidth;
        return {onFold ? PressCommand::FoldLine : PressCommand::SelectLine};
    }
    const qint64 end = press.selectionStart + press.selectionLength;
    if (!press.shift && press.selectionLength > 0 && press.selectionStart <= press.pos && press.pos <= end)
        return {PressCommand::DragSelection};
    return {PressCommand::Select, press.shift ? press.extendFrom : press.pos, press.pos};
}

bool movedFarEnough(QPoint pressedAt, QPoint at)
{
    return std::abs(pressedAt.x() - at.x()) >= 4 || std::abs(pressedAt.y() - at.y()) >= 4;
}

} // namespace editor::MouseMap
