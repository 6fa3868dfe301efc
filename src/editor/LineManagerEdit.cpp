// The line table made from the text in one pass, and following each edit: lines re-made
// around the change, the rest moved by the pending step.
#include "LineManager.h"

#include "Message.h"
#include "Parallel.h"
#include "Utf8.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace editor {

namespace {

using Pos = Partitioning::Pos;

// Calls hit(bytePos, byte) for every CR and LF in [from, to) of the buffer.
template <typename F>
void forEachLineEndByte(const GapBuffer& b, qint64 from, qint64 to, F&& hit)
{
    b.forSpans(from, to, [&](const char* p, qint64 n, qint64 pos) {
        utf8::forEachLineEnd(p, static_cast<std::size_t>(n), [&](std::size_t i) { hit(pos + static_cast<qint64>(i), p[i]); });
    });
}

} // namespace

// Splits characters [offset, offset + length) of the buffer into pieces that end with a
// delimiter, then the rest (possibly empty); emit(chars, delimiterLength) for each.
template <typename Emit>
static void splitText(const GapBuffer& b, qint64 offset, qint64 length, QByteArray* firstDelimiter, Emit&& sink)
{
    const qint64 from = b.byteOffset(offset);
    const qint64 to = offset + length >= b.Length() ? b.byteLength() : b.byteOffset(offset + length);
    const bool ascii = b.isAscii();
    qint64 lineStart = from;
    qint64 skip = -1;
    auto piece = [&](qint64 end, int delimiter) {
        sink(ascii ? end - lineStart : b.charsBetween(lineStart, end), delimiter);
        lineStart = end;
    };
    forEachLineEndByte(b, from, to, [&](qint64 q, char c) {
        if (q < skip)
            return;   // the LF of a CR LF
        const char* kind;
        if (c == '\n') {
            piece(q + 1, 1);
            kind = "\n";
        } else if (q + 1 < to && b.byteAt(q + 1) == '\n') {
            piece(q + 2, 2);
            skip = q + 2;
            kind = "\r\n";
        } else {
            piece(q + 1, 1);
            kind = "\r";
        }
        if (firstDelimiter && firstDelimiter->isEmpty())
            *firstDelimiter = kind;
    });
    sink(ascii ? to - lineStart : b.charsBetween(lineStart, to), 0);
}

