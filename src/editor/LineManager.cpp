#include "LineManager.h"

#include "HighlightDefinition.h"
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

Pos toPos(qint64 v)
{
    return static_cast<Pos>(std::clamp<qint64>(v, std::numeric_limits<Pos>::min(), std::numeric_limits<Pos>::max()));
}

// Calls hit(bytePos, byte) for every CR and LF in [from, to) of the buffer.
template <typename F>
void forEachLineEndByte(const GapBuffer& b, qint64 from, qint64 to, F&& hit)
{
    b.forSpans(from, to, [&](const char* p, qint64 n, qint64 pos) {
        utf8::forEachLineEnd(p, static_cast<std::size_t>(n), [&](std::size_t i) { hit(pos + static_cast<qint64>(i), p[i]); });
    });
}

} // namespace

LineManager::LineManager(GapBuffer& storage, qint64 tabWidth) : TextStorage(storage), mTabwidth(tabWidth) {}

LineManager::~LineManager()
{
    MessageCenter::forgetType(this);
}

qint64 LineManager::checked(qint64 line) const
{
    if (line < 0 || line >= Count())
        throw std::out_of_range("line index outside the line table");
    return line;
}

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

void LineManager::clear()
{
    RemoveLineSymbols(0, Count() - 1);
    starts.reset(0);
    ids.clear();
    flags.clear();
    indents.clear();
    blockIds.clear();
    blockStates.assign(1, BlockState{});
    blockStateIndex.clear();
    records.clear();
    wordsLru.clear();
    wordsIndex.clear();
    symbolLines = 0;
    nextId = 1;
    ++generation;
    longestLineIndex = -1;
    longestLineLength = 0;
    mLineEnding = "\r";
    currentInvisibleLines = -1;
    mFirstLineForIndentation = 0;
    mLastLineForIndentation = -1;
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

TextLine LineManager::getLine(qint64 index)
{
    if (index < 0 || index >= Count())
        return {};
    return TextLine(this, ids[index], generation, index);
}

TextLine LineManager::getLongestLine()
{
    if (longestLineIndex < 0)
        return {};
    checked(longestLineIndex);
    return getLine(longestLineIndex);
}

void LineManager::rescanLengths()
{
    longestLineIndex = -1;
    longestLineLength = -1;
    if (Count() > 0) {
        starts.forEach(0, Count() - 1, [&](std::ptrdiff_t p, Pos, Pos len) {
            if (longestLineLength < len) {
                longestLineLength = len;
                longestLineIndex = p;
            }
        });
    }
    mNeedsLongestRescan = false;
    if (longestLineIndex >= 0)
        NotifyMaxLineLengthChanged(longestLineIndex);
}

qint64 LineManager::findLineNumberForOffset(qint64 offset) const
{
    if (Count() == 0 || offset < 0)
        return -1;
    if (offset >= tableLength())
        return Count() - 1;
    return starts.partitionOf(toPos(offset));
}

qint64 LineManager::getLineNumberForOffset(qint64 offset, qint64 base) const
{
    if (offset == 0)
        return 0;
    if (offset == TextLength() + base) {
        if (Count() == 0)
            return 0;
        return lineDelimiterLength(Count() - 1) > 0 ? Count() : Count() - 1;
    }
    return findLineNumberForOffset(offset);
}

qint64 LineManager::getNumberOfAffectedLines(qint64 line, qint64 offset, qint64 length) const
{
    if (length == 0)
        return 1;
    checked(line);
    if (lineDelimiterLength(line) == 0)
        return 1;
    const qint64 end = offset + length;
    const qint64 lineEnd = lineOffset(line) + lineLength(line);
    if (end < lineEnd)
        return 1;
    if (end == lineEnd)
        return 2;
    // Against the table's own length, which during an edit is the length before it.
    const qint64 endLine = end >= tableLength() ? Count() - 1 : findLineNumberForOffset(end);
    return endLine - line + 1;
}

std::vector<TextLine> LineManager::linesInRange(qint64 offset, qint64 length)
{
    std::vector<TextLine> result;
    qint64 line = getLineNumberForOffset(offset, length);
    if (line < 0 || line >= Count())
        return result;
    qint64 remaining = length + offset - lineOffset(line);
    while (remaining >= 0) {
        result.push_back(getLine(line));
        remaining -= lineLength(line);
        if (++line >= Count())
            break;
    }
    return result;
}

QList<std::shared_ptr<TextLineAttributes>> LineManager::getAttributesOfLinesInRange(qint64 offset, qint64 length)
{
    QList<std::shared_ptr<TextLineAttributes>> out;
    for (const TextLine& l : linesInRange(offset, length))
        out.append(l.getAttributes());
    return out;
}

void LineManager::setAttributesOfLinesInRange(qint64 offset, qint64 length, const QList<std::shared_ptr<TextLineAttributes>>& attributes)
{
    const std::vector<TextLine> lines = linesInRange(offset, length);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= static_cast<std::size_t>(attributes.size()))
            throw std::out_of_range("fewer attribute records than lines in the range");
        TextLine l = lines[i];
        l.setAttributes(attributes[static_cast<qsizetype>(i)]);
    }
}

