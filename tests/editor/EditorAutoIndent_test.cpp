// Automatic indentation from the block rules, written as tabs or drawn as a pixel indent,
// and the keys that indent lines.
#include "editor/HighlightDefinition.h"
#include "editor/SuggestionWindow.h"
#include "editor/ZideruVodeVidaz.h"

#include "BracesDefinition.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace editor;

namespace {

using editor_test::kBraces;

struct IndentField : ZideruVodeVidaz {
    explicit IndentField(const QString& text)
    {
        auto d = std::make_shared<HighlightDefinition>();
        EXPECT_TRUE(d->LoadFromXml(QString::fromUtf8(kBraces)));
        setSyntaxDefinition(d);
        setText(text);
    }
    std::vector<qint64> indents()
    {
        std::vector<qint64> out;
        LinesLock lock(lines());
        for (qint64 i = 0; i < lines().Count(); ++i)
            out.push_back(lines().getLine(i).indent());
        return out;
    }
    using ZideruVodeVidaz::keyPressEvent;
};

} // namespace

TEST(EditorAutoIndent, TheWorkedExampleInBothModes)
{
    const QString text = QStringLiteral("call() {\nx\n}");
    {
        IndentField f(text);
        f.lines().getLine(1).setDirty(true);
        f.setSelection(9, 1);   // "x": kept over the same character
        f.ReindentText();
        EXPECT_EQ(f.SelText(), QStringLiteral("x"));
        EXPECT_EQ(f.indents(), (std::vector<qint64>{0, 1, 0}));
        EXPECT_EQ(f.Text(), QStringLiteral("call() {\n\tx\n}"));
        EXPECT_EQ(f.UndoMgr().undoDepth(), 1);   // one record: the tab
        {
            LinesLock lock(f.lines());   // the edit set the highlighter going
            EXPECT_TRUE(f.lines().getLine(1).isDirty());   // change marks stay as they were
            EXPECT_FALSE(f.lines().getLine(0).isDirty());
        }
        f.Undo();
        EXPECT_EQ(f.Text(), text);
    }
    {
        IndentField f(text);
        f.setIndentPixels(16);
        f.setIndentVisually(true);   // a new mode indents the whole text
        EXPECT_EQ(f.indents(), (std::vector<qint64>{0, 16, 0}));
        EXPECT_EQ(f.Text(), text);
        EXPECT_FALSE(f.CanUndo());
    }
}

TEST(EditorAutoIndent, KeptIndentedTextFollowsEditsAndThePaint)
{
    // Visual mode: the first paint after a new text indents it; white space stays in the text.
    IndentField f(QStringLiteral("a {\n  b {\nc\n}\n}\nd"));
    f.setIndentVisually(true);
    f.setKeepEntireTextIndented(true);
    f.setText(QStringLiteral("a {\n  b {\nc\n}\n}\nd"));
    f.setReadOnly(true);
    f.resize(300, 200);
    f.setIgnoreRepaint(false);
    f.show();
    QApplication::processEvents();
    f.repaint();
    EXPECT_EQ(f.indents(), (std::vector<qint64>{0, 16, 32, 16, 0, 0}));
    EXPECT_EQ(f.Text(), QStringLiteral("a {\n  b {\nc\n}\n}\nd"));
    EXPECT_GT(f.lines().FirstLineForIndentation(), f.lines().LastLineForIndentation());   // queue empty

    // Real mode: an edit queues its line; the pass runs on while lines change, then stops.
    IndentField r(QStringLiteral("a\nb\nc\nd"));
    r.setKeepEntireTextIndented(true);
    r.updateIndentation();
    r.Insert(1, QStringLiteral(" {"));   // "a {" now opens a block that never closes
    EXPECT_EQ(r.lines().FirstLineForIndentation(), 0);
    EXPECT_EQ(r.lines().LastLineForIndentation(), 0);
    r.updateIndentation();
    EXPECT_EQ(r.Text(), QStringLiteral("a {\n\tb\n\tc\n\td"));
    EXPECT_EQ(r.indents(), (std::vector<qint64>{0, 1, 1, 1}));
    // Switched off, the queue waits.
    r.setKeepEntireTextIndented(false);
    r.Insert(r.lines().getLine(2).Offset(), QStringLiteral("}"));
    r.updateIndentation();
    EXPECT_EQ(r.Text(), QStringLiteral("a {\n\tb\n}\tc\n\td"));
    EXPECT_EQ(r.lines().FirstLineForIndentation(), 2);
}

