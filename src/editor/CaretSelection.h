// The caret and the selection of a view over a line table: offsets in characters, the caret's
// line kept with the caret, the anchor that Shift moves extend from and the column that
// vertical moves keep. No widget: the view tells the host and repaints.
#pragma once

#include "LineManager.h"
#include "TextDocument.h"

#include <QtGlobal>

#include <optional>
#include <utility>

namespace editor {

class CaretSelection {
public:
    qint64 caret() const { return mCaret; }
    qint64 caretLine() const { return mCaretLine; }
    qint64 start() const { return mStart; }
    qint64 length() const { return mLength; }
    qint64 anchor() const { return mAnchor; }
    // Where a Shift move extends from: the anchor of a selection, else the caret.
    qint64 extendFrom() const { return mLength ? mAnchor : mCaret; }

    // start and length with a negative length turned round, both cut to a text of total characters.
    static std::pair<qint64, qint64> clamped(qint64 start, qint64 length, qint64 total);
    // anchor and caret, each cut to a text of total characters.
    static std::pair<qint64, qint64> within(qint64 anchor, qint64 caret, qint64 total);
    // Selects start..start+length, anchored at start; the caret goes to start unless it lies
    // within the new range (an empty one included).
    void select(qint64 start, qint64 length, const LineManager& lines);
    // The range between anchor and caret, the caret at caret. True when the range or the
    // caret changed.
    bool selectTo(qint64 anchor, qint64 caret, const LineManager& lines);
    // Moves the caret alone, keeping the range (a drag keeps its anchor inside it).
    void placeCaret(qint64 pos, const LineManager& lines);
    void setAnchor(qint64 anchor) { mAnchor = anchor; }
    // Back to the start of a new text: caret line 0 and no kept vertical move.
    void reset();

    // The range after length removed characters at offset became inserted characters: edges
    // at or past the change's common part move by the difference, never before offset.
    std::pair<qint64, qint64> afterReplace(qint64 offset, qint64 inserted, qint64 removed) const;
    // The selection (start, length) after a change of a text now total characters long; none
    // when it stays. A removal moves the caret back when asked, or into the shorter text; a
    // replacement puts the caret after the new text unless the selection is to be kept.
    std::optional<std::pair<qint64, qint64>> afterChange(const TextChange& change, qint64 total) const;

    // The offset whose column vertical moves keep (negative: the caret).
    void keepColumn(qint64 charPos) { mColumnAt = charPos < 0 ? mCaret : charPos; }
    qint64 keptColumnOffset() const { return mColumnAt; }
    qint64 columnOffset() const { return mColumnAt < 0 ? mCaret : mColumnAt; }
    // A vertical move under way keeps the column; after it, a caret placed elsewhere brings
    // its own column to the next one.
    void beginVerticalMove() { mVertical = true; }
    void endVerticalMove() { mVertical = false; mVerticalCaret = mCaret; }
    bool inVerticalMove() const { return mVertical; }
    bool movedSinceVerticalMove() const { return mCaret != mVerticalCaret; }

private:
    void setCaret(qint64 pos, const LineManager& lines);

    qint64 mCaret = 0, mCaretLine = 0, mStart = 0, mLength = 0, mAnchor = 0;
    qint64 mColumnAt = 0;
    bool mVertical = false;
    qint64 mVerticalCaret = -1;
};

} // namespace editor
