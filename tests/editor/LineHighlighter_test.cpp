/*
 * Runs the background highlighter over whole documents and compares what it stored in the line
 * table with a plain pass on the test's own thread. restart() and linesChanged() are called with
 * the lines lock held, the worker fills in contexts, symbols and block marks, and the signals
 * arrive while waitForComplete runs an event loop. A context left open at the end of a line is the
 * start state of the next, so one edit can change the lines far below it. The remaining tests
 * cover edits during a run, costly patterns, very long lines and an early stop.
 */
#include "EditorTestSupport.h"

#include "editor/LineHighlighter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace editor;
using editor_test::Doc;

namespace {

std::shared_ptr<HighlightDefinition> definition(const char* contexts, const char* extra = "")
{
    auto d = std::make_shared<HighlightDefinition>();
    // The two-argument form of arg fills both places in one pass, so a percent sign and digit
    // inside the first text would not be replaced by the second.
    const QString xml = QStringLiteral("<highlightDefinition>%1<contexts>%2</contexts></highlightDefinition>")
                            .arg(QLatin1String(extra), QLatin1String(contexts));
    EXPECT_TRUE(d->LoadFromXml(xml)) << xml.toStdString();
    return d;
}

// Comment has a start and an end and can stay open over many lines, while Tags is done within one
// match. Comment stands first because the Tags pattern also fits "<!-- x -->", and at the same
// position the earlier alternative wins.
const char* const kComment = "<highlightContext name=\"Comment\"><startRegEx>&lt;!--</startRegEx><endRegEx>--&gt;</endRegEx></highlightContext>"
                             "<highlightContext name=\"Tags\"><entryRegEx>(&lt;[^&gt;]*&gt;)</entryRegEx></highlightContext>";
const char* const kSymbols = "<symbols><symbol type=\"Tags\"><entryRegEx>&lt;[a-z]+\\sid=\"[^\"]*\"&gt;</entryRegEx></symbol></symbols>";

// Runs the event loop until the highlighter reports completion; false on time-out.
bool waitForComplete(LineHighlighter& h, int ms = 20000)
{
    QEventLoop loop;
    bool done = false;
    auto c = QObject::connect(&h, &LineHighlighter::HighlightingComplete, &loop, [&] {
        done = true;
        loop.quit();
    });
    // The time-out belongs to loop. If the highlighter finishes first, loop is destroyed on return
    // and the timer no longer fires; if the time-out comes first, done is still false.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    // The lambda refers to done and loop, which live only in this call, so the connection must not
    // outlast it.
    QObject::disconnect(c);
    return done;
}

// The name of the context each line leaves open, worked out line by line on this thread.
QStringList expectedContexts(Doc& doc, const HighlightDefinition& d)
{
    QStringList out;
    HighlightContext* open = nullptr;
    for (qint64 i = 0; i < doc.table.Count(); ++i) {
        // lineLength counts the delimiter too. It is taken off here and a single CR put in its
        // place below, whatever the line ended with.
        const qint64 length = doc.table.lineLength(i) - doc.table.lineDelimiterLength(i);
        const QByteArray bytes = doc.buffer.getText(doc.table.lineOffset(i), length);
        // A line over the limit is not looked at, so open keeps its value and passes through to
        // the next line.
        if (bytes.size() <= LineHighlighter::kMaxHighlightedLineBytes) {
            Segments s;
            Placeholders p;
            open = d.Highlight(QString::fromUtf8(bytes) + QLatin1Char('\r'), s, p, open);
        }
        out << (open ? open->Name : QString());
    }
    return out;
}

QStringList storedContexts(Doc& doc)
{
    QStringList out;
    // The lock is held for the whole walk, so the list shows one state of the table.
    LinesLock lock(doc.table);
    for (qint64 i = 0; i < doc.table.Count(); ++i) {
        const HighlightContext* c = doc.table.getLine(i).Context();
        out << (c ? c->Name : QString());
    }
    return out;
}

} // namespace

