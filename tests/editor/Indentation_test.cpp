// The indentation part over a document with no view.
#include "editor/Indentation.h"

#include "BracesDefinition.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

using namespace editor;

namespace {

using editor_test::kBraces;

// Edits straight into the document, one undo step; remembers the lines it was told of.
struct Edits : IndentEdits {
    explicit Edits(TextDocument& d) : document(d) {}
    TextDocument& document;
    std::vector<qint64> changed;
    void replaceText(qint64 offset, qint64 length, const QString& text) override
    {
        document.replace(offset, length, text, false, 1, true, true);
    }
    void lineChanged(qint64 line) override { changed.push_back(line); }
};

struct Fixture {
    explicit Fixture(const QString& text)
    {
        document.load([&](GapBuffer& s) { s.setText(text); }, false, 0);
        auto d = std::make_shared<HighlightDefinition>();
        EXPECT_TRUE(d->LoadFromXml(QString::fromUtf8(kBraces)));
        indent.definition = d;
    }
    std::vector<qint64> indents()
    {
        std::vector<qint64> out;
        LinesLock lock(document.lines());
        for (qint64 i = 0; i < document.lines().Count(); ++i)
            out.push_back(document.lines().getLine(i).indent());
        return out;
    }
    TextDocument document;
    Edits edits{document};
    Indentation indent{document, edits};
};

} // namespace

TEST(Indentation, WritesTabsOrDrawsPixels)
{
    const QString text = QStringLiteral("f {\nA +\nB +\n  C\nD\n}");
    {
        Fixture f(text);
        EXPECT_TRUE(f.indent.reindent(0, f.document.lines().Count() - 1));
        EXPECT_EQ(f.indents(), (std::vector<qint64>{0, 1, 3, 3, 1, 0}));
        EXPECT_EQ(f.document.text(), QStringLiteral("f {\n\tA +\n\t\t\tB +\n\t\t\tC\n\tD\n}"));
        EXPECT_EQ(f.edits.changed, (std::vector<qint64>{0, 1, 2, 3, 4, 5}));   // first pass: every line
        f.edits.changed.clear();
        const qint64 depth = f.document.undo().undoDepth();
        EXPECT_FALSE(f.indent.reindent(0, 5));   // already right: nothing replaced, nothing marked
        EXPECT_TRUE(f.edits.changed.empty());
        EXPECT_EQ(f.document.undo().undoDepth(), depth);
        f.document.undo().Undo();   // every tab in the one step
        EXPECT_EQ(f.document.text(), text);
    }
    {
        Fixture f(text);
        f.indent.visually = true;
        f.indent.pixels = 10;
        f.indent.reindent(0, f.document.lines().Count() - 1);
        EXPECT_EQ(f.indents(), (std::vector<qint64>{0, 10, 30, 30, 10, 0}));
        EXPECT_EQ(f.document.text(), QStringLiteral("f {\nA +\nB +\nC\nD\n}"));   // only the blanks go
    }
    {
        Fixture f(text);
        f.indent.definition.reset();
        std::optional<QString> state;
        EXPECT_FALSE(f.indent.indentLine(1, true, state));
        EXPECT_TRUE(f.indent.indentLine(9, true, state));   // no such line
        EXPECT_EQ(f.document.text(), text);
    }
}

TEST(Indentation, ShiftsLinesByOneTab)
{
    Fixture f(QStringLiteral("a\n\tb\nc"));
    EXPECT_TRUE(f.indent.shiftLines(1, 5, false));   // lines past the end are skipped
    EXPECT_EQ(f.document.text(), QStringLiteral("a\nb\nc"));
    EXPECT_TRUE(f.indent.shiftLines(0, 1, true));
    EXPECT_EQ(f.document.text(), QStringLiteral("\ta\n\tb\nc"));
    EXPECT_FALSE(f.indent.shiftLines(7, 9, true));
    EXPECT_EQ(Indentation::tabs(2), QStringLiteral("\t\t"));
    EXPECT_EQ(Indentation::tabs(-1), QString());
    EXPECT_EQ(Indentation::tabs(1000).size(), 256);
}

