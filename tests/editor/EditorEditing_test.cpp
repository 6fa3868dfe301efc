// Editing in the editor control: the two edit primitives, undo and redo with their grouping
// and dirty flag, keys and clicks.
#include "editor/EditFieldGlobals.h"
#include "editor/ZideruVodeVidaz.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// Records its undo and redo calls into a shared log.
class Step : public UndoableAction {
public:
    // The log is kept by reference, so the list must outlive the manager that owns the step; the
    // undo test declares its list before any manager. In the initialiser list
    // `name(std::move(name))` moves the parameter into the member. The default size of 64 is small
    // enough that only the test of the byte cap has to pass one.
    Step(QStringList& log, QString name, qint64 id, qint64 size = 64) : log(log), name(std::move(name)), id(id), size(size) {}
    qint64 EventID() const override { return id; }
    void setEventID(qint64 v) override { id = v; }
    void Undo() override { log << QStringLiteral("undo ") + name; }
    void Redo() override { log << QStringLiteral("redo ") + name; }
    qint64 bytes() const override { return size; }

private:
    QStringList& log;
    QString name;
    qint64 id, size;
};

// A field with a fixed size of 400 by 200, so clicks and line positions have real geometry to work
// on. The using-declaration lets the tests call changeSelection directly and set a start and
// length without going through the mouse or keys.
struct EditingField : ZideruVodeVidaz {
    EditingField()
    {
        setIgnoreRepaint(false);
        resize(400, 200);
    }
    using ZideruVodeVidaz::changeSelection;
};

} // namespace

TEST(EditorUndo, ActionsOfOneEventGoTogetherAndTheCounterTellsTheSavePoint)
{
    QStringList log;
    UndoManager m;
    int refreshed = 0;
    // The callback only counts, which lets the test tell one refresh per undo group from one per
    // action.
    m.RefreshMenuBar = [&] { ++refreshed; };
    EXPECT_FALSE(m.CanUndo() || m.CanRedo() || m.IsDirty() || m.IsUndoing());
    // A null action is dropped before the menu is refreshed, so the counter stays at 0.
    m.Push(nullptr);
    EXPECT_EQ(refreshed, 0);
    // Only the first element spells out its type; the other brace pairs convert to the same pair.
    // The ids run 5, 7, 7, 7, so one Undo takes d, c and b and stops at a, whose id differs.
    for (auto [name, id] : {std::pair{"a", 5}, {"b", 7}, {"c", 7}, {"d", 7}})
        m.Push(std::make_unique<Step>(log, QString::fromLatin1(name), id));
    // Cleared here so that the 1 expected below can come only from Undo, whatever the pushes
    // added.
    refreshed = 0;
    m.Undo();
    EXPECT_EQ(log, QStringList({"undo d", "undo c", "undo b"}));
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(m.CanUndo());
    log.clear();
    // Redo replays the group in the order it was pushed, the reverse of the undo, because later
    // actions may build on earlier ones.
    m.Redo();
    EXPECT_EQ(log, QStringList({"redo b", "redo c", "redo d"}));

    // 7, 5, 7: only the top one; id 0 actions one at a time.
    UndoManager n;
    // An event is a run of neighbours, not every action with that id: z goes back alone, since y
    // with id 5 stands between it and x. Both p and q have id 0, which never forms a group, so
    // they need an Undo each.
    for (auto [name, id] : {std::pair{"x", 7}, {"y", 5}, {"z", 7}, {"p", 0}, {"q", 0}})
        n.Push(std::make_unique<Step>(log, QString::fromLatin1(name), id));
    log.clear();
    n.Undo();
    n.Undo();
    n.Undo();
    EXPECT_EQ(log, QStringList({"undo q", "undo p", "undo z"}));
    // The actions x and y are still on the stack. Disabling hides them from CanUndo without
    // dropping them, as the answer after enabling again shows.
    n.setEnabled(false);
    EXPECT_FALSE(n.CanUndo());
    n.setEnabled(true);
    EXPECT_TRUE(n.CanUndo());

    // Push A, save, Push B: dirty, clean after one undo, dirty after two, clean after a redo.
    UndoManager d;
    d.Push(std::make_unique<Step>(log, QStringLiteral("A"), 1));
    // Marks the state holding A alone as saved. B is one step past it, the first undo returns to
    // it, and the second goes one step before it, which counts as modified just as much.
    d.ResetDirtyFlag();
    d.Push(std::make_unique<Step>(log, QStringLiteral("B"), 2));
    EXPECT_TRUE(d.IsDirty());
    d.Undo();
    EXPECT_FALSE(d.IsDirty());
    d.Undo();
    EXPECT_TRUE(d.IsDirty());
    d.Redo();
    EXPECT_FALSE(d.IsDirty());
    // Saved, undone, then a new edit: the saved state is gone, so the text stays modified
    // even where the counter comes back to 0.
    d.ResetDirtyFlag();
    d.Push(std::make_unique<Step>(log, QStringLiteral("C"), 3));
    d.ResetDirtyFlag();
    d.Undo();
    // D takes the place of the undone C, so the saved text of A and C can no longer be reached.
    // Undoing D leaves A alone, which is not what was saved.
    d.Push(std::make_unique<Step>(log, QStringLiteral("D"), 4));
    d.Undo();
    EXPECT_TRUE(d.IsDirty());
    // The lost save point is not permanent: a new save sets a fresh one and the manager is
    // unmodified again.
    d.ResetDirtyFlag();
    EXPECT_FALSE(d.IsDirty());
    // Reset empties both directions and the dirty state but leaves the manager enabled, so
    // recording can go on at once.
    d.Reset();
    EXPECT_FALSE(d.CanUndo() || d.CanRedo() || d.IsDirty());
    EXPECT_TRUE(d.Enabled());

    // The history keeps at most its byte cap; the oldest actions go.
    UndoManager big;
    // Each action weighs a third of the cap, rounded down, so three fit and a fourth pushes the
    // oldest out. The ids run from 1 to 5, all different and none 0, so grouping plays no part in
    // the depth.
    for (int i = 0; i < 5; ++i)
        big.Push(std::make_unique<Step>(log, QString::number(i), i + 1, UndoManager::kMaxBytes / 3));
    EXPECT_EQ(big.undoDepth(), 3);
}

