// The field's side of its document: the selection, colouring, repaint and the host's signals
// follow every change of the text, whether typed, undone or redone.
#include "ZideruVodeVidaz.h"

#include <QApplication>

namespace editor {

bool ZideruVodeVidaz::DocumentFollower::mayEdit()
{
    if (!field.mReadOnly)
        return true;
    QApplication::beep();
    return false;
}

qint64 ZideruVodeVidaz::DocumentFollower::caret() { return field.mCaretPos; }

void ZideruVodeVidaz::DocumentFollower::setCaret(qint64 pos) { field.setCaretPos(pos); }

void ZideruVodeVidaz::DocumentFollower::textRemoving(qint64 offset, const QString& removed) { emit field.TextRemoved(offset, removed); }

void ZideruVodeVidaz::DocumentFollower::textChanged(const TextChange& c)
{
    ZideruVodeVidaz& f = field;
    if (f.mHighlighter)
        f.mHighlighter->linesChanged(c.firstLine, c.lineDelta);
    if (c.removal) {
        if (c.moveCaret)
            f.changeSelection(f.mSelStart - c.removedLength, 0, false);
        else if (f.mCaretPos > f.mDocument.length())
            f.changeSelection(f.mDocument.length(), 0, false);
        return;
    }
    const qint64 newLength = TextDocument::charCount(c.inserted), length = c.removedLength;
    if (!c.keepSelection) {
        f.changeSelection(c.offset + newLength, 0, false);
    } else if (newLength != length) {
        const qint64 delta = newLength - length, m = std::min(newLength, length);
        qint64 s = f.mSelStart, e = f.mSelStart + f.mSelLength;
        if (c.offset + m <= e)
            e = std::max(c.offset, e + delta);
        if (c.offset + m <= s)
            s = std::max(c.offset, s + delta);
        f.changeSelection(s, std::max<qint64>(0, e - s), false);
    }
}

void ZideruVodeVidaz::DocumentFollower::textChangeDone(const TextChange& c)
{
    ZideruVodeVidaz& f = field;
    if (f.mHighlighter)
        f.mHighlighter->start();
    f.rowsChanged();
    f.InvalidateAllLines();
    f.Redraw(false);
    if (c.removal) {
        f.HandleTextChanged();
        return;
    }
    if (f.UndoMgr().IsUndoing())
        return;
    f.HandleTextChanged();
    if (!c.removed.isEmpty())
        emit f.TextRemoved(c.offset, c.removed);
    emit f.TextInserted(c.offset, c.inserted);
    if (!c.skipBracketMatching && c.inserted.size() == 1 && IsBlockChar(c.inserted) && f.mHighlightMatchingBrackets)
        f.matchBracketAt(c.offset);
}

} // namespace editor
