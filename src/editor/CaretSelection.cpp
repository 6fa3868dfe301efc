/*
 * Holds a caret and a selected range as character offsets and works out where they go when the
 * text changes. Moves that set the caret pass through setCaret, which looks up its line in the
 * line table. afterReplace and afterChange alter nothing themselves: they return a range for the
 * caller to apply.
 */
#include "CaretSelection.h"

#include <algorithm>

namespace editor {

// The start is cut first, then the length to what remains: start 10, length -4, total 8 become 6
// and 4, then 6 and 2.
std::pair<qint64, qint64> CaretSelection::clamped(qint64 start, qint64 length, qint64 total)
{
    if (length < 0) {
        start += length;
        length = -length;
    }
    start = std::clamp<qint64>(start, 0, total);
    return {start, std::clamp<qint64>(length, 0, total - start)};
}

void CaretSelection::setCaret(qint64 pos, const LineManager& lines)
{
    mCaret = pos;
    mCaretLine = std::max<qint64>(0, lines.getLineNumberForOffset(pos, 0));
}

void CaretSelection::select(qint64 start, qint64 length, const LineManager& lines)
{
    // No caret stands at -1, so movedSinceVerticalMove is true until a vertical move ends.
    mVerticalCaret = -1;
    mStart = start;
    mLength = length;
    mAnchor = start;
    if (length == 0 || mCaret < start || mCaret > start + length)
        setCaret(start, lines);
}

bool CaretSelection::selectTo(qint64 anchor, qint64 caret, const LineManager& lines)
{
    mAnchor = anchor;
    const qint64 start = std::min(anchor, caret), length = std::abs(caret - anchor);
    // Must be compared before the fields below are overwritten.
    const bool changed = start != mStart || length != mLength || caret != mCaret;
    mStart = start;
    mLength = length;
    setCaret(caret, lines);
    return changed;
}

void CaretSelection::placeCaret(qint64 pos, const LineManager& lines) { setCaret(pos, lines); }

void CaretSelection::reset()
{
    mCaretLine = 0;
    mVerticalCaret = -1;
}

// For the range 10..15, putting 5 characters for 2 at offset 4 gives 13..18; removing 10 at offset
// 12 moves only the end, held at 12, and gives 10..12.
std::pair<qint64, qint64> CaretSelection::afterReplace(qint64 offset, qint64 inserted, qint64 removed) const
{
    const qint64 delta = inserted - removed, common = std::min(inserted, removed);
    qint64 s = mStart, e = mStart + mLength;
    if (offset + common <= e)
        e = std::max(offset, e + delta);
    if (offset + common <= s)
        s = std::max(offset, s + delta);
    return {s, std::max<qint64>(0, e - s)};
}

std::optional<std::pair<qint64, qint64>> CaretSelection::afterChange(const TextChange& c, qint64 total) const
{
    if (c.removal) {
        if (c.moveCaret)
            return std::pair<qint64, qint64>{mStart - c.removedLength, 0};
        if (mCaret > total)
            return std::pair<qint64, qint64>{total, 0};
        return std::nullopt;
    }
    const qint64 inserted = TextDocument::charCount(c.inserted);
    if (!c.keepSelection)
        return std::pair<qint64, qint64>{c.offset + inserted, 0};
    // A replacement of equal length shifts no offset, so the selection can stay.
    if (inserted != c.removedLength)
        return afterReplace(c.offset, inserted, c.removedLength);
    return std::nullopt;
}

std::pair<qint64, qint64> CaretSelection::within(qint64 anchor, qint64 caret, qint64 total)
{
    return {std::clamp<qint64>(anchor, 0, total), std::clamp<qint64>(caret, 0, total)};
}

} // namespace editor