TEST(EditorEditing, EditsConvertLineEndsMoveTheCaretAndTellTheHost)
{
    EditingField f;
    // The loaded text ends its lines with CR, and this is what later insertions are converted to.
    f.setText(QStringLiteral("first\rsecond\r"));
    // The spies are created after setText, so loading the text is not among the signals counted.
    QSignalSpy inserted(&f, &ZideruVodeVidaz::TextInserted), removed(&f, &ZideruVodeVidaz::TextRemoved),
        changed(&f, &ZideruVodeVidaz::TextChanged);
    // Three characters go in at offset 2, which puts the caret at 2 + 3 = 5. The line feed becomes
    // CR first, and the signal below carries the converted text, not the argument.
    f.Insert(2, QStringLiteral("a\nb"));
    EXPECT_EQ(f.Text(), QStringLiteral("fia\rbrst\rsecond\r"));
    EXPECT_EQ(f.CaretPos(), 5);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toString(), QStringLiteral("a\rb"));
    EXPECT_EQ(removed.size(), 0);
    // Three characters come in and two stay: CR LF counts as one line end, and character 3 is
    // taken as a line end too.
    f.Insert(0, QStringLiteral("\r\n") + QChar(3));
    EXPECT_TRUE(f.Text().startsWith(QStringLiteral("\r\rfia")));
    // A replacement reports both halves: the removal once, and an insertion even when the new text
    // is empty. That makes three insertion signals for three edits, with one TextChanged each.
    f.Replace(0, 2, QString(), true);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(inserted.size(), 3);
    EXPECT_EQ(inserted.last()[1].toString(), QString());
    EXPECT_EQ(changed.size(), 3);
    // Three CRs give four lines, because the empty stretch after the last delimiter counts as a
    // line.
    EXPECT_EQ(f.lines().Count(), 4);

    // Undo puts each step back; redo makes it again.
    f.Undo();
    EXPECT_TRUE(f.Text().startsWith(QStringLiteral("\r\rfia")));
    // The two insertions were separate calls and come back as separate steps, leaving no history
    // behind them.
    f.Undo();
    f.Undo();
    EXPECT_EQ(f.Text(), QStringLiteral("first\rsecond\r"));
    EXPECT_FALSE(f.CanUndo());
    f.Redo();
    EXPECT_EQ(f.Text(), QStringLiteral("fia\rbrst\rsecond\r"));
    EXPECT_EQ(f.lines().Count(), 4);

    // The selected text: read, and replaced (with nothing selected: inserted at the caret).
    f.changeSelection(0, 3, false);
    EXPECT_EQ(f.SelText(), QStringLiteral("fia"));
    // Three characters give way to two and the selection collapses behind them, at 2. The next
    // call therefore has nothing to replace and inserts at that caret.
    f.setSelText(QStringLiteral("FI"));
    EXPECT_EQ(f.SelText(), QString());
    EXPECT_EQ(f.CaretPos(), 2);
    f.setSelText(QStringLiteral("x"));
    EXPECT_TRUE(f.Text().startsWith(QStringLiteral("FIx\rbrst")));
    EXPECT_EQ(f.CaretPos(), 3);

    // An edit outside the text changes nothing and leaves no undo step.
    const qint64 depth = f.UndoMgr().undoDepth();
    EXPECT_THROW(f.Replace(100, 0, QStringLiteral("x"), true), std::out_of_range);
    EXPECT_EQ(f.UndoMgr().undoDepth(), depth);

    // Read-only: nothing changes, nothing is told.
    f.setReadOnly(true);
    const QString before = f.Text();
    inserted.clear();
    f.Insert(0, QStringLiteral("zz"));
    f.private_remove(0, 2, false);
    EXPECT_EQ(f.Text(), before);
    EXPECT_EQ(inserted.size(), 0);
}

