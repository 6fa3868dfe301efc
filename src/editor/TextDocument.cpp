/*
 * Ties the text buffer, the line table and the undo history together, each created on first use.
 * An edit through replace() or remove() changes the buffer, brings the table in line with it,
 * records an undo step and tells the listener, if there is one. Undo steps run back through the
 * same two methods, so the table and listener follow them as well. Edits hold the table's lock,
 * which is recursive, so an outer holder such as undoStep() can call them. Offsets and lengths
 * count characters, not UTF-16 units.
 */
#include "TextDocument.h"

#include "HighlightDefinition.h"

#include <QSaveFile>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace editor {

GapBuffer& TextDocument::storage()
{
    if (!mStorage)
        mStorage = std::make_unique<GapBuffer>();
    return *mStorage;
}

LineManager& TextDocument::lines()
{
    // The storage comes first because the table is built over it; the tab width set so far is
    // handed over here.
    if (!mLines) {
        GapBuffer& s = storage();
        mLines = std::make_unique<LineManager>(s, mTabWidth);
    }
    return *mLines;
}

void TextDocument::setTabWidth(qint64 width)
{
    // Remembered even without a table, since lines() passes it on when it creates one.
    mTabWidth = width;
    if (mLines) {
        LinesLock lock(*mLines);
        mLines->setTabWidth(width);
    }
}

UndoManager& TextDocument::undo()
{
    if (!mUndo)
        mUndo = std::make_unique<UndoManager>();
    return *mUndo;
}

QString TextDocument::text()
{
    GapBuffer& s = storage();
    return QString::fromUtf8(s.getText(0, s.Length()));
}

QString TextDocument::text(qint64 offset, qint64 length)
{
    if (offset < 0 || length <= 0)
        return {};
    return QString::fromUtf8(storage().getText(offset, length));
}

qint64 TextDocument::charCount(const QString& s)
{
    // A surrogate pair is two units but one character, so its low half is taken off: a letter and
    // an emoji have size 3 and count as 2.
    qint64 n = s.size();
    for (QChar c : s)
        n -= c.isLowSurrogate();
    return n;
}

QString TextDocument::lineText(qint64 line)
{
    const TextLine l = lines().getLine(line);
    return l.isNull() ? QString() : text(l.Offset(), l.Length());
}

qint64 TextDocument::lineOffset(qint64 line)
{
    const TextLine l = lines().getLine(line);
    return l.isNull() ? 0 : l.Offset();
}

void TextDocument::dropWords()
{
    // Without a table there are no words to drop, and calling lines() would create one.
    if (!mLines)
        return;
    LinesLock lock(*mLines);
    mLines->dropAllWords();
}

void TextDocument::ensureWords(const TextLine& line, const HighlightDefinition* definition, Color plain)
{
    // The line's context, symbols and flags are the background highlighter's too.
    LinesLock lock(lines());
    // Words already made are kept, so repeated calls are cheap; an empty line has none to make.
    if (!line.words().empty() || line.Length() == 0)
        return;
    TextLine l = line;
    const qint64 index = l.index();
    if (definition) {
        // Highlighting starts from the context of the line above, since a construct may run on
        // across lines; the first line has none.
        HighlightContext* incoming = index > 0 ? lines().getLine(index - 1).Context() : nullptr;
        l.Highlight(definition, storage(), incoming, definition->DefaultColor());
    } else {
        l.ParseLine(storage(), plain);
    }
}

std::pair<qint64, qint64> TextDocument::find(const QString& what, bool ignoreCase, qint64 start)
{
    if (what.isEmpty())
        return {-1, 0};
    const qint64 total = length();
    start = std::min(start, total);
    const qint64 needle = charCount(what);
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // In pieces, each overlapping the next by the needle's length.
    constexpr qint64 kPiece = 1 << 20;
    for (qint64 at = start; at < total; at += kPiece) {
        // Each piece reads needle - 1 characters beyond its step, so a match that starts on the
        // last character of the step is still seen whole: 2 more for a needle of 3.
        const QString piece = text(at, std::min(kPiece + needle - 1, total - at));
        const qsizetype hit = piece.indexOf(what, 0, cs);
        // indexOf() answers in UTF-16 units; both the position and the length are turned back into
        // characters.
        if (hit >= 0)
            return {at + charCount(piece.left(hit)), charCount(piece.mid(hit, what.size()))};
    }
    return {-1, 0};
}

