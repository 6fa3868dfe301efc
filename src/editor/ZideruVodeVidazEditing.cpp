// Undo and redo at the field, the changed-line marks, saving the text, pasted text.
#include "ZideruVodeVidaz.h"
#include "OnExit.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace editor {

// Runs undo steps with repainting held back, maintains the changed-line marks, saves the document
// and offers two text conversions. Undo, reset and save each bring the marks or their display up
// to date afterwards.
void ZideruVodeVidaz::undoOrRedo(bool back)
{
    LinesLock lock(lines());
    setIgnoreRepaint(true);
    // Repainting resumes also when an action throws.
    const auto resume = [this] { setIgnoreRepaint(false); };
    // Declared after the lock, so it is destroyed first: repainting resumes while the lines are
    // still locked, and the signal below is sent before either ends.
    OnExit<decltype(resume)> resumed{resume};
    mDocument.undoStep(back);
    // The selection moved without telling the host while the actions ran: tell it once.
    const TextLine line = lines().getLine(mCaret.caretLine());
    if (!line.isNull())
        emit SelChanged(mCaret.caretLine() + 1, mCaret.start() - line.Offset(), mCaret.length());
    HandleTextChanged();
    // Stepping back to a state the undo manager does not count as dirty leaves no line to mark as
    // changed.
    if (!UndoMgr().IsDirty())
        ClearDirtyLines();
}

qint64 ZideruVodeVidaz::newUndoEventID() { return mUndoEvents.newID(ticks()); }

bool ZideruVodeVidaz::deleteIndentation(bool forward)
{
    const IndentDeletion d = mIndent.deletion(mCaret.caret(), mCaret.caretLine(), forward);
    if (d.length > 0)
        private_remove(d.from, d.length, true);
    if (d.beep)
        QApplication::beep();
    // The result is separate from the removal: handled can be true with nothing deleted, for
    // instance when only a beep was due.
    return d.handled;
}

void ZideruVodeVidaz::ResetUndo()
{
    UndoMgr().Reset();
    ClearDirtyLines();
}

void ZideruVodeVidaz::ClearDirtyLines()
{
    {
        LinesLock lock(lines());
        lines().clearDirtyLines();
    }
    mRefresh(ViewRefresh::AllLines);
}

bool ZideruVodeVidaz::Save(const QString& path, const QString&, std::optional<QStringConverter::Encoding> encoding)
{
    if (path.isEmpty())
        return false;
    lines();
    mDocument.save(path, encoding);
    mRefresh(ViewRefresh::AllLines);
    return true;
}

QString ZideruVodeVidaz::Reverse(const QString& text)
{
    if (text.size() < 2)
        return text;
    // Reversing whole code points keeps surrogate pairs in order; a letter followed by an emoji is
    // three UTF-16 units but two elements here.
    QList<uint> characters = text.toUcs4();
    std::reverse(characters.begin(), characters.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
}

QString ZideruVodeVidaz::LTrimLines(const QString& text)
{
    QString unified = text;
    // The pair must be replaced first, or each "\r\n" would turn into two line breaks.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList rows = unified.split(QLatin1Char('\n'));
    for (QString& row : rows) {
        qsizetype i = 0;
        // A row of nothing but whitespace becomes empty yet stays a row, so the line count holds:
        // "  a\r\n\t\r\n b" becomes "a\n\nb".
        while (i < row.size() && row[i].isSpace())
            ++i;
        row.remove(0, i);
    }
    return rows.join(QLatin1Char('\n'));
}

} // namespace editor