TEST(EditorAutoIndent, ContinuationsAndKeptWhiteSpace)
{
    IndentField f(QStringLiteral("f {\nA +\nB +\nC\nD"));
    f.ReindentText();
    EXPECT_EQ(f.indents(), (std::vector<qint64>{0, 1, 3, 3, 1}));
    EXPECT_EQ(f.Text(), QStringLiteral("f {\n\tA +\n\t\t\tB +\n\t\t\tC\n\tD"));
    {
        LinesLock lock(f.lines());   // the highlighter colours the new white space meanwhile
        EXPECT_EQ(f.lines().getLine(2).isContinuedFromLine(), 1);
        EXPECT_EQ(f.lines().getLine(3).isContinuedFromLine(), 1);
        EXPECT_EQ(f.lines().getLine(4).isContinuedFromLine(), -1);
    }

    // Kept white space goes after the tabs; four blanks are replaced when asked to.
    IndentField g(QStringLiteral("f {\ng {\n  x\n    y"));
    g.ReindentText(0, 1);
    std::optional<QString> state;
    EXPECT_TRUE(g.private_indentline(2, false, state));
    EXPECT_EQ(g.GetLine(2), QStringLiteral("\t\t  x\n"));
    EXPECT_TRUE(g.private_indentline(3, true, state));
    EXPECT_EQ(g.GetLine(3), QStringLiteral("\t\ty"));
    const qint64 depth = g.UndoMgr().undoDepth();
    EXPECT_FALSE(g.private_indentline(3, true, state));   // already right: nothing replaced
    EXPECT_EQ(g.UndoMgr().undoDepth(), depth);
    EXPECT_TRUE(g.private_indentline(9, true, state));    // no such line

    // Without a definition every line gets indent 0 and the text stays.
    ZideruVodeVidaz plain;
    plain.setText(QStringLiteral("a {\n\tb"));
    plain.ReindentText();
    EXPECT_EQ(plain.Text(), QStringLiteral("a {\n\tb"));
    EXPECT_EQ(plain.lines().getLine(1).indent(), 0);
}

TEST(EditorAutoIndent, ReturnAndClosingBraceIndentTheCaretLine)
{
    IndentField f(QStringLiteral("f() {"));
    f.setCaretPos(5);
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_EQ(f.Text(), QStringLiteral("f() {\r\t"));
    EXPECT_EQ(f.CaretPos(), 7);
    QTest::keyClick(&f, Qt::Key_X);
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_EQ(f.Text(), QStringLiteral("f() {\r\tx\r\t"));
    // The closing brace goes back to the block's indent, and later keys on its line keep it there.
    QTest::keyClicks(&f, QStringLiteral("} y"));
    EXPECT_EQ(f.Text(), QStringLiteral("f() {\r\tx\r} y"));

    // Not with the option off, nor in visual mode.
    IndentField off(QStringLiteral("g {"));
    off.AutoIndentNewLines = false;
    off.setCaretPos(3);
    QTest::keyClick(&off, Qt::Key_Return);
    EXPECT_EQ(off.Text(), QStringLiteral("g {\r"));
}

