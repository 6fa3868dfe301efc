// The field's side of its document: the selection, colouring, repaint and the host's signals
// follow every change of the text, whether typed, undone or redone.
#include "ZideruVodeVidaz.h"

#include <QApplication>

namespace editor {

// Carries changes of the document over to the field. textChanged shifts the highlighter's lines
// and adjusts the selection, while textChangeDone starts the highlighter, requests the repaint and
// tells the host. An edit refused because the field is read-only is answered with a beep.
bool ZideruVodeVidaz::DocumentFollower::mayEdit()
{
    if (!field.mReadOnly)
        return true;
    QApplication::beep();
    return false;
}

qint64 ZideruVodeVidaz::DocumentFollower::caret() { return field.mCaret.caret(); }

void ZideruVodeVidaz::DocumentFollower::setCaret(qint64 pos) { field.setCaretPos(pos); }

void ZideruVodeVidaz::DocumentFollower::textRemoving(qint64 offset, const QString& removed) { emit field.TextRemoved(offset, removed); }

void ZideruVodeVidaz::DocumentFollower::textChanged(const TextChange& c)
{
    ZideruVodeVidaz& f = field;
    if (f.mHighlighter)
        f.mHighlighter->linesChanged(c.firstLine, c.lineDelta);
    if (const auto selection = f.mCaret.afterChange(c, f.mDocument.length()))
        f.changeSelection(selection->first, selection->second, false);
}

void ZideruVodeVidaz::DocumentFollower::textChangeDone(const TextChange& c)
{
    ZideruVodeVidaz& f = field;
    if (f.mHighlighter)
        f.mHighlighter->start();
    f.mRefresh(ViewRefresh::Rows | ViewRefresh::AllLines);
    // heard() and reported() are separate gates: a change can reach HandleTextChanged and still
    // send no text signals, and without reported() bracket matching is skipped too.
    if (c.heard())
        f.HandleTextChanged();
    if (!c.reported())
        return;
    // Removal is told before insertion, both at the same offset: replacing "ab" at 10 with "xyz"
    // gives TextRemoved(10, "ab"), then TextInserted(10, "xyz").
    if (!c.removed.isEmpty())
        emit f.TextRemoved(c.offset, c.removed);
    emit f.TextInserted(c.offset, c.inserted);
    if (!c.skipBracketMatching && c.inserted.size() == 1 && IsBlockChar(c.inserted) && f.mHighlightMatchingBrackets)
        f.matchBracketAt(c.offset);
}

} // namespace editor
