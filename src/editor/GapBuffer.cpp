#include "GapBuffer.h"

#include "ByteCopy.h"
#include "Parallel.h"
#include "Utf8.h"

#include <QStringDecoder>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace editor {

namespace {

using Pos = Partitioning::Pos;

constexpr qint64 kSmallText = 64 * 1024;         // below this, the classic 32/256 gap sizes
constexpr qint64 kBlock = 4096;                  // target size of an index block
constexpr qint64 kMaxBlock = 2 * kBlock;
constexpr qint64 kMaxBytes = std::numeric_limits<Pos>::max() - 1;
// Steps of a load, each one index block: UTF-16 steps make 2 to 6 KiB, UTF-8 steps 4 KiB.
constexpr qint64 kUtf16Step = kBlock / 2;
constexpr qint64 kUtf8Step = kBlock;

QByteArray sanitised(QByteArrayView utf8)
{
    if (utf8::isValid(utf8.data(), static_cast<std::size_t>(utf8.size())))
        return utf8.toByteArray();
    return QString::fromUtf8(utf8).toUtf8();
}

bool isHigh(char16_t u) { return (u & 0xFC00) == 0xD800; }
bool isLow(char16_t u) { return (u & 0xFC00) == 0xDC00; }

// Texts shorter than this are loaded on the calling thread, however they are split.
constexpr qint64 kThreadedText = qint64(1) << 16;
// Threads take pieces as they become free: a thread held back by a busy system delays a
// small piece only.
constexpr qint64 kPiecesPerThread = 4;

// Threads a load may use.
int splitThreadCount(const GapBuffer::LoadSplit& split)
{
    return split.threads > 0 ? split.threads : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// Threads for a load of n units.
int loadThreads(qint64 n, const GapBuffer::LoadSplit& split) { return n >= kThreadedText ? splitThreadCount(split) : 1; }

// Piece boundaries of a source of n units: about equal pieces, each start moved on to where
// boundary(b) holds.
template <typename Boundary>
std::vector<qint64> pieceStarts(qint64 n, const GapBuffer::LoadSplit& split, Boundary&& boundary)
{
    const qint64 count = std::clamp<qint64>(n / std::max<qint64>(split.minPiece, 1), 1, kPiecesPerThread * splitThreadCount(split));
    std::vector<qint64> at(static_cast<std::size_t>(count) + 1, n);
    at[0] = 0;
    for (qint64 k = 1; k < count; ++k) {
        qint64 b = std::max(n * k / count, at[k - 1]);
        while (b < n && !boundary(b))
            ++b;
        at[k] = b;
    }
    return at;
}

// What one thread made of its piece of the text: its line breaks and the sizes of its index
// blocks.
struct Piece {
    GapBuffer::LinePiece lines;
    std::vector<Pos> blockBytes, blockChars;
    qint64 bytes = 0, nonAscii = 0;
    qint64 gapByte = -1;   // bytes of the piece before the gap, when the gap starts in it
    qint64 charsBefore = 0;   // characters of the piece before the last step
    bool pendingCr = false;
    bool failed = false;

    void reserve(qint64 units)
    {
        // Ample: untouched room costs no memory.
        lines.next.reserve(static_cast<std::size_t>(units / 16 + 16));
        lines.delimiter.reserve(static_cast<std::size_t>(units / 16 + 16));
        preferHugePages(lines.next);
        blockBytes.reserve(static_cast<std::size_t>(units / kUtf16Step + 2));
        blockChars.reserve(static_cast<std::size_t>(units / kUtf16Step + 2));
    }

    // The next n bytes of the piece, as written to the buffer.
    void take(const char* p, qint64 n, bool ascii)
    {
        if (ascii)
            scan<true>(p, n);
        else
            scan<false>(p, n);
        if (n > 0) {
            blockBytes.push_back(static_cast<Pos>(n));
            blockChars.push_back(static_cast<Pos>(lines.chars - charsBefore));
        }
        bytes += n;
    }

    // Notes the line breaks of p[0, n) and counts its characters (and, unless it is known
    // to be ASCII, its bytes >= 0x80).
    template <bool Ascii>
    void scan(const char* p, qint64 n)
    {
        BulkVector<Pos>& next = lines.next;
        // Room for a break at every byte.
        next.resize(next.size() + static_cast<std::size_t>(n) + 1);
        lines.delimiter.resize(next.size());
        Pos* const ends = next.data();
        std::uint8_t* const lengths = lines.delimiter.data();
        std::size_t count = next.size() - static_cast<std::size_t>(n) - 1;
        charsBefore = lines.chars;
        const qint64 base = lines.chars;
        // Continuation bytes before the block at blockAt, and those in it (bit per byte).
        qint64 cont = 0, blockAt = 0;
        std::uint64_t conts = 0;
        qint64 skip = -1;   // the LF of a CR LF
        // A line ends with the delimiter of the given length that starts at byte k.
        auto add = [&](qint64 k, std::uint8_t length) {
            qint64 end = base + k + length;
            if (!Ascii)
                end -= cont + utf8::bitCount(conts & ((std::uint64_t(2) << (k - blockAt)) - 1));
            ends[count] = static_cast<Pos>(end);
            lengths[count++] = length;
        };
        auto lineEnd = [&](qint64 k) {
            if (k == skip)
                return;
            if (p[k] == '\n') {
                add(k, 1);
            } else if (k + 1 == n) {
                pendingCr = true;
            } else if (p[k + 1] == '\n') {
                add(k, 2);
                skip = k + 1;
            } else {
                add(k, 1);
            }
        };
        if (pendingCr) {
            // The CR that ended the bytes before.
            pendingCr = false;
            const bool crLf = n > 0 && p[0] == '\n';
            ends[count] = static_cast<Pos>(base + crLf);
            lengths[count++] = crLf ? 2 : 1;
            skip = crLf ? 0 : -1;
        }
        qint64 i = 0, high = 0;
#if defined(__SSE2__)
        // 64 bytes at a time; LF without CR, the usual case, without a branch per line.
        const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), contLimit = _mm_set1_epi8(-64);
        for (; i + 64 <= n; i += 64) {
            std::uint64_t lfs = 0, crs = 0, highs = 0;
            conts = 0;
            blockAt = i;
            for (int q = 3; q >= 0; --q) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * q));
                lfs = (lfs << 16) | static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
                crs = (crs << 16) | static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
                if (!Ascii) {
                    highs = (highs << 16) | static_cast<std::uint32_t>(_mm_movemask_epi8(v));
                    conts = (conts << 16) | static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(v, contLimit)));
                }
            }
            if (skip == i)
                lfs &= ~std::uint64_t(1);
            if (!crs) {
                for (; lfs; lfs &= lfs - 1)
                    add(i + __builtin_ctzll(lfs), 1);
            } else {
                for (std::uint64_t m = lfs | crs; m; m &= m - 1)
                    lineEnd(i + __builtin_ctzll(m));
            }
            if (!Ascii) {
                cont += utf8::bitCount(conts);
                high += utf8::bitCount(highs);
            }
        }
        conts = 0;
