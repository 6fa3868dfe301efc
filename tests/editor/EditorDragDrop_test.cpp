// Mouse drags in the editor control: the dead zone, whole lines from the gutter, auto-scroll,
// the selected text dragged out and dropped, text dropped in from elsewhere, the drop caret.
#include "editor/ZideruVodeVidaz.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace editor;

namespace {

// Shows itself and lets pending events run in the constructor, so the field is on screen before a
// test asks it for pixel positions. The drag itself is replaced: drags counts how often one was
// started and onDrag plays what happens during it.
struct DragField : ZideruVodeVidaz {
    explicit DragField(const QString& text, QSize size = QSize(400, 200))
    {
        setIgnoreRepaint(false);
        resize(size);
        setText(text);
        show();
        QApplication::processEvents();
    }
    using ZideruVodeVidaz::lastDragTicks;
    using ZideruVodeVidaz::textFont;
    // The middle of the row at offset's left edge.
    QPoint at(qint64 offset)
    {
        double x = 0, y = 0;
        XYAtCharPos(offset, lines().getLineNumberForOffset(offset, 0), x, y);
        return QPoint(int(x), int(y - TextHeight() / 2));
    }
    QString selected() { return SelText(); }
    // The platform's drag, played by the test: whatever it drops while the drag runs.
    std::function<void(QDrag*)> onDrag;
    int drags = 0;
    // onDrag runs inside this call, which itself runs inside the mouse move that began the drag.
    // When moveHeld returns, the drag is therefore over and its results can be checked; without a
    // callback nothing is dropped.
    void execTextDrag(QDrag* drag) override
    {
        ++drags;
        if (onDrag)
            onDrag(drag);
    }
};

void press(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = {}) { QTest::mousePress(&w, Qt::LeftButton, mods, p); }
void release(QWidget& w, QPoint p) { QTest::mouseRelease(&w, Qt::LeftButton, {}, p); }
// A move has no button of its own, so the first button argument is NoButton and the held one is in
// the second. Sending the event directly also allows points outside the widget, which the
// scrolling test needs.
void moveHeld(QWidget& w, QPoint p)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

constexpr Qt::DropActions kBoth = Qt::CopyAction | Qt::MoveAction;

// A drag entering w and moving to p; true when w would take it.
bool dragOver(QWidget& w, QPoint p, const QMimeData& data)
{
    // Enter comes first, as Qt delivers it, and the answer returned is that of the move. No leave
    // follows, so a caller that wants the drag to go away without a drop sends a QDragLeaveEvent
    // itself.
    QDragEnterEvent enter(p, kBoth, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    QDragMoveEvent move(p, kBoth, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
    return move.isAccepted();
}

bool drop(QWidget& w, QPoint p, const QMimeData& data)
{
    QDropEvent d(QPointF(p), kBoth, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &d);
    return d.isAccepted();
}

QString lineList(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("line %1").arg(i);
    return l.join(QLatin1Char('\n'));
}

} // namespace

TEST(EditorDrag, ADragBeginsFourPixelsAwayAndTheGutterSelectsWholeLines)
{
    DragField f(lineList(10));
    f.setDisplayLineNumbers(true);
    QApplication::processEvents();
    const int gx = 3;
    const auto rowY = [&](qint64 line) { return f.at(f.lines().getLine(line).Offset()).y(); };
    press(f, QPoint(gx, rowY(5)));
    EXPECT_EQ(f.selected(), QStringLiteral("line 5"));   // without its line end

    // The dead zone is measured on each axis alone: 3 across and 3 down starts nothing although
    // the sum is 6, while 4 down alone is enough further below.
    moveHeld(f, QPoint(gx + 3, rowY(5) + 3));
    EXPECT_FALSE(f.Dragging);
    EXPECT_EQ(f.selected(), QStringLiteral("line 5"));

    moveHeld(f, QPoint(gx, rowY(2)));
    EXPECT_TRUE(f.Dragging);
    EXPECT_EQ(f.selected(), QStringLiteral("line 2\nline 3\nline 4\nline 5"));
    moveHeld(f, QPoint(gx, rowY(7)));
    EXPECT_EQ(f.selected(), QStringLiteral("line 5\nline 6\nline 7"));
    // Out of the gutter to the right: characters from the pressed line's start.
    const qint64 line7 = f.lines().getLine(7).Offset();
    moveHeld(f, f.at(line7 + 3));
    EXPECT_EQ(f.selected(), QStringLiteral("line 5\nline 6\nlin"));
    release(f, f.at(line7 + 3));
    EXPECT_FALSE(f.Dragging);

    // From the text, four pixels on either axis start a drag.
    press(f, f.at(2));
    moveHeld(f, f.at(2) + QPoint(0, 4));
    EXPECT_TRUE(f.Dragging);
    release(f, f.at(2));
}

TEST(EditorDrag, ThePointerBeyondTheTextScrollsTheView)
{
    QString text = lineList(100);
    text.prepend(QString(300, QLatin1Char('w')) + QLatin1Char('\n'));
    DragField f(text);
    f.setDisplayLineNumbers(true);
    QApplication::processEvents();
    const double h = f.TextHeight();
    press(f, f.at(f.lines().getLine(1).Offset() + 2));
    ASSERT_EQ(f.ScrollPosition(), 0);

    // Below: less than a row beyond the edge scrolls nothing (and restarts the wait).
    f.lastDragTicks = 0;
    // A zero in lastDragTicks makes the last step look long past, so that a move which scrolls
    // nothing can be put down to the distance and not to the wait. Even so, the move records a new
    // time.
    moveHeld(f, QPoint(100, f.height() + 2));
    EXPECT_EQ(f.ScrollPosition(), 0);
    EXPECT_GT(f.lastDragTicks, 0);
    // Two full rows beyond: two rows a step, but none within 5 ticks of the last step.
    f.lastDragTicks = 0;
    moveHeld(f, QPoint(100, f.height() + int(2 * h) + 1));
    EXPECT_EQ(f.ScrollPosition(), 2);
    // Sets the last step to this moment: the pointer is as far below as before, but the wait is
    // not over and the view stays at 2.
    f.lastDragTicks = ZideruVodeVidaz::ticks();
    moveHeld(f, QPoint(101, f.height() + int(2 * h) + 1));
    EXPECT_EQ(f.ScrollPosition(), 2);
    EXPECT_EQ(f.SelStart(), f.lines().getLine(1).Offset() + 2);   // the press point stays the anchor
    // Above: one row up.
    f.lastDragTicks = 0;
    moveHeld(f, QPoint(100, -int(h) - 1));
    EXPECT_EQ(f.ScrollPosition(), 1);

    // Sideways on every event, by the pointer's distance beyond the text area, not below 0.
    f.setScrollPositionX(100);
    // The sums below start from 100, so the test stops here if the field did not accept it. 15
    // pixels left of the text area take it to 85 and, with no wait in between, to 70; 30 beyond
    // the right edge bring it back to 100; and a pointer at -200 stops it at 0 instead of going
    // negative.
    ASSERT_EQ(f.ScrollPositionX(), 100);
    moveHeld(f, QPoint(int(f.LineNumOffset()) - 15, 50));
    EXPECT_EQ(f.ScrollPositionX(), 85);
    moveHeld(f, QPoint(int(f.LineNumOffset()) - 15, 51));
    EXPECT_EQ(f.ScrollPositionX(), 70);
    moveHeld(f, QPoint(f.width() + 30, 50));
    EXPECT_EQ(f.ScrollPositionX(), 100);
    moveHeld(f, QPoint(-200, 50));
    EXPECT_EQ(f.ScrollPositionX(), 0);
    release(f, QPoint(100, 50));
}

TEST(EditorDrag, DraggedTextMovesWithinTheFieldAsOneUndoStep)
{
    // dropAt refers to the text before the drag, newStart to the text after it. For a drop at 7,
    // "alpha" goes between b and eta while its old five characters disappear in front of it, so it
    // ends up at 2. For a drop at 0 nothing in front is removed, and the two blanks around the old
    // "beta" both remain.
    struct Case {
        qint64 selStart, selLength, dropAt;
        const char* text;
        qint64 newStart;
    } cases[] = {
        {0, 5, 5, "alpha beta gamma", 0},      // at the range's end: nothing changes
        {0, 5, 0, "alpha beta gamma", 0},      // at its start: nothing
        {0, 5, 7, " balphaeta gamma", 2},      // two after its end: at 7 - 5
        {0, 5, 16, " beta gammaalpha", 11},
        {6, 4, 0, "betaalpha  gamma", 0},      // before it
    };
    for (const Case& c : cases) {
        DragField f(QStringLiteral("alpha beta gamma"));
        f.setSelection(c.selStart, c.selLength);
        const QString dragged = f.selected();
        const QPoint from = f.at(c.selStart + 2);
        QString carried;
        f.onDrag = [&](QDrag* drag) {
            EXPECT_EQ(ZideruVodeVidaz::DragSource(), &f);
            ASSERT_TRUE(f.DragTextSelection().has_value());
            EXPECT_EQ(f.DragTextSelection()->Offset(), c.selStart);
            EXPECT_EQ(f.DragTextSelection()->Length(), c.selLength);
            EXPECT_FALSE(drag->pixmap().isNull());
            carried = drag->mimeData()->text();
            // Over its own field the selection stays; the drop point is followed.
            EXPECT_TRUE(dragOver(f, f.at(c.dropAt), *drag->mimeData()));
            EXPECT_EQ(f.DragTextPos(), c.dropAt);
            EXPECT_EQ(f.SelStart(), c.selStart);
            EXPECT_EQ(f.SelLength(), c.selLength);
            EXPECT_TRUE(drop(f, f.at(c.dropAt), *drag->mimeData()));
        };
        press(f, from);
        // A press on selected text arms a text drag but starts none yet; the move by 3 and 3 stays
        // in the dead zone, and the move by 4 across starts the drag and runs the callback to its
        // end.
        EXPECT_TRUE(f.DragTextOnDrag());
        moveHeld(f, from + QPoint(3, 3));
        EXPECT_EQ(f.drags, 0) << "dead zone";
        moveHeld(f, from + QPoint(4, 0));
        ASSERT_EQ(f.drags, 1);
        EXPECT_EQ(carried, dragged);
        EXPECT_EQ(f.Text(), QString::fromLatin1(c.text)) << c.dropAt;
        EXPECT_EQ(f.SelStart(), c.newStart) << c.dropAt;
        EXPECT_EQ(f.selected(), dragged) << c.dropAt;
        // The drag is over: its state is gone.
        EXPECT_EQ(ZideruVodeVidaz::DragSource(), nullptr);
        EXPECT_FALSE(f.DragTextSelection().has_value());
        EXPECT_FALSE(f.DragTextOnDrag());
        // Cases whose text did not change have no step to undo. For the others CanUndo must be
        // false after one Undo, which shows that removing and inserting the text were one step.
        if (f.Text() != QStringLiteral("alpha beta gamma")) {
            f.Undo();
            EXPECT_EQ(f.Text(), QStringLiteral("alpha beta gamma")) << "one undo step";
            EXPECT_FALSE(f.CanUndo());
        }
    }
}

TEST(EditorDrag, APressInsideTheSelectionWithoutADragPlacesTheCaret)
{
    DragField f(QStringLiteral("alpha beta gamma"));
    for (qint64 at : {2, 5}) {   // inside, and right at the selection's end
        f.setSelection(0, 5);
        press(f, f.at(at));
        // The press cannot clear the selection at once, because it may be the start of a drag; the
        // release without movement settles that it was a plain click.
        EXPECT_EQ(f.SelLength(), 5) << at;   // kept until the release
        release(f, f.at(at));
        EXPECT_EQ(f.SelLength(), 0) << at;
        EXPECT_EQ(f.CaretPos(), at);
        EXPECT_FALSE(f.DragTextOnDrag());
    }
    EXPECT_EQ(f.drags, 0);
}

TEST(EditorDrag, TextFromAnotherFieldIsCopiedIn)
{
    DragField source(QStringLiteral("one two three"));
    DragField target(QStringLiteral("abc\ndef"));
    source.setSelection(4, 3);
    source.onDrag = [&](QDrag* drag) {
        EXPECT_TRUE(dragOver(target, target.at(5), *drag->mimeData()));
        // The caret follows the pointer in a field the drag did not start from.
        EXPECT_EQ(target.CaretPos(), 5);
        EXPECT_TRUE(drop(target, target.at(5), *drag->mimeData()));
        EXPECT_EQ(ZideruVodeVidaz::DragSource(), nullptr);
    };
    press(source, source.at(5));
    moveHeld(source, source.at(5) + QPoint(6, 0));
    ASSERT_EQ(source.drags, 1);
    // Both actions were offered, yet between fields the text is copied: the source keeps its own,
    // and the undo step belongs to the target.
    EXPECT_EQ(source.Text(), QStringLiteral("one two three"));
    EXPECT_FALSE(source.DragTextSelection().has_value());
    EXPECT_EQ(target.Text(), QStringLiteral("abc\ndtwoef"));
    EXPECT_EQ(target.SelStart(), 5);
    EXPECT_EQ(target.selected(), QStringLiteral("two"));
    target.Undo();
    EXPECT_EQ(target.Text(), QStringLiteral("abc\ndef"));
}

TEST(EditorDrag, TextFromAnotherApplicationIsInsertedAndSelected)
{
    DragField f(QStringLiteral("abc\ndef"));
    QMimeData text;
    // Four characters come in but three are inserted, because \r\n becomes the single \n the field
    // uses; selecting by the incoming length would take in the c as well.
    text.setText(QStringLiteral("x\r\ny"));
    EXPECT_TRUE(dragOver(f, f.at(2), text));
    EXPECT_EQ(f.CaretPos(), 2);
    EXPECT_TRUE(drop(f, f.at(2), text));
    // Its line end became the field's: the selection covers the three characters inserted.
    EXPECT_EQ(f.Text(), QStringLiteral("abx\nyc\ndef"));
    EXPECT_EQ(f.selected(), QStringLiteral("x\ny"));

    // No text, or a read-only field: nothing is taken.
    QMimeData other;
    other.setData(QStringLiteral("application/x-other"), "data");
    EXPECT_FALSE(dragOver(f, f.at(1), other));
    EXPECT_FALSE(drop(f, f.at(1), other));
    f.setReadOnly(true);
    EXPECT_FALSE(dragOver(f, f.at(1), text));
    EXPECT_FALSE(drop(f, f.at(1), text));
    EXPECT_EQ(f.Text(), QStringLiteral("abx\nyc\ndef"));
}

TEST(EditorDrag, TheDropCaretIsDrawnWhileADragIsOverTheField)
{
    DragField f(QStringLiteral("alpha beta gamma"));
    f.setBackColor(0xFFFFFF);
    f.setTextColor(0x000000);
    f.setCaretColor(0xFF0000);
    f.setSelection(0, 5);
    const QPoint p = f.at(12);
    // A patch four pixels wide and eight high at the drop point, well away from the selection over
    // 0 to 5, so that a difference between the pictures comes from the drop caret.
    const QRect around(p.x() - 3, p.y() - 4, 4, 8);
    const QImage before = f.grab().toImage().copy(around);
    QImage during, after;
    f.onDrag = [&](QDrag* drag) {
        dragOver(f, p, *drag->mimeData());
        // This picture has to be taken before the leave event, which removes the drop caret again.
        during = f.grab().toImage().copy(around);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&f, &leave);
        after = f.grab().toImage().copy(around);
    };
    press(f, f.at(2));
    moveHeld(f, f.at(2) + QPoint(8, 0));
    ASSERT_EQ(f.drags, 1);
    EXPECT_NE(during, before);
    EXPECT_EQ(after, before);
    EXPECT_EQ(f.Text(), QStringLiteral("alpha beta gamma"));
}

TEST(EditorDrag, TheDragPictureShowsTheSelectionNoWiderThanTheField)
{
    DragField f(QString(300, QLatin1Char('x')) + QLatin1Char('\n') + QStringLiteral("word ").repeated(60), QSize(3000, 200));
    const QFontMetricsF fm(f.textFont());
    // Nothing selected: one line, two blanks wide.
    const QImage empty = f.SelectedTextDragImage();
    EXPECT_EQ(empty.width(), int(fm.horizontalAdvance(QStringLiteral("  "))));
    EXPECT_EQ(empty.height(), int(fm.height()));
    // 200 characters show whole; from 201 on, the first 200 and "...".
    f.setSelection(0, 200);
    // The field is 3000 wide so that its width does not limit these pictures. Selections of 201
    // and 300 characters must come out equally wide, which shows the cut at 200; the tolerance of
    // 2 allows for rounding to whole pixels.
    const int w200 = f.SelectedTextDragImage().width();
    f.setSelection(0, 201);
    const int w201 = f.SelectedTextDragImage().width();
    f.setSelection(0, 300);
    EXPECT_EQ(f.SelectedTextDragImage().width(), w201);
    EXPECT_NEAR(w201 - w200, fm.horizontalAdvance(QStringLiteral("...")), 2.0);
    EXPECT_EQ(f.SelectedTextDragImage().height(), int(fm.height()));
    // In a narrow field the picture wraps and grows taller.
    f.resize(120, 200);
    f.setSelection(301, 100);
    const QImage narrow = f.SelectedTextDragImage();
    EXPECT_LE(narrow.width(), 120);
    EXPECT_GE(narrow.height(), 3 * int(fm.height()));
}

namespace {

// The application palette for a light or dark desktop while it lives.
class Appearance {
public:
    // The palette belongs to the whole application, so it is saved before the change and put back
    // by the destructor; otherwise later tests would be drawn in these colours.
    explicit Appearance(bool dark) : saved(QApplication::palette())
    {
        QPalette p = saved;
        p.setColor(QPalette::Window, dark ? QColor(0x20, 0x22, 0x24) : QColor(0xEF, 0xEF, 0xEF));
        p.setColor(QPalette::WindowText, dark ? QColor(0xE0, 0xE0, 0xE0) : QColor(Qt::black));
        p.setColor(QPalette::Highlight, dark ? QColor(0x2A, 0x50, 0x90) : QColor(0x30, 0x8C, 0xC6));
        QApplication::setPalette(p);
    }
    ~Appearance() { QApplication::setPalette(saved); }

private:
    QPalette saved;
};

} // namespace

TEST(EditorDrag, SelectionDropCaretAndWordOnScreen)
{
    // With RACESHEET_EDITOR_SHOTS set the pictures are also written into that folder.
    const QString shots = qEnvironmentVariable("RACESHEET_EDITOR_SHOTS");
    const QString report = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Zevresults>\n  <Event codex=\"3141\">\n    <Times Run=\"1\">\n"
        "      <Start System=\"A\">10:00:01.123</Start>\n      <Finish System=\"A\">10:01:02.456</Finish>\n"
        "      <Net>1:01.333</Net>\n    </Times>\n    <Comment>Run 1 without incidents; bib 17 timed by system A</Comment>\n"
        "  </Event>\n</Zevresults>\n");
    for (const bool dark : {false, true}) {
        Appearance appearance(dark);
        // state gets the field and a function that takes the picture, so that it can choose the
        // moment, even in the middle of a drag. A state that never calls it leaves the picture
        // null and fails the check below.
        const auto shoot = [&](const char* name, const std::function<void(DragField&, std::function<void()>)>& state) {
            DragField f(report, QSize(560, 220));
            f.setBackColor(0xFFFFFF);
            f.setTextColor(0x000000);
            f.setCaretColor(0x000000);
            f.setTextSelectionColor(0);   // the desktop's
            f.setGutterBackgroundColor(0xEEEEEE);
            f.setGutterSeparationLineColor(0x888888);
            f.setLineNumbersColor(0x888888);
            f.setDisplayLineNumbers(true);
            f.setLeftMarginOffset(4);
            QApplication::setActiveWindow(&f);
            f.setFocus();
            QApplication::processEvents();
            QImage picture;
            state(f, [&] {
                QApplication::processEvents();
                picture = f.grab().toImage();
            });
            EXPECT_FALSE(picture.isNull()) << name;
            if (!shots.isEmpty() && !picture.isNull())
                picture.save(QDir(shots).filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name), dark ? "dark" : "light")));
            return picture;
        };
        const auto lineStart = [](DragField& f, qint64 line) { return f.lines().getLine(line).Offset(); };
        shoot("editor-selection", [&](DragField& f, const std::function<void()>& take) {
            const qint64 from = lineStart(f, 4) + 13, to = lineStart(f, 7) + 9;
            f.setSelection(from, to - from);
            EXPECT_EQ(f.lines().getLineNumberForOffset(f.SelStart() + f.SelLength(), 0), 7);
            take();
        });
        shoot("editor-drop-caret", [&](DragField& f, const std::function<void()>& take) {
            const qint64 word = lineStart(f, 8) + 13;   // "Run 1"
            f.setSelection(word, 5);
            f.onDrag = [&](QDrag* drag) {
                dragOver(f, f.at(lineStart(f, 5) + 26), *drag->mimeData());
                take();
                QDragLeaveEvent leave;
                QCoreApplication::sendEvent(&f, &leave);
            };
            press(f, f.at(word + 2));
            moveHeld(f, f.at(word + 2) + QPoint(30, -40));
            EXPECT_EQ(f.drags, 1);
        });
        shoot("editor-word", [&](DragField& f, const std::function<void()>& take) {
            const QPoint at = f.at(lineStart(f, 8) + 28);   // in "incidents"
            QTest::mouseClick(&f, Qt::LeftButton, {}, at);
            QTest::mouseDClick(&f, Qt::LeftButton, {}, at);
            EXPECT_EQ(f.selected(), QStringLiteral("incidents"));
            take();
        });
    }
}

TEST(EditorDrag, TheFieldKnowsItsPlaceOnTheScreen)
{
    QWidget window;
    window.setGeometry(400, 200, 800, 600);
    QWidget container(&window);
    container.setGeometry(100, 50, 600, 400);
    ZideruVodeVidaz f(&container);
    f.setGeometry(20, 30, 300, 200);
    window.show();
    QApplication::processEvents();
    double x = 0, y = 0;
    // The field sits in a container in a window, so both offsets count: 100 + 20 = 120 across and
    // 50 + 30 = 80 down. An answer relative to the parent would give 20 and 30.
    f.getFieldXY(x, y);
    const QPoint top = window.geometry().topLeft();   // where the desktop put the window
    EXPECT_EQ(x, top.x() + 120);
    EXPECT_EQ(y, top.y() + 80);
}