TEST(EditorEditing, AKeptSelectionShiftsOverTheEdit)
{
    // Each row edits a text of 30 characters with 10 to 15 selected. An edit wholly before it
    // moves it by the change in length: 3 replaced by 5 gives start 12. A cut inside shortens it,
    // 5 - 2 = 3. A cut of 8 to 14 over its start leaves one selected character, now at 8. Equal
    // lengths move nothing.
    struct Case {
        qint64 offset, length;
        int newLength;
        qint64 start, selected;
    } cases[] = {{2, 3, 5, 12, 5}, {12, 2, 0, 10, 3}, {8, 6, 0, 8, 1}, {4, 4, 4, 10, 5}};
    for (const Case& c : cases) {
        EditingField f;
        f.setText(QString(30, QLatin1Char('x')));
        f.changeSelection(10, 5, false);
        f.private_replace(c.offset, c.length, QString(c.newLength, QLatin1Char('y')), true, -1, true, true);
        EXPECT_EQ(f.SelStart(), c.start) << c.offset << "+" << c.length;
        EXPECT_EQ(f.SelLength(), c.selected) << c.offset << "+" << c.length;
    }
    EditingField f;
    f.setText(QString(30, QLatin1Char('x')));
    // A caret at the very end must follow the text as it shrinks: after the last four characters
    // go, it stands at the new end, 26.
    f.changeSelection(30, 0, false);
    f.private_remove(26, 4, true);
    EXPECT_EQ(f.CaretPos(), 26);
    // A negative offset is ignored here, without an exception, and the length stays at 26.
    f.private_remove(-1, 3, true);
    EXPECT_EQ(f.TextLength(), 26);
}

TEST(EditorEditing, ACrLfPairIsOneCharacterForCaretAndDeletion)
{
    EditingField f;
    f.setText(QStringLiteral("ab\r\ncd\r\nef"));
    // Offset 4 is just behind the first pair, which occupies 2 and 3. Left must go to 2, since
    // stopping at 3 would put the caret between CR and LF, where a deletion could split them.
    f.setCaretPos(4);
    QTest::keyClick(&f, Qt::Key_Left);
    EXPECT_EQ(f.CaretPos(), 2);
    QTest::keyClick(&f, Qt::Key_Right);
    EXPECT_EQ(f.CaretPos(), 4);
    QTest::keyClick(&f, Qt::Key_Backspace);
    EXPECT_EQ(f.Text(), QStringLiteral("abcd\r\nef"));
    // The Backspace took both halves of the first pair, so 4 is now directly before the second
    // one, and Delete has to remove that pair whole as well.
    f.setCaretPos(4);
    QTest::keyClick(&f, Qt::Key_Delete);
    EXPECT_EQ(f.Text(), QStringLiteral("abcdef"));
    EXPECT_EQ(f.lines().Count(), 1);
}

TEST(EditorEditing, KeysMoveSelectTypeAndUndoByEvent)
{
    EditingField f;
    f.setText(QStringLiteral("one two\nthree\nfour"));
    f.setCaretPos(5);
    // The rows form one sequence: each key starts from the caret and selection the row before it
    // left. With lines starting at 0, 8 and 14 and a length of 18, Down from 0 lands on 8.
    // Changing or reordering a row alters the expected values of those after it.
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        qint64 caret, selStart, selLength;
    } rows[] = {
        {Qt::Key_Right, Qt::ControlModifier, 7, 7, 0},     // to the line's end (Command → Ctrl)
        {Qt::Key_Left, Qt::ControlModifier, 0, 0, 0},      // to its start
        {Qt::Key_Right, Qt::ShiftModifier, 1, 0, 1},       // extends
        {Qt::Key_Right, Qt::ShiftModifier, 2, 0, 2},
        {Qt::Key_Left, Qt::NoModifier, 0, 0, 0},           // collapses to the start
        {Qt::Key_Down, Qt::NoModifier, 8, 8, 0},
        {Qt::Key_Down, Qt::ControlModifier, 18, 18, 0},    // text end
        {Qt::Key_Up, Qt::ControlModifier, 0, 0, 0},        // text start
    };
    for (const Row& r : rows) {
        QTest::keyClick(&f, r.key, r.mods);
        EXPECT_EQ(f.CaretPos(), r.caret) << int(r.key) << " " << int(r.mods);
        EXPECT_EQ(f.SelStart(), r.selStart) << int(r.key);
        EXPECT_EQ(f.SelLength(), r.selLength) << int(r.key);
    }
    // Two quick letters are one undo step; after a pause of more than 180 ticks a new one.
    QTest::keyClicks(&f, QStringLiteral("ab"));
    EXPECT_TRUE(f.Text().startsWith(QStringLiteral("abone")));
    QTest::keyClicks(&f, QStringLiteral("c"));
    // Moving the event id back imitates the pause without waiting for it. Only d starts a new
    // event, so the first undo takes d and the next takes a, b and c together.
    f.CurrentEventID = ZideruVodeVidaz::ticks() - 181;   // the last key was more than 180 ticks ago
    QTest::keyClicks(&f, QStringLiteral("d"));
    EXPECT_TRUE(f.Text().startsWith(QStringLiteral("abcdone")));
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(f.Text().startsWith(QStringLiteral("abcone"))) << f.Text().toStdString();
    f.Undo();
    EXPECT_TRUE(f.Text().startsWith(QStringLiteral("one")));
    // Within 180 ticks the event goes on.
    const qint64 recent = ZideruVodeVidaz::ticks() - 170;
    f.CurrentEventID = recent;
    QTest::keyClicks(&f, QStringLiteral("x"));
    // A key that joins a running event leaves the id as it was, which is what keeps its action in
    // the same undo group.
    EXPECT_EQ(f.CurrentEventID, recent);
    f.Undo();
    // Control characters are not typed.
    QTest::keyClick(&f, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(f.Text().startsWith(QStringLiteral("one")));
    // A Return gives the text's own line end.
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_TRUE(f.Text().startsWith(QStringLiteral("\none")));
}

