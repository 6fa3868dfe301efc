// Caret units of the editor control: placeholders kept whole, word steps.
#include "ZideruVodeVidaz.h"
#include "ZideruVodeVidazFollowers.h"

#include "CaretSteps.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRegularExpression>


namespace editor {

// Links caret movement, double clicks and input-method text to the helpers that compute on the
// document, and applies their answers to the selection. The placeholder lookups give null unless
// the document has lines and a syntax definition is set, so null also covers a control that is not
// ready. Selection news leaves through tellSelection, which stays silent while an undo or redo
// runs.
std::shared_ptr<TextPlaceholder> ZideruVodeVidaz::placeholderHolding(qint64 offset)
{
    return mDocument.hasLines() && mSyntaxDefinition ? mPlaceholders.holding(lines(), offset) : nullptr;
}

// The old range goes in by value, the new one by reference, so a caller must read start and length
// again after the call.
std::shared_ptr<TextPlaceholder> ZideruVodeVidaz::keepPlaceholdersWhole(qint64 oldStart, qint64 oldLength, qint64& start,
                                                                         qint64& length)
{
    return mDocument.hasLines() && mSyntaxDefinition ? mPlaceholders.keepWhole(lines(), oldStart, oldLength, start, length) : nullptr;
}

std::shared_ptr<TextPlaceholder> ZideruVodeVidaz::keepCaretOffPlaceholders(qint64& anchor, qint64& caret)
{
    return mDocument.hasLines() && mSyntaxDefinition ? mPlaceholders.keepCaretOff(lines(), mCaret.caret(), anchor, caret) : nullptr;
}

void ZideruVodeVidaz::tellSelection(const std::shared_ptr<TextPlaceholder>& whole, bool flag)
{
    // An undo or redo tells the host once, when it is done.
    if (UndoMgr().IsUndoing())
        return;
    qint64 index = 0, lineStart = -1;
    {
        // The lock covers only the line lookup and ends before the signals, so slots do not run
        // under this lock.
        LinesLock lock(lines());
        index = std::max<qint64>(0, lines().getLineNumberForOffset(mCaret.start(), 0));
        if (const TextLine line = lines().getLine(index); !line.isNull())
            lineStart = line.Offset();
    }
    emit SelChanged(index + 1, lineStart < 0 ? 0 : mCaret.start() - lineStart, mCaret.length());
    if (whole && lineStart >= 0) {
        // The placeholder's text range counts from the start of its line, so lineStart is added to
        // read the label. The signal itself passes the line index from 0, unlike SelChanged.
        const QString label = Text(lineStart + whole->textRange.Offset(), whole->textRange.Length());
        emit PlaceholderSelected(label, index, whole->Offset(), whole->Length(), flag);
    }
}

void ZideruVodeVidaz::selectPlaceholderToDelete(bool forward)
{
    if (!mSyntaxDefinition)
        return;
    if (const auto range = mPlaceholders.toDelete(lines(), mCaret, forward))
        changeSelection(range->first, range->second, false);
}

using CaretSteps::isWordChar;

qint64 ZideruVodeVidaz::previousNonAlpha(qint64 p)
{
    TextStorage();
    return CaretSteps::wordLeft(mDocument, p);
}

qint64 ZideruVodeVidaz::nextNonAlpha(qint64 p)
{
    TextStorage();
    return CaretSteps::wordRight(mDocument, p);
}

void ZideruVodeVidaz::handleDoubleClick(qint64 p)
{
    const auto [start, length] = MouseInput::unitAt(*mMouseView, p);
    changeSelection(start, length, true);
    Redraw(false);
}

qint64 ZideruVodeVidaz::MouseFollower::partnerOf(const QString& c, qint64 offset, bool back)
{
    QString partner;
    return back ? field.PreviousBlockChar(c, offset, partner) : field.NextBlockChar(c, offset, partner);
}

void ZideruVodeVidaz::inputMethodEvent(QInputMethodEvent* event)
{
    const QString text = event->commitString();
    // Input methods also send events with no committed text while composing; replacing then would
    // delete the selection.
    if (!text.isEmpty()) {
        startUndoEvent(true);
        private_replace(mCaret.start(), mCaret.length(), text, true, -1, false, false);
    }
    event->accept();
}

} // namespace editor
