#include "GapBuffer.h"

#include "ByteCopy.h"
#include "Utf8.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <limits>
#include <string>
#include <vector>

namespace editor {

namespace {

constexpr qint64 kSmallText = 64 * 1024;         // below this, the classic 32/256 gap sizes
constexpr qint64 kBlock = 4096;                  // target size of an index block
constexpr qint64 kMaxBlock = 2 * kBlock;
constexpr qint64 kMaxBytes = std::numeric_limits<Partitioning::Pos>::max() - 1;

QByteArray sanitised(QByteArrayView utf8)
{
    if (utf8::isValid(utf8.data(), static_cast<std::size_t>(utf8.size())))
        return utf8.toByteArray();
    return QString::fromUtf8(utf8).toUtf8();
}

} // namespace

void GapBuffer::Free::operator()(char* p) const { std::free(p); }

// Large texts sit in huge pages where the system offers them: fewer page faults on a load.
GapBuffer::Bytes GapBuffer::allocate(qint64 n)
{
    if (n <= 0)
        return Bytes(nullptr);
    constexpr std::size_t huge = 2u << 20;
    void* p = nullptr;
    if (n >= static_cast<qint64>(8 * huge)) {
        const std::size_t rounded = (static_cast<std::size_t>(n) + huge - 1) / huge * huge;
        p = std::aligned_alloc(huge, rounded);
        if (p)
            madvise(p, rounded, MADV_HUGEPAGE);
    } else {
        p = std::malloc(static_cast<std::size_t>(n));
    }
    if (!p)
        throw std::bad_alloc();
    return Bytes(static_cast<char*>(p));
}

void GapBuffer::checkBounds(qint64 offset) const
{
    if (offset < 0 || offset > charLength)
        throw std::out_of_range("Tried to access the buffer at invalid index.\nLogic length = " + std::to_string(charLength)
                                + ", index = " + std::to_string(offset));
}

void GapBuffer::setText(const QString& text)
{
    // Without surrogates, encode straight into the new storage around the gap.
    std::size_t bytes = 0, nonAsciiUnits = 0;
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qint64 count = text.size();
    if (count > 0 && utf8::measureUtf16(units, static_cast<std::size_t>(count), bytes, nonAsciiUnits)) {
        const qint64 n = static_cast<qint64>(bytes);
        if (n > kMaxBytes)
            throw std::length_error("text too large for the editor");
        const qint64 reserve = reserveFor(n);
        Bytes fresh = allocate(n + reserve);
        QStringEncoder encode(QStringEncoder::Utf8);
        const QStringView all(text);
        char* const start = fresh.get();
        char* const firstEnd = encode.appendToBuffer(start, all.left(count / 2));
        char* const end = encode.appendToBuffer(firstEnd + reserve, all.mid(count / 2));
        if (end - start == n + reserve && !encode.hasError()) {
            install(std::move(fresh), n, firstEnd - start, reserve, count, n - (count - static_cast<qint64>(nonAsciiUnits)));
            return;
        }
    }
    const QByteArray u = text.toUtf8();
    load(u.constData(), u.size());
}

void GapBuffer::setTextUtf8(QByteArrayView utf8)
{
    const qint64 nonAscii = static_cast<qint64>(utf8::countNonAscii(utf8.data(), static_cast<std::size_t>(utf8.size())));
    if (nonAscii == 0 || utf8::isValid(utf8.data(), static_cast<std::size_t>(utf8.size()))) {
        load(utf8.data(), utf8.size(), nonAscii);
        return;
    }
    const QByteArray u = sanitised(utf8);
    load(u.constData(), u.size());
}

void GapBuffer::setTextBytes(QByteArrayView bytes, std::optional<QStringConverter::Encoding> encoding)
{
    if (!encoding)
        throw TextHasNoEncodingException();
    if (*encoding == QStringConverter::Utf8) {
        setTextUtf8(bytes);
        return;
    }
    QStringDecoder decode(*encoding);
    setText(decode(bytes));
}

void GapBuffer::load(const char* data, qint64 n, qint64 nonAscii)
{
    if (n > kMaxBytes)
        throw std::length_error("text too large for the editor");
    if (nonAscii < 0)
        nonAscii = static_cast<qint64>(utf8::countNonAscii(data, static_cast<std::size_t>(n)));
    const qint64 chars = nonAscii ? static_cast<qint64>(utf8::countChars(data, static_cast<std::size_t>(n))) : n;

    // Gap at character chars / 2; a large text gets room for typing there at once.
    qint64 gapAt = chars / 2;
    if (nonAscii) {
        qint64 b = 0;
        for (qint64 c = 0; c < gapAt; ++c)
            b += utf8::sequenceLength(static_cast<unsigned char>(data[b]));
        gapAt = b;
    }
    const qint64 reserve = reserveFor(n);
    Bytes fresh = allocate(n + reserve);
    if (n) {
        copyBytes(fresh.get(), data, gapAt);
        copyBytes(fresh.get() + gapAt + reserve, data + gapAt, n - gapAt);
    }
    install(std::move(fresh), n, gapAt, reserve, chars, nonAscii);
}

qint64 GapBuffer::reserveFor(qint64 n) { return n < kSmallText ? 0 : std::min<qint64>(n / 16, 16 << 20); }

void GapBuffer::install(Bytes fresh, qint64 n, qint64 gapAt, qint64 reserve, qint64 chars, qint64 nonAscii)
{
    buf = std::move(fresh);
    size = n + reserve;
    gapStart = gapAt;
    gapEnd = gapAt + reserve;
    charLength = chars;
    nonAsciiBytes = nonAscii;

    // Index blocks of about kBlock bytes, cut at character boundaries.
    std::vector<Partitioning::Pos> bs{0}, cs{0};
    bs.reserve(n / kBlock + 2);
    cs.reserve(n / kBlock + 2);
    qint64 c = 0;
    for (qint64 b = 0; b < n;) {
        qint64 e = std::min(n, b + kBlock);
        while (e < n && utf8::isContinuation(byteAt(e)))
            ++e;
        c += countChars(b, e);
        bs.push_back(static_cast<Partitioning::Pos>(e));
        cs.push_back(static_cast<Partitioning::Pos>(c));
        b = e;
    }
    if (bs.size() == 1) {
        bs.push_back(0);
        cs.push_back(0);
    }
    blockBytes.assign(std::move(bs));
    blockChars.assign(std::move(cs));
}

qint64 GapBuffer::advance(qint64 bytePos, qint64 chars) const
{
    const qint64 end = byteLength();
    while (chars > 0 && bytePos < end) {
        bytePos += utf8::sequenceLength(byteAt(bytePos));
        --chars;
    }
    return std::min(bytePos, end);
}

qint64 GapBuffer::countChars(qint64 from, qint64 to) const
{
    if (isAscii())
        return to - from;
    qint64 n = 0;
    forSpans(from, to, [&](const char* p, qint64 count, qint64) { n += static_cast<qint64>(utf8::countChars(p, static_cast<std::size_t>(count))); });
    return n;
}

qint64 GapBuffer::byteOffset(qint64 c) const
{
    if (isAscii() || c <= 0)
        return c;
    if (c >= charLength)
        return byteLength() + (c - charLength);
    const std::ptrdiff_t b = blockChars.partitionOf(static_cast<Partitioning::Pos>(c));
    return advance(blockBytes.startOf(b), c - blockChars.startOf(b));
}

qint64 GapBuffer::charOffset(qint64 b) const
{
    if (isAscii() || b <= 0)
        return b;
    if (b >= byteLength())
        return charLength + (b - byteLength());
    const std::ptrdiff_t k = blockBytes.partitionOf(static_cast<Partitioning::Pos>(b));
    return blockChars.startOf(k) + countChars(blockBytes.startOf(k), b);
}

QByteArray GapBuffer::getText(qint64 offset, qint64 length) const
{
    if (length <= 0 || charLength == 0)
        return {};
    checkBounds(offset);
    const qint64 from = byteOffset(offset);
    const qint64 to = length >= charLength - offset ? byteLength() : byteOffset(offset + length);
    QByteArray out;
    out.reserve(to - from);
    forSpans(from, to, [&](const char* p, qint64 n, qint64) { out.append(p, n); });
    return out;
}

QByteArray GapBuffer::getCharAt(qint64 offset) const
{
    if (offset < 0 || offset >= charLength)
        return {};
    const qint64 b = byteOffset(offset);
    const int len = utf8::sequenceLength(byteAt(b));
    QByteArray out;
    forSpans(b, b + len, [&](const char* p, qint64 n, qint64) { out.append(p, n); });
    return out;
}

bool GapBuffer::remove(qint64 offset, qint64 length)
{
    if (offset < 0 || offset > charLength || charLength == 0)
        return false;
    replace(offset, std::max<qint64>(length, 0), QByteArrayView());
    return true;
}

void GapBuffer::replace(qint64 offset, qint64 length, QByteArrayView text)
{
    checkBounds(offset);
    const QByteArray utf = sanitised(text);
    const qint64 n = utf.size();
    if (byteLength() + n > kMaxBytes)
        throw std::length_error("text too large for the editor");
    const qint64 from = byteOffset(offset);
    const qint64 removedChars = std::clamp<qint64>(length, 0, charLength - offset);
    const qint64 to = removedChars == charLength - offset ? byteLength() : byteOffset(offset + removedChars);

    placeGap(from);
    ensureBufferSize(n);
    if (to > from) {
        const char* gone = bytes() + gapEnd;
        nonAsciiBytes -= static_cast<qint64>(utf8::countNonAscii(gone, static_cast<std::size_t>(to - from)));
        gapEnd += to - from;
        indexErase(from, to - from, removedChars);
    }
    charLength -= removedChars;
    if (n) {
        copyBytes(buf.get() + gapStart, utf.constData(), n);
        gapStart += n;
        const qint64 added = static_cast<qint64>(utf8::countNonAscii(utf.constData(), static_cast<std::size_t>(n)));
        nonAsciiBytes += added;
        const qint64 chars = added ? static_cast<qint64>(utf8::countChars(utf.constData(), static_cast<std::size_t>(n))) : n;
        indexInsert(from, n, chars);
        charLength += chars;
    }
}

void GapBuffer::placeGap(qint64 bytePos)
{
    if (bytePos == gapStart || size == 0)
        return;
    char* b = buf.get();
    if (bytePos < gapStart) {
        const qint64 k = gapStart - bytePos;
        moveBytes(b + gapEnd - k, b + bytePos, k);
        gapStart = bytePos;
        gapEnd -= k;
    } else {
        const qint64 k = bytePos - gapStart;
        moveBytes(b + gapStart, b + gapEnd, k);
        gapStart += k;
        gapEnd += k;
    }
}

void GapBuffer::ensureBufferSize(qint64 required)
{
    const qint64 g = GapLength();
    const qint64 len = byteLength();
    qint64 gap = g;
    if (len < kSmallText) {
        if (g < required || g < 32)
            gap = std::max<qint64>(required, 256);
        else if (g > 256)
            gap = std::max<qint64>(required, 32);
    } else {
        // Proportional sizes: growth and shrinking copy the text rarely.
        const qint64 target = std::max<qint64>(required + 256, len / 16);
        if (g < required || g < 32)
            gap = target;
        else if (g > std::max<qint64>(4 << 20, len / 4))
            gap = target;
    }
    if (gap == g)
        return;
    const qint64 delta = gap - g;
    const qint64 tail = size - gapEnd;
    Bytes fresh = allocate(size + delta);
    copyBytes(fresh.get(), buf.get(), gapStart);
    copyBytes(fresh.get() + size + delta - tail, buf.get() + gapEnd, tail);
    buf = std::move(fresh);
    size += delta;
    gapEnd += delta;
}

void GapBuffer::indexInsert(qint64 bytePos, qint64 n, qint64 chars)
{
    const std::ptrdiff_t b = blockBytes.partitionOf(static_cast<Partitioning::Pos>(bytePos));
    blockBytes.changeLength(b, static_cast<Partitioning::Pos>(n));
    blockChars.changeLength(b, static_cast<Partitioning::Pos>(chars));
    if (blockBytes.lengthOf(b) > kMaxBlock)
        rebuildBlocks(b);
}

void GapBuffer::indexErase(qint64 bytePos, qint64 n, qint64 chars)
{
    // The erased bytes are already gap; the index still describes the old text.
    const std::ptrdiff_t first = blockBytes.partitionOf(static_cast<Partitioning::Pos>(bytePos));
    std::ptrdiff_t last = blockBytes.partitionOf(static_cast<Partitioning::Pos>(bytePos + n));
    if (bytePos + n >= blockBytes.length())
        last = blockBytes.partitions() - 1;
    if (last > first) {
        blockBytes.removePartitions(first + 1, last - first);
        blockChars.removePartitions(first + 1, last - first);
    }
    blockBytes.changeLength(first, static_cast<Partitioning::Pos>(-n));
    blockChars.changeLength(first, static_cast<Partitioning::Pos>(-chars));
    if (blockBytes.lengthOf(first) == 0 && blockBytes.partitions() > 1) {
        const std::ptrdiff_t p = first + 1 < blockBytes.partitions() ? first + 1 : first;
        blockBytes.removePartition(p);
        blockChars.removePartition(p);
    } else if (blockBytes.lengthOf(first) > kMaxBlock) {
        rebuildBlocks(first);
    }
}

// Cuts block `block` into pieces of about kBlock bytes at character boundaries.
void GapBuffer::rebuildBlocks(std::ptrdiff_t block)
{
    qint64 b = blockBytes.startOf(block);
    const qint64 end = blockBytes.startOf(block + 1);
    qint64 c = blockChars.startOf(block);
    std::ptrdiff_t p = block;
    while (end - b > kMaxBlock) {
        qint64 e = b + kBlock;
        while (e < end && utf8::isContinuation(byteAt(e)))
            ++e;
        if (e >= end)
            break;
        c += countChars(b, e);
        ++p;
        blockBytes.insertPartition(p, static_cast<Partitioning::Pos>(e));
        blockChars.insertPartition(p, static_cast<Partitioning::Pos>(c));
        b = e;
    }
}

std::size_t GapBuffer::memoryBytes() const
{
    return static_cast<std::size_t>(size) + blockBytes.memoryBytes() + blockChars.memoryBytes();
}

} // namespace editor