// A pass that stops goes on with the state the line above left, in slices or on the thread,
// and ends where one whole pass ends.
TEST(Indentation, QueueInSlicesAndOnTheThreadEndsLikeOnePass)
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += (i % 10 == 9) ? QStringLiteral("}\n") : QStringLiteral("x {\n");
    text += QStringLiteral("end");

    Fixture whole(text);
    whole.indent.visually = true;
    whole.indent.keepEntireText = true;
    EXPECT_TRUE(whole.indent.indentQueued(std::numeric_limits<qint64>::max()));
    EXPECT_FALSE(whole.indent.pending());
    const std::vector<qint64> expected = whole.indents();
    EXPECT_EQ(expected[8], 16 * 8);

    Fixture sliced(text);
    sliced.indent.visually = true;
    sliced.indent.keepEntireText = true;
    int slices = 0;
    while (!sliced.indent.indentQueued(std::max<qint64>(0, sliced.document.lines().FirstLineForIndentation()) + 6)) {
        EXPECT_TRUE(sliced.indent.pending());
        ++slices;
    }
    EXPECT_GE(slices, 5);
    EXPECT_EQ(sliced.indents(), expected);

    Fixture threaded(text);
    threaded.indent.visually = true;
    threaded.indent.keepEntireText = true;
    EXPECT_FALSE(threaded.indent.indentQueued(3));
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    {
        LinesLock lock(threaded.document.lines());
        threaded.indent.startThread([&] {
            std::lock_guard<std::mutex> g(m);
            done = true;
            cv.notify_one();
        });
    }
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return done; });
    }
    threaded.indent.joinThread();
    EXPECT_FALSE(threaded.indent.pending());
    EXPECT_EQ(threaded.indents(), expected);
    EXPECT_EQ(threaded.document.text(), text);
    EXPECT_TRUE(threaded.edits.changed.empty());   // a drawn indent marks no line

    // Not kept indented: nothing to do.
    Fixture off(text);
    EXPECT_TRUE(off.indent.indentQueued(0));
    EXPECT_EQ(off.indents(), std::vector<qint64>(41, 0));
}

namespace {

// A view with a screen of a few lines that records what the pacing asked of it.
struct Pace : IndentPace {
    qint64 lastOnScreen = 3;
    int done = 0, slices = 0, finished = 0, redraws = 0;
    qint64 lastLineOnScreen() override { return lastOnScreen; }
    void queueDone() override { ++done; }
    void sliceLater() override { ++slices; }
    void threadFinished() override { ++finished; }
    void redraw() override { ++redraws; }
};

} // namespace

// A paint indents what is on screen at most; the rest goes on in slices, asked for once, until
// the queue is empty and whoever waits is told.
TEST(Indentation, PaintIndentsTheScreenAndSlicesTheRest)
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("x {\ny\n}\n");
    Fixture f(text);
    Pace pace;
    Indentation indent{f.document, f.edits, &pace};
    indent.definition = f.indent.definition;

    indent.beforePaint();   // nothing kept indented: nothing happens
    EXPECT_EQ(f.indents()[1], 0);
    EXPECT_EQ(pace.slices + pace.done, 0);

    indent.keepEntireText = true;
    indent.beforePaint();
    indent.beforePaint();
    EXPECT_EQ(pace.slices, 1);
    EXPECT_EQ(pace.done, 0);
    EXPECT_TRUE(indent.pendingNow());
    EXPECT_EQ(f.indents()[1], 1);
    EXPECT_EQ(f.indents()[4999], 0);

    int turns = 0;
    while (pace.done == 0 && turns++ < 10000)
        indent.continueSlices();
    EXPECT_EQ(pace.done, 1);
    EXPECT_FALSE(indent.pendingNow());
    EXPECT_EQ(f.indents()[4999], 1);
    EXPECT_TRUE(f.document.text().endsWith(QStringLiteral("x {\n\ty\n}\n")));
    EXPECT_EQ(pace.slices, turns);

    // An empty queue before a paint releases the waiters at once.
    indent.beforePaint();
    EXPECT_EQ(pace.done, 2);
}

// Backspace and Delete in a line's leading blanks.
TEST(Indentation, DeletionInLeadingBlanks)
{
    struct Case {
        qint64 caret, line;
        bool forward;
        IndentDeletion expected;
    };
    // "a\n" then "  \tb": line 1 starts at 2.
    const Case cases[] = {
        {4, 1, false, {true, 1, 3, false}},   // blanks before the caret and the line end above
        {2, 1, false, {true, 1, 1, false}},   // at the line start: the line end only
        {1, 0, false, {false, 0, 0, false}},  // text before the caret
        {0, 0, false, {true, 0, 0, false}},   // first line: nothing to take
        {3, 1, true, {true, 0, 0, true}},     // a blank after the caret: beep
        {5, 1, true, {false, 0, 0, false}},   // the caret past the blanks
    };
    Fixture f(QStringLiteral("a\n  \tb"));
    for (const Case& c : cases) {
        const IndentDeletion d = f.indent.deletion(c.caret, c.line, c.forward);
        EXPECT_EQ(d.handled, c.expected.handled) << c.caret << c.forward;
        EXPECT_EQ(d.from, c.expected.from) << c.caret << c.forward;
        EXPECT_EQ(d.length, c.expected.length) << c.caret << c.forward;
        EXPECT_EQ(d.beep, c.expected.beep) << c.caret << c.forward;
    }
}