std::pair<qint64, qint64> TextDocument::find(const QString& what, bool ignoreCase, qint64 start, bool wrapAround, bool* wrapped)
{
    const auto found = find(what, ignoreCase, start);
    // Tells that the search began again from the start, not that this second search found
    // something.
    if (wrapped)
        *wrapped = found.first < 0 && wrapAround;
    return found.first < 0 && wrapAround ? find(what, ignoreCase, 0) : found;
}

QString TextDocument::withOwnLineEnds(const QString& text)
{
    const QString ending = QString::fromLatin1(lines().lineEnding());
    QString converted = text;
    // Pairs go first: turning a lone carriage return into a line feed before them would make two
    // line ends out of one.
    converted.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    converted.replace(QChar(3), QLatin1Char('\n'));
    if (ending != QLatin1String("\n"))
        converted.replace(QLatin1Char('\n'), ending);
    return converted;
}

void TextDocument::load(const std::function<void(GapBuffer&)>& fill, bool asOneStep, qint64 eventID)
{
    LineManager& table = lines();
    LinesLock lock(table);
    // Has to be read before fill() overwrites the storage; it is the text that undoing the load
    // brings back.
    const QString before = asOneStep ? text() : QString();
    fill(storage());
    table.setText(storage().Length());
    if (asOneStep)
        undo().Push(std::make_unique<UndoableReplace>(*this, 0, charCount(before), before, text(),
                                                      QList<std::shared_ptr<TextLineAttributes>>{}, 0, eventID, false));
    else
        undo().Reset();
}

bool TextDocument::replace(qint64 offset, qint64 length, const QString& text, bool markDirty, qint64 eventID, bool keepSelection,
                           bool skipBracketMatching)
{
    if (mListener && !mListener->mayEdit())
        return false;
    LineManager& table = lines();
    std::unique_lock<std::recursive_mutex> lock(table.linesLock());
    TextChange c;
    c.inserted = withOwnLineEnds(text);
    GapBuffer& s = storage();
    // Checked before anything changes, so a refused edit leaves buffer, table and history as they
    // were.
    if (offset < 0 || length < 0 || offset + length > s.Length())
        throw std::out_of_range("edit outside the text");
    c.offset = offset;
    c.removedLength = length;
    c.removed = this->text(offset, length);
    c.keepSelection = keepSelection;
    c.skipBracketMatching = skipBracketMatching;
    // The attributes, the caret, the first line and the line count describe the old text, so they
    // are taken before the buffer and the table change.
    auto attributes = table.getAttributesOfLinesInRange(offset, length);
    const qint64 caretBefore = caret();
    c.firstLine = std::max<qint64>(0, table.getLineNumberForOffset(offset, 0));
    const qint64 countBefore = table.Count();
    const QByteArray utf8 = c.inserted.toUtf8();
    s.replace(offset, length, QByteArrayView(utf8));
    table.replace(offset, length, QByteArrayView(utf8), markDirty);
    // Recorded once the edit is made: a refused edit leaves no undo step.
    undo().Push(std::make_unique<UndoableReplace>(*this, offset, length, c.removed, c.inserted, std::move(attributes), caretBefore,
                                                  eventID, false));
    // Negative when lines went away: joining two lines into one gives -1.
    c.lineDelta = table.Count() - countBefore;
    c.undoing = undo().IsUndoing();
    if (mListener)
        mListener->textChanged(c);
    // textChanged() runs under the lock, textChangeDone() after this call has let go of it. During
    // an undo the lock stays held, as undoStep() has it too.
    lock.unlock();
    if (mListener)
        mListener->textChangeDone(c);
    return true;
}