void LineManager::setText(qint64 textLength)
{
    clear();
    const qint64 length = std::clamp<qint64>(textLength, 0, TextStorage.Length());
    // The lines the load met, or the text read again as one piece.
    std::optional<GapBuffer::Lines> loaded = TextStorage.takeLoadedLines();
    if (!loaded || length != TextStorage.Length()) {
        loaded = GapBuffer::Lines{};
        GapBuffer::LinePiece& all = loaded->pieces.emplace_back();
        splitText(TextStorage, 0, length, nullptr, [&](qint64 chars, int delimiter) {
            all.chars += chars;
            if (delimiter) {
                all.next.push_back(static_cast<Pos>(all.chars));
                all.delimiter.push_back(static_cast<std::uint8_t>(delimiter));
            }
        });
    }
    const std::vector<GapBuffer::LinePiece>& pieces = loaded->pieces;
    const std::size_t count = pieces.size();
    std::vector<qint64> lineAt(count + 1, 0), charAt(count + 1, 0);
    for (std::size_t k = 0; k < count; ++k) {
        lineAt[k + 1] = lineAt[k] + static_cast<qint64>(pieces[k].next.size());
        charAt[k + 1] = charAt[k] + pieces[k].chars;
    }
    const std::size_t n = static_cast<std::size_t>(lineAt[count]) + 1;

    // Each piece fills its lines' starts, flags and ids, and finds its lines (those it
    // holds from start to end) longer than all before them in the piece.
    BulkVector<Pos> st(n + 1);
    BulkVector<std::uint16_t> fl(n);
    BulkVector<quint32> id(n);
    preferHugePages(st);
    preferHugePages(fl);
    preferHugePages(id);
    std::vector<std::vector<qint64>> longerIn(count);
    inParallel(static_cast<int>(count), loaded->threads, [&](int k) {
        const GapBuffer::LinePiece& p = pieces[static_cast<std::size_t>(k)];
        const std::size_t first = static_cast<std::size_t>(lineAt[k]) + 1;   // the first line starting in the piece
        const Pos base = static_cast<Pos>(charAt[k]);
        Pos* const s = st.data() + first;
        std::uint16_t* const f = fl.data() + first - 1;
        quint32* const ids = id.data() + first - 1;
        qint64 best = 0;
        std::vector<qint64>& longer = longerIn[static_cast<std::size_t>(k)];
        for (std::size_t j = 0; j < p.next.size(); ++j) {
            s[j] = base + p.next[j];
            f[j] = newLineFlags(p.delimiter[j]);
            ids[j] = static_cast<quint32>(first + j);
            if (j && best < p.next[j] - p.next[j - 1]) {
                best = p.next[j] - p.next[j - 1];
                longer.push_back(static_cast<qint64>(first + j - 1));
            }
        }
    });
    st[0] = 0;
    st[n] = static_cast<Pos>(charAt[count]);
    fl[n - 1] = newLineFlags(0);
    id[n - 1] = static_cast<quint32>(n);
    nextId = static_cast<quint32>(n + 1);
    if (n > 1) {
        const qint64 firstEnd = TextStorage.byteOffset(st[1]) - 1;
        mLineEnding = fl[0] == newLineFlags(2) ? QByteArray("\r\n") : QByteArray(1, static_cast<char>(TextStorage.byteAt(firstEnd)));
    }

    // In line order: the pieces' longer lines and the lines that run from one piece into a
    // later one (the last line starting in each piece, and line 0).
    std::vector<qint64> longer;   // each line longer than all before it
    qint64 best = longestLineLength;
    auto consider = [&](qint64 line) {
        const qint64 chars = st[static_cast<std::size_t>(line) + 1] - st[static_cast<std::size_t>(line)];
        if (best < chars) {
            best = chars;
            longer.push_back(line);
        }
    };
    consider(0);
    for (std::size_t k = 0; k < count; ++k) {
        for (qint64 line : longerIn[k])
            consider(line);
        if (lineAt[k + 1] > lineAt[k])
            consider(lineAt[k + 1]);
    }

    starts.assign(std::move(st));
    flags.assign(std::move(fl));
    ids.assign(std::move(id));
    indents.assign(zeros<qint32>(n));
    blockIds.assign(zeros<quint32>(n));
    if (!longer.empty()) {
        longestLineIndex = longer.back();
        longestLineLength = best;
    }
    for (qint64 i : longer)
        NotifyMaxLineLengthChanged(i);
    NotifyLineChangedRange(0, Count());
    NotifyLineCountChanged();
    NotifyMaxLineLengthChanged(longestLineIndex);
}

// ---- edits ----------------------------------------------------------------------------

void LineManager::RemoveLineSlice(qint64 from, qint64 to)
{
    const qint64 last = Count() - 1;
    if (from < 0)
        from += last + 1;
    if (to <= 0)
        to += last + 1;
    from = std::max<qint64>(from, 0);
    to = std::min(to, Count());
    if (from >= to)
        return;
    RemoveLineSymbols(from, to - 1);
    if (from <= longestLineIndex && longestLineIndex <= to)
        mNeedsLongestRescan = true;
    if (longestLineIndex >= to)
        longestLineIndex -= to - from;
    // The removed lines' characters join the line before them (or, from the first line, the
    // line after them), so the table keeps covering the text.
    if (from > 0) {
        starts.removePartitions(from, to - from);
    } else if (to < Count()) {
        starts.removePartitions(1, to);
    } else {
        starts.reset(0);
    }
    eraseLines(from, to - from);
}

// True when a CR ends up right before an LF at character position before / before + 1.
bool LineManager::joinsCrLf(qint64 before) const
{
    const qint64 len = TextStorage.Length();
    if (before < 0 || before + 1 >= len)
        return false;
    return TextStorage.getCharAt(before) == "\r" && TextStorage.getCharAt(before + 1) == "\n";
}

