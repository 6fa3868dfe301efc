// Folding commands on the caret's block and revealing hidden lines.
#include "editor/ZideruVodeVidaz.h"

namespace editor {

void LineManager::revealLine(qint64 lineNumber)
{
    // The caret after a final line break has no line here: nothing hides it.
    if (lineNumber < 0 || lineNumber >= Count())
        return;
    for (qint64 i = lineNumber; i >= 0; --i) {
        TextLine line = getLine(i);
        if (line.isNull())
            continue;
        if (line.folded())
            toggleLineFolding(i);
        if (line.visible())
            return;
    }
}

void ZideruVodeVidaz::FoldBlockAtCaretPos()
{
    if (!mEnablelinefoldings)
        return;
    // A caret after a final line break stands on no line, so on no block.
    if (mCaret.caretLine() >= lines().Count())
        return;
    const qint64 block = OpeningBlockLineForLine(mCaret.caretLine());
    if (block >= 0)
        ToggleLineFold(block);
}

} // namespace editor
