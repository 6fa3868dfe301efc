/*
 * Keeps the state of each line in parallel columns (ids, flags, indents, block ids) beside the
 * table of line starts, so a line's index must mean the same line in all of them. Rarer data sits
 * in maps keyed by line id: records, and a bounded cache of cut words with the most recently used
 * first. Callers get TextLine handles made from id, generation and index. Folding and block search
 * walk the lines through these handles, and changes are announced through MessageCenter.
 */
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

using Pos = Partitioning::Pos;

LineManager::LineManager(GapBuffer& storage, qint64 tabWidth) : TextStorage(storage), mTabwidth(tabWidth) {}

LineManager::~LineManager()
{
    MessageCenter::forgetType(this);
}

qint64 LineManager::checked(qint64 line) const
{
    // Throws where getLine answers a bad index with a null TextLine.
    if (line < 0 || line >= Count())
        throw std::out_of_range("line index outside the line table");
    return line;
}


void LineManager::clear()
{
    // Comes first because it looks up the lines in the columns and records emptied below.
    RemoveLineSymbols(0, Count() - 1);
    starts.reset(0);
    ids.clear();
    flags.clear();
    indents.clear();
    blockIds.clear();
    // Entry 0 is the empty state, which setBlock relies on when it stores block id 0.
    blockStates.assign(1, BlockState{});
    blockStateIndex.clear();
    records.clear();
    wordsLru.clear();
    wordsIndex.clear();
    symbolLines = 0;
    nextId = 1;
    // Ids are handed out from 1 again, so the new generation is what tells an old handle from a
    // new line with the same id.
    ++generation;
    longestLineIndex = -1;
    longestLineLength = 0;
    mLineEnding = "\r";
    currentInvisibleLines = -1;
    mFirstLineForIndentation = 0;
    mLastLineForIndentation = -1;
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
    // Starts below zero so that even an empty line can become the longest. On a tie the first line
    // wins: lengths 5, 9, 9 give index 1.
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
    return starts.partitionOf(Partitioning::clamp(offset));
}

// Can return Count(), one past the last index, when the offset is at the end of a text closed by a
// delimiter: with the single line "ab\r" and base 0, offset 3 gives 1. Callers must check the
// result before using it as an index.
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

// Expects offset to lie in line. For a line at 0 with length 5 including its delimiter, offset 1
// and length 2 give 1; offset 2 and length 3 reach the line's end, take in the delimiter and give
// 2, as the following line counts too. A line without a delimiter gives 1.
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
    // Counted from the start of the first line, not from offset. As the loop also runs at zero, a
    // range ending exactly at a line's end includes the next line: with lines of length 4, offset
    // 1 and length 3 give two lines.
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
        // Checked line by line, so the lines before the shortfall have their new records when this
        // throws. Surplus records are ignored.
        if (i >= static_cast<std::size_t>(attributes.size()))
            throw std::out_of_range("fewer attribute records than lines in the range");
        TextLine l = lines[i];
        l.setAttributes(attributes[static_cast<qsizetype>(i)]);
    }
}

// Widens one range that covers all marked lines; the flag tells which lines inside it were meant.
// After IndentationFinished in a table of 10 lines the marks are 10 and -1, and marking 4 and then
// 7 gives 4 to 7.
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

// Only the first line of the range moves it on, so lines have to be reported in ascending order
// for the range to shrink. The line's flag is left as it is.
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
    // One message covers the whole table. No dirty flag is set, and an empty table sends nothing.
    NotifyLineChangedRange(0, Count());
}

// ---- messages -------------------------------------------------------------------------

void LineManager::NotifyLineChangedRange(qint64 firstLine, qint64 count)
{
    if (count <= 0)
        return;
    // Slot 1 tells the messages apart: 1 for the line count, 2 for a changed range, 3 for the
    // longest line, 4 for symbols going away. The slots after it carry the values.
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

// Announces the lines in the range that hold symbols but erases nothing, so it has to run while
// their records still exist.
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
    // Up to three lines are announced at once, such as 4 to 6; a longer range is queued, which is
    // why the message is shared.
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
    // The flag spares lines without a record the map lookup; it must be set and cleared together
    // with the map entry.
    if (!(flags.at(line) & kHasRecord))
        return nullptr;
    auto it = records.find(ids[line]);
    return it == records.end() ? nullptr : &it->second;
}

// Creates an empty record when there is none, so a caller that stores nothing in it should follow
// with dropRecordIfEmpty.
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
    // Words and records are found by id, so they go before the id column is cut; afterwards
    // nothing would lead to them.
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
    // All four columns lose the same stretch, or every later line would read its neighbour's
    // state. The line starts are not changed here.
    ids.erase(from, count);
    flags.erase(from, count);
    indents.erase(from, count);
    blockIds.erase(from, count);
}

