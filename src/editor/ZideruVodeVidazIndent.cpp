// Indenting and unindenting a range of lines by hand.
#include "editor/ZideruVodeVidaz.h"

namespace editor {

QString ZideruVodeVidaz::indentStr(qint64 count)
{
    return QString(int(std::clamp<qint64>(count, 0, 256)), u'\t');
}

void ZideruVodeVidaz::IndentLines(qint64 first, qint64 last, bool indent)
{
    LineManager& table = lines();
    LinesLock lock(table);
    // Every edit under one id, so one undo takes the command back.
    if (CurrentEventID < 1)
        CurrentEventID = ticks();
    setIgnoreRepaint(true);
    bool processed = false;
    for (qint64 i = first; i <= last; ++i) {
        TextLine line = table.getLine(i);
        if (line.isNull())
            continue;
        const qint64 start = line.Offset();
        if (indent)
            private_replace(start, 0, QStringLiteral("\t"), false, CurrentEventID, true, true);
        else if (line.Length() > 0 && Text(start, 1) == QLatin1String("\t"))
            private_replace(start, 1, QString(), false, CurrentEventID, true, true);
        line = table.getLine(i);
        if (!line.isNull())
            line.setDirty(true);
        processed = true;
    }
    setIgnoreRepaint(false);
    if (processed)
        Highlight();
}

} // namespace editor
