// The table of the lines of one editor field over its gap buffer.
//
// Lines cover the text in order without gap or overlap; a line's Length includes its
// delimiter (CR LF = 2, lone CR or LF = 1, none = 0 on the last line only). Line starts
// live in a partition with a pending step, per-line state in dense arrays, rare data
// (attributes, symbols, context, continuation) in records keyed by the line's stable id.
//
// Changes are reported as messages whose type and sender are the table (kind in info 1):
// 1 line count, 2 changed range (first, count), 3 longest line (index), 4 lines whose
// symbols go (a TextLineList; queued when the range spans more than three lines).
#pragma once

#include <atomic>

#include "GapBuffer.h"
#include "Partitioning.h"
#include "SplitVector.h"
#include "HighlightContext.h"
#include "TextLine.h"

#include <QByteArray>
#include <mutex>

#include <cstdint>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace editor {

class LineManager {
public:
    LineManager(GapBuffer& storage, qint64 tabWidth);
    ~LineManager();
    LineManager(const LineManager&) = delete;
    LineManager& operator=(const LineManager&) = delete;

    // Empties the table (reporting the lines that carry symbols); sends nothing else.
    void clear();
    // Splits the first textLength characters of the buffer into lines.
    void setText(qint64 textLength);

    qint64 Count() const { return static_cast<qint64>(ids.size()); }
    qint64 TextLength() const { return TextStorage.Length(); }
    GapBuffer& storage() { return TextStorage; }
    // A null line for an index outside the table.
    TextLine getLine(qint64 index);
    // Null when no longest line is known; throws std::out_of_range past the end.
    TextLine getLongestLine();
    qint64 LongestLineIdx() const { return longestLineIndex; }
    qint64 LongestLineLength() const { return longestLineLength; }
    bool needsLongestRescan() const { return mNeedsLongestRescan; }
    void rescanLengths();
    qint64 TabWidth() const { return mTabwidth; }
    // Every kept segment is measured again.
    void setTabWidth(qint64 width);
    // The first delimiter of the text (CR, LF or CR LF); CR for a text without one.
    QByteArray lineEnding() const { return mLineEnding; }

    // Brings the table in line with an edit already made in the buffer: length characters
    // removed at offset and text put there.
    void replace(qint64 offset, qint64 length, QByteArrayView text, bool reindent);
    void replace(qint64 offset, qint64 length, const QString& text, bool reindent)
    {
        replace(offset, length, QByteArrayView(text.toUtf8()), reindent);
    }
    void insert(qint64 offset, QByteArrayView text, bool reindent) { replace(offset, 0, text, reindent); }
    void remove(qint64 offset, qint64 length) { replace(offset, length, QByteArrayView(), true); }

    // The line of an offset: 0 for offset 0; for offset == TextLength + base the last line
    // (or Count when it ends with a delimiter); else the last line starting at or before it.
    qint64 getLineNumberForOffset(qint64 offset, qint64 base) const;

    QList<std::shared_ptr<TextLineAttributes>> getAttributesOfLinesInRange(qint64 offset, qint64 length);
    // Throws std::out_of_range at the first line without an entry.
    void setAttributesOfLinesInRange(qint64 offset, qint64 length, const QList<std::shared_ptr<TextLineAttributes>>& attributes);

    void LineNeedsIndentation(qint64 line);
    void LineIsIndented(qint64 line);
    void IndentationFinished();
    qint64 FirstLineForIndentation() const { return mFirstLineForIndentation; }
    qint64 LastLineForIndentation() const { return mLastLineForIndentation; }
    void clearDirtyLines();
    void MarkAllLinesAsChanged();
    // Drops every line's kept segments (a new definition colours them anew).
    void dropAllWords();

    // Block folding. The line that closes the block opened on line (or opens the one closed on
    // it), pairing blocks of the same rule by depth; -1 when there is none. fromAnyLine lets a
    // line that is no block start (end) search with the rule it records.
    qint64 nextBlockEndLine(qint64 line, bool fromAnyLine);
    qint64 previousBlockStartLine(qint64 line, bool fromAnyLine);
    // Folds or unfolds the block that line starts or ends; its start line, or -1.
    qint64 toggleLineFolding(qint64 line);
    void foldAll();
    void unfoldAll();
    // Opens the folded blocks that hide line; a line outside the table is in no block.
    void revealLine(qint64 lineNumber);

    // One recursive lock for the table's whole life; take it with LinesLock.
    std::recursive_mutex& linesLock() { return mLinesLock; }
    // Threads waiting in a LinesLock: a helper that takes the lock batch after batch lets
    // them have it first.
    int lockWaiters() const { return mLockWaiters.load(std::memory_order_relaxed); }

    // Lines hidden by folding; negative means stale.
    qint64 currentInvisibleLines = -1;

    // Index-based reads for code that walks many lines.
    qint64 lineOffset(qint64 line) const { return starts.startOf(checked(line)); }
    qint64 lineLength(qint64 line) const { return starts.lengthOf(checked(line)); }
    int lineDelimiterLength(qint64 line) const { return (flags.at(line) >> kDelimShift) & 3; }
    // For the background highlighter: the line holds no block state, is no block end and
    // has no symbols.
    bool holdsNoBlockState(qint64 line) const { return blockIds.at(line) == 0 && !(flags.at(line) & kBlockEnd); }
    bool holdsSymbols(qint64 line) const { return (flags.at(line) & kHasRecord) && records.at(ids.at(line)).symbols; }
    std::size_t memoryBytes() const;

protected:
    qint64 findLineNumberForOffset(qint64 offset) const;
    qint64 getNumberOfAffectedLines(qint64 line, qint64 offset, qint64 length) const;
    std::vector<TextLine> linesInRange(qint64 offset, qint64 length);
    // Removes lines from .. to - 1 (from < 0 counts from the end, to <= 0 means to the end).
    void RemoveLineSlice(qint64 from, qint64 to);
    void NotifyLineChangedRange(qint64 firstLine, qint64 count);
    void NotifyLineCountChanged();
    void NotifyMaxLineLengthChanged(qint64 lineIndex);
    void RemoveLineSymbols(qint64 firstLine, qint64 lastLine);

private:
    friend class TextLine;

