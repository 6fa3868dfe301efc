/*
 * Runs key commands against a scripted view and checks what the view was asked to do. KeyInput
 * works out positions and the order of calls, and the view carries them out: moves change the
 * selection, while edits, scrolls and standard commands show up in the log. The log is compared as
 * a whole, so an extra call or a changed order fails a test. press() puts the host and completion
 * in front of the key's own command.
 */
#include "editor/KeyInput.h"

#include <QKeyEvent>
#include <QStringList>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// A view over "ab\ncd\nef\n" (LF ends), 10 rows a page, the top row 20; every call that
// changes something is written down.
class ScriptedView : public KeyView {
public:
    ScriptedView()
    {
        // Offsets for the tables below: the lines start at 0, 3 and 6, their LF ends are at 2, 5
        // and 8, and the text ends at 9.
        doc.load([](GapBuffer& s) { s.setTextUtf8("ab\ncd\nef\n"); }, false, 0);
    }
    TextDocument doc;
    CaretSelection sel;
    bool hostTakes = false, completionUses = false;
    qint64 rows = 10;
    QStringList log;

    TextDocument& document() override { return doc; }
    LineManager& lines() override { return doc.lines(); }
    qint64 textLength() override { return doc.length(); }
    const CaretSelection& caret() const override { return sel; }
    bool hostTakesKey(const QKeyEvent&) override { return hostTakes; }
    void keyReached() override { log << "key"; }
    bool completionTakes(const QKeyEvent&) override { return completionUses; }
    bool tabLocked() override { return false; }
    qint64 pageRows() override { return rows; }
    qint64 scrollX() override { return 7; }
    qint64 topRow() override { return 20; }
    void scrollTo(qint64 x, qint64 row) override { log << QStringLiteral("scroll %1 %2").arg(x).arg(row); }
    // This is not logged; the tests read the result from sel. The anchor is passed first and may
    // lie after the caret, as in a selection made leftwards.
    void selectTo(qint64 anchor, qint64 caret) override { sel.selectTo(anchor, caret, doc.lines()); }
    void moveCaretVertically(qint64 n, bool extend) override { log << QStringLiteral("rows %1 %2").arg(n).arg(extend); }
    // Fixed steps of two stand in for a real search, so a non-letter move from 4 to the right must
    // end at 6.
    qint64 previousNonAlpha(qint64 pos) override { return pos - 2; }
    qint64 nextNonAlpha(qint64 pos) override { return pos + 2; }
    void matchBracketAt(qint64 pos) override { log << QStringLiteral("bracket %1").arg(pos); }
    void endTyping() override { log << "end typing"; }
    void startUndoEvent(bool typed) override { log << QStringLiteral("undo event %1").arg(typed); }
    void deleteChars(bool forward, bool word) override { log << QStringLiteral("delete %1 %2").arg(forward).arg(word); }
    void typeText(const QString& text, bool newLine) override
    {
        // replace changes a string in place, so it works on a copy of the const text. The line
        // feed is written as a visible \n in the log.
        log << QStringLiteral("type %1 %2").arg(QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n"))).arg(newLine);
    }
    void indentSelection(bool indent) override { log << QStringLiteral("indent %1").arg(indent); }
    void runStandard(KeyCommand command) override { log << QStringLiteral("standard %1").arg(int(command)); }
    void redraw() override { log << "redraw"; }
};

} // namespace

// Every row moves the caret, so each log begins with "end typing". A plain move sets anchor and
// caret to the new position, while an extending one keeps the anchor: line start with anchor 5 and
// caret 4 goes to 3 and leaves 3 to 5 selected. A bracket is matched only for plain character
// steps, at the character stepped over: 3 going left from 4, and 4 going right from 4.
TEST(KeyInput, MovesCollapseOrExtendFromTheAnchor)
{
    struct Case {
        const char* what;
        KeyAction action;
        qint64 anchor, caret;       // before
        qint64 start, length;       // after
        QStringList log;
    } cases[] = {
        {"line start collapses", {KeyCommand::LineStart}, 5, 4, 3, 0, {"end typing"}},
        {"line end extends from the anchor", {KeyCommand::LineEnd, true}, 3, 4, 3, 2, {"end typing"}},
        {"line start extending keeps the anchor", {KeyCommand::LineStart, true}, 5, 4, 3, 2, {"end typing"}},
        {"collapse left", {KeyCommand::CollapseLeft}, 1, 4, 1, 0, {"end typing"}},
        {"collapse right", {KeyCommand::CollapseRight}, 1, 4, 4, 0, {"end typing"}},
        {"char left matches the bracket at the new caret", {KeyCommand::CharLeft}, 4, 4, 3, 0, {"end typing", "bracket 3"}},
        {"char right matches the bracket it passed", {KeyCommand::CharRight}, 4, 4, 5, 0, {"end typing", "bracket 4"}},
        {"char left extending matches none", {KeyCommand::CharLeft, true}, 4, 4, 3, 1, {"end typing"}},
        {"non-letter steps", {KeyCommand::NonAlphaRight, true}, 4, 4, 4, 2, {"end typing"}},
        {"text end", {KeyCommand::TextEnd}, 0, 0, 9, 0, {"end typing"}},
    };
    for (const Case& c : cases) {
        ScriptedView view;
        KeyInput keys(view);
        view.sel.selectTo(c.anchor, c.caret, view.doc.lines());
        // The line handed over has to be the caret's own, since line start and line end are taken
        // from it.
        keys.run(c.action, QString(), view.doc.lines().getLine(view.sel.caretLine()));
        EXPECT_EQ(view.sel.start(), c.start) << c.what;
        EXPECT_EQ(view.sel.length(), c.length) << c.what;
        EXPECT_EQ(view.log, c.log) << c.what;
    }
}

