/*
 * Exercises the text model on its own and with a listener standing in for a view. An edit asks the
 * listener for permission, changes the text and the line table together, reports the change and
 * leaves an undo step; undo and redo replay such steps and report them too. A plain load clears
 * that history, and a save marks the text unchanged. Positions are counted in characters, so one
 * outside the Unicode base plane counts once.
 */
#include "editor/TextDocument.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

using editor::DocumentListener;
using editor::GapBuffer;
using editor::TextChange;
using editor::TextDocument;

namespace {

void load(TextDocument& d, const char* utf8) { d.load([&](GapBuffer& s) { s.setTextUtf8(utf8); }, false, 0); }

// Keeps a caret and records what it hears, as a view would.
struct Recorder : DocumentListener {
    bool editable = true;
    qint64 caretPos = 0;
    std::vector<QString> heard;
    bool mayEdit() override { return editable; }
    qint64 caret() override { return caretPos; }
    void setCaret(qint64 pos) override { caretPos = pos; }
    void textRemoving(qint64 offset, const QString& removed) override { heard.push_back(QStringLiteral("removing %1 %2").arg(offset).arg(removed)); }
    void textChanged(const TextChange& c) override
    {
        heard.push_back(QStringLiteral("changed %1 -%2 +%3 line %4 %5")
                            .arg(c.offset)
                            .arg(c.removedLength)
                            .arg(c.inserted)
                            .arg(c.firstLine)
                            .arg(c.lineDelta));
        // After an insertion the caret goes behind the new text, as in a view; a removal leaves it
        // alone here. The length is taken with charCount since document positions count
        // characters, which QString::size() does not.
        if (!c.removal)
            caretPos = c.offset + TextDocument::charCount(c.inserted);
    }
    void textChangeDone(const TextChange&) override { heard.push_back(QStringLiteral("done")); }
};

} // namespace

TEST(TextDocument, EditsAndUndoesWithoutAnyView)
{
    TextDocument d;
    load(d, "one\r\ntwo\r\n");
    ASSERT_EQ(d.lines().Count(), 3);
    // Line ends of inserted text become the text's own.
    d.replace(5, 3, QStringLiteral("2\n2\r3"), true, 1);
    EXPECT_EQ(d.text(), QStringLiteral("one\r\n2\r\n2\r\n3\r\n"));
    EXPECT_EQ(d.lines().Count(), 5);
    d.remove(0, 5, 2, false);
    EXPECT_EQ(d.text(), QStringLiteral("2\r\n2\r\n3\r\n"));
    EXPECT_EQ(d.lines().Count(), 4);
    EXPECT_FALSE(d.remove(99, 1, 3, false));
    // The text is 9 characters long now, so a replacement of 5 from 8 runs past the end and
    // throws, whereas the removal starting beyond the end merely returned false. Neither adds an
    // undo step: two undos bring back the loaded text.
    EXPECT_THROW(d.replace(8, 5, QStringLiteral("x"), true, 3), std::out_of_range);

    d.undo().Undo();
    EXPECT_EQ(d.text(), QStringLiteral("one\r\n2\r\n2\r\n3\r\n"));
    d.undo().Undo();
    EXPECT_EQ(d.text(), QStringLiteral("one\r\ntwo\r\n"));
    EXPECT_EQ(d.lines().Count(), 3);
    EXPECT_EQ(d.lines().getLine(1).Offset(), 5);
    EXPECT_FALSE(d.undo().CanUndo());
    d.undo().Redo();
    d.undo().Redo();
    EXPECT_EQ(d.text(), QStringLiteral("2\r\n2\r\n3\r\n"));
    EXPECT_TRUE(d.undo().IsDirty());
}

TEST(TextDocument, LoadingAsOneStepIsUndoneLikeAnEdit)
{
    TextDocument d;
    load(d, "old\n");
    d.load([](GapBuffer& s) { s.setTextUtf8("new\ntext\n"); }, true, 7);
    EXPECT_EQ(d.lines().Count(), 3);
    ASSERT_TRUE(d.undo().CanUndo());
    d.undo().Undo();
    EXPECT_EQ(d.text(), QStringLiteral("old\n"));
    // Loaded with false for the step, the text cannot be undone and the earlier history goes as
    // well.
    load(d, "fresh");
    EXPECT_FALSE(d.undo().CanUndo());
}

TEST(TextDocument, ListenerHearsEachChangeRefusesEditsAndGetsTheCaretBack)
{
    TextDocument d;
    Recorder r;
    d.setListener(&r);
    load(d, "ab\ncd");
    r.caretPos = 1;
    d.replace(1, 1, QStringLiteral("X\nY"), true, 1);
    d.remove(0, 1, 2, false);
    // The load is not heard. A replacement arrives as a single change carrying both the removed
    // length and the new text; a plain removal is announced beforehand with the text about to go.
    // The last number is the change in line count: X, line break, Y adds one.
    EXPECT_EQ(r.heard, (std::vector<QString>{QStringLiteral("changed 1 -1 +X\nY line 0 1"), QStringLiteral("done"),
                                             QStringLiteral("removing 0 a"), QStringLiteral("changed 0 -1 + line 0 0"),
                                             QStringLiteral("done")}));
    EXPECT_EQ(d.text(), QStringLiteral("X\nY\ncd"));

    r.editable = false;
    r.heard.clear();
    EXPECT_FALSE(d.replace(0, 1, QStringLiteral("z"), true, 3));
    EXPECT_FALSE(d.remove(0, 1, 3, false));
    EXPECT_TRUE(r.heard.empty());
    EXPECT_EQ(d.text(), QStringLiteral("X\nY\ncd"));
    r.editable = true;

    // Each undo step sets the caret it recorded: before the replacement it stood at 1.
    d.undo().Undo();
    EXPECT_EQ(d.text(), QStringLiteral("aX\nY\ncd"));
    d.undo().Undo();
    EXPECT_EQ(d.text(), QStringLiteral("ab\ncd"));
    EXPECT_EQ(r.caretPos, 1);
    // Redo keeps the caret inside the text.
    r.caretPos = 4;
    d.undo().Redo();
    d.undo().Redo();
    EXPECT_EQ(d.text(), QStringLiteral("X\nY\ncd"));
    EXPECT_LE(r.caretPos, d.length());
}

