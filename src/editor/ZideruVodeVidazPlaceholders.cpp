// Stepping through the placeholders of the text.
#include "editor/ZideruVodeVidaz.h"

namespace editor {

void ZideruVodeVidaz::SelectNextPlaceholder()
{
    LineManager& table = lines();
    LinesLock lock(table);
    const qint64 caretLine = mCaret.caretLine();
    const qint64 caretPos = mCaret.caret();

    // On the caret line only placeholders after the caret count; on every other line the
    // search starts before the line's first character, so a placeholder there is reached.
    const auto find = [&](qint64 first, qint64 last, bool fromCaret) -> bool {
        for (qint64 i = first; i <= last && i < table.Count(); ++i) {
            const TextLine line = table.getLine(i);
            if (line.isNull() || !line.visible())
                continue;
            ensureWords(line);
            const qint64 from = (fromCaret && i == caretLine) ? caretPos : line.Offset() - 1;
            const std::shared_ptr<TextPlaceholder> ph = line.NextPlaceholderFromOffset(from);
            if (!ph)
                continue;
            const qint64 start = line.Offset() + ph->Offset();
            changeSelection(start, ph->Length(), false);
            const qint64 textStart = line.Offset() + ph->textRange.Offset();
            emit PlaceholderSelected(Text(textStart, ph->textRange.Length()), i, ph->Offset(), ph->Length(), false);
            Redraw(false);
            return true;
        }
        return false;
    };
    if (find(caretLine, table.Count() - 1, true))
        return;
    find(0, caretLine, false);
}

} // namespace editor