TEST(EditorEditing, UndoingARemovalGivesTheLinesTheirIconsBack)
{
    EditingField f;
    f.setText(QStringLiteral("aa\nbb\ncc\ndd"));
    QImage icon(8, 8, QImage::Format_ARGB32);
    // The attributes are compared by pointer, so undo must bring back the same objects and not
    // equal copies. Holding them here also keeps them alive while their lines are gone.
    std::vector<std::shared_ptr<TextLineAttributes>> before;
    for (qint64 i = 0; i < 3; ++i) {
        TextLine l = f.lines().getLine(i);
        l.setIcon(icon);
        before.push_back(l.getAttributes());
    }
    // The cut leaves "ac" and "dd": two line ends go, and with them the attributes of the lines
    // they closed.
    f.private_remove(1, 6, false);   // from "a" of line 0 to "c" of line 2
    EXPECT_EQ(f.lines().Count(), 2);
    f.Undo();
    ASSERT_EQ(f.Text(), QStringLiteral("aa\nbb\ncc\ndd"));
    for (qint64 i = 0; i < 3; ++i)
        EXPECT_EQ(f.lines().getLine(i).getAttributes(), before[std::size_t(i)]) << i;
    // The caret is expected at 0, not at offset 1, where the removal began.
    EXPECT_EQ(f.CaretPos(), 0);
}

TEST(EditorEditing, ADoubleClickSelectsAWordAndAThirdQuickClickTheLine)
{
    EditingField f;
    f.setText(QStringLiteral("alpha beta_2 gamma\nnext"));
    // The field is shown and its events are processed before any position is asked for, so the
    // coordinates belong to a widget that is laid out.
    f.show();
    QApplication::processEvents();
    double x = 0, y = 0;
    f.XYAtCharPos(8, 0, x, y);
    // Half a line height is taken off y to bring the point into the middle of the line, away from
    // its edge.
    const QPoint at(int(x), int(y - f.TextHeight() / 2));
    QTest::mouseClick(&f, Qt::LeftButton, {}, at);
    EXPECT_EQ(f.CaretPos(), 8);
    // Offset 8 lies inside the word, which runs from 6 to 12. The underscore and the digit belong
    // to it.
    QTest::mouseDClick(&f, Qt::LeftButton, {}, at);
    EXPECT_EQ(f.SelText(), QStringLiteral("beta_2"));
    // The third press lands a few pixels away on purpose: a small movement between clicks must not
    // break the series.
    QTest::mousePress(&f, Qt::LeftButton, {}, at + QPoint(3, 2));
    QTest::mouseRelease(&f, Qt::LeftButton, {}, at + QPoint(3, 2));
    EXPECT_EQ(f.SelText(), QStringLiteral("alpha beta_2 gamma"));   // the line without its delimiter
    // A fourth click places the caret again.
    QTest::mouseClick(&f, Qt::LeftButton, {}, at);
    EXPECT_EQ(f.SelLength(), 0);
}

TEST(EditorEditing, AFieldWithoutASelectionColourTakesThePlatformHighlightWhenOpened)
{
    ZideruVodeVidaz f;
    f.resize(200, 60);
    f.show();
    EXPECT_EQ(f.TextSelectionColor(), editor::EditFieldGlobals::systemHighlightColor());
    ZideruVodeVidaz black;
    // Black, 0x000000, stands for no colour chosen, so setting it has the same effect as leaving
    // it alone: showing the field puts the platform highlight in its place.
    black.setTextSelectionColor(0x000000);
    black.show();
    EXPECT_EQ(black.TextSelectionColor(), editor::EditFieldGlobals::systemHighlightColor());
}