#endif
        for (; i < n; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            if (c == '\n' || c == '\r') {
                blockAt = i;
                lineEnd(i);
            }
            if (!Ascii && c >= 0x80) {
                ++high;
                cont += utf8::isContinuation(c);
            }
        }
        next.resize(count);
        lines.delimiter.resize(count);
        lines.chars += n - cont;
        nonAscii += high;
    }

    void finish()
    {
        if (pendingCr) {
            lines.next.push_back(static_cast<Pos>(lines.chars));
            lines.delimiter.push_back(1);
            pendingCr = false;
        }
    }
};

// Walks source units [a, b) in steps that end where boundary(e) holds (and at the gap's unit
// mid); write(s, e, to) writes a step's bytes and gives their count and whether they are
// ASCII, or a negative count to give up. Bytes from mid on go reserve further.
template <typename Boundary, typename Write>
void fillPiece(Piece& piece, qint64 a, qint64 b, qint64 step, qint64 mid, char* to, qint64 reserve, Boundary&& boundary,
               Write&& write)
{
    piece.reserve(b - a);
    for (qint64 s = a; s < b;) {
        qint64 e = std::min(b, s + step);
        while (e < b && !boundary(e))
            ++e;
        if (s < mid && mid < e)
            e = mid;
        if (s == mid)
            piece.gapByte = piece.bytes;
        char* at = to + piece.bytes + (s >= mid ? reserve : 0);
        const auto [n, ascii] = write(s, e, at);
        if (n < 0) {
            piece.failed = true;
            return;
        }
        piece.take(at, n, ascii);
        s = e;
    }
    piece.finish();
}

} // namespace

