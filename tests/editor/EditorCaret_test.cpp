// Caret units and the keys of the editor control: placeholders kept whole, the key table.
#include "editor/ZideruVodeVidaz.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// Starts at 400 by 200 and stays hidden unless a test shows it. The using declaration makes
// changeSelection public here, so a test can request an exact start and length, even inside a
// placeholder, and see what the field makes of it.
struct CaretField : ZideruVodeVidaz {
    CaretField()
    {
        setIgnoreRepaint(false);
        resize(400, 200);
    }
    using ZideruVodeVidaz::changeSelection;
};

// The raw string keeps the pattern's backslashes as written. Its lazy group ends at the first
// closing mark, so two placeholders on one line stay separate, and what it captures is the label
// the host is told: name for {#name#}.
const char* const kPlaceholderXml = R"def(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.4">
	<name>Marks</name>
	<placeholders highlightColor="#304F78" backgroundColor="#E9EFFA">\{#(.+?)#\}</placeholders>
	<contexts defaultColor="#000000" caseSensitive="no"/>
</highlightDefinition>
)def";

// "ab{#name#}c" on line 0: the placeholder covers offsets 2 to 10.
void withPlaceholder(CaretField& f)
{
    auto d = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(d->LoadFromXml(QString::fromUtf8(kPlaceholderXml)));
    f.setSyntaxDefinition(d);
    f.setText(QStringLiteral("ab{#name#}c\nxyz"));
}

// The caret is kept apart from the range because the same range can have it at either end: {2, 8,
// 2} and {2, 8, 10} both cover the placeholder but are reached from opposite sides.
struct Sel {
    qint64 start, length, caret;
    bool operator==(const Sel&) const = default;
};
Sel sel(const ZideruVodeVidaz& f) { return {f.SelStart(), f.SelLength(), f.CaretPos()}; }
void PrintTo(const Sel& s, std::ostream* os) { *os << "(" << s.start << "," << s.length << " caret " << s.caret << ")"; }

} // namespace

