// Caret units of the editor control: placeholders kept whole, word steps.
#include "ZideruVodeVidaz.h"

#include <QInputMethodEvent>
#include <QRegularExpression>

namespace editor {

std::shared_ptr<TextPlaceholder> ZideruVodeVidaz::placeholderHolding(qint64 offset)
{
    if (!mLines || !mSyntaxDefinition)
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
    const bool forward = caret > mCaretPos;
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
    const qint64 index = std::max<qint64>(0, lines().getLineNumberForOffset(mSelStart, 0));
    const TextLine line = lines().getLine(index);
    emit SelChanged(index + 1, line.isNull() ? 0 : mSelStart - line.Offset(), mSelLength);
    if (whole && !line.isNull()) {
        const QString label = Text(line.Offset() + whole->textRange.Offset(), whole->textRange.Length());
        emit PlaceholderSelected(label, index, whole->Offset(), whole->Length(), flag);
    }
}

void ZideruVodeVidaz::selectPlaceholderToDelete(bool forward)
{
    if (mSelLength > 0 || !mSyntaxDefinition)
        return;
    const qint64 at = forward ? mCaretPos : mCaretPos - 1;
    if (at < 0)
        return;
    const TextLine line = lines().getLine(mCaretline);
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

namespace {
bool isWordChar(const QString& c)
{
    static const QRegularExpression word(QStringLiteral("^\\w$"), QRegularExpression::UseUnicodePropertiesOption);
    return word.match(c).hasMatch();
}
} // namespace

qint64 ZideruVodeVidaz::previousNonAlpha(qint64 p)
{
    qint64 q = p - 1;
    while (q > 0 && isWordChar(Text(q - 1, 1)))
        --q;
    return std::max<qint64>(0, q);
}

qint64 ZideruVodeVidaz::nextNonAlpha(qint64 p)
{
    const qint64 n = TextLength();
    qint64 q = p + 1;
    while (q < n && isWordChar(Text(q, 1)))
        ++q;
    return std::min(q, n);
}

void ZideruVodeVidaz::inputMethodEvent(QInputMethodEvent* event)
{
    const QString text = event->commitString();
    if (!text.isEmpty()) {
        startUndoEvent(true);
        private_replace(mSelStart, mSelLength, text, true, -1, false, false);
    }
    event->accept();
}

} // namespace editor
