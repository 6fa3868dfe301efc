/*
 * Maintains the sorted ranges by merging on insertion and by trimming or splitting on removal.
 * AddRange and RemoveLine both walk from the front and stop early, which works only while the
 * ranges stay in order with gaps between them. RemoveNextLine drains the set from its lowest line
 * through RemoveLine. Each public method takes the lock, which is recursive because of that nested
 * call.
 */
#include "ModifiedLineRangeManager.h"

#include <mutex>

namespace editor {

void ModifiedLineRangeManager::AddRange(qint64 start, qint64 length)
{
    if (length <= 0)
        return;
    const std::lock_guard<std::recursive_mutex> g(mLock);
    // End offsets are exclusive. With 2..4 and 8..9 stored, adding start 4, length 4 gives end 8:
    // the first range grows to 2..7, touches the second and becomes 2..9.
    const qint64 end = start + length;
    for (std::size_t i = 0;; ++i) {
        if (i == mRanges.size()) {
            mRanges.emplace_back(start, length);
            return;
        }
        DataRange& r = mRanges[i];
        // Strictly less: a range starting exactly at end touches the new lines and must be merged,
        // not inserted beside them.
        if (end < r.Offset()) {
            mRanges.insert(mRanges.begin() + static_cast<std::ptrdiff_t>(i), DataRange(start, length));
            return;
        }
        if (r.EndOffset() < start)
            continue;
        // r absorbs the new lines and every range they reach.
        std::size_t j = i + 1;
        while (j < mRanges.size() && mRanges[j].EndOffset() <= end)
            ++j;
        mRanges.erase(mRanges.begin() + static_cast<std::ptrdiff_t>(i + 1), mRanges.begin() + static_cast<std::ptrdiff_t>(j));
        DataRange& a = mRanges[i];
        if (start < a.Offset()) {
            // The length is set first because it needs the old offset.
            a.setLength(a.Length() + a.Offset() - start);
            a.setOffset(start);
        }
        if (a.EndOffset() < end) {
            a.setLength(end - a.Offset());
            // Ranges ending by end are already erased, so at most one further range can overlap or
            // touch, and it may reach past end.
            if (i + 1 < mRanges.size() && mRanges[i + 1].Offset() <= a.EndOffset()) {
                a.setLength(mRanges[i + 1].EndOffset() - a.Offset());
                mRanges.erase(mRanges.begin() + static_cast<std::ptrdiff_t>(i + 1));
            }
        }
        return;
    }
}

bool ModifiedLineRangeManager::RemoveLine(qint64 line)
{
    const std::lock_guard<std::recursive_mutex> g(mLock);
    for (std::size_t i = 0; i < mRanges.size(); ++i) {
        DataRange& r = mRanges[i];
        if (line < r.Offset())
            return false;
        if (line >= r.EndOffset())
            continue;
        // A one-line range also comes through here and is erased, so the next branch never leaves
        // an empty range.
        if (line == r.Offset()) {
            r.setLength(r.Length() - 1);
            r.setOffset(line + 1);
            if (r.Length() == 0)
                mRanges.erase(mRanges.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (line == r.EndOffset() - 1) {
            r.setLength(r.Length() - 1);
        } else {
            // The tail is taken before r is shortened, and r is not used after the insert, which
            // may move the elements. Removing 5 from 2..9 leaves 2..4 and 6..9.
            const DataRange tail(line + 1, r.EndOffset() - line - 1);
            r.setLength(line - r.Offset());
            mRanges.insert(mRanges.begin() + static_cast<std::ptrdiff_t>(i + 1), tail);
        }
        return true;
    }
    return false;
}

bool ModifiedLineRangeManager::RemoveNextLine(qint64& line)
{
    const std::lock_guard<std::recursive_mutex> g(mLock);
    if (mRanges.empty())
        return false;
    line = mRanges.front().Offset();
    RemoveLine(line);
    return true;
}

void ModifiedLineRangeManager::Clear()
{
    const std::lock_guard<std::recursive_mutex> g(mLock);
    mRanges.clear();
}

qint64 ModifiedLineRangeManager::RangeCount() const
{
    const std::lock_guard<std::recursive_mutex> g(mLock);
    return static_cast<qint64>(mRanges.size());
}

// Returns a copy, so the caller can walk it without the lock while other threads change the set.
std::vector<DataRange> ModifiedLineRangeManager::ranges() const
{
    const std::lock_guard<std::recursive_mutex> g(mLock);
    return mRanges;
}

} // namespace editor