// Each case sets up a state, requests a range and compares the outcome. Going from caret 2 to 3
// would land inside the placeholder, so all of 2 to 10 is selected and the caret stays at 2. With
// a selection, the end that moves jumps on in its direction of travel: when 2 to 11 is cut to 3 to
// 11 the start goes on to 10, and when 0 to 10 is cut to 0 to 9 the end goes back to 2.
TEST(EditorCaret, APlaceholderIsSelectedWholeAndNoEndStopsInsideIt)
{
    CaretField f;
    withPlaceholder(f);
    struct Case {
        const char* what;
        Sel before;
        qint64 start, length;
        Sel after;
    } cases[] = {
        {"start steps in forwards", {2, 0, 2}, 3, 0, {2, 8, 2}},
        {"start steps in backwards", {10, 0, 10}, 9, 0, {2, 8, 10}},
        {"caret on its first edge", {0, 0, 0}, 2, 0, {2, 0, 2}},
        {"caret on its last edge", {0, 0, 0}, 10, 0, {10, 0, 10}},
        {"start of a selection moves in forwards", {2, 9, 2}, 3, 8, {10, 1, 10}},
        {"start of a selection moves in backwards", {10, 1, 10}, 9, 2, {2, 9, 10}},
        {"end grows into it", {0, 2, 0}, 0, 3, {0, 10, 0}},
        {"end shrinks into it", {0, 10, 0}, 0, 9, {0, 2, 0}},
        {"a short selection shrinking into it stays empty", {0, 10, 0}, 0, 3, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        f.changeSelection(c.before.caret, 0, false);
        f.changeSelection(c.before.start, c.before.length, false);
        ASSERT_EQ(sel(f), c.before) << c.what;
        f.changeSelection(c.start, c.length, false);
        EXPECT_EQ(sel(f), c.after) << c.what;
    }
}

TEST(EditorCaret, ArrowsPassAPlaceholderAsOneUnitAndDeletionRemovesItWhole)
{
    CaretField f;
    withPlaceholder(f);
    f.setCaretPos(2);
    QTest::keyClick(&f, Qt::Key_Right);
    // Crossing takes two presses: the first selects the whole placeholder with the caret still at
    // 2, the second drops the selection and puts the caret at 10, beyond it.
    EXPECT_EQ(sel(f), (Sel{2, 8, 2}));
    QTest::keyClick(&f, Qt::Key_Right);
    EXPECT_EQ(sel(f), (Sel{10, 0, 10}));
    QTest::keyClick(&f, Qt::Key_Left);
    // Coming back mirrors this. The range is the same 2 to 10, but the caret waits at 10, the side
    // it came from, until the second Left takes it to 2.
    EXPECT_EQ(sel(f), (Sel{2, 8, 10}));
    QTest::keyClick(&f, Qt::Key_Left);
    EXPECT_EQ(sel(f), (Sel{2, 0, 2}));
    // Shift carries the moving end to the far edge.
    f.setCaretPos(1);
    // With 1 as the anchor, the first press takes the b and brings the moving end to 2; the second
    // jumps straight to 10, which gives length 9. Shift+Left then brings the end back from 10 to
    // 2, so length 1 is left.
    QTest::keyClick(&f, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&f, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(sel(f), (Sel{1, 9, 10}));
    QTest::keyClick(&f, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(sel(f), (Sel{1, 1, 2}));

    struct Case {
        const char* what;
        qint64 caret;
        Qt::Key key;
        QString text;
        qint64 caretAfter;
    } cases[] = {
        {"Backspace after it", 10, Qt::Key_Backspace, QStringLiteral("abc\nxyz"), 2},
        {"Delete before it", 2, Qt::Key_Delete, QStringLiteral("abc\nxyz"), 2},
        {"Delete one character earlier takes that character only", 1, Qt::Key_Delete, QStringLiteral("a{#name#}c\nxyz"), 1},
        {"Backspace before it takes the character before", 2, Qt::Key_Backspace, QStringLiteral("a{#name#}c\nxyz"), 1},
    };
    for (const Case& c : cases) {
        f.setText(QStringLiteral("ab{#name#}c\nxyz"));
        f.setCaretPos(c.caret);
        QTest::keyClick(&f, c.key);
        EXPECT_EQ(f.Text(), c.text) << c.what;
        EXPECT_EQ(f.CaretPos(), c.caretAfter) << c.what;
        f.Undo();
        EXPECT_EQ(f.Text(), QStringLiteral("ab{#name#}c\nxyz")) << c.what;
    }
}

// Each key as the keyboard table dispatches it; Command is Ctrl and Option is Alt here.
TEST(EditorCaret, KeyTableRowByRow)
{
    CaretField f;
    f.setMinimumSize(400, 60);
    f.setTextHeight(20);
    QString many;
    for (int i = 0; i < 40; ++i)
        many += QStringLiteral("line %1\n").arg(i);
    // before is set up, key is sent with keyText as the text it carries, and result and handled
    // are compared afterwards. In "4 Up", for example, offset 4 of "ab\ncde" is column 1 of the
    // second line, so the caret goes to offset 1, the same column one line up.
    struct Row {
        const char* row;
        QString text;
        Sel before;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString keyText;
        QString after;   // null: unchanged
        Sel result;
        // Whether the event stays accepted. Qt passes an ignored key press on to the parent
        // widget, so false marks the rows where the field leaves the key to its surroundings.
        bool handled;
    } rows[] = {
        {"1 Backspace", "abc", {2, 0, 2}, Qt::Key_Backspace, {}, "", "ac", {1, 0, 1}, true},
        {"1 Backspace at the start", "abc", {0, 0, 0}, Qt::Key_Backspace, {}, "", {}, {0, 0, 0}, true},
        {"1 Delete", "abc", {1, 0, 1}, Qt::Key_Delete, {}, "", "ac", {1, 0, 1}, true},
        {"1 Delete a selection", "abcd", {1, 2, 1}, Qt::Key_Delete, {}, "", "ad", {1, 0, 1}, true},
        {"1 Option+Backspace: the word before", "alpha beta", {10, 0, 10}, Qt::Key_Backspace, Qt::AltModifier, "", "alpha ", {6, 0, 6}, true},
        {"1 Option+Delete: the word after", "alpha beta", {0, 0, 0}, Qt::Key_Delete, Qt::AltModifier, "", " beta", {0, 0, 0}, true},
        {"2 Left", "abc", {2, 0, 2}, Qt::Key_Left, {}, "", {}, {1, 0, 1}, true},
        {"2 Left at 0", "abc", {0, 0, 0}, Qt::Key_Left, {}, "", {}, {0, 0, 0}, true},
        {"2 Command+Left: line start", "ab\ncde", {5, 0, 5}, Qt::Key_Left, Qt::ControlModifier, "", {}, {3, 0, 3}, true},
        {"2 Option+Left: a word", "alpha beta", {10, 0, 10}, Qt::Key_Left, Qt::AltModifier, "", {}, {6, 0, 6}, true},
        {"2 Option+Left passes the blank, then the word", "alpha beta", {6, 0, 6}, Qt::Key_Left, Qt::AltModifier, "", {}, {0, 0, 0}, true},
        {"2 Command+Left collapses a selection", "abcdef", {2, 3, 2}, Qt::Key_Left, Qt::ControlModifier, "", {}, {2, 0, 2}, true},
        {"2 Shift+Option+Left", "alpha beta", {10, 0, 10}, Qt::Key_Left, Qt::ShiftModifier | Qt::AltModifier, "", {}, {6, 4, 6}, true},
        {"3 Right", "abc", {1, 0, 1}, Qt::Key_Right, {}, "", {}, {2, 0, 2}, true},
        {"3 Right at the end", "abc", {3, 0, 3}, Qt::Key_Right, {}, "", {}, {3, 0, 3}, true},
        {"3 Command+Right: line end", "ab\ncde", {0, 0, 0}, Qt::Key_Right, Qt::ControlModifier, "", {}, {2, 0, 2}, true},
        {"3 Option+Right: a word", "alpha beta", {0, 0, 0}, Qt::Key_Right, Qt::AltModifier, "", {}, {5, 0, 5}, true},
        {"3 Option+Right collapses a selection", "abcdef", {1, 2, 1}, Qt::Key_Right, Qt::AltModifier, "", {}, {3, 0, 3}, true},
        {"4 Up", "ab\ncde", {4, 0, 4}, Qt::Key_Up, {}, "", {}, {1, 0, 1}, true},
        {"4 Command+Up: text start", many, {50, 0, 50}, Qt::Key_Up, Qt::ControlModifier, "", {}, {0, 0, 0}, true},
        {"5 Down", "ab\ncde", {1, 0, 1}, Qt::Key_Down, {}, "", {}, {4, 0, 4}, true},
        {"5 Command+Down: text end", "ab\ncde", {0, 0, 0}, Qt::Key_Down, Qt::ControlModifier, "", {}, {6, 0, 6}, true},
        {"6 Page Up keeps the caret", many, {50, 0, 50}, Qt::Key_PageUp, {}, "", {}, {50, 0, 50}, true},
        {"7 Page Down keeps the caret", many, {0, 0, 0}, Qt::Key_PageDown, {}, "", {}, {0, 0, 0}, true},
        {"8 Home keeps the caret", many, {50, 0, 50}, Qt::Key_Home, {}, "", {}, {50, 0, 50}, true},
        {"9 End keeps the caret", many, {0, 0, 0}, Qt::Key_End, {}, "", {}, {0, 0, 0}, true},
        {"11 Escape", "abc", {1, 0, 1}, Qt::Key_Escape, {}, "\x1b", {}, {1, 0, 1}, false},
        {"11 Ctrl+B gives a control character", "abc", {1, 0, 1}, Qt::Key_B, Qt::ControlModifier, "\x02", {}, {1, 0, 1}, false},
        {"12 a letter", "abc", {1, 0, 1}, Qt::Key_X, {}, "x", "axbc", {2, 0, 2}, true},
        {"12 a letter over a selection", "abcd", {1, 2, 1}, Qt::Key_X, {}, "x", "axd", {2, 0, 2}, true},
        {"12 Tab", "abc", {1, 0, 1}, Qt::Key_Tab, {}, "\t", "a\tbc", {2, 0, 2}, true},
        {"12 Return gives the text's line end", "abc\nd", {1, 0, 1}, Qt::Key_Return, {}, "\r", "a\nbc\nd", {2, 0, 2}, true},
    };
    for (const Row& r : rows) {
        f.setText(r.text);
        f.setCaretPos(r.before.caret);
        f.changeSelection(r.before.start, r.before.length, false);
        // Built by hand instead of with QTest::keyClick, so that the carried text can be chosen
        // for each row and the accepted flag read after delivery.
        QKeyEvent press(QEvent::KeyPress, r.key, r.mods, r.keyText);
        QApplication::sendEvent(&f, &press);
        EXPECT_EQ(press.isAccepted(), r.handled) << r.row;
        // isNull and not isEmpty, because {} in the table makes a null string meaning no change,
        // while "" makes an empty one that is not null and could stand for a text emptied by the
        // key.
        EXPECT_EQ(f.Text(), r.after.isNull() ? r.text : r.after) << r.row;
        EXPECT_EQ(sel(f), r.result) << r.row;
    }
    // Rows 6 to 9 scroll the view only.
    f.setText(many);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, {});
    QApplication::sendEvent(&f, &down);
    EXPECT_GT(f.ScrollPosition(), 0);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, {});
    QApplication::sendEvent(&f, &home);
    EXPECT_EQ(f.ScrollPosition(), 0);
    // Row 11 for Tab: not handled while indentation is kept.
    f.setText(QStringLiteral("abc"));
    // This stays on for f, so it has to come after the table, in which Tab is expected to insert a
    // tab character.
    f.setKeepEntireTextIndented(true);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, {}, QStringLiteral("\t"));
    QApplication::sendEvent(&f, &tab);
    EXPECT_FALSE(tab.isAccepted());
    EXPECT_EQ(f.Text(), QStringLiteral("abc"));
}