void LineManager::LineNeedsIndentation(qint64 line)
{
    if (line < 0 || line >= Count())
        return;
    if (line < mFirstLineForIndentation)
        mFirstLineForIndentation = line;
    if (line > mLastLineForIndentation)
        mLastLineForIndentation = line;
    setFlag(line, kNeedsIndent, true);
}

void LineManager::LineIsIndented(qint64 line)
{
    if (line == mFirstLineForIndentation)
        mFirstLineForIndentation = line + 1;
}

void LineManager::IndentationFinished()
{
    mFirstLineForIndentation = Count();
    mLastLineForIndentation = -1;
}

void LineManager::clearDirtyLines()
{
    for (qint64 i = 0; i < Count(); ++i)
        flags.ref(i) &= std::uint16_t(~kDirty);
}

void LineManager::MarkAllLinesAsChanged()
{
    NotifyLineChangedRange(0, Count());
}

// ---- messages -------------------------------------------------------------------------

void LineManager::NotifyLineChangedRange(qint64 firstLine, qint64 count)
{
    if (count <= 0)
        return;
    Message m(this, this);
    m.AddInfo(1, qint64(2));
    m.AddInfo(2, firstLine);
    m.AddInfo(3, count);
    MessageCenter::sendMessage(m);
}

void LineManager::NotifyLineCountChanged()
{
    Message m(this, this);
    m.AddInfo(1, qint64(1));
    m.AddInfo(2, Count());
    MessageCenter::sendMessage(m);
}

void LineManager::NotifyMaxLineLengthChanged(qint64 lineIndex)
{
    Message m(this, this);
    m.AddInfo(1, qint64(3));
    m.AddInfo(2, lineIndex);
    MessageCenter::sendMessage(m);
}

void LineManager::RemoveLineSymbols(qint64 firstLine, qint64 lastLine)
{
    if (symbolLines == 0)
        return;
    TextLineList lines;
    for (qint64 i = std::max<qint64>(firstLine, 0); i <= std::min(lastLine, Count() - 1); ++i) {
        if (!(flags[i] & kHasRecord))
            continue;
        const Record* r = record(i);
        if (r && r->symbols && !r->symbols->empty())
            lines.append(getLine(i));
    }
    if (lines.isEmpty())
        return;
    auto m = std::make_shared<Message>(this, this);
    m->AddInfo(1, qint64(4));
    m->AddInfo(2, QVariant::fromValue(lines));
    if (lastLine - firstLine <= 2)
        MessageCenter::sendMessage(*m);
    else
        MessageCenter::queueMessage(m);
}

// ---- per-line state -------------------------------------------------------------------

void LineManager::setFlag(qint64 line, std::uint16_t bit, bool on)
{
    std::uint16_t& f = flags.ref(line);
    f = on ? std::uint16_t(f | bit) : std::uint16_t(f & ~bit);
}

LineManager::Record* LineManager::record(qint64 line)
{
    if (!(flags.at(line) & kHasRecord))
        return nullptr;
    auto it = records.find(ids[line]);
    return it == records.end() ? nullptr : &it->second;
}

