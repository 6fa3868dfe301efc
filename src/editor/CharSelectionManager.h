// The coloured character ranges a host puts on the text, kept free of overlaps: a range
// added later wins over what it covers; ranges of one colour that overlap become one.
#pragma once

#include "LineManager.h"
#include "TextSegment.h"

#include <memory>
#include <vector>

namespace editor {

class CharSelectionManager {
public:
    using Range = std::shared_ptr<CharSelection>;

    // Stores range itself (it may grow by merging) and returns it; an empty range is not
    // stored and gives null. Overlapped ranges of its colour merge into it, those of other
    // colours are cut, split or removed. Throws std::invalid_argument for a null range.
    Range AddSelection(const Range& range);
    // A host's range over length characters at offset, with the lines it reaches in table; it
    // keeps its colour with the focus gone.
    static Range hostRange(LineManager& table, qint64 offset, qint64 length, Color colour, bool rounded);
    void Clear();
    // The stored ranges reaching lineIndex, in stored order (a new list).
    std::vector<Range> SelectionsForLine(qint64 lineIndex) const;
    qint64 SelectionCount() const { return mSelectioncount; }
    const std::vector<Range>& Selections() const { return mSelections; }

private:
    qint64 mSelectioncount = 0;
    std::vector<Range> mSelections;
};

} // namespace editor