// A load's totals and the lines and index blocks of its pieces put together.
struct GapBuffer::Load {
    qint64 bytes = 0, reserve = 0, gapAt = 0, chars = 0, nonAscii = 0;
    int threads = 1;
    BulkVector<Pos> blockBytes, blockChars;
    Lines lines;

    Load(qint64 n, int threads) : bytes(n), reserve(reserveFor(n)), threads(threads) {}

    // bases[k]: where piece k's bytes start (gap excluded).
    void assemble(std::vector<Piece>& pieces, const std::vector<qint64>& bases)
    {
        std::size_t blocks = 0;
        for (const Piece& p : pieces)
            blocks += p.blockBytes.size();
        blockBytes.resize(std::max<std::size_t>(blocks, 1) + 1);
        blockChars.resize(blockBytes.size());
        blockBytes[0] = blockChars[0] = 0;
        blockBytes[1] = blockChars[1] = 0;
        std::size_t j = 0;
        gapAt = 0;
        lines.pieces.reserve(pieces.size());
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            Piece& p = pieces[k];
            for (std::size_t i = 0; i < p.blockBytes.size(); ++i, ++j) {
                blockBytes[j + 1] = static_cast<Pos>(blockBytes[j] + p.blockBytes[i]);
                blockChars[j + 1] = static_cast<Pos>(blockChars[j] + p.blockChars[i]);
            }
            if (p.gapByte >= 0)
                gapAt = bases[k] + p.gapByte;
            nonAscii += p.nonAscii;
            chars += p.lines.chars;
            lines.pieces.push_back(std::move(p.lines));
        }
        lines.threads = threads;
    }
};

void GapBuffer::setLoadSplit(LoadSplit split)
{
    mSplit = {std::max<qint64>(split.minPiece, 1), std::max(split.threads, 0)};
}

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
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qint64 n = text.size();
    // Pieces and steps keep surrogate pairs whole; pieces keep CR LF whole as well.
    auto pairCut = [&](qint64 b) { return !(isHigh(units[b - 1]) && isLow(units[b])); };
    const std::vector<qint64> at = pieceStarts(n, mSplit, [&](qint64 b) { return pairCut(b) && !(units[b - 1] == '\r' && units[b] == '\n'); });
    const std::size_t count = at.size() - 1;
    const int threads = loadThreads(n, mSplit);
    const qint64 mid = n / 2 + (n > 1 && !pairCut(n / 2));

    // First as ASCII, one byte per unit, until a piece meets anything else.
    if (n <= kMaxBytes) {
        Load load(n, threads);
        Bytes fresh = allocate(n + load.reserve);
        std::vector<Piece> pieces(count);
        std::atomic<bool> other{false};
        inParallel(static_cast<int>(count), threads, [&](int k) {
            fillPiece(pieces[k], at[k], at[k + 1], kUtf16Step, mid, fresh.get() + at[k], load.reserve, pairCut,
                      [&](qint64 s, qint64 e, char* to) {
                          if (other.load(std::memory_order_relaxed))
                              return std::pair<qint64, bool>(-1, true);
                          if (static_cast<qint64>(utf8::asciiFromUtf16(units + s, static_cast<std::size_t>(e - s), to)) < e - s) {
                              other = true;
                              return std::pair<qint64, bool>(-1, true);
                          }
                          return std::pair<qint64, bool>(e - s, true);
                      });
        });
        if (!other) {
            load.assemble(pieces, at);
            install(std::move(fresh), load);
            return;
        }
    }

    // Then measured piece by piece, each encoded at its place.
    std::vector<utf8::Utf16Size> sizes(count);
    inParallel(static_cast<int>(count), threads, [&](int k) { sizes[k] = utf8::measureUtf16(units + at[k], static_cast<std::size_t>(at[k + 1] - at[k])); });
    std::vector<qint64> bases(count + 1, 0);
    for (std::size_t k = 0; k < count; ++k) {
        if (sizes[k].unpaired) {
            // A lone surrogate: as the UTF-8 that Qt makes of it.
            const QByteArray u = text.toUtf8();
            setTextUtf8(u);
            return;
        }
        bases[k + 1] = bases[k] + static_cast<qint64>(sizes[k].bytes);
    }
    if (bases[count] > kMaxBytes)
        throw std::length_error("text too large for the editor");
    Load load(bases[count], threads);
    Bytes fresh = allocate(load.bytes + load.reserve);
    std::vector<Piece> pieces(count);
    inParallel(static_cast<int>(count), threads, [&](int k) {
        fillPiece(pieces[k], at[k], at[k + 1], kUtf16Step, mid, fresh.get() + bases[k], load.reserve, pairCut, [&](qint64 s, qint64 e, char* to) {
            const auto bytes = static_cast<qint64>(utf8::encodeUtf16(units + s, static_cast<std::size_t>(e - s), to));
            return std::pair<qint64, bool>(bytes, bytes == e - s);   // a byte per unit: ASCII
        });
    });
    load.assemble(pieces, bases);
    install(std::move(fresh), load);
}