qint64 LineManager::makeLines(qint64 line, qint64 offset, qint64 length, qint64 indent, qint64 continuedFrom, bool markDirty)
{
    // The line at `line` covers [offset, old end); it becomes the lines of [offset, offset + length).
    std::vector<Piece> pieces;
    QByteArray first;
    splitText(TextStorage, offset, length, &first, [&](qint64 chars, int delimiter) { pieces.push_back({chars, delimiter}); });
    const bool lineFollows = line + 1 < Count();
    if (lineFollows && pieces.size() > 1 && pieces.back().length == 0)
        pieces.pop_back();
    const qint64 made = static_cast<qint64>(pieces.size());

    starts.changeLength(line, Partitioning::clamp(offset + length - lineOffset(line) - lineLength(line)));
    qint64 pos = offset;
    for (qint64 k = 0; k + 1 < made; ++k) {
        pos += pieces[k].length;
        starts.insertPartition(line + 1 + k, Partitioning::clamp(pos));
    }
    eraseLines(line, 1);
    std::vector<quint32> newIds(static_cast<std::size_t>(made));
    std::vector<std::uint16_t> newFlags(static_cast<std::size_t>(made));
    for (qint64 k = 0; k < made; ++k) {
        newIds[k] = nextId++;
        newFlags[k] = newLineFlags(pieces[k].delimiter);
        if (markDirty && k + 1 < made)
            newFlags[k] |= kDirty;   // all made lines but the last
    }
    ids.insertFrom(line, newIds.data(), made);
    flags.insertFrom(line, newFlags.data(), made);
    if (indent < std::numeric_limits<qint32>::min() || indent > std::numeric_limits<qint32>::max())
        throw std::out_of_range("indent outside the line table's range");
    indents.insertValue(line, made, static_cast<qint32>(indent));
    blockIds.insertValue(line, made, 0u);
    if (continuedFrom != -1) {
        for (qint64 k = 0; k < made; ++k)
            recordFor(line + k).continuedFrom = continuedFrom;
    }
    updateLineEnding();

    std::vector<qint64> longer;
    for (qint64 k = 0; k < made; ++k) {
        if (longestLineLength < pieces[k].length) {
            longestLineIndex = line + k;
            longestLineLength = pieces[k].length;
            longer.push_back(line + k);
        } else if (line + k <= longestLineIndex) {
            ++longestLineIndex;
        }
    }
    for (qint64 i : longer)
        NotifyMaxLineLengthChanged(i);
    NotifyLineChangedRange(line, made);
    return made;
}

