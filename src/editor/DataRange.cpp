/*
 * Raises the change hook for a new length and compares half-open ranges by their ends.
 */
#include "DataRange.h"

namespace editor {

void DataRange::setLength(qint64 length)
{
    if (length == mLength)
        return;
    mLength = length;
    LengthChanged();
}

QString DataRange::DebugDescription() const
{
    return QStringLiteral("[%1,%2[").arg(Offset()).arg(EndOffset());
}

bool DataRange::OverlapsOrTouchesRange(const DataRange& other) const
{
    // Inclusive comparisons let neighbours count: [2,5[ and [5,8[ touch here but do not overlap.
    return Offset() <= other.EndOffset() && other.Offset() <= EndOffset();
}

bool DataRange::OverlapsRange(const DataRange& other) const
{
    return Offset() < other.EndOffset() && other.Offset() < EndOffset();
}

} // namespace editor