LineManager::Record& LineManager::recordFor(qint64 line)
{
    setFlag(line, kHasRecord, true);
    return records[ids.at(line)];
}

void LineManager::dropRecordIfEmpty(qint64 line)
{
    Record* r = record(line);
    if (r && r->empty()) {
        records.erase(ids[line]);
        setFlag(line, kHasRecord, false);
    }
}

void LineManager::eraseLines(qint64 from, qint64 count)
{
    for (qint64 i = from; i < from + count; ++i) {
        dropWords(ids[i]);
        if (!(flags[i] & kHasRecord))
            continue;
        auto it = records.find(ids[i]);
        if (it == records.end())
            continue;
        if (it->second.symbols)
            --symbolLines;
        records.erase(it);
    }
    ids.erase(from, count);
    flags.erase(from, count);
    indents.erase(from, count);
    blockIds.erase(from, count);
}

void LineManager::markDirtyOnLengthChange(qint64 line, qint64 oldLength)
{
    if (lineLength(line) != oldLength)
        setFlag(line, kDirty, true);
}

void LineManager::updateLineEnding()
{
    if (Count() == 0)
        return;
    const int d = lineDelimiterLength(0);
    if (d == 2)
        mLineEnding = "\r\n";
    else if (d == 1)
        mLineEnding = TextStorage.getCharAt(lineOffset(0) + lineLength(0) - 1);
}

qint64 LineManager::indexOfId(quint32 id, qint64 hint) const
{
    const qint64 n = Count();
    if (hint >= 0 && hint < n && ids[hint] == id)
        return hint;
    for (qint64 d = 1; d <= 256; ++d) {
        if (hint - d >= 0 && hint - d < n && ids[hint - d] == id)
            return hint - d;
        if (hint + d >= 0 && hint + d < n && ids[hint + d] == id)
            return hint + d;
    }
    for (qint64 i = 0; i < n; ++i) {
        if (ids[i] == id)
            return i;
    }
    return -1;
}

void LineManager::setTabWidth(qint64 width)
{
    mTabwidth = width;
    for (auto& entry : wordsLru) {
        for (auto& segment : entry.second.words)
            segment->Width = -1;
    }
}

LineManager::Cut* LineManager::cachedWords(quint32 id)
{
    auto it = wordsIndex.find(id);
    if (it == wordsIndex.end())
        return nullptr;
    wordsLru.splice(wordsLru.begin(), wordsLru, it->second);
    return &it->second->second;
}

LineManager::Cut& LineManager::wordsFor(quint32 id)
{
    if (Cut* w = cachedWords(id))
        return *w;
    wordsLru.emplace_front(id, Cut{});
    wordsIndex[id] = wordsLru.begin();
    if (wordsLru.size() > kWordsKept) {
        wordsIndex.erase(wordsLru.back().first);
        wordsLru.pop_back();
    }
    return wordsLru.front().second;
}

void LineManager::dropWords(quint32 id)
{
    auto it = wordsIndex.find(id);
    if (it == wordsIndex.end())
        return;
    wordsLru.erase(it->second);
    wordsIndex.erase(it);
}

qint64 LineManager::nextBlockEndLine(qint64 line, bool fromAnyLine)
{
    const TextLine l = getLine(line);
    if (l.isNull() || (!fromAnyLine && !l.isBlockStart()))
        return -1;
    const void* rule = l.BlockStartRule();
    const qint64 last = Count() - 1;
    qint64 depth = 0;
    for (qint64 i = line + 1; i <= last; ++i) {
        const TextLine t = getLine(i);
        const bool isEnd = t.isBlockEnd(rule);
        if (depth == 0 && isEnd)
            return i;
        const bool isStart = t.isBlockStart(rule);
        depth += (isStart && !isEnd) ? 1 : (isEnd && !isStart) ? -1 : 0;
    }
    return -1;
}