bool TextDocument::remove(qint64 offset, qint64 length, qint64 eventID, bool moveCaret)
{
    LineManager& table = lines();
    LinesLock lock(table);
    if (mListener && !mListener->mayEdit())
        return false;
    GapBuffer& s = storage();
    if (length <= 0 || offset < 0 || offset >= s.Length())
        return false;
    TextChange c;
    c.offset = offset;
    // A length past the end is cut, where replace() throws: at offset 8 of 10 characters, a length
    // of 5 removes 2.
    c.removedLength = std::min(length, s.Length() - offset);
    c.removed = text(offset, c.removedLength);
    c.removal = true;
    c.moveCaret = moveCaret;
    auto attributes = table.getAttributesOfLinesInRange(offset, c.removedLength);
    c.firstLine = std::max<qint64>(0, table.getLineNumberForOffset(offset, 0));
    const qint64 countBefore = table.Count();
    if (!s.remove(offset, c.removedLength))
        return false;
    // At this point the buffer has lost the characters while the table still has the old lines;
    // table.remove() must stay below.
    if (mListener)
        mListener->textRemoving(offset, c.removed);
    undo().Push(std::make_unique<UndoableReplace>(*this, offset, c.removedLength, c.removed, QString(), std::move(attributes), caret(),
                                                  eventID, true));
    table.remove(offset, c.removedLength);
    c.lineDelta = table.Count() - countBefore;
    c.undoing = undo().IsUndoing();
    if (mListener) {
        mListener->textChanged(c);
        mListener->textChangeDone(c);
    }
    return true;
}

void TextDocument::undoStep(bool back)
{
    // Held over the whole step, so that no other user of the lock sees the text restored but its
    // line attributes or caret not yet.
    LinesLock lock(lines());
    if (back)
        undo().Undo();
    else
        undo().Redo();
}

void TextDocument::save(const QString& path, std::optional<QStringConverter::Encoding> encoding)
{
    QByteArray bytes;
    if (!encoding || *encoding == QStringConverter::Utf8) {
        bytes = text().toUtf8();
    } else {
        QStringEncoder encoder(*encoding);
        bytes = encoder.encode(text());
    }
    // Written beside the file and put in its place at the end: a failed write leaves the old
    // file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error(QStringLiteral("The file \"%1\" could not be written: %2").arg(path, file.errorString()).toStdString());
    }
    // Reached only after a successful commit; when saving throws, the text and its lines stay
    // marked as changed.
    undo().ResetDirtyFlag();
    LinesLock lock(lines());
    lines().clearDirtyLines();
}

void TextDocument::restoreLineAttributes(qint64 offset, qint64 length, const QList<std::shared_ptr<TextLineAttributes>>& attrs)
{
    LineManager& table = lines();
    LinesLock lock(table);
    if (attrs.isEmpty())
        return;
    // As many lines as were recorded, from the line holding offset on.
    const qint64 first = std::max<qint64>(0, table.getLineNumberForOffset(offset, 0));
    // Three limits keep this in range: the line holding the end of the restored text, the last
    // line of the table and the number of recorded attributes.
    const qint64 last = std::min(table.getLineNumberForOffset(offset + length, 0), table.Count() - 1);
    qint64 k = 0;
    for (qint64 i = first; i <= last && k < attrs.size(); ++i, ++k)
        table.getLine(i).setAttributes(attrs[k]);
}

UndoableReplace::UndoableReplace(TextDocument& document, qint64 offset, qint64 length, QString originalText, QString text,
                                 QList<std::shared_ptr<TextLineAttributes>> attrs, qint64 oldCaretPos, qint64 eventID, bool deletion)
    : document(document), offset(offset), length(length), originalText(std::move(originalText)), text(std::move(text)),
      attrs(std::move(attrs)), oldCaretPos(oldCaretPos), EventDesc(eventID), deletion(deletion)
{
}

void UndoableReplace::Undo()
{
    // The length to replace is that of the inserted text, which stands there now; the member
    // length belongs to the original.
    document.replace(offset, TextDocument::charCount(text), originalText, true, -1, false, true);
    // Only now are the original lines back, so the attributes have lines to go to. The caret comes
    // last, to override where the edit left it.
    document.restoreLineAttributes(offset, length, attrs);
    document.setCaret(std::clamp<qint64>(oldCaretPos, 0, document.length()));
}

void UndoableReplace::Redo()
{
    // A deletion is repeated through remove(), so the listener hears of it as a removal again,
    // with the caret allowed to move.
    if (deletion)
        document.remove(offset, TextDocument::charCount(originalText), -1, true);
    else
        document.replace(offset, TextDocument::charCount(originalText), text, true, -1, false, true);
    // No caret position was recorded for this direction; the present one is just kept within the
    // text.
    document.setCaret(std::clamp<qint64>(document.caret(), 0, document.length()));
}

} // namespace editor