    enum : std::uint16_t {
        kVisible = 1 << 0,
        kFolded = 1 << 1,
        kDirty = 1 << 2,
        kNeedsIndent = 1 << 3,
        kHighlighted = 1 << 4,
        kDelimShift = 5,   // two bits: delimiter length 0..2
        kChangedIndentState = 1 << 7,
        kBlockStart = 1 << 8,
        kBlockEnd = 1 << 9,
        kHasRecord = 1 << 10,
        kAdopted = kChangedIndentState | kBlockStart | kBlockEnd,
    };
    // What lines rarely carry; a line without any of it has no record.
    struct BlockState {
        QString stateIn, stateOut;        // indentation states
        qint64 blockIndent = 0;
        const void* startRule = nullptr;  // rules compare by identity
        const void* endRule = nullptr;
        bool empty() const { return stateIn.isEmpty() && stateOut.isEmpty() && !blockIndent && !startRule && !endRule; }
    };
    struct Record {
        std::shared_ptr<TextLineAttributes> attributes;
        std::shared_ptr<SymbolTable> symbols;
        HighlightContext* context = nullptr;
        qint64 continuedFrom = -1;
        bool empty() const { return !attributes && !symbols && !context && continuedFrom == -1; }
    };
    // A line's segments and placeholders, kept for recently used lines.
    struct Cut {
        Segments words;
        Placeholders placeholders;
    };
    // What a re-made line takes over from the line it replaces.
    struct Adopted {
        std::uint16_t flags = 0;
        std::shared_ptr<TextLineAttributes> attributes;
        qint64 continuedFrom = -1;
        BlockState block;
    };
    struct Piece {
        qint64 length;   // characters, delimiter included
        int delimiter;
    };

    qint64 checked(qint64 line) const;
    qint64 tableLength() const { return Count() ? starts.length() : 0; }
    static std::uint16_t newLineFlags(int delimiter) { return kVisible | kChangedIndentState | std::uint16_t(delimiter << kDelimShift); }
    void setFlag(qint64 line, std::uint16_t bit, bool on);
    Record* record(qint64 line);
    Record& recordFor(qint64 line);
    void dropRecordIfEmpty(qint64 line);
    // Block states are shared: a line keeps the index of its state (0 = none).
    const BlockState& blockOf(qint64 line) const { return blockStates[blockIds[line]]; }
    void setBlock(qint64 line, const BlockState& block);
    void eraseLines(qint64 from, qint64 count);
    void markDirtyOnLengthChange(qint64 line, qint64 oldLength);
    std::vector<Piece> split(qint64 offset, qint64 length, QByteArray* firstDelimiter) const;
    qint64 makeLines(qint64 line, qint64 offset, qint64 length, qint64 indent, qint64 continuedFrom, bool markDirty);
    void updateLineEnding();
    bool joinsCrLf(qint64 before) const;
    qint64 indexOfId(quint32 id, qint64 hint) const;
    Cut* cachedWords(quint32 id);
    Cut& wordsFor(quint32 id);
    void dropWords(quint32 id);

    GapBuffer& TextStorage;
    Partitioning starts;                 // line starts in characters; Count() + 1 entries
    SplitVector<quint32> ids;            // stable line ids, unique within a generation
    SplitVector<std::uint16_t> flags;
    SplitVector<qint32> indents;
    SplitVector<quint32> blockIds;
    std::vector<BlockState> blockStates{BlockState{}};
    std::map<std::tuple<QString, QString, qint64, const void*, const void*>, quint32> blockStateIndex;
    quint32 lastBlockId = 0;             // the state setBlock stored last
    std::unordered_map<quint32, Record> records;
    // Segments of the lines used most recently, by line id, newest first.
    static constexpr std::size_t kWordsKept = 2000;
    std::list<std::pair<quint32, Cut>> wordsLru;
    std::unordered_map<quint32, std::list<std::pair<quint32, Cut>>::iterator> wordsIndex;
    quint32 nextId = 1;
    quint32 generation = 1;
    qint64 symbolLines = 0;              // lines whose record holds symbols

    QByteArray mLineEnding = "\r";
    qint64 longestLineIndex = 0;
    qint64 longestLineLength = 0;
    bool mNeedsLongestRescan = false;
    qint64 mFirstLineForIndentation = 0;
    qint64 mLastLineForIndentation = 0;
    qint64 mTabwidth = 0;
    std::recursive_mutex mLinesLock;
    std::atomic<int> mLockWaiters{0};
    friend class LinesLock;
};

// Holds the table's lock for its scope; nests on one thread.
class LinesLock {
public:
    explicit LinesLock(LineManager& table) : lock(&table.linesLock())
    {
        if (lock->try_lock())
            return;
        ++table.mLockWaiters;
        lock->lock();
        --table.mLockWaiters;
    }
    explicit LinesLock(LineManager* table) : LinesLock(checkedTable(table)) {}
    ~LinesLock() { lock->unlock(); }
    LinesLock(const LinesLock&) = delete;
    LinesLock& operator=(const LinesLock&) = delete;

private:
    static LineManager& checkedTable(LineManager* t);
    std::recursive_mutex* lock;
};

} // namespace editor
