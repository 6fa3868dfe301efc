// The set of lines whose highlighting must be redone, kept as sorted ranges of line
// indexes that neither overlap nor touch. Shared by the UI thread and the highlighter.
#pragma once

#include "DataRange.h"

#include <mutex>

#include <vector>

namespace editor {

class ModifiedLineRangeManager {
public:
    // Adds lines start .. start + length - 1; a length <= 0 adds nothing.
    void AddRange(qint64 start, qint64 length);
    // True when line was in the set; it is taken out.
    bool RemoveLine(qint64 line);
    // The lowest line of the set into line, taken out; false (line untouched) when empty.
    bool RemoveNextLine(qint64& line);
    void Clear();
    qint64 RangeCount() const;
    std::vector<DataRange> ranges() const;

private:
    mutable std::recursive_mutex mLock;
    std::vector<DataRange> mRanges;
};

} // namespace editor