TEST(EditorCaret, ComposedTextIsTypedWhenCommittedAndPreeditIsNot)
{
    CaretField f;
    EXPECT_TRUE(f.testAttribute(Qt::WA_InputMethodEnabled));
    f.setText(QStringLiteral("cafe"));
    f.changeSelection(3, 1, false);
    QInputMethodEvent preedit(QStringLiteral("\u00B4"), {});   // dead acute pressed
    QApplication::sendEvent(&f, &preedit);
    EXPECT_EQ(f.Text(), QStringLiteral("cafe"));
    QInputMethodEvent acute;   // then e: the composed letter replaces the selection
    acute.setCommitString(QStringLiteral("\u00E9"));
    QApplication::sendEvent(&f, &acute);
    EXPECT_EQ(f.Text(), QStringLiteral("caf\u00E9"));
    EXPECT_EQ(f.CaretPos(), 4);
    QInputMethodEvent accent;   // dead key then space: the accent itself
    accent.setCommitString(QStringLiteral("\u00B4"));
    QApplication::sendEvent(&f, &accent);
    EXPECT_EQ(f.Text(), QStringLiteral("caf\u00E9\u00B4"));
    // Typed like keys: one undo step with the letters typed around them.
    QTest::keyClicks(&f, QStringLiteral("s"));
    // One Undo takes away the composed letter, the accent and the s together and puts back the e
    // that the first commit replaced, so committed text joins the same run as typed letters.
    f.Undo();
    EXPECT_EQ(f.Text(), QStringLiteral("cafe"));
    f.setReadOnly(true);
    QApplication::sendEvent(&f, &acute);
    EXPECT_EQ(f.Text(), QStringLiteral("cafe"));
}

