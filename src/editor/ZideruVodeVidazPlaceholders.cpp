// Stepping through the placeholders of the text.
#include "editor/ZideruVodeVidaz.h"

namespace editor {

void ZideruVodeVidaz::SelectNextPlaceholder()
{
    LineManager& table = lines();
    // Held over changeSelection, which locks the same lines again, so the lock must allow nesting.
    LinesLock lock(table);
    const auto found = mPlaceholders.next(table, mCaret);
    if (!found)
        return;
    const TextPlaceholder& ph = *found->placeholder;
    // Placeholder offsets count from their line: offset 5 in a line at 200 selects from 205.
    changeSelection(found->lineOffset + ph.Offset(), ph.Length(), false);
    const QString label = Text(found->lineOffset + ph.textRange.Offset(), ph.textRange.Length());
    emit PlaceholderSelected(label, found->line, ph.Offset(), ph.Length(), false);
    Redraw(false);
}

} // namespace editor