TEST(LineHighlighter, ColoursEveryLineWithContextsCarriedOverSymbolsAndBlocks)
{
    auto d = definition(kComment, "<blockStartMarker indent=\"1\">^&lt;a&gt;$</blockStartMarker><blockEndMarker>^&lt;/a&gt;$</blockEndMarker>");
    // A second load adds to the definition: the contexts and block rules of the first one are
    // still in force, as the checks below show.
    ASSERT_TRUE(d->LoadFromXml(QStringLiteral("<highlightDefinition>%1</highlightDefinition>").arg(QLatin1String(kSymbols))));
    Doc doc(QStringLiteral("<a>\nx <!-- open\nTODO\nstill\n--> <b id=\"k\">\n</a>\nplain"));
    LineHighlighter h(doc.table, d);
    std::vector<std::pair<qint64, qint64>> ranges;
    QObject::connect(&h, &LineHighlighter::linesHighlighted, [&](qint64 a, qint64 b) { ranges.emplace_back(a, b); });
    {
        // The inner block gives the lock back before the wait, so the worker can get at the table
        // while the event loop runs.
        LinesLock lock(doc.table);
        h.restart();
    }
    ASSERT_TRUE(waitForComplete(h));
    EXPECT_EQ(storedContexts(doc), QStringList({"", "Comment", "Comment", "Comment", "", "", ""}));
    ASSERT_FALSE(ranges.empty());
    // The ranges name their first and last line, both included: seven lines are covered from 0 to
    // 6.
    EXPECT_EQ(ranges.front().first, 0);
    EXPECT_EQ(ranges.back().second, 6);
    LinesLock lock(doc.table);
    // A line without symbols has a null pointer, not an empty collection.
    EXPECT_FALSE(doc.table.getLine(3).LineSymbols());
    const auto symbols = doc.table.getLine(4).LineSymbols();
    ASSERT_TRUE(symbols);
    EXPECT_TRUE(symbols->value(QStringLiteral("<b id=\"k\">")));
    EXPECT_TRUE(doc.table.getLine(0).isBlockStart());
    EXPECT_TRUE(doc.table.getLine(5).isBlockEnd());
}

TEST(LineHighlighter, EditsDuringARunAreRedoneAndNothingStaleStays)
{
    // Region starts the line scan cannot see as a plain literal, next to one it can.
    struct Case {
        const char* what;
        const char* contexts;
    } cases[] = {
        {"literal start", kComment},
        {"start with alternatives", "<highlightContext name=\"Rem\"><startRegEx>&lt;!--|REM\\b</startRegEx><endRegEx>--&gt;|;</endRegEx></highlightContext>"},
        {"optional last character, any case", "<highlightContext name=\"Block\"><startRegEx>BEGINS?</startRegEx><endRegEx>end</endRegEx></highlightContext>"},
    };
    for (const Case& c : cases) {
        // Symbols and block rules are worked out on several threads for long batches.
        auto d = definition(c.contexts, "<blockStartMarker indent=\"1\">^&lt;a&gt;$</blockStartMarker><blockEndMarker>^&lt;/a&gt;$</blockEndMarker>");
        ASSERT_TRUE(d->LoadFromXml(QStringLiteral("<highlightDefinition>%1</highlightDefinition>").arg(QLatin1String(kSymbols))));
        QString text;
        // One i in every 1000 gives three lines, a symbol, a block start and a block end. That
        // makes 30 of each in 30000 (i = 7, 1007, up to 29007), the numbers checked further down.
        for (int i = 0; i < 30000; ++i)
            text += i % 1000 == 7 ? QStringLiteral("<b id=\"k%1\">\n<a>\n</a>\n").arg(i) : QStringLiteral("<row n=\"%1\">value</row>\n").arg(i);
        // Each of the three definitions finds a start in this line: "<!--", "rem" or "begin". The
        // last two are in lower case, so a search for the start has to ignore letter case as the
        // pattern does.
        text += QStringLiteral("rem begin <!-- tail\n");
        Doc doc(text);
        LineHighlighter h(doc.table, d);
        {
            LinesLock lock(doc.table);
            h.restart();
        }
        // Edits while the worker runs: a comment opened near the top and closed lower down,
        // lines inserted before it, and a line removed below.
        const auto edit = [&](qint64 line, qint64 removed, const QString& s, qint64 delta) {
            // The text change and the call to linesChanged happen under one lock, so the worker
            // cannot see the changed table before it has been told. delta is the number of lines
            // gained or lost.
            LinesLock lock(doc.table);
            doc.edit(doc.table.lineOffset(line), removed, s);
            h.linesChanged(line, delta);
        };
        edit(10, 0, QStringLiteral("<!-- BEGIN REM x "), 0);
        edit(14, 0, QStringLiteral(" end --> ;"), 0);
        // Two lines come in above, so the region just opened at 10 moves to 12 and its end from 14
        // to 16. A result worked out for the old numbers would now land on the wrong lines.
        edit(2, 0, QStringLiteral("a\nb\n"), 2);
        // lineLength includes the delimiter, so the whole line goes and the delta is -1. It is an
        // ordinary row, which leaves the symbol and block counts alone.
        edit(20000, doc.table.lineLength(20000), QString(), -1);
        ASSERT_TRUE(waitForComplete(h)) << c.what;
        EXPECT_EQ(storedContexts(doc), expectedContexts(doc, *d)) << c.what;
        {
            LinesLock lock(doc.table);
            qint64 symbolLines = 0, starts = 0, ends = 0;
            for (qint64 i = 0; i < doc.table.Count(); ++i) {
                const TextLine l = doc.table.getLine(i);
                symbolLines += l.LineSymbols() ? 1 : 0;
                starts += l.isBlockStart() ? 1 : 0;
                ends += l.isBlockEnd() ? 1 : 0;
                if (l.LineSymbols()) {
                    EXPECT_EQ(l.LineSymbols()->begin()->Name.left(8), QStringLiteral("<b id=\"k"));
                }
            }
            EXPECT_EQ(symbolLines, 30) << c.what;
            EXPECT_EQ(starts, 30) << c.what;
            EXPECT_EQ(ends, 30) << c.what;
        }

        // An edit after the run: only the changed stretch is redone, the rest stays right.
        edit(100, 0, QStringLiteral("<!-- BEGIN rem "), 0);
        ASSERT_TRUE(waitForComplete(h)) << c.what;
        EXPECT_EQ(storedContexts(doc), expectedContexts(doc, *d)) << c.what;
        edit(100, 0, QStringLiteral("--> end ;"), 0);
        ASSERT_TRUE(waitForComplete(h)) << c.what;
        EXPECT_EQ(storedContexts(doc), expectedContexts(doc, *d)) << c.what;
    }
}

