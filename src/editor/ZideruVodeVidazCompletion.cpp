// The editor control as completion sees it.
#include "editor/ZideruVodeVidaz.h"
#include "editor/ZideruVodeVidazFollowers.h"

#include <QKeyEvent>

namespace editor {

QPointF ZideruVodeVidaz::CompletionFollower::caretPoint()
{
    double x = 0, y = 0;
    field.XYAtCharPos(field.mCaret.caret(), field.mCaret.caretLine(), x, y);
    return {x, y};
}

void ZideruVodeVidaz::CompletionFollower::replaceBeforeCaret(qint64 n, const QString& text)
{
    field.private_replace(field.mCaret.caret() - n, n, text, true, field.CurrentEventID, false, false);
}

void ZideruVodeVidaz::CompletionFollower::choiceMade()
{
    // A completed closing keyword is indented like a typed one.
    field.autoIndentCaretLine(false);
    field.setFocus(Qt::OtherFocusReason);
    field.Redraw(false);
}

void ZideruVodeVidaz::CompletionFollower::typeKey(const QString& text)
{
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
    field.keyPressEvent(&key);
}

} // namespace editor