TEST(EditorEditing, FindSelectsTheNextLiteralOccurrenceAndWrapsOnce)
{
    EditingField f;
    f.setText(QStringLiteral("a.b (x) A.B a.b\nend 😀 a.b"));
    // An empty search text finds nothing, even with wrapping on.
    EXPECT_EQ(f.Find(QString(), false, true, false, 0), -1);
    EXPECT_EQ(f.Find(QStringLiteral("a.b"), false, false, false, 0), 0);
    EXPECT_EQ(f.SelLength(), 3);
    // A start of -1 continues behind the current selection, here from 3. The "A.B" at 8 is passed
    // over because case counts with the second argument false.
    EXPECT_EQ(f.Find(QStringLiteral("a.b"), false, false, false, -1), 12);
    // Offsets count characters, not UTF-16 units: the emoji is one step, so the match is at 22 and
    // not 23.
    EXPECT_EQ(f.Find(QStringLiteral("a.b"), false, false, false, -1), 22);   // after a character of two UTF-16 units
    // Without wrapping the search ends here. The third argument in the next call lets it start
    // over from the top.
    EXPECT_EQ(f.Find(QStringLiteral("a.b"), false, false, false, -1), -1);
    EXPECT_EQ(f.Find(QStringLiteral("a.b"), false, true, false, -1), 0);     // wraps to the top
    EXPECT_EQ(f.Find(QStringLiteral("A.B"), true, false, false, 1), 8);
    EXPECT_EQ(f.Find(QStringLiteral("(x)"), false, false, false, 0), 4);    // no pattern characters
    // Wrapping goes round only once, so a text that does not occur ends in -1 and not in an
    // endless search.
    EXPECT_EQ(f.Find(QStringLiteral("axb"), false, true, false, 0), -1);
}

TEST(EditorEditing, BracketsFindTheirPartnersByDepthInThePlainText)
{
    EditingField f;
    f.setText(QStringLiteral("(a [b] {c (😀)} d)\nx) ("));
    QString partner;
    // Offsets are in characters, with the emoji at 11 counting once. From the bracket at 19, the
    // search back meets the one at 16, whose partner at 0 only brings the depth back level, so
    // nothing is left to match it.
    struct Case {
        const char* bracket;
        qint64 offset, partnerAt;
    } cases[] = {
        {"(", 0, 16},    // the outer pair, over nested ones and a two-unit character
        {"[", 3, 5},  {"{", 7, 13}, {"(", 10, 12},
        {")", 16, 0}, // back to the text's start
        {")", 19, -1},   // no opening partner
        {"(", 21, -1},   // at the text's end
        {"a", 1, -1},
    };
    for (const Case& c : cases) {
        const QString b = QString::fromLatin1(c.bracket);
        // Closing brackets are searched backwards and everything else forwards, including the "a",
        // which is no bracket and must give -1.
        const qint64 found = QLatin1String(")]}").contains(b) ? f.PreviousBlockChar(b, c.offset, partner) : f.NextBlockChar(b, c.offset, partner);
        EXPECT_EQ(found, c.partnerAt) << c.bracket << " at " << c.offset;
    }
    EXPECT_TRUE(ZideruVodeVidaz::IsBlockChar(QStringLiteral("x}")));
    EXPECT_FALSE(ZideruVodeVidaz::IsBlockChar(QString()));

    // Typing a closing bracket marks its partner and tells the host, opening bracket first.
    QSignalSpy matched(&f, &ZideruVodeVidaz::BlockCharsMatched);
    // Matching runs as part of the edit, so the mode has to be set before the insertions.
    f.HighlightMatchingBracketsMode = 1;
    f.Insert(19, QStringLiteral("]"));   // "x]) ("... no partner: nothing
    EXPECT_EQ(matched.size(), 0);
    // The new bracket stands at 19, directly before the "]" that moved to 20. The signal carries
    // the opening bracket with 19 and the partner's offset 20, and the mark is on the partner, not
    // on the bracket just typed.
    f.Insert(19, QStringLiteral("["));
    ASSERT_EQ(matched.size(), 1);
    EXPECT_EQ(matched[0][0].toString(), QStringLiteral("["));
    EXPECT_EQ(matched[0][1].toLongLong(), 19);
    EXPECT_EQ(matched[0][3].toLongLong(), 20);
    // Asserted first because the next line dereferences it.
    ASSERT_TRUE(f.MatchingBlockHighlight);
    EXPECT_EQ(f.MatchingBlockHighlight->Offset(), 20);
    // A paint shows the mark once.
    f.show();
    QApplication::processEvents();
    f.repaint();
    EXPECT_FALSE(f.MatchingBlockHighlight);
}