TEST(EditorCaret, SteppingOntoAPlaceholderTellsTheHostAfterTheSelection)
{
    CaretField f;
    withPlaceholder(f);
    QStringList log;
    QObject::connect(&f, &ZideruVodeVidaz::SelChanged,
                     [&](qint64 line, qint64 column, qint64 length) { log << QStringLiteral("sel %1 %2 %3").arg(line).arg(column).arg(length); });
    QObject::connect(&f, &ZideruVodeVidaz::PlaceholderSelected, [&](const QString& label, qint64 line, qint64 offset, qint64 length, bool flag) {
        log << QStringLiteral("placeholder %1 %2 %3 %4 %5").arg(label).arg(line).arg(offset).arg(length).arg(flag);
    });
    // The two signals count lines differently: SelChanged reports the first line as 1,
    // PlaceholderSelected reports the same line as 0. The order in the list matters too, the
    // selection coming before the placeholder. The trailing 0 is the flag, false for a caret step
    // and true for a double click.
    const QStringList whole{QStringLiteral("sel 1 2 8"), QStringLiteral("placeholder name 0 2 8 0")};
    struct Case {
        const char* what;
        qint64 caret, start;
        QStringList expected;
    } cases[] = {
        {"forwards into it", 2, 3, whole},
        {"backwards into it", 10, 9, whole},
        {"onto its first edge", 0, 2, {QStringLiteral("sel 1 2 0")}},
        {"onto its last edge", 0, 10, {QStringLiteral("sel 1 10 0")}},
        {"a line further", 0, 12, {QStringLiteral("sel 2 0 0")}},
    };
    for (const Case& c : cases) {
        f.changeSelection(c.caret, 0, false);
        log.clear();
        f.changeSelection(c.start, 0, false);
        EXPECT_EQ(log, c.expected) << c.what;
    }
    // The arrow that steps onto it, too.
    f.setCaretPos(2);
    log.clear();
    QTest::keyClick(&f, Qt::Key_Right);
    EXPECT_EQ(log, whole);

    // A double click on it: the host hears of it with the flag set.
    f.show();
    QApplication::processEvents();
    double x = 0, y = 0;
    // XYAtCharPos gives the bottom of the row, so half a text height is taken off below to click
    // in its middle. Offset 5 lies inside the placeholder, and the caret is first moved to 12, on
    // the next line, so that the selection has to come from the click.
    f.XYAtCharPos(5, 0, x, y);
    f.setCaretPos(12);
    log.clear();
    QTest::mouseDClick(&f, Qt::LeftButton, {}, QPoint(int(x), int(y - f.TextHeight() / 2)));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("placeholder name 0 2 8 1"));
    EXPECT_EQ(sel(f).start, 2);
    EXPECT_EQ(sel(f).length, 8);
}