TEST(TextDocument, FindsLiteralsFromAPlaceAndReadsLines)
{
    TextDocument d;
    // The literal is split because a hex escape would swallow the b and c that follow. The emoji
    // takes two UTF-16 units but counts as one position: a is 0, the emoji 1, so bc starts at 2
    // and BC at 8.
    load(d, "a\xF0\x9F\x98\x80" "bc.*\nABC\r\n");
    struct Case {
        const char* what;
        bool ignoreCase;
        qint64 start, at, length;
    } cases[] = {
        {"bc", false, 0, 2, 2}, {"bc", true, 3, 8, 2},  {"BC", false, 0, 8, 2}, {".*", false, 0, 4, 2},
        {"\n", false, 0, 6, 1}, {"bc", false, 99, -1, 0}, {"", false, 0, -1, 0}, {"x", true, 0, -1, 0},
    };
    for (const Case& c : cases) {
        const auto [at, length] = d.find(QString::fromUtf8(c.what), c.ignoreCase, c.start);
        EXPECT_EQ(at, c.at) << c.what << " from " << c.start;
        EXPECT_EQ(length, c.length) << c.what << " from " << c.start;
    }
    EXPECT_EQ(d.lineText(1), QStringLiteral("ABC\r\n"));
    EXPECT_EQ(d.lineOffset(1), 7);
    EXPECT_EQ(d.lineText(9), QString());
    EXPECT_EQ(d.lineOffset(9), 0);
}

TEST(TextDocument, AFindThatWrapsSearchesAgainFromTheStartAndSaysSo)
{
    TextDocument d;
    load(d, "ab ab\nx");
    struct Case {
        const char* what;
        qint64 start;
        bool wrapAround;
        qint64 at;
        bool wrapped;
    } cases[] = {
        {"ab", 1, true, 3, false}, {"ab", 4, true, 0, true}, {"ab", 4, false, -1, false},
        {"zz", 0, true, -1, true}, {"x", 7, true, 6, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check passes only if find() writes
        // the flag. A search that wraps and still finds nothing reports true, as zz shows.
        bool wrapped = !c.wrapped;
        EXPECT_EQ(d.find(QString::fromUtf8(c.what), false, c.start, c.wrapAround, &wrapped).first, c.at) << c.what << " from " << c.start;
        EXPECT_EQ(wrapped, c.wrapped) << c.what << " from " << c.start;
    }
}

TEST(TextDocument, SavingWritesTheTextAndMarksItUnchanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    TextDocument d;
    load(d, "caf\xC3\xA9\n");
    d.replace(0, 0, QStringLiteral("x"), true, 1);
    ASSERT_TRUE(d.undo().IsDirty());
    ASSERT_TRUE(d.lines().getLine(0).isDirty());
    d.save(path, QStringConverter::Latin1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("xcaf\xE9\n"));
    f.close();
    EXPECT_FALSE(d.undo().IsDirty());
    EXPECT_FALSE(d.lines().getLine(0).isDirty());

    // Makes the text differ from the saved file again; the failed save must leave it marked as
    // changed.
    d.replace(0, 1, QString(), true, 2);
    EXPECT_THROW(d.save(dir.filePath(QStringLiteral("no/such/folder/out.xml")), std::nullopt), std::runtime_error);
    EXPECT_TRUE(d.undo().IsDirty());
}

// What a view tells its host: its own edits in full; of an undo step's changes, the replacements
// not at all (the step is told once, at its end), the removals only as a change of the text.
TEST(TextDocument, ChangesOfAnUndoStepAreToldApart)
{
    struct Notes : Recorder {
        std::vector<QString> told;
        void textChangeDone(const TextChange& c) override
        {
            told.push_back(QString(c.heard() ? "heard" : "") + (c.reported() ? " reported" : ""));
        }
    } n;
    TextDocument d;
    d.setListener(&n);
    load(d, "abc");
    d.replace(0, 1, QStringLiteral("X"), true, 1);
    d.remove(2, 1, 2, false);
    d.undoStep(true);
    d.undoStep(true);
    EXPECT_EQ(d.text(), QStringLiteral("abc"));
    d.undoStep(false);
    d.undoStep(false);
    EXPECT_EQ(d.text(), QStringLiteral("Xb"));
    // Undoing a removal puts text back and so counts as a replacement, told as nothing; likewise
    // both directions of the first edit. Only redoing the removal is a removal again, hence the
    // closing heard.
    EXPECT_EQ(n.told, (std::vector<QString>{"heard reported", "heard", "", "", "", "heard"}));
}