TEST(EditorEditing, LinesWordsAndAddressesAreAnswered)
{
    EditingField f;
    f.setText(QStringLiteral("ab\rcd"));
    // A line is returned with its delimiter, so only the last one comes without. Indexes outside
    // the table give an empty string, and LineOffset gives 0.
    EXPECT_EQ(f.GetLine(1), QStringLiteral("cd"));
    EXPECT_EQ(f.GetLine(0), QStringLiteral("ab\r"));
    EXPECT_EQ(f.GetLine(-1), QString());
    EXPECT_EQ(f.GetLine(2), QString());
    EXPECT_EQ(f.LineOffset(5), 0);
    EXPECT_EQ(f.LineNumAtCharPos(0), 0);
    EXPECT_EQ(f.LineDelimiter(), QStringLiteral("\r"));

    const QString words = QStringLiteral("alpha beta gamma");
    // A position is a gap between characters and counts for the word it touches: 5, right behind
    // "alpha", still gives that word, and 16, the end of the text, gives "gamma". Between two
    // blanks, as in the next check, there is no word.
    for (auto [p, w] : {std::pair{7, "beta"}, {5, "alpha"}, {0, "alpha"}, {16, "gamma"}})
        EXPECT_EQ(ZideruVodeVidaz::GetWord(p, words), QString::fromLatin1(w)) << p;
    EXPECT_EQ(ZideruVodeVidaz::GetWord(2, QStringLiteral("a  b")), QString());
    EXPECT_EQ(ZideruVodeVidaz::GetWord(5, QStringLiteral("one\ntwo three")), QStringLiteral("one"));

    // The address may stand anywhere in the text, with brackets or punctuation round it. A scheme
    // of two letters is refused and one of three is enough.
    for (auto [text, is] : {std::pair{"", false}, {"hello", false}, {"ab://x", false}, {"abc://x.", true},
                            {"see http://example.com/a, ok", true}, {"<ftp://host/x>", true}})
        EXPECT_EQ(ZideruVodeVidaz::IsURL(QString::fromLatin1(text)), is) << text;
}

TEST(EditorEditing, UndoAndRedoTellTheHostOnceWhenTheyAreDone)
{
    EditingField f;
    f.setText(QStringLiteral("one\ntwo"));
    // All four signals write to one list, so the comparisons below check their order and number as
    // well as their values.
    QStringList log;
    QObject::connect(&f, &ZideruVodeVidaz::SelChanged,
                     [&](qint64 line, qint64 column, qint64 length) { log << QStringLiteral("sel %1 %2 %3").arg(line).arg(column).arg(length); });
    QObject::connect(&f, &ZideruVodeVidaz::TextChanged, [&] { log << QStringLiteral("changed"); });
    QObject::connect(&f, &ZideruVodeVidaz::TextRemoved, [&](qint64 at, const QString& t) { log << QStringLiteral("removed %1 %2").arg(at).arg(t); });
    QObject::connect(&f, &ZideruVodeVidaz::TextInserted, [&](qint64 at, const QString& t) { log << QStringLiteral("inserted %1 %2").arg(at).arg(t); });
    f.setSelection(4, 3);
    f.setSelText(QStringLiteral("TWO"));
    // Undo and redo must leave this counter as they found it; a level left over would show up in
    // the comparison after the redo.
    const qint64 level = f.ignoreRepaintCount();

    log.clear();
    f.Undo();
    EXPECT_EQ(f.Text(), QStringLiteral("one\ntwo"));
    // The undo itself sends no TextInserted or TextRemoved, so a host that mirrors the text must
    // read it again on TextChanged. The line is counted from 1 and the column from 0.
    EXPECT_EQ(log, (QStringList{QStringLiteral("sel 2 0 0"), QStringLiteral("changed")}));
    log.clear();
    f.Redo();
    EXPECT_EQ(f.Text(), QStringLiteral("one\nTWO"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("sel 2 3 0"), QStringLiteral("changed")}));
    EXPECT_EQ(f.ignoreRepaintCount(), level);

    // Redoing a deletion is a removal as the host knows it.
    f.setCaretPos(8);
    QTest::keyClick(&f, Qt::Key_Backspace);
    f.Undo();
    log.clear();
    f.Redo();
    EXPECT_EQ(f.Text(), QStringLiteral("one\nTW"));
    // TextChanged comes twice: once with the removal itself and once in the closing pair that
    // follows every undo and redo here.
    EXPECT_EQ(log, (QStringList{QStringLiteral("removed 6 O"), QStringLiteral("changed"), QStringLiteral("sel 2 2 0"),
                                QStringLiteral("changed")}));

    // Nothing to undo: the host hears all the same.
    f.ResetUndo();
    log.clear();
    f.Undo();
    EXPECT_EQ(log, (QStringList{QStringLiteral("sel 2 2 0"), QStringLiteral("changed")}));
}

