// Caret units of the editor control: placeholders kept whole, word steps.
#include "ZideruVodeVidaz.h"
#include "ZideruVodeVidazFollowers.h"

#include "CaretSteps.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRegularExpression>


namespace editor {

std::shared_ptr<TextPlaceholder> ZideruVodeVidaz::placeholderHolding(qint64 offset)
{
    if (!mDocument.hasLines() || !mSyntaxDefinition)
        return nullptr;
    const TextLine line = lines().getLine(lines().getLineNumberForOffset(offset, 0));
    if (line.isNull())
        return nullptr;
    ensureWords(line);
    return line.PlaceholderForOffset(offset);
}

std::shared_ptr<TextPlaceholder> ZideruVodeVidaz::keepPlaceholdersWhole(qint64 oldStart, qint64 oldLength, qint64& start,
                                                                         qint64& length)
{
    if (start != oldStart) {
        const auto p = placeholderHolding(start);
        if (!p)
            return nullptr;
        const qint64 lineStart = lines().getLine(lines().getLineNumberForOffset(start, 0)).Offset();
        const qint64 first = lineStart + p->Offset(), last = first + p->Length();
        const qint64 end = start + length;
        if (length == 0) {
            start = first;
            length = p->Length();
            return p;
        }
        // The start goes to the far edge in the direction it moved; the end stays.
        start = oldStart < start ? std::min(last, end) : first;
        length = std::max<qint64>(0, end - start);
        return nullptr;
    }
    if (length == oldLength)
        return nullptr;
    const qint64 end = start + length;
    const auto p = placeholderHolding(end);
    if (!p)
        return nullptr;
    const qint64 lineStart = lines().getLine(lines().getLineNumberForOffset(end, 0)).Offset();
    const qint64 first = lineStart + p->Offset(), last = first + p->Length();
    length = std::max<qint64>(0, (length < oldLength ? first : last) - start);
    return nullptr;
}

std::shared_ptr<TextPlaceholder> ZideruVodeVidaz::keepCaretOffPlaceholders(qint64& anchor, qint64& caret)
{
    const auto p = placeholderHolding(caret);
    if (!p)
        return nullptr;
    const qint64 lineStart = lines().getLine(lines().getLineNumberForOffset(caret, 0)).Offset();
    const qint64 first = lineStart + p->Offset(), last = first + p->Length();
    const bool forward = caret > mCaret.caret();
    if (anchor == caret) {
        // Stepping onto it selects it whole; the caret stays on the near edge.
        anchor = forward ? last : first;
        caret = forward ? first : last;
        return p;
    }
    caret = forward ? last : first;
    return nullptr;
}

void ZideruVodeVidaz::tellSelection(const std::shared_ptr<TextPlaceholder>& whole, bool flag)
{
    // An undo or redo tells the host once, when it is done.
    if (UndoMgr().IsUndoing())
        return;
    const qint64 index = std::max<qint64>(0, lines().getLineNumberForOffset(mCaret.start(), 0));
    const TextLine line = lines().getLine(index);
    emit SelChanged(index + 1, line.isNull() ? 0 : mCaret.start() - line.Offset(), mCaret.length());
    if (whole && !line.isNull()) {
        const QString label = Text(line.Offset() + whole->textRange.Offset(), whole->textRange.Length());
        emit PlaceholderSelected(label, index, whole->Offset(), whole->Length(), flag);
    }
}

void ZideruVodeVidaz::selectPlaceholderToDelete(bool forward)
{
    if (mCaret.length() > 0 || !mSyntaxDefinition)
        return;
    const qint64 at = forward ? mCaret.caret() : mCaret.caret() - 1;
    if (at < 0)
        return;
    const TextLine line = lines().getLine(mCaret.caretLine());
    if (line.isNull())
        return;
    ensureWords(line);
    const qint64 position = at - line.Offset();
    for (const auto& p : line.placeholders()) {
        if (p->Offset() <= position && position < p->Offset() + p->Length()) {
            changeSelection(line.Offset() + p->Offset(), p->Length(), false);
            return;
        }
    }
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

QString ZideruVodeVidaz::keyString(const QKeyEvent& event)
{
    static const std::pair<int, char16_t> codes[] = {
        {Qt::Key_Home, 1},   {Qt::Key_End, 4},       {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9},
        {Qt::Key_PageUp, 11}, {Qt::Key_PageDown, 12}, {Qt::Key_Return, 13},  {Qt::Key_Enter, 3},   {Qt::Key_Escape, 27},
        {Qt::Key_Left, 28},  {Qt::Key_Right, 29},    {Qt::Key_Up, 30},       {Qt::Key_Down, 31},   {Qt::Key_Delete, 127},
    };
    for (const auto& [key, code] : codes) {
        if (event.key() == key)
            return QString(QChar(code));
    }
    return event.text();
}

void ZideruVodeVidaz::inputMethodEvent(QInputMethodEvent* event)
{
    const QString text = event->commitString();
    if (!text.isEmpty()) {
        startUndoEvent(true);
        private_replace(mCaret.start(), mCaret.length(), text, true, -1, false, false);
    }
    event->accept();
}

} // namespace editor