void GapBuffer::setTextUtf8(QByteArrayView utf8)
{
    if (loadUtf8(utf8.data(), utf8.size()))
        return;
    const QByteArray u = sanitised(utf8);
    if (!loadUtf8(u.constData(), u.size()))
        throw std::runtime_error("text could not be read as UTF-8");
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

// Copies valid UTF-8 in pieces; false (and nothing changed) for invalid UTF-8.
bool GapBuffer::loadUtf8(const char* data, qint64 n)
{
    if (n > kMaxBytes)
        throw std::length_error("text too large for the editor");
    auto charCut = [&](qint64 b) { return !utf8::isContinuation(static_cast<unsigned char>(data[b])); };
    const std::vector<qint64> at = pieceStarts(n, mSplit, [&](qint64 b) { return charCut(b) && !(data[b - 1] == '\r' && data[b] == '\n'); });
    const std::size_t count = at.size() - 1;
    qint64 mid = n / 2;
    while (mid < n && !charCut(mid))
        ++mid;
    Load load(n, loadThreads(n, mSplit));
    Bytes fresh = allocate(n + load.reserve);
    std::vector<Piece> pieces(count);
    std::atomic<bool> invalid{false};
    inParallel(static_cast<int>(count), load.threads, [&](int k) {
        fillPiece(pieces[k], at[k], at[k + 1], kUtf8Step, mid, fresh.get() + at[k], load.reserve, charCut, [&](qint64 s, qint64 e, char* to) {
            copyBytes(to, data + s, static_cast<std::size_t>(e - s));
            const bool ascii = utf8::isAscii(to, static_cast<std::size_t>(e - s));
            if (invalid.load(std::memory_order_relaxed) || (!ascii && !utf8::isValid(to, static_cast<std::size_t>(e - s)))) {
                invalid = true;
                return std::pair<qint64, bool>(-1, false);
            }
            return std::pair<qint64, bool>(e - s, ascii);
        });
    });
    if (invalid)
        return false;
    load.assemble(pieces, at);
    install(std::move(fresh), load);
    return true;
}

qint64 GapBuffer::reserveFor(qint64 n) { return n < kSmallText ? 0 : std::min<qint64>(n / 16, 16 << 20); }

void GapBuffer::install(Bytes fresh, Load& load)
{
    buf = std::move(fresh);
    size = load.bytes + load.reserve;
    gapStart = load.gapAt;
    gapEnd = load.gapAt + load.reserve;
    charLength = load.chars;
    nonAsciiBytes = load.nonAscii;
    blockBytes.assign(std::move(load.blockBytes));
    blockChars.assign(std::move(load.blockChars));
    loadedLines = std::move(load.lines);
    // The gap goes to the middle character; it was put at the middle unit of the source.
    const qint64 middle = byteOffset(charLength / 2);
    if (GapLength() == 0)
        gapStart = gapEnd = middle;
    else
        placeGap(middle);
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
    loadedLines.reset();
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