TEST(EditorEditing, UndoingBackToTheSavePointClearsTheChangedLineMarks)
{
    EditingField f;
    f.setText(QStringLiteral("a\nb\nc"));
    // Different event ids keep the two insertions apart; with one id a single undo would take both
    // and the state between them could not be checked.
    f.CurrentEventID = 1;
    f.Insert(2, QStringLiteral("x"));
    f.CurrentEventID = 2;
    // The earlier "x" moved the third line to offset 5, so the two insertions mark different
    // lines.
    f.Insert(5, QStringLiteral("y"));
    ASSERT_TRUE(f.lines().getLine(1).isDirty());
    f.Undo();
    EXPECT_TRUE(f.IsDirty());
    EXPECT_TRUE(f.lines().getLine(1).isDirty());
    f.Undo();
    EXPECT_FALSE(f.IsDirty());
    for (qint64 i = 0; i < f.lines().Count(); ++i)
        EXPECT_FALSE(f.lines().getLine(i).isDirty()) << i;

    // After DisableUndoHandling nothing is recorded and the dirty state stays.
    f.DisableUndoHandling();
    f.Insert(0, QStringLiteral("z"));
    EXPECT_FALSE(f.CanUndo() || f.CanRedo() || f.IsDirty());
}

TEST(EditorEditing, SaveWritesTheTextAndMarksItUnchanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("report.xml"));
    // The file is read afresh at each call, and a missing one gives a text of its own, so it
    // cannot be mistaken for an empty file.
    const auto bytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };

    // An empty field still writes: the file must exist with no bytes in it.
    EditingField empty;
    EXPECT_TRUE(empty.Save(path, std::nullopt));
    EXPECT_EQ(bytes(), QByteArray());

    {
        // The inner scope closes the file, and so flushes it, before the field saves over it. The
        // old content is longer than the new, so a save that did not truncate would leave its tail
        // behind.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("a much longer text that was here before");
    }
    EditingField f;
    f.setText(QStringLiteral("<a>\r\n</a>"));
    f.Insert(3, QStringLiteral("\u00E9"));
    ASSERT_TRUE(f.IsDirty());
    ASSERT_TRUE(f.lines().getLine(0).isDirty());
    EXPECT_TRUE(f.Save(path, QStringLiteral("XML"), std::nullopt));
    // The accented letter takes two bytes in UTF-8 and the CR LF goes out as it stands, with no
    // conversion.
    EXPECT_EQ(bytes(), QByteArray("<a>\xC3\xA9\r\n</a>"));
    EXPECT_FALSE(f.IsDirty());
    // Saving moves the save point but keeps the history, so edits made before it can still be
    // undone.
    EXPECT_TRUE(f.CanUndo());
    EXPECT_FALSE(f.lines().getLine(0).isDirty());

    EXPECT_TRUE(f.Save(path, QStringConverter::Latin1));
    EXPECT_EQ(bytes(), QByteArray("<a>\xE9\r\n</a>"));
    // Each save encodes the text in memory, so the Latin-1 file written just before has no
    // influence on this one.
    EXPECT_TRUE(f.Save(path, QStringConverter::Utf8));
    EXPECT_EQ(bytes(), QByteArray("<a>\xC3\xA9\r\n</a>"));

    // The two failures differ: an empty path returns false, while a path that cannot be opened
    // throws. A caller has to handle both.
    EXPECT_FALSE(f.Save(QString(), std::nullopt));
    // This edit makes the field modified again, so the check after the throw can show that a
    // failed save does not clear the flag.
    f.Insert(0, QStringLiteral("x"));
    EXPECT_THROW(f.Save(dir.filePath(QStringLiteral("no/such/folder/report.xml")), std::nullopt), std::runtime_error);
    EXPECT_TRUE(f.IsDirty());
    EXPECT_EQ(bytes(), QByteArray("<a>\xC3\xA9\r\n</a>"));
}

TEST(EditorEditing, ReverseKeepsEachCharacterWhole)
{
    // The last pair holds a character of two UTF-16 units. Reversing unit by unit would swap its
    // surrogates and leave invalid text.
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("a"), QStringLiteral("a")},
        {QStringLiteral("ab"), QStringLiteral("ba")},
        {QStringLiteral("abc"), QStringLiteral("cba")},
        {QStringLiteral("\u00E9x\U0001F600"), QStringLiteral("\U0001F600x\u00E9")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ZideruVodeVidaz::Reverse(in), out) << in.toStdString();
}