qint64 LineManager::previousBlockStartLine(qint64 line, bool fromAnyLine)
{
    const TextLine l = getLine(line);
    if (l.isNull() || (!fromAnyLine && !l.isBlockEnd()))
        return -1;
    const void* rule = l.BlockEndRule();
    qint64 depth = 0;
    for (qint64 i = line - 1; i >= 0; --i) {
        const TextLine t = getLine(i);
        const bool isStart = t.isBlockStart(rule);
        if (depth == 0 && isStart)
            return i;
        const bool isEnd = t.isBlockEnd(rule);
        depth += (isEnd && !isStart) ? 1 : (isStart && !isEnd) ? -1 : 0;
    }
    return -1;
}

qint64 LineManager::toggleLineFolding(qint64 line)
{
    TextLine l = getLine(line);
    if (l.isNull() || (!l.isBlockStart() && !l.isBlockEnd()))
        return -1;
    qint64 start = line, end = -1;
    const void* rule = nullptr;
    if (l.isBlockStart()) {
        end = nextBlockEndLine(line, false);
        if (end < 0)
            return -1;
        rule = l.BlockStartRule();
    } else {
        start = previousBlockStartLine(line, false);
        if (start < 0)
            return -1;
        end = line;
        rule = l.BlockEndRule();
    }
    TextLine first = getLine(start);
    first.setFolded(!first.folded());
    if (first.folded()) {
        for (qint64 i = start + 1; i <= end; ++i)
            setFlag(i, kVisible, false);
    } else {
        // Nested folded blocks of the same rule stay folded.
        std::vector<bool> shown{true};
        for (qint64 i = start + 1; i <= end; ++i) {
            TextLine t = getLine(i);
            setFlag(i, kVisible, shown.back());
            const bool isStart = t.isBlockStart(rule), isEnd = t.isBlockEnd(rule);
            if (isStart && !isEnd)
                shown.push_back(!t.folded() && shown.back());
            else if (isEnd && !isStart && shown.size() > 1)
                shown.pop_back();
        }
    }
    currentInvisibleLines = -1;
    NotifyLineCountChanged();
    return start;
}

void LineManager::foldAll()
{
    for (qint64 i = 0; i < Count(); ++i) {
        const TextLine t = getLine(i);
        if (t.isBlockStart() && !t.folded())
            toggleLineFolding(i);
    }
}

void LineManager::unfoldAll()
{
    bool changed = false;
    for (qint64 i = 0; i < Count(); ++i) {
        changed = changed || !(flags[i] & kVisible);
        setFlag(i, kFolded, false);
        setFlag(i, kVisible, true);
    }
    currentInvisibleLines = -1;
    if (changed)
        NotifyLineCountChanged();
}

void LineManager::setBlock(qint64 line, const BlockState& block)
{
    if (block.empty()) {
        blockIds.set(line, 0);
        return;
    }
    // Neighbouring block lines mostly share one state: try the one used last first.
    if (lastBlockId < blockStates.size()) {
        const BlockState& last = blockStates[lastBlockId];
        if (last.blockIndent == block.blockIndent && last.startRule == block.startRule && last.endRule == block.endRule &&
            last.stateIn == block.stateIn && last.stateOut == block.stateOut) {
            blockIds.set(line, lastBlockId);
            return;
        }
    }
    auto key = std::make_tuple(block.stateIn, block.stateOut, block.blockIndent, block.startRule, block.endRule);
    auto it = blockStateIndex.find(key);
    if (it == blockStateIndex.end()) {
        it = blockStateIndex.emplace(std::move(key), static_cast<quint32>(blockStates.size())).first;
        blockStates.push_back(block);
    }
    lastBlockId = it->second;
    blockIds.set(line, it->second);
}

void LineManager::dropAllWords()
{
    wordsLru.clear();
    wordsIndex.clear();
    for (qint64 i = 0; i < Count(); ++i)
        setFlag(i, kHighlighted, false);
}