// Caret paging moves by the full 10 rows, but scrolling moves by one row less: from top row 20 to
// 29 or 11. With a one-row page that would be 0, so the step is kept at 1 and gives 21. Scrolls do
// not end typing, because the caret stays where it is. For deletions and typing the undo event
// comes before the change, with 1 for typed text and 0 for a deletion.
TEST(KeyInput, PagesScrollsAndEditsGoToTheView)
{
    struct Case {
        const char* what;
        KeyAction action;
        qint64 pageRows;
        QStringList log;
    } cases[] = {
        {"a page of rows down", {KeyCommand::PageRowsDown, true}, 10, {"end typing", "rows 10 1"}},
        {"a page of rows up", {KeyCommand::PageRowsUp}, 10, {"end typing", "rows -10 0"}},
        {"scroll a page down: one row kept", {KeyCommand::ScrollPageDown}, 10, {"scroll 7 29"}},
        {"scroll a page up", {KeyCommand::ScrollPageUp}, 10, {"scroll 7 11"}},
        {"a one-row page still scrolls", {KeyCommand::ScrollPageDown}, 1, {"scroll 7 21"}},
        {"delete a word forward", {KeyCommand::DeleteForward, false, true}, 10, {"undo event 0", "delete 1 1"}},
        {"delete back", {KeyCommand::DeleteBack}, 10, {"undo event 0", "delete 0 0"}},
        {"new line in the text's line ending", {KeyCommand::NewLine}, 10, {"undo event 1", "type \\n 1"}},
        {"typing", {KeyCommand::Type}, 10, {"undo event 1", "type x 0"}},
        {"outdent", {KeyCommand::Outdent}, 10, {"indent 0"}},
        {"paste", {KeyCommand::Paste}, 10, {QStringLiteral("standard %1").arg(int(KeyCommand::Paste))}},
    };
    for (const Case& c : cases) {
        ScriptedView view;
        view.rows = c.pageRows;
        KeyInput keys(view);
        keys.run(c.action, QStringLiteral("x"), view.doc.lines().getLine(0));
        EXPECT_EQ(view.log, c.log) << c.what;
    }
    ScriptedView view;
    KeyInput(view).run({KeyCommand::ScrollBottom}, QString(), view.doc.lines().getLine(0));
    // The row asked for is the full line count, with no page taken off, and the horizontal scroll
    // position is kept.
    EXPECT_EQ(view.log, QStringList{QStringLiteral("scroll 7 %1").arg(view.doc.lines().Count())});
}

TEST(KeyInput, TheHostAndCompletionComeFirst)
{
    // The three handled cases show how far a key gets. If the host takes it, the view is redrawn
    // and keyReached is not called; if completion takes it, keyReached has been called but no
    // command runs; otherwise Home scrolls to row 0.
    const QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    {
        ScriptedView view;
        view.hostTakes = true;
        EXPECT_TRUE(KeyInput(view).press(home));
        EXPECT_EQ(view.log, QStringList{"redraw"});
    }
    {
        ScriptedView view;
        view.completionUses = true;
        EXPECT_TRUE(KeyInput(view).press(home));
        EXPECT_EQ(view.log, QStringList{"key"});
    }
    {
        ScriptedView view;
        EXPECT_TRUE(KeyInput(view).press(home));
        EXPECT_EQ(view.log, (QStringList{"key", "scroll 7 0"}));
    }
    {
        ScriptedView view;
        const QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        // False means that the key has no command here, so the caller can pass it on.
        EXPECT_FALSE(KeyInput(view).press(f5));
    }
}