TEST(LineHighlighter, ManyLinesOnSeveralThreadsAnswerAsOneLineAtATime)
{
    // A comment and a CDATA section open across the places where the worker cuts its work,
    // non-ASCII text before symbols, block lines throughout.
    const char* const contexts =
        "<highlightContext name=\"Comment\"><startRegEx>&lt;!--</startRegEx><endRegEx>--&gt;</endRegEx></highlightContext>"
        "<highlightContext name=\"CDATA\"><startRegEx>&lt;!\\[CDATA\\[</startRegEx><endRegEx>\\]\\]&gt;</endRegEx></highlightContext>"
        "<highlightContext name=\"Tags\"><entryRegEx>(&lt;[^&gt;]*&gt;)</entryRegEx></highlightContext>";
    const QString start = QStringLiteral("^\\s*<[a-z]+>$"), end = QStringLiteral("^\\s*</[a-z]+>$");
    const QString symbol = QStringLiteral("<[a-z]+\\sid=\"[^\"]*\">");
    auto d = definition(contexts, "<blockStartMarker indent=\"1\">^\\s*&lt;[a-z]+&gt;$</blockStartMarker>"
                                  "<blockEndMarker>^\\s*&lt;/[a-z]+&gt;$</blockEndMarker>");
    ASSERT_TRUE(d->LoadFromXml(QStringLiteral("<highlightDefinition><symbols><symbol type=\"Tags\"><entryRegEx>&lt;[a-z]+\\sid=\"[^\"]*\"&gt;"
                                              "</entryRegEx></symbol></symbols></highlightDefinition>")));
    QStringList lines;
    for (int i = 0; i < 20000; ++i) {
        // The special lines are tested first: 8190 and 16380 are multiples of 7 and would
        // otherwise become block starts.
        if (i == 250 || i == 8190)
            lines << QStringLiteral("x <!-- opens");
        else if (i == 260 || i == 8195)
            lines << QStringLiteral("closes --> <a>");
        else if (i == 16380)
            lines << QStringLiteral("<![CDATA[ <b id=\"no\">");
        else if (i == 16390)
            lines << QStringLiteral("]]> \u00e9t\u00e9 <b id=\"k%1\">").arg(i);
        else if (i % 7 == 0)
            lines << QStringLiteral("  <v>");
        else if (i % 7 == 1)
            lines << QStringLiteral("  </v>");
        else if (i % 97 == 3)
            lines << QStringLiteral("\U0001F600 caf\u00e9 <b id=\"s%1\"> \u00fc").arg(i);
        else
            lines << QStringLiteral("  <t n=\"%1\">Z\u00fcrich</t>").arg(i);
    }
    Doc doc(lines.join(QLatin1Char('\n')));
    LineHighlighter h(doc.table, d);
    {
        LinesLock lock(doc.table);
        h.restart();
    }
    ASSERT_TRUE(waitForComplete(h));
    const QStringList contextsStored = storedContexts(doc);
    EXPECT_EQ(contextsStored, expectedContexts(doc, *d));
    EXPECT_EQ(contextsStored[8192], QStringLiteral("Comment"));
    EXPECT_EQ(contextsStored[16384], QStringLiteral("CDATA"));

    // Symbols and block lines worked out here, one line after the other, by the engine alone.
    const QRegularExpression isStart(start, QRegularExpression::CaseInsensitiveOption), isEnd(end, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression findSymbol(symbol, QRegularExpression::CaseInsensitiveOption);
    LinesLock lock(doc.table);
    for (qint64 i = 0; i < doc.table.Count(); ++i) {
        const TextLine l = doc.table.getLine(i);
        const QString& text = lines[i];
        EXPECT_EQ(l.isBlockStart(), isStart.match(text).hasMatch()) << i;
        EXPECT_EQ(l.isBlockEnd(), isEnd.match(text).hasMatch()) << i;
        const QRegularExpressionMatch m = findSymbol.match(text);
        const auto found = l.LineSymbols();
        ASSERT_EQ(found != nullptr, m.hasMatch()) << i;
        if (found) {
            const DocumentSymbol* s = found->value(m.captured(0));
            ASSERT_TRUE(s) << i;
            // toUcs4 gives one element per code point. In the emoji lines the tag is at 7, while
            // it would be 8 in UTF-16 units and 11 in UTF-8 bytes, so an offset left in the wrong
            // unit fails here.
            EXPECT_EQ(s->Offset, static_cast<qint64>(text.left(m.capturedStart(0)).toUcs4().size())) << i;
        }
    }
}

TEST(LineHighlighter, RunawayPatternsAndHugeLinesArePlainAndTheWorkerGoesOn)
{
    auto d = definition("<highlightContext name=\"Slow\"><entryRegEx>(a+)+b</entryRegEx></highlightContext>"
                        "<highlightContext name=\"Comment\"><startRegEx>&lt;!--</startRegEx><endRegEx>--&gt;</endRegEx></highlightContext>");
    // (a+)+ can divide 40 letters in 2 to the power of 39 ways, and none of them is followed by
    // the b the pattern asks for.
    const QString runaway = QString(40, QLatin1Char('a')) + QLatin1Char('!');
    // The five characters in front and the ten extra put the line over the limit, so its "<!--" is
    // left unread.
    const QString huge = QStringLiteral("<!-- ") + QString(LineHighlighter::kMaxHighlightedLineBytes + 10, QLatin1Char('x'));
    Doc doc(runaway + QStringLiteral(" <!-- x\n<!-- open\n") + runaway + QLatin1Char('\n') + huge + QStringLiteral("\nclose -->\n") + huge +
            QStringLiteral("\nlast"));
    LineHighlighter h(doc.table, d);
    {
        LinesLock lock(doc.table);
        h.restart();
    }
    // The longer time-out leaves room for the engine to give up on the runaway lines.
    ASSERT_TRUE(waitForComplete(h, 60000));
    // After a match that runs away the rest of its line is plain; a huge line carries the
    // comment on and never opens one itself.
    EXPECT_EQ(storedContexts(doc), QStringList({"", "Comment", "Comment", "Comment", "", "", ""}));
}

TEST(LineHighlighter, StopsPromptlyInTheMiddleOfARun)
{
    auto d = definition(kComment);
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("<!-- %1 -->\n").arg(i);
    Doc doc(text);
    // A pointer lets the test destroy the highlighter inside the timed part. The document is
    // declared earlier and so outlives it, which it has to, since the highlighter works on the
    // document's line table.
    auto h = std::make_unique<LineHighlighter>(doc.table, d);
    {
        LinesLock lock(doc.table);
        h->restart();
    }
    QElapsedTimer t;
    t.start();
    // Stopping and destroying together have to take less than a second, so the worker must notice
    // the stop within the 200000 lines and not at their end.
    h->stop();
    h.reset();
    EXPECT_LT(t.elapsed(), 1000);
    QCoreApplication::processEvents();   // a result posted before the stop must not reach a dead object
}
