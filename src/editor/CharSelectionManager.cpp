/*
 * Keeps a list of coloured ranges in which a newly added range wins. AddSelection compares the new
 * range with each stored one through OverlapsSelection, whose code decides whether the stored
 * range is cut, split or dropped; ranges of the same colour are absorbed instead. The ranges are
 * shared pointers, so callers hold the same objects that later additions cut or enlarge.
 */
#include "CharSelectionManager.h"

#include <stdexcept>

namespace editor {

// The codes describe this range against other: 7 equal, 3 inside with the same end, 6 inside with
// the same start, 1 reaching in from the left, 4 reaching out to the right, 2 inside, 5 around it,
// 0 apart. The order of the tests matters, since the equal and shared-edge cases would also meet
// later conditions.
qint64 CharSelection::OverlapsSelection(const CharSelection& other) const
{
    const CharSelection& s = *this;
    const CharSelection& o = other;
    if (s.Offset() == o.Offset() && s.Length() == o.Length())
        return 7;
    if (o.InRange(s.Offset()) && s.EndOffset() == o.EndOffset())
        return 3;
    if (s.Offset() == o.Offset() && o.InRange(s.EndOffset()))
        return 6;
    if (s.InRange(o.Offset()) && !s.InRange(o.EndOffset()))
        return 1;
    if (o.InRange(s.Offset()) && !o.InRange(s.EndOffset()))
        return 4;
    if (o.InRange(s.Offset()) && o.InRange(s.EndOffset()))
        return 2;
    if (s.InRange(o.Offset()) && s.InRange(o.EndOffset()))
        return 5;
    return 0;
}

CharSelectionManager::Range CharSelectionManager::AddSelection(const Range& added)
{
    if (!added)
        throw std::invalid_argument("AddSelection: no range");
    // Returns before a stored range is touched.
    if (added->Length() == 0)
        return nullptr;
    CharSelection& n = *added;
    // The list may grow while it is walked (split pieces are appended and met again).
    for (std::size_t i = 0; i < mSelections.size();) {
        CharSelection& old = *mSelections[i];
        const qint64 code = old.OverlapsSelection(n);
        if (code == 0) {
            ++i;
            continue;
        }
        // The new range grows over the old one: 5..8 meeting 2..6 becomes 2..8. Ranges already
        // passed need no second look, because the growth covers only the old range's place, which
        // they did not overlap.
        if (old.SelectionColor == n.SelectionColor) {
            n.StartLine = std::min(n.StartLine, old.StartLine);
            n.EndLine = std::max(n.EndLine, old.EndLine);
            // Taken before the offset moves, since the length is then measured from the new
            // offset.
            const qint64 end = std::max(n.EndOffset(), old.EndOffset());
            n.setOffset(std::min(n.Offset(), old.Offset()));
            n.setLength(end - n.Offset());
            mSelections.erase(mSelections.begin() + qsizetype(i));
            continue;
        }
        switch (code) {
        case 1:
        // With old 0..10 and new 3..6, old shrinks to 0..3 and the piece 3..10 is appended; the
        // walk later meets it as case 4 and cuts it to 6..10.
        case 5: {
            // Split: the piece from the new range's start to the old end is met again later.
            auto piece = std::make_shared<CharSelection>(n.Offset(), old.EndOffset() - n.Offset(), n.StartLine, old.EndLine,
                                                         old.SelectionColor);
            piece->LosesFocus = old.LosesFocus;
            piece->Rounded = old.Rounded;
            old.setLength(n.Offset() - old.Offset());
            old.EndLine = n.StartLine;
            // old refers to the range object, not to the vector's slot, so it would survive a
            // reallocation here.
            mSelections.push_back(std::move(piece));
            ++i;
            break;
        }
        case 4: {
            // The old end is kept first, because both the length and the offset change below.
            const qint64 end = old.EndOffset();
            old.setLength(end - n.EndOffset());
            old.setOffset(n.EndOffset());
            old.StartLine = n.EndLine;
            ++i;
            break;
        }
        default:   // 2, 3, 6, 7: within the new range
            mSelections.erase(mSelections.begin() + qsizetype(i));
            break;
        }
    }
    // Appended only after the walk, so the new range is not compared with itself.
    mSelections.push_back(added);
    mSelectioncount = qint64(mSelections.size());
    return added;
}

void CharSelectionManager::Clear()
{
    mSelections.clear();
    mSelectioncount = 0;
}

std::vector<CharSelectionManager::Range> CharSelectionManager::SelectionsForLine(qint64 lineIndex) const
{
    std::vector<Range> out;
    for (const Range& r : mSelections) {
        if (r->IsLineIndexInRange(lineIndex))
            out.push_back(r);
    }
    return out;
}

CharSelectionManager::Range CharSelectionManager::hostRange(LineManager& table, qint64 offset, qint64 length, Color colour, bool rounded)
{
    // One lock over both lookups, so that the first and last line come from the same state of the
    // table.
    LinesLock lock(table);
    auto range = std::make_shared<CharSelection>(offset, length, table.getLineNumberForOffset(offset, 0),
                                                 table.getLineNumberForOffset(offset + length, 0), colour);
    range->Rounded = rounded;
    range->LosesFocus = false;
    return range;
}

} // namespace editor
