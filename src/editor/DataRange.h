// A half-open range of positions (characters or line indexes), shared by reference.
#pragma once

#include <QString>
#include <QtGlobal>

namespace editor {

class DataRange {
public:
    DataRange() : DataRange(0, 0) {}
    DataRange(qint64 offset, qint64 length) : moffset(offset), mLength(length) {}
    virtual ~DataRange() = default;

    qint64 Offset() const { return moffset; }
    void setOffset(qint64 offset) { moffset = offset; }
    qint64 Length() const { return mLength; }
    // A different value is stored, then LengthChanged is raised.
    void setLength(qint64 length);
    qint64 EndOffset() const { return moffset + mLength; }
    QString DebugDescription() const;

    virtual bool InRange(qint64 position) const { return moffset <= position && position < moffset + mLength; }
    virtual bool OverlapsOrTouchesRange(const DataRange& other) const;
    virtual bool OverlapsRange(const DataRange& other) const;

protected:
    virtual void LengthChanged() {}

private:
    qint64 moffset;
    qint64 mLength;
};

} // namespace editor
