// Undo and redo at the field, the changed-line marks, saving the text, pasted text.
#include "ZideruVodeVidaz.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace editor {

void ZideruVodeVidaz::undoOrRedo(bool back)
{
    LinesLock lock(lines());
    setIgnoreRepaint(true);
    // Repainting resumes also when an action throws.
    struct Resume {
        ZideruVodeVidaz* field;
        ~Resume() { field->setIgnoreRepaint(false); }
    } resume{this};
    if (back)
        UndoMgr().Undo();
    else
        UndoMgr().Redo();
    // The selection moved without telling the host while the actions ran: tell it once.
    const TextLine line = lines().getLine(mCaret.caretLine());
    if (!line.isNull())
        emit SelChanged(mCaret.caretLine() + 1, mCaret.start() - line.Offset(), mCaret.length());
    HandleTextChanged();
    if (!UndoMgr().IsDirty())
        ClearDirtyLines();
}

qint64 ZideruVodeVidaz::newUndoEventID() { return mUndoEvents.newID(ticks()); }

bool ZideruVodeVidaz::deleteIndentation(bool forward)
{
    const TextLine line = lines().getLine(mCaret.caretLine());
    if (line.isNull() || !Text(line.Offset(), mCaret.caret() - line.Offset()).trimmed().isEmpty())
        return false;
    if (!forward) {
        // The blanks before the caret and the line end above; nothing on the first line.
        if (mCaret.caretLine() > 0) {
            const qint64 g = mCaret.caret() - line.Offset() + lines().getLine(mCaret.caretLine() - 1).delimiterLength();
            private_remove(mCaret.caret() - g, g, true);
        }
        return true;
    }
    const qint64 contentEnd = line.Offset() + line.Length() - line.delimiterLength();
    if (mCaret.caret() < contentEnd && Text(mCaret.caret(), 1).at(0).isSpace()) {
        QApplication::beep();
        return true;
    }
    return false;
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
    InvalidateAllLines();
    Redraw(false);
}

bool ZideruVodeVidaz::Save(const QString& path, const QString&, std::optional<QStringConverter::Encoding> encoding)
{
    if (path.isEmpty())
        return false;
    lines();
    mDocument.save(path, encoding);
    InvalidateAllLines();
    Redraw(false);
    return true;
}

QString ZideruVodeVidaz::Reverse(const QString& text)
{
    if (text.size() < 2)
        return text;
    QList<uint> characters = text.toUcs4();
    std::reverse(characters.begin(), characters.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
}

QString ZideruVodeVidaz::LTrimLines(const QString& text)
{
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList rows = unified.split(QLatin1Char('\n'));
    for (QString& row : rows) {
        qsizetype i = 0;
        while (i < row.size() && row[i].isSpace())
            ++i;
        row.remove(0, i);
    }
    return rows.join(QLatin1Char('\n'));
}

} // namespace editor
