/*
 * Tests the table that maps the offsets of a text buffer to its lines, mostly through Doc, which
 * joins a buffer, a table and a recorder of the table's messages. A test loads or edits a text,
 * then compares the lines and often the exact sequence of messages. rec.take() returns what was
 * recorded and empties the recorder, so it is called first to drop the messages of the setup.
 * Where a test changes the buffer directly, the table keeps its old lines until its own setText is
 * called.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

using namespace editor;
using namespace editor_test;

namespace {

QString lf(const char* s)
{
    // Test texts spell line ends as | (LF) and ^ (CR).
    QString t = QString::fromUtf8(s);
    t.replace(QLatin1Char('|'), QLatin1Char('\n'));
    t.replace(QLatin1Char('^'), QLatin1Char('\r'));
    return t;
}

} // namespace

TEST(LineTable, LoadSplitsAtEveryDelimiterAndReportsInOrder)
{
    struct Case {
        const char* text;
        std::vector<Line> lines;
        const char* ending;
        qint64 longest;
        QStringList messages;
    } cases[] = {
        {"", {{0, 0, 0}}, "\r", -1, {"changed 0+1", "count 1", "longest -1"}},
        {"abc", {{0, 3, 0}}, "\r", 0, {"longest 0", "changed 0+1", "count 1", "longest 0"}},
        {"|", {{0, 1, 1}, {1, 0, 0}}, "\n", 0, {"longest 0", "changed 0+2", "count 2", "longest 0"}},
        {"a^|bc^d|", {{0, 3, 2}, {3, 3, 1}, {6, 2, 1}, {8, 0, 0}}, "\r\n", 0,
         {"longest 0", "changed 0+4", "count 4", "longest 0"}},
        {"^^|", {{0, 1, 1}, {1, 2, 2}, {3, 0, 0}}, "\r", 1, {"longest 0", "longest 1", "changed 0+3", "count 3", "longest 1"}},
        {"|^", {{0, 1, 1}, {1, 1, 1}, {2, 0, 0}}, "\n", 0, {"longest 0", "changed 0+3", "count 3", "longest 0"}},
        {"\u00e9\U0001F600^|x", {{0, 4, 2}, {4, 1, 0}}, "\r\n", 0, {"longest 0", "changed 0+2", "count 2", "longest 0"}},
    };
    for (const Case& c : cases) {
        Doc d;
        d.rec.take();
        d.load(lf(c.text));
        EXPECT_EQ(show(d.lines()), show(c.lines)) << c.text;
        EXPECT_EQ(d.table.lineEnding(), QByteArray(c.ending)) << c.text;
        EXPECT_EQ(d.table.LongestLineIdx(), c.longest) << c.text;
        EXPECT_EQ(d.rec.take(), c.messages) << c.text;
        EXPECT_TRUE(d.table.getLine(-1).isNull());
        EXPECT_TRUE(d.table.getLine(d.table.Count()).isNull());
        EXPECT_FALSE(d.table.getLine(0).isDirty()) << c.text;
    }
    // A text without a line break after one with LF: back to CR.
    Doc d(lf("a|b"));
    d.load(QStringLiteral("ab"));
    EXPECT_EQ(d.table.lineEnding(), "\r");
}

TEST(LineTable, LinesNotedByTheLoadServeOnlyTheWholeUneditedText)
{
    // Edited between the load and the split: the text is read again.
    Doc d;
    d.buffer.setText(lf("ab|cd"));
    // This makes the lines noted by the load stale. The text is now "a^b|cd", so three lines must
    // come out and not the two noted.
    d.buffer.insert(1, lf("^"));
    d.table.setText(d.buffer.Length());
    EXPECT_EQ(show(d.lines()), show({{0, 2, 1}, {2, 2, 1}, {4, 2, 0}}));
    // Part of the text, then all of it once more.
    d.buffer.setText(lf("ab|cd|"));
    d.table.setText(4);
    EXPECT_EQ(show(d.lines()), show({{0, 3, 1}, {3, 1, 0}}));
    d.table.setText(d.buffer.Length());
    EXPECT_EQ(show(d.lines()), show({{0, 3, 1}, {3, 3, 1}, {6, 0, 0}}));
}

TEST(LineTable, EditsKeepTheLinesAndSendTheirMessagesInOrder)
{
    struct Case {
        const char* text;
        qint64 offset, removed;
        const char* inserted;
        std::vector<Line> lines;
        QStringList messages;
    } cases[] = {
        // typing and deleting shortcuts
        {"ab|cd", 1, 0, "X", {{0, 4, 1}, {4, 2, 0}}, {"changed 0+1", "longest 0"}},
        {"", 0, 0, "a", {{0, 1, 0}}, {"changed 0+1", "longest 0"}},
        {"ab|", 3, 0, "x", {{0, 3, 1}, {3, 1, 0}}, {"changed 1+1"}},
        {"ab", 2, 0, "c", {{0, 3, 0}}, {"changed 0+1", "longest 0"}},
        {"ab|cd", 2, 1, "", {{0, 4, 0}}, {"changed 0+1", "longest 0", "count 1"}},
        {"abc|d", 4, 1, "", {{0, 4, 1}, {4, 0, 0}}, {"changed 1+1"}},
        // re-lining
        {"ab", 2, 0, "|", {{0, 3, 1}, {3, 0, 0}}, {"longest 0", "changed 0+2", "longest 0", "count 2"}},
        {"ab|cd", 1, 0, "|", {{0, 2, 1}, {2, 2, 1}, {4, 2, 0}}, {"changed 0+2", "longest 0", "count 3"}},
        {"ab|cd", 1, 2, "XY|Z", {{0, 4, 1}, {4, 3, 0}}, {"longest 0", "changed 0+2", "longest 0"}},
        {"ab|cd|ef", 1, 5, "", {{0, 3, 0}}, {"changed 0+1", "longest 0", "count 1"}},
        {"ab|cd", 0, 5, "", {{0, 0, 0}}, {"changed 0+1", "longest 0", "count 1"}},
        {"ab|cd", 5, 0, "|", {{0, 3, 1}, {3, 3, 1}, {6, 0, 0}}, {"changed 1+2", "count 3"}},
        {"ab^|cd", 3, 0, "XY", {{0, 3, 1}, {3, 3, 1}, {6, 2, 0}}, {"changed 0+2", "longest 0", "count 3"}},
        {"ab^|cd", 2, 0, "^|", {{0, 4, 2}, {4, 2, 2}, {6, 2, 0}}, {"changed 0+2", "longest 0", "count 3"}},
        // a character that breaks or joins a delimiter re-lines: the table always splits like the text
        {"ab^|cd", 3, 1, "", {{0, 3, 1}, {3, 2, 0}}, {"changed 0+2", "longest 0"}},
        {"ab^|cd", 2, 1, "", {{0, 3, 1}, {3, 2, 0}}, {"changed 0+1", "longest 0"}},
        {"ab^|cd", 3, 0, "X", {{0, 3, 1}, {3, 2, 1}, {5, 2, 0}}, {"changed 0+2", "longest 0", "count 3"}},
        {"ab|cd", 1, 0, "^", {{0, 2, 1}, {2, 2, 1}, {4, 2, 0}}, {"changed 0+2", "longest 0", "count 3"}},
        {"a^X|b", 2, 1, "", {{0, 3, 2}, {3, 1, 0}}, {"longest 0", "changed 0+1", "longest 0", "count 2"}},
    };
    for (const Case& c : cases) {
        Doc d(lf(c.text));
        d.rec.take();
        d.edit(c.offset, c.removed, lf(c.inserted));
        EXPECT_EQ(show(d.lines()), show(c.lines)) << c.text << " @" << c.offset;
        EXPECT_EQ(d.rec.take(), c.messages) << c.text << " @" << c.offset;
    }
}

TEST(LineTable, ShortcutsKeepTheLineObjectsAndReliningMarksAllButTheLastNewLineDirty)
{
    Doc d(lf("ab|cd"));
    const TextLine first = d.table.getLine(0), second = d.table.getLine(1);
    d.edit(1, 0, QStringLiteral("X"));
    EXPECT_EQ(d.table.getLine(0), first);
    EXPECT_EQ(d.table.getLine(1), second);
    EXPECT_TRUE(first.isDirty());
    EXPECT_FALSE(second.isDirty());
    EXPECT_EQ(second.Offset(), 4);   // the handle follows its line

    d.table.clearDirtyLines();
    d.edit(1, 0, lf("1|2|"));   // "a1|2|Xb|cd": three lines made from line 0
    EXPECT_EQ(d.table.Count(), 4);
    EXPECT_TRUE(d.table.getLine(0).isDirty());
    EXPECT_TRUE(d.table.getLine(1).isDirty());
    EXPECT_FALSE(d.table.getLine(2).isDirty());
    // "cd" was not touched, so its handle is still the one taken at the start, though its index
    // went from 1 to 3.
    EXPECT_EQ(d.table.getLine(3), second);
    EXPECT_THROW(first.Offset(), std::logic_error);   // re-made: the old line is gone
    EXPECT_EQ(first.index(), -1);

    d.table.clearDirtyLines();
    d.edit(0, 0, QStringLiteral("xy"), true);   // one line made: not dirty
    EXPECT_FALSE(d.table.getLine(0).isDirty());
    d.edit(0, 0, QStringLiteral("zz"), false);
    EXPECT_FALSE(d.table.getLine(0).isDirty());
}

TEST(LineTable, ReliningHandsTheReplacedLineStateToTheFirstNewLine)
{
    Doc d(lf("ab|cd|ef"));
    const auto attributes = d.table.getLine(0).getAttributes();
    attributes->Icon = QImage(4, 4, QImage::Format_ARGB32);
    auto* context = reinterpret_cast<HighlightContext*>(&d);   // only compared by identity
    d.table.getLine(1).setContext(context);
    d.rec.take();
    d.edit(1, 3, lf("X|Y"));   // "aX|Yd|ef": lines 0 and 1 merged and re-made
    EXPECT_EQ(show(d.lines()), show({{0, 3, 1}, {3, 3, 1}, {6, 2, 0}}));
    EXPECT_EQ(d.table.getLine(0).getAttributes(), attributes);
    EXPECT_EQ(d.table.getLine(0).Context(), context);
    EXPECT_EQ(d.table.getLine(1).Context(), nullptr);
    EXPECT_EQ(d.rec.take(), QStringList({"changed 0+2", "changed 0+1", "longest 0"}));
    d.edit(0, 0, lf("|"));   // a pure insertion leaves the contexts as made
    EXPECT_EQ(d.table.getLine(1).Context(), nullptr);
}

TEST(LineTable, LongestLineIndexFollowsLinesInsertedOrRemovedBeforeIt)
{
    Doc d(lf("a|b|c|d|the longest line"));
    ASSERT_EQ(d.table.LongestLineIdx(), 4);
    d.edit(0, 4, QString());   // two lines before it go
    EXPECT_EQ(d.table.LongestLineIdx(), 2);
    EXPECT_EQ(d.table.getLongestLine().Length(), 16);
    d.edit(0, 0, lf("x|y|z|"));
    EXPECT_EQ(d.table.LongestLineIdx(), 5);
    EXPECT_EQ(d.table.getLongestLine().Offset(), d.table.lineOffset(5));
    EXPECT_EQ(d.table.getLongestLine().Length(), 16);
}

TEST(LineTable, SymbolsOfLinesThatGoAreReportedAtOnceForUpToThreeLinesElseQueued)
{
    Doc d(lf("0|1|2|3|4|5|6|7|8|9"));
    auto symbols = std::make_shared<SymbolTable>();
    symbols->insert({QStringLiteral("id"), 0, QStringLiteral("Tags")});
    d.table.getLine(5).setLineSymbols(symbols);
    d.rec.take();
    d.table.RemoveLineSymbols(4, 6);
    EXPECT_EQ(d.rec.take(), QStringList({"symbols 5"}));
    d.table.RemoveLineSymbols(4, 7);
    EXPECT_TRUE(d.rec.take().isEmpty());
    d.table.RemoveLineSymbols(0, 3);
    d.table.RemoveLineSymbols(20, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.rec.take(), QStringList({"symbols 5"}));

    // An edit over lines 4 to 6 reports the merged-away line first, then the edited one.
    d.table.getLine(4).setLineSymbols(symbols);
    d.edit(8, 4, QStringLiteral("x"));   // "4|5|6|" -> "x6|"
    EXPECT_EQ(d.rec.take(), QStringList({"symbols 5", "symbols 4", "longest 4", "changed 4+1", "count 8"}));
}

TEST(LineTable, OffsetLookUps)
{
    Doc d(lf("ab|cd|ef"));
    struct Case {
        qint64 offset, line;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {5, 1}, {8, 2}, {20, 2}, {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(d.table.findLineNumberForOffset(c.offset), c.line) << c.offset;
    EXPECT_EQ(d.table.getLineNumberForOffset(8, 0), 2);
    EXPECT_EQ(d.table.getLineNumberForOffset(6, 2), 2);   // end of the text before a removal of 2

    struct Affected {
        qint64 line, offset, length, count;
    } affected[] = {{0, 1, 0, 1}, {0, 1, 1, 1}, {0, 2, 1, 2}, {0, 1, 4, 2}, {0, 1, 6, 3}, {2, 7, 1, 1}};
    for (const Affected& a : affected)
        EXPECT_EQ(d.table.getNumberOfAffectedLines(a.line, a.offset, a.length), a.count) << a.offset << "+" << a.length;

    struct Range {
        qint64 offset, length;
        std::vector<qint64> lines;
    } ranges[] = {{0, 3, {0, 1}}, {1, 1, {0}}, {3, 0, {1}}, {7, 5, {2}}};
    for (const Range& r : ranges) {
        std::vector<qint64> got;
        for (const TextLine& l : d.table.linesInRange(r.offset, r.length))
            got.push_back(l.index());
        EXPECT_EQ(got, r.lines) << r.offset << "+" << r.length;
    }

    Doc last(lf("ab|"));
    EXPECT_EQ(last.table.getLineNumberForOffset(3, 0), 1);

    GapBuffer none;
    ProbeTable empty(none, 4);
    EXPECT_EQ(empty.findLineNumberForOffset(0), -1);
    EXPECT_EQ(empty.findLineNumberForOffset(5), -1);
    // A table that was never given a text has no lines. The offsets answered with 0 equal the
    // empty text's length plus the second argument, 0 + 0 and 0 + 3; offset 2 with nothing removed
    // does not, and gives -1.
    EXPECT_EQ(empty.getLineNumberForOffset(0, 0), 0);
    EXPECT_EQ(empty.getLineNumberForOffset(3, 3), 0);
    EXPECT_EQ(empty.getLineNumberForOffset(2, 0), -1);
    EXPECT_TRUE(empty.linesInRange(0, 5).empty());
}

TEST(LineTable, AffectedLinesCountAgainstTheTextBeforeTheEdit)
{
    // The buffer is already 6 characters shorter; the removal ends in line 3, not at the end.
    Doc d(lf("a|b|c|d|e|f"));
    d.buffer.remove(1, 5);
    EXPECT_EQ(d.table.getNumberOfAffectedLines(0, 1, 5), 4);
}

TEST(LineTable, RemoveLineSliceCountsFromTheEnd)
{
    struct Case {
        qint64 from, to, count;
        bool rescan;
    } cases[] = {{3, 3, 5, false}, {-1, 0, 4, true}, {2, 0, 2, true}, {1, 3, 3, false}, {2, 4, 3, true}};
    for (const Case& c : cases) {
        Doc d(lf("a|b|c|d|eeeeee"));
        ASSERT_EQ(d.table.LongestLineIdx(), 4);
        d.rec.take();
        // The slice sends no messages, and needsLongestRescan tells whether the longest line still
        // has to be looked for. {3, 3} removes nothing, {2, 0} takes three of the five lines.
        d.table.RemoveLineSlice(c.from, c.to);
        EXPECT_EQ(d.table.Count(), c.count) << c.from << "," << c.to;
        EXPECT_EQ(d.table.needsLongestRescan(), c.rescan) << c.from << "," << c.to;
        EXPECT_TRUE(d.rec.take().isEmpty());
    }
}

TEST(LineTable, AttributesTravelWithUndoAndTheIndentationRange)
{
    Doc d(lf("ab|cd|ef"));
    QImage icon(2, 2, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    d.table.getLine(1).setIcon(icon);
    const auto kept = d.table.getAttributesOfLinesInRange(3, 3);   // lines 1 and 2
    ASSERT_EQ(kept.size(), 2);
    d.table.setAttributesOfLinesInRange(3, 3, kept);
    EXPECT_EQ(d.table.getLine(1).getAttributes(), kept[0]);

    d.edit(3, 3, QString());   // remove "cd|" and undo it
    d.edit(3, 0, lf("cd|"));
    d.table.setAttributesOfLinesInRange(3, 3, kept);
    EXPECT_EQ(d.table.getLine(1).icon(), icon);
    EXPECT_THROW(d.table.setAttributesOfLinesInRange(0, 8, kept), std::out_of_range);
    EXPECT_EQ(d.table.getLine(1).getAttributes(), kept[1]);   // the lines before the failure got theirs

    Doc t(lf("0|1|2|3|4|5|6|7|8|9|10|11"));
    t.table.IndentationFinished();
    // First = Count with last = -1 is the empty range. The calls with -1 and 12 lie outside the 12
    // lines and leave it empty; 9 and 5 then widen it to 5 through 9.
    EXPECT_EQ(t.table.FirstLineForIndentation(), 12);
    EXPECT_EQ(t.table.LastLineForIndentation(), -1);
    t.table.LineNeedsIndentation(-1);
    t.table.LineNeedsIndentation(12);
    EXPECT_EQ(t.table.FirstLineForIndentation(), 12);
    t.table.LineNeedsIndentation(9);
    t.table.LineNeedsIndentation(5);
    EXPECT_EQ(t.table.FirstLineForIndentation(), 5);
    EXPECT_EQ(t.table.LastLineForIndentation(), 9);
    EXPECT_TRUE(t.table.getLine(5).NeedsIndentation());
    t.table.LineIsIndented(6);
    // The start moves only when the first line itself is reported: 6 changes nothing, then 5 moves
    // it by one to 6, although 6 was reported before.
    EXPECT_EQ(t.table.FirstLineForIndentation(), 5);
    t.table.LineIsIndented(5);
    EXPECT_EQ(t.table.FirstLineForIndentation(), 6);
    t.table.getLine(5).setIndent(16);
    EXPECT_FALSE(t.table.getLine(5).NeedsIndentation());

    t.rec.take();
    t.table.clear();
    EXPECT_EQ(t.table.Count(), 0);
    EXPECT_EQ(t.table.LongestLineIdx(), -1);
    EXPECT_EQ(t.table.LastLineForIndentation(), -1);
    EXPECT_EQ(t.table.currentInvisibleLines, -1);
    t.table.MarkAllLinesAsChanged();
    EXPECT_TRUE(t.rec.take().isEmpty());
}

TEST(LineTable, EachTableReachesOnlyItsOwnReceiver)
{
    Doc a(QStringLiteral("a")), b(QStringLiteral("b"));
    a.rec.take();
    b.rec.take();
    a.edit(1, 0, QStringLiteral("x"));
    EXPECT_FALSE(a.rec.take().isEmpty());
    EXPECT_TRUE(b.rec.take().isEmpty());

    GapBuffer text;
    // Without lf() the | is an ordinary character, so this text is a single line.
    text.setText(QStringLiteral("x|y"));
    LineManager alone(text, 4);   // nobody listens: nothing observable changes
    alone.setText(text.Length());
    alone.MarkAllLinesAsChanged();
    EXPECT_EQ(alone.Count(), 1);
}