void LineManager::replace(qint64 offset, qint64 length, QByteArrayView text, bool reindent)
{
    const bool valid = utf8::isValid(text.data(), static_cast<std::size_t>(text.size()));
    const QByteArray inserted = valid ? text.toByteArray() : QString::fromUtf8(text).toUtf8();
    const qint64 chars = static_cast<qint64>(utf8::countChars(inserted.constData(), static_cast<std::size_t>(inserted.size())));

    if (Count() == 0) {
        if (offset != 0)
            throw std::out_of_range("edit outside an empty line table");
        if (mNeedsLongestRescan)
            rescanLengths();
        return;
    }
    const qint64 oldLength = tableLength();
    if (offset < 0 || offset > oldLength)
        throw std::out_of_range("edit outside the line table");
    const qint64 removed = std::clamp<qint64>(length, 0, oldLength - offset);
    qint64 line = offset == 0 ? 0 : offset == oldLength ? Count() - 1 : findLineNumberForOffset(offset);

    if (reindent)
        LineNeedsIndentation(line);
    const qint64 oldCount = Count();
    const bool halfOfCrLf = removed == 1 && lineDelimiterLength(line) == 2 && offset >= lineOffset(line) + lineLength(line) - 2;

    HighlightContext* savedContext = nullptr;
    if (removed > 0) {
        const qint64 n = getNumberOfAffectedLines(line, offset, removed);
        const qint64 last = line + n - 1;
        if (n > 1)
            currentInvisibleLines = -1;
        if (const Record* r = record(last))
            savedContext = r->context;
        const int lastDelimiter = lineDelimiterLength(last);
        const qint64 before = lineLength(line);
        RemoveLineSlice(line + 1, line + n);
        dropWords(ids[line]);
        std::uint16_t& f = flags.ref(line);
        f = std::uint16_t((f & ~(3u << kDelimShift)) | (lastDelimiter << kDelimShift));
        markDirtyOnLengthChange(line, before);
    }

    // An LF that now follows a lone CR ending the line before joins it into one delimiter.
    const bool joinsPrevious = line > 0 && offset == lineOffset(line) && lineDelimiterLength(line - 1) == 1 && joinsCrLf(offset - 1);
    // A CR and an LF that meet at the edit, or a CR LF that the inserted text splits.
    const bool joinsHere = joinsCrLf(offset - 1) || (chars > 0 && joinsCrLf(offset + chars - 1))
                        || (chars > 0 && offset > 0 && offset + chars < TextStorage.Length()
                            && TextStorage.getCharAt(offset - 1) == "\r" && TextStorage.getCharAt(offset + chars) == "\n");
    const bool lineBreakTyped = inserted.contains('\r') || inserted.contains('\n');

    if (removed == 0 && chars == 1 && inserted != mLineEnding && !lineBreakTyped && !joinsHere && !joinsPrevious) {
        RemoveLineSymbols(line, line);
        starts.changeLength(line, 1);
        setFlag(line, kDirty, true);
        dropWords(ids[line]);
        NotifyLineChangedRange(line, 1);
        if (longestLineLength < lineLength(line)) {
            longestLineIndex = line;
            longestLineLength = lineLength(line);
            NotifyMaxLineLengthChanged(longestLineIndex);
        }
    } else if (removed == 1 && chars == 0 && !halfOfCrLf && !joinsHere && !joinsPrevious) {
        RemoveLineSymbols(line, line);
        starts.changeLength(line, -1);
        setFlag(line, kDirty, true);
        dropWords(ids[line]);
        if (line == 0)
            updateLineEnding();
        NotifyLineChangedRange(line, 1);
        if (line == longestLineIndex) {
            mNeedsLongestRescan = true;
        } else if (longestLineLength < lineLength(line)) {
            // Deleting a delimiter joins two lines into one longer than the longest.
            longestLineIndex = line;
            longestLineLength = lineLength(line);
            NotifyMaxLineLengthChanged(longestLineIndex);
        }
    } else {
        if (joinsPrevious) {
            RemoveLineSlice(line, line + 1);
            --line;
        }
        Adopted saved{std::uint16_t(flags[line] & kAdopted), nullptr, -1, {}};
        if (const Record* r = record(line)) {
            saved.attributes = r->attributes;
            saved.continuedFrom = r->continuedFrom;
        }
        saved.block = blockOf(line);
        const qint64 newLength = lineLength(line) - removed + chars;
        const qint64 indent = indents[line];
        RemoveLineSymbols(line, line);
        if (line == longestLineIndex)
            mNeedsLongestRescan = true;
        else if (longestLineIndex > line)
            --longestLineIndex;
        makeLines(line, lineOffset(line), newLength, indent, saved.continuedFrom, reindent);
        // The first new line takes over the replaced line's attributes and block state.
        flags.ref(line) = std::uint16_t((flags[line] & ~kAdopted) | saved.flags);
        if (saved.attributes || saved.continuedFrom != -1) {
            Record& r = recordFor(line);
            r.attributes = saved.attributes;
            r.continuedFrom = saved.continuedFrom;
        }
        setBlock(line, saved.block);
        if (savedContext) {
            recordFor(line).context = savedContext;
            NotifyLineChangedRange(line, 1);
        }
    }

    if (mNeedsLongestRescan)
        rescanLengths();
    if (Count() != oldCount)
        NotifyLineCountChanged();
}

} // namespace editor