TEST(EditorCaret, ADoubleClickSelectsTheUnitAtTheClickedCharacter)
{
    struct DoubleClicking : CaretField {
        using ZideruVodeVidaz::handleDoubleClick;
    } f;
    // In "f(a(b)c)" the brackets at 1 and 7 are partners and the inner pair at 3 and 5 is skipped
    // over, so either one selects offsets 2 to 7 without the brackets. In "x(y) z" the caret at 4
    // has a blank on its right, so the bracket to its left counts, and just the y is selected.
    struct Case {
        const char* text;
        qint64 caret;
        const char* selected;
        qint64 start;
    } cases[] = {
        {"foo bar", 3, "foo", 0},            // a blank right of the caret: the character left of it
        {"foo bar", 4, "bar", 4},
        {"ab  cd", 3, "  ", 2},              // between two blanks
        {"a, b", 1, ", ", 1},                // other characters up to the next word character
        {"f(a(b)c)", 1, "a(b)c", 2},         // between a bracket and its partner
        {"f(a(b)c)", 7, "a(b)c", 2},
        {"x(y) z", 4, "y", 2},
        {"f(a", 1, "(", 1},                  // no partner: an other character
        {"my_var2 x", 2, "my_var2", 0},
        {"abc  ", 5, "  ", 3},               // at the end: the run before it
        {"abc", 3, "", 3},
        {"l\u00E4uft gut", 1, "l\u00E4uft", 0},
    };
    for (const Case& c : cases) {
        f.setText(QString::fromUtf8(c.text));
        f.setCaretPos(c.caret);
        f.handleDoubleClick(c.caret);
        EXPECT_EQ(f.SelText(), QString::fromUtf8(c.selected)) << c.text << " at " << c.caret;
        EXPECT_EQ(f.SelStart(), c.start) << c.text << " at " << c.caret;
    }
}