// Compares with a length the caller took before the edit; a change that keeps the length sets no
// flag here.
void LineManager::markDirtyOnLengthChange(qint64 line, qint64 oldLength)
{
    if (lineLength(line) != oldLength)
        setFlag(line, kDirty, true);
}

// The first line decides for the whole text. If it has no delimiter, the previous line ending is
// kept.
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

// The hint is where the line was last known to be. After three lines are inserted above it, a hint
// of 100 finds the line at 103 on the third step; only a line moved by more than 256 costs a scan
// of the table. The hint may lie outside the table, since each probe checks its bounds.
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
        // The cached cuts stay; only the widths are reset, as those measured with the old tab
        // width no longer hold.
        for (auto& segment : entry.second.words)
            segment->Width = -1;
    }
}

LineManager::Cut* LineManager::cachedWords(quint32 id)
{
    auto it = wordsIndex.find(id);
    if (it == wordsIndex.end())
        return nullptr;
    // Splicing moves the list node itself, so the iterators held in wordsIndex stay valid.
    wordsLru.splice(wordsLru.begin(), wordsLru, it->second);
    return &it->second->second;
}

// A line not yet cached gets an empty Cut for the caller to fill. The reference holds only while
// the entry stays cached; later calls for other lines can push it out.
LineManager::Cut& LineManager::wordsFor(quint32 id)
{
    if (Cut* w = cachedWords(id))
        return *w;
    wordsLru.emplace_front(id, Cut{});
    wordsIndex[id] = wordsLru.begin();
    if (wordsLru.size() > kWordsKept) {
        // The index entry goes first because its key is read from the list node about to be
        // removed.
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
        // Depth counts inner blocks of the same rule. For the lines start, start, end, end, a
        // search from the first goes to depth 1, back to 0 at the third and returns the fourth. A
        // line that both ends and starts a block leaves the depth alone, but at depth 0 it has
        // already been returned as the end.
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
        // The mirror image of nextBlockEndLine: going upwards, ends open a nested block and starts
        // close it.
        depth += (isEnd && !isStart) ? 1 : (isStart && !isEnd) ? -1 : 0;
    }
    return -1;
}

// Works from either end of a block and returns its start line, or -1 if the line belongs to no
// complete block. A line that is both start and end is taken as a start.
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
    // The start line stays visible and carries the folded flag; the end line is hidden with the
    // rest.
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
    // Count() is the same as before, but the number of visible lines is not, and this message
    // serves for both.
    NotifyLineCountChanged();
    return start;
}

void LineManager::foldAll()
{
    for (qint64 i = 0; i < Count(); ++i) {
        const TextLine t = getLine(i);
        // Blocks already folded are skipped, since toggling would open them. Each block folded
        // sends its own message.
        if (t.isBlockStart() && !t.folded())
            toggleLineFolding(i);
    }
}

void LineManager::unfoldAll()
{
    bool changed = false;
    for (qint64 i = 0; i < Count(); ++i) {
        // Read before the flags are overwritten; the message goes out only if some line was
        // hidden.
        changed = changed || !(flags[i] & kVisible);
        setFlag(i, kFolded, false);
        setFlag(i, kVisible, true);
    }
    currentInvisibleLines = -1;
    if (changed)
        NotifyLineCountChanged();
}

// Equal states share one entry in blockStates, and the line stores only its index. The remembered
// index can lie past the end after clear, hence the bounds check, and all fields are compared
// because the entry may have been replaced.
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
        // The index entry takes the size before push_back, which is the place the new state then
        // gets.
        it = blockStateIndex.emplace(std::move(key), static_cast<quint32>(blockStates.size())).first;
        blockStates.push_back(block);
    }
    lastBlockId = it->second;
    blockIds.set(line, it->second);
}

void LineManager::dropAllWords()
{
    // The highlighted flags are cleared along with the cache, so that no line is marked as having
    // words that are gone.
    wordsLru.clear();
    wordsIndex.clear();
    for (qint64 i = 0; i < Count(); ++i)
        setFlag(i, kHighlighted, false);
}

// An estimate: the word cache, the table of block states and whatever the records point to are not
// counted.
std::size_t LineManager::memoryBytes() const
{
    return starts.memoryBytes() + ids.memoryBytes() + flags.memoryBytes() + indents.memoryBytes() + blockIds.memoryBytes()
         + records.size() * (sizeof(Record) + 32);
}

} // namespace editor