TEST(EditorEditing, TheClipboardCarriesNulWhereTheFieldHoldsCharacterOne)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    EditingField f;
    f.setText(QStringLiteral("ab\ncd"));
    // A NUL from outside is stored as character 1, and Cut turns it back, so the value survives a
    // round trip through the field.
    clipboard->setText(QStringLiteral("x") + QChar(0) + QStringLiteral("y"));
    f.setCaretPos(1);
    f.Paste();
    EXPECT_EQ(f.Text(), QStringLiteral("ax") + QChar(1) + QStringLiteral("yb\ncd"));
    clipboard->setText(QStringLiteral("unchanged"));
    f.setCaretPos(0);
    f.Copy();   // nothing selected
    EXPECT_EQ(clipboard->text(), QStringLiteral("unchanged"));
    // Selects the three characters pasted above, so the cut also restores the original text.
    f.setSelection(1, 3);
    f.Cut();
    EXPECT_EQ(clipboard->text(), QStringLiteral("x") + QChar(0) + QStringLiteral("y"));
    EXPECT_EQ(f.Text(), QStringLiteral("ab\ncd"));

    // With indentation drawn, pasted lines lose their leading white space; one undo step.
    clipboard->setText(QStringLiteral("  one\r\n\ttwo  \n"));
    f.setSelection(3, 2);
    f.setIndentVisually(true);
    f.Paste();
    EXPECT_EQ(f.Text(), QStringLiteral("ab\none\ntwo  \n"));
    f.Undo();
    EXPECT_EQ(f.Text(), QStringLiteral("ab\ncd"));
    // With drawing off, the same clipboard text keeps its blanks and tab; only the line ends are
    // still converted.
    f.setIndentVisually(false);
    f.setCaretPos(0);
    f.Paste();
    EXPECT_EQ(f.Text(), QStringLiteral("  one\n\ttwo  \nab\ncd"));
}

TEST(EditorEditing, AKeptIndentationIsDeletedWithTheLineEndBeforeIt)
{
    EditingField f;
    f.setKeepEntireTextIndented(true);
    // Backspace at the end of an indentation removes back through the line end: in the first row
    // the four blanks and the line feed go, 9 - 5 = 4. On the first line there is no line end to
    // join over, so nothing happens. Behind other text, one character goes as usual.
    struct Case {
        const char* what;
        QString text;
        qint64 caret;
        Qt::Key key;
        QString after;
        qint64 caretAfter;
    } cases[] = {
        {"Backspace after the blanks", QStringLiteral("if x\n    y"), 9, Qt::Key_Backspace, QStringLiteral("if xy"), 4},
        {"a CR LF above goes whole", QStringLiteral("if x\r\n  y"), 8, Qt::Key_Backspace, QStringLiteral("if xy"), 4},
        {"Delete before the blanks", QStringLiteral("if x\n    y"), 5, Qt::Key_Delete, QStringLiteral("if x\n    y"), 5},
        {"Delete before a letter", QStringLiteral("if x\n    y"), 9, Qt::Key_Delete, QStringLiteral("if x\n    "), 9},
        {"Backspace on the first line", QStringLiteral("  a"), 2, Qt::Key_Backspace, QStringLiteral("  a"), 2},
        {"Backspace after text", QStringLiteral("if x\n  y z"), 9, Qt::Key_Backspace, QStringLiteral("if x\n  yz"), 8},
    };
    // One field serves all rows, so each starts by setting its own text and caret. The row's label
    // appears in a failure message.
    for (const Case& c : cases) {
        f.setText(c.text);
        f.setCaretPos(c.caret);
        QTest::keyClick(&f, c.key);
        EXPECT_EQ(f.Text(), c.after) << c.what;
        EXPECT_EQ(f.CaretPos(), c.caretAfter) << c.what;
    }
    // Drawn indentation is not kept in the text: an ordinary Backspace.
    f.setIndentVisually(true);
    f.setText(QStringLiteral("if x\n    y"));
    f.setCaretPos(9);
    QTest::keyClick(&f, Qt::Key_Backspace);
    EXPECT_EQ(f.Text(), QStringLiteral("if x\n   y"));
}

TEST(EditorEditing, OnlyTheFieldsOwnLineTableIsHeard)
{
    EditingField f;
    f.setText(QStringLiteral("a\nb"));
    QSignalSpy counts(&f, &ZideruVodeVidaz::LineCountChanged);
    // Only its address matters: it is a sender that differs from the line table.
    int stranger = 0;
    // Entry 1 holds the kind and is left out when the variant is invalid. Entry 2 says 7 while the
    // text has two lines, so the last check can tell whether the reported count comes from the
    // message or from the table.
    const auto send = [&](const void* sender, QVariant kind) {
        Message m(&f.lines(), sender);
        if (kind.isValid())
            m.AddInfo(1, kind);
        m.AddInfo(2, 7);
        f.receiveMessage(m);
    };
    send(&stranger, 1);              // the table's type, another sender
    send(&f.lines(), 5);             // a kind the table does not send
    send(&f.lines(), QVariant());    // no kind
    EXPECT_TRUE(counts.isEmpty());
    send(&f.lines(), 1);
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0][0].toLongLong(), 2);   // the table's own count
}