std::size_t LineManager::memoryBytes() const
{
    return starts.memoryBytes() + ids.memoryBytes() + flags.memoryBytes() + indents.memoryBytes() + blockIds.memoryBytes()
         + records.size() * (sizeof(Record) + 32);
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

    starts.changeLength(line, toPos(offset + length - lineOffset(line) - lineLength(line)));
    qint64 pos = offset;
    for (qint64 k = 0; k + 1 < made; ++k) {
        pos += pieces[k].length;
        starts.insertPartition(line + 1 + k, toPos(pos));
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

// ---- TextLine ---------------------------------------------------------------------------

qint64 TextLine::index() const
{
    if (!table || generation != table->generation)
        return -1;
    const qint64 i = table->indexOfId(lineId, hint);
    if (i >= 0)
        hint = i;
    return i;
}

qint64 TextLine::at() const
{
    const qint64 i = index();
    if (i < 0)
        throw std::logic_error("the line is no longer in the line table");
    return i;
}

qint64 TextLine::Offset() const { return table->lineOffset(at()); }
qint64 TextLine::Length() const { return table->lineLength(at()); }
qint64 TextLine::delimiterLength() const { return table->lineDelimiterLength(at()); }
bool TextLine::isDirty() const { return table->flags[at()] & LineManager::kDirty; }
void TextLine::setDirty(bool on) { table->setFlag(at(), LineManager::kDirty, on); }
bool TextLine::visible() const { return table->flags[at()] & LineManager::kVisible; }
void TextLine::setVisible(bool on) { table->setFlag(at(), LineManager::kVisible, on); }
bool TextLine::folded() const { return table->flags[at()] & LineManager::kFolded; }
void TextLine::setFolded(bool on) { table->setFlag(at(), LineManager::kFolded, on); }
bool TextLine::NeedsIndentation() const { return table->flags[at()] & LineManager::kNeedsIndent; }
void TextLine::setNeedsIndentation(bool on) { table->setFlag(at(), LineManager::kNeedsIndent, on); }
qint64 TextLine::indent() const { return table->indents[at()]; }

void TextLine::setIndent(qint64 value)
{
    const qint64 i = at();
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw std::out_of_range("indent outside the line table's range");
    table->indents.set(i, static_cast<qint32>(value));
    table->setFlag(i, LineManager::kNeedsIndent, false);
}

qint64 TextLine::isContinuedFromLine() const
{
    const auto* r = table->record(at());
    return r ? r->continuedFrom : -1;
}

void TextLine::setContinuedFromLine(qint64 line)
{
    const qint64 i = at();
    table->recordFor(i).continuedFrom = line;
    table->dropRecordIfEmpty(i);
}

HighlightContext* TextLine::Context() const
{
    const auto* r = table->record(at());
    return r ? r->context : nullptr;
}

void TextLine::setContext(HighlightContext* context)
{
    const qint64 i = at();
    table->recordFor(i).context = context;
    table->dropRecordIfEmpty(i);
}

std::shared_ptr<SymbolTable> TextLine::LineSymbols() const
{
    const auto* r = table->record(at());
    return r ? r->symbols : nullptr;
}

void TextLine::setLineSymbols(std::shared_ptr<SymbolTable> symbols)
{
    const qint64 i = at();
    auto& r = table->recordFor(i);
    table->symbolLines += (symbols ? 1 : 0) - (r.symbols ? 1 : 0);
    r.symbols = std::move(symbols);
    table->dropRecordIfEmpty(i);
}

std::shared_ptr<TextLineAttributes> TextLine::getAttributes() const
{
    auto& r = table->recordFor(at());
    if (!r.attributes)
        r.attributes = std::make_shared<TextLineAttributes>();
    return r.attributes;
}

void TextLine::setAttributes(std::shared_ptr<TextLineAttributes> attributes)
{
    const qint64 i = at();
    table->recordFor(i).attributes = std::move(attributes);
    table->dropRecordIfEmpty(i);
}

QImage TextLine::icon() const
{
    const auto a = getAttributes();
    if (!a)
        throw std::logic_error("the line has no attributes record");
    return a->Icon;
}

void TextLine::setIcon(const QImage& icon)
{
    const auto a = getAttributes();
    if (!a)
        throw std::logic_error("the line has no attributes record");
    a->Icon = icon;
}

qint64 TextLine::blockIndentation() const
{
    return table->blockOf(at()).blockIndent;
}

QString TextLine::IndentationStateIn() const
{
    return table->blockOf(at()).stateIn;
}

QString TextLine::IndentationStateOut() const
{
    return table->blockOf(at()).stateOut;
}

const void* TextLine::BlockStartRule() const
{
    return table->blockOf(at()).startRule;
}

const void* TextLine::BlockEndRule() const
{
    return table->blockOf(at()).endRule;
}

bool TextLine::isBlockStart(const void* rule) const
{
    const qint64 i = at();
    const LineManager::BlockState& b = table->blockOf(i);
    return (table->flags[i] & LineManager::kBlockStart) && b.blockIndent != 0 && (!rule || rule == b.startRule);
}

bool TextLine::isBlockEnd(const void* rule) const
{
    const qint64 i = at();
    return (table->flags[i] & LineManager::kBlockEnd) && (!rule || rule == table->blockOf(i).endRule);
}

bool TextLine::ChangedIndentStateAndReset()
{
    const qint64 i = at();
    const bool changed = table->flags[i] & LineManager::kChangedIndentState;
    table->setFlag(i, LineManager::kChangedIndentState, false);
    return changed;
}

void TextLine::UpdateIndentationState(const BlockRuleSource* definition, const QString& stateIn, const QString& lineText)
{
    const qint64 i = at();
    LineManager::BlockState b = table->blockOf(i);
    bool changed = false;
    auto store = [&] {
        table->setBlock(i, b);
        if (changed)
            table->setFlag(i, LineManager::kChangedIndentState, true);
    };
    if (stateIn.compare(b.stateIn, Qt::CaseInsensitive) != 0) {
        b.stateIn = stateIn;
        b.stateOut = stateIn;
        changed = true;
    }
    if (table->lineLength(i) == 0) {
        b.blockIndent = 0;
        b.startRule = b.endRule = nullptr;
        table->setFlag(i, LineManager::kBlockStart, false);
        table->setFlag(i, LineManager::kBlockEnd, false);
        store();
        return;
    }
    if (!definition) {
        store();
        throw std::invalid_argument("no syntax definition for the line's block rules");
    }
    QString state;
    b.blockIndent = definition->IsBlockStart(lineText, b.stateIn, state, b.startRule);
    if (state.compare(b.stateOut, Qt::CaseInsensitive) != 0) {
        b.stateOut = state;
        changed = true;
    }
    const bool isEnd = definition->IsBlockEnd(lineText, state, state, b.endRule);
    if (state.compare(b.stateOut, Qt::CaseInsensitive) != 0) {
        b.stateOut = state;
        changed = true;
    }
    table->setFlag(i, LineManager::kBlockEnd, isEnd);
    table->setFlag(i, LineManager::kBlockStart, b.blockIndent != 0);
    store();
}

Segments TextLine::words() const
{
    at();
    const LineManager::Cut* w = table->cachedWords(lineId);
    return w ? w->words : Segments{};
}

Placeholders TextLine::placeholders() const
{
    at();
    const LineManager::Cut* w = table->cachedWords(lineId);
    return w ? w->placeholders : Placeholders{};
}

std::shared_ptr<TextPlaceholder> TextLine::NextPlaceholderFromOffset(qint64 offset) const
{
    const qint64 start = Offset();
    for (const auto& p : placeholders()) {
        if (start + p->Offset() > offset)
            return p;
    }
    return nullptr;
}

std::shared_ptr<TextPlaceholder> TextLine::PlaceholderForOffset(qint64 offset) const
{
    const qint64 position = offset - Offset();
    for (const auto& p : placeholders()) {
        if (p->InRange(position))
            return p;
    }
    return nullptr;
}

bool TextLine::highlighted() const { return table->flags[at()] & LineManager::kHighlighted; }

HighlightContext* TextLine::Highlight(const HighlightDefinition* definition, const GapBuffer& storage, HighlightContext* incoming,
                                      Color defaultColor)
{
    const qint64 i = at();
    LineManager::Cut& cut = table->wordsFor(lineId);
    cut.words.clear();
    cut.placeholders.clear();
    setLineSymbols(nullptr);
    table->setFlag(i, LineManager::kHighlighted, false);
    if (table->lineLength(i) == 0)
        return nullptr;
    if (!definition) {
        ParseLine(storage, defaultColor);
        return nullptr;
    }
    // A line this long is shown plain and hands its incoming context on.
    constexpr qint64 kMaxHighlightedLineChars = 1024 * 1024;
    if (table->lineLength(i) > kMaxHighlightedLineChars) {
        ParseLine(storage, definition->DefaultColor());
        setContext(incoming);
        table->setFlag(i, LineManager::kHighlighted, true);
        return incoming;
    }
    const QString text = QString::fromUtf8(storage.getText(table->lineOffset(i), table->lineLength(i)));
    HighlightContext* open = definition->Highlight(text + QLatin1Char('\r'), cut.words, cut.placeholders, incoming);
    setContext(open);
    if (cut.words.empty())
        throw std::out_of_range("the definition made no segment for the line end");
    cut.words.pop_back();   // the segment of the carriage return added above
    setLineSymbols(definition->ScanSymbols(text));
    table->setFlag(i, LineManager::kHighlighted, true);
    return open;
}

void TextLine::InvalidateWords()
{
    at();
    table->dropWords(lineId);
}

QString TextLine::TABCHAR() const { return QString(std::max<qint64>(table->TabWidth(), 0), QLatin1Char(' ')); }

void TextLine::ParseLine(const GapBuffer& storage, Color defaultColor)
{
    const qint64 i = at();
    Segments& out = table->wordsFor(lineId).words;
    out.clear();
    const QByteArray text = storage.getText(table->lineOffset(i), table->lineLength(i));
    auto add = [&](qint64 offset, qint64 length, qint64 type) {
        if (length > 0)
            out.push_back(std::make_shared<TextSegment>(offset, length, type, defaultColor, 0, false, false, false));
    };
    qint64 pos = 0, start = 0;
    for (qsizetype b = 0; b < text.size(); ++b) {
        const char c = text[b];
        if (utf8::isContinuation(static_cast<unsigned char>(c)))
            continue;
        qint64 type = -1, length = 1;
        if (c == '\t')
            type = TextSegment::Tab;
        else if (c == ' ')
            type = TextSegment::Space;
        else if (c == '\n')
            type = TextSegment::Delimiter;
        else if (c == '\r') {
            type = TextSegment::Delimiter;
            if (b + 1 < text.size() && text[b + 1] == '\n') {
                length = 2;
                ++b;
            }
        }
        if (type >= 0) {
            add(start, pos - start, TextSegment::Text);
            add(pos, length, type);
            start = pos + length;
        }
        pos += length;
    }
    add(start, pos - start, TextSegment::Text);
}

QString TextLine::CharToDisplayAt(const GapBuffer& storage, qint64 offset, bool showInvisible) const
{
    const QByteArray c = storage.getCharAt(Offset() + offset);
    if (c == " ")
        return QStringLiteral(" ");
    if (c == "\t")
        return TABCHAR();
    if (c == "\n" || c == "\r")
        return showInvisible ? QStringLiteral("\u00b6") : QString();
    return QString::fromUtf8(c);
}

std::shared_ptr<TextSegment> TextLine::LocalSegmentForXPos(qint64 x) const
{
    const Segments w = words();
    if (w.empty())
        return nullptr;
    float left = 0;
    for (const auto& segment : w) {
        const double l = left;
        if (double(x) >= l && double(x) <= l + segment->Width)
            return segment;
        left = static_cast<float>(l + segment->Width);
    }
    return w.back();
}

void TextLine::AppendHighlightedWords(std::vector<CharSelection>& ranges, qint64 lineIndex) const
{
    const qint64 lineStart = Offset();
    for (const auto& segment : words()) {
        if (segment->HasBackgroundColor)
            ranges.emplace_back(lineStart + segment->Offset(), segment->Length(), lineIndex, lineIndex, segment->BackgroundColor);
    }
}

LineManager& LinesLock::checkedTable(LineManager* t)
{
    if (!t)
        throw std::invalid_argument("LinesLock without a line table");
    return *t;
}

} // namespace editor