TEST(EditorAutoIndent, TabOverASelectionIndentsItsLinesAndShiftTabTakesATabAway)
{
    IndentField f(QStringLiteral("a\n\tb\nc"));
    f.setSelection(0, 4);   // "a\n\tb"
    QTest::keyClick(&f, Qt::Key_Tab);
    EXPECT_EQ(f.Text(), QStringLiteral("\ta\n\t\tb\nc"));
    QTest::keyClick(&f, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(&f, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f.Text(), QStringLiteral("a\nb\nc"));
    // Without a selection a tab is typed.
    f.setCaretPos(0);
    QTest::keyClick(&f, Qt::Key_Tab);
    EXPECT_EQ(f.Text(), QStringLiteral("\ta\nb\nc"));
    // While indentation is kept, Tab is the platform's (focus moves), and nothing is typed.
    f.setKeepEntireTextIndented(true);
    f.setSelection(0, 3);
    const QString before = f.Text();
    QTest::keyClick(&f, Qt::Key_Tab);
    EXPECT_EQ(f.Text(), before);
}

TEST(EditorAutoIndent, ACompletedClosingKeywordIsIndentedLikeATypedOne)
{
    for (const bool visual : {false, true}) {
        ZideruVodeVidaz f;
        auto definition = std::make_shared<HighlightDefinition>();
        definition->addBlockStartRule(QString(), QStringLiteral("\\bbegin$"), 1, std::nullopt);
        definition->addBlockEndRule(QString(), QStringLiteral("^end\\b"), std::nullopt);
        f.setSyntaxDefinition(definition);
        f.setText(QStringLiteral("begin\n\ten"));
        if (visual)
            f.setIndentVisually(true);
        f.setText(QStringLiteral("begin\n\ten"));
        f.AutocompleteOptionsForPrefix = [](const QString&) {
            auto o = std::make_shared<AutocompleteOptions>();
            o->Options = {QStringLiteral("end")};
            return o;
        };
        f.setCaretPos(9);
        f.CurrentEventID = ZideruVodeVidaz::ticks();   // as the typing of "en" left it
        ASSERT_TRUE(f.fetchAutocompleteOptions());
        f.AutocompleteOptionSelected(QStringLiteral("end"));
        EXPECT_EQ(f.Text(), visual ? QStringLiteral("begin\n\tend") : QStringLiteral("begin\nend")) << visual;
        f.Undo();   // with the typing it completed, under one event
        EXPECT_EQ(f.Text(), QStringLiteral("begin\n\ten")) << visual;
    }
}

TEST(EditorAutoIndent, APaintIndentsTheLinesOnScreenAndTheRestFollowsBetweenEvents)
{
    const QString text = QStringLiteral("a {\n") + QStringLiteral("x\n").repeated(12000) + QStringLiteral("}");
    IndentField f(QString{});
    f.setIndentVisually(true);
    f.setKeepEntireTextIndented(true);
    f.setText(text);
    f.resize(300, 200);
    // The host hears that colouring is complete only once the indentation is complete too.
    std::vector<bool> pendingWhenComplete;
    QObject::connect(&f, &ZideruVodeVidaz::HighlightingComplete, [&] { pendingWhenComplete.push_back(f.indentationPending()); });
    f.setIgnoreRepaint(false);
    f.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    f.repaint();
    {
        LinesLock lock(f.lines());
        EXPECT_EQ(f.lines().getLine(1).indent(), 16);   // on screen
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.indentationPending(); }, 10000));
    EXPECT_EQ(f.lines().getLine(11000).indent(), 16);
    EXPECT_EQ(f.lines().getLine(12001).indent(), 0);   // the closing line
    EXPECT_EQ(f.Text(), text);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pendingWhenComplete.empty() && !f.HighLighterTaskBusy(); }, 10000));
    EXPECT_EQ(pendingWhenComplete, std::vector<bool>(pendingWhenComplete.size(), false));
}

// The drawn indentation of the rest of the text, done while the events run, ends as the
// whole-text pass in one go does, also when lines are typed and removed meanwhile.
TEST(EditorAutoIndent, TheIndentationBetweenEventsEndsAsTheWholeTextPass)
{
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("a {\nx +\ny\n{\nz\n}\n}\n");
    auto wholeTextPass = [](const QString& t) {
        IndentField r(t);
        r.setIndentVisually(true);
        r.setKeepEntireTextIndented(true);
        r.updateIndentation();
        return r.indents();
    };
    const std::vector<qint64> expected = wholeTextPass(text);
    ASSERT_EQ(expected[1], 16);
    ASSERT_EQ(expected[2], 48);   // after a continued line

    struct Case {
        const char* what;
        std::function<void(IndentField&)> edit;
    } cases[] = {
        {"no edit", [](IndentField&) {}},
        {"a block opened at the top and a line removed further down", [](IndentField& f) {
             f.Insert(0, QStringLiteral("b {\n"));
             f.setSelection(f.lines().lineOffset(20000), f.lines().lineLength(20000));
             f.setSelText(QString());
         }},
        {"a block closed near the end", [](IndentField& f) { f.Insert(f.lines().lineOffset(f.lines().Count() - 40), QStringLiteral("}\n")); }},
    };
    for (const Case& c : cases) {
        IndentField f(QString{});
        f.setIndentVisually(true);
        f.setKeepEntireTextIndented(true);
        f.setReadOnly(false);
        f.setText(text);
        f.resize(300, 200);
        bool complete = false;
        QObject::connect(&f, &ZideruVodeVidaz::HighlightingComplete, [&] { complete = true; });
        f.setIgnoreRepaint(false);
        f.show();
        f.repaint();   // the lines on screen; the rest follows
        {
            LinesLock lock(f.lines());
            c.edit(f);
        }
        f.repaint();
        ASSERT_TRUE(QTest::qWaitFor([&] { return complete && !f.indentationPending() && !f.HighLighterTaskBusy(); }, 20000)) << c.what;
        EXPECT_EQ(f.indents(), wholeTextPass(f.Text())) << c.what;
    }
}
