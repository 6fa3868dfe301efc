// What a left press and a move with the button held do in the editor control.
#pragma once

#include <QPoint>
#include <QtGlobal>

namespace editor {

enum class PressCommand {
    FoldLine,       // the gutter's fold column over a block start, end or fold
    SelectLine,     // elsewhere in the gutter
    DragSelection,  // inside the selection: a drag takes the text along, a click drops it
    Select,         // anchor to caret
};

struct MousePress {
    QPoint at;
    bool shift = false;
    qint64 gutterWidth = 0;
    qint64 foldColumnWidth = 0;
    bool foldable = false;  // folding on and the pressed line starts, ends or is a fold
    qint64 pos = 0;         // the offset under the pointer
    qint64 selectionStart = 0;
    qint64 selectionLength = 0;
    qint64 extendFrom = 0;  // the anchor shift extends from
};

struct PressAction {
    PressCommand command = PressCommand::Select;
    qint64 anchor = 0;
    qint64 caret = 0;
};

namespace MouseMap {
PressAction actionFor(const MousePress& press);
// Nothing happens within 3 pixels of the press.
bool movedFarEnough(QPoint pressedAt, QPoint at);
} // namespace MouseMap

} // namespace editor