TEST(EditorCaret, LosingTheFocusEndsTheUndoStep)
{
    CaretField f;
    f.setText(QStringLiteral("x"));
    f.setCaretPos(1);
    QTest::keyClicks(&f, QStringLiteral("ab"));
    // The event is sent without moving the real focus. It cuts the typing: a and b form one undo
    // step and c the next, which is why the first Undo leaves "xab" and the second "x".
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&f, &out);
    QTest::keyClicks(&f, QStringLiteral("c"));
    f.Undo();
    EXPECT_EQ(f.Text(), QStringLiteral("xab"));
    f.Undo();
    EXPECT_EQ(f.Text(), QStringLiteral("x"));
}

TEST(EditorCaret, TheHostHearsKeysPressesAndReleasesFirst)
{
    CaretField f;
    f.setText(QStringLiteral("abc def"));
    f.show();
    QApplication::processEvents();
    QStringList heard;
    // Returning true keeps the key from the field: the x is heard but not typed. An empty key
    // would be logged as -1 instead of being indexed. Left arrives as the control character 28,
    // and Return as 13.
    f.KeyDown = [&](const QString& key) {
        heard << QString::number(key.isEmpty() ? -1 : key.at(0).unicode());
        return key == QLatin1String("x");
    };
    QTest::keyClick(&f, Qt::Key_X);   // taken by the host
    QTest::keyClick(&f, Qt::Key_Y);
    QTest::keyClick(&f, Qt::Key_Left);
    QTest::keyClick(&f, Qt::Key_Return);
    // The y goes in at offset 0, Left steps back before it, and Return splits there, so the text
    // starts with a line end. The expected \r is swapped for the field's own line delimiter.
    EXPECT_EQ(f.Text(), QStringLiteral("\ryabc def").replace(QLatin1Char('\r'), f.LineDelimiter()));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("120"), QStringLiteral("121"), QStringLiteral("28"), QStringLiteral("13")}));

    f.setText(QStringLiteral("abc def"));
    double x = 0, y = 0;
    f.XYAtCharPos(5, 0, x, y);
    const QPoint at(int(x), int(y - f.TextHeight() / 2));
    QSignalSpy ups(&f, &ZideruVodeVidaz::MouseUp);
    bool take = true;
    f.MouseDown = [&](qint64, qint64) { return take; };
    QTest::mouseClick(&f, Qt::LeftButton, {}, at);
    EXPECT_EQ(f.CaretPos(), 0);   // the host took the press
    take = false;
    QTest::mouseClick(&f, Qt::LeftButton, {}, at);
    EXPECT_EQ(f.CaretPos(), 5);
    // One for each click, including the one whose press the host took: taking a press does not
    // suppress the release.
    EXPECT_EQ(ups.size(), 2);
    QTest::mouseDClick(&f, Qt::LeftButton, {}, at);
    EXPECT_EQ(f.SelText(), QStringLiteral("def"));
    EXPECT_EQ(ups.size(), 2);     // a double click raises none
    QSignalSpy exits(&f, &ZideruVodeVidaz::MouseExit);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&f, &leave);
    EXPECT_EQ(exits.size(), 1);
}
