/*
 * Drives MouseInput with made-up mouse events against a view of fixed cells and checks selection,
 * scrolling, text dragging and repeated clicks. MouseInput asks the view for geometry, time and
 * text and calls back into it to act. The view applies caret and selection changes to a real
 * CaretSelection and writes most other actions to a log, so tests compare offsets for the first
 * and entries for the second. Time moves only when a test changes it, which makes the limits
 * exact.
 */
#include "editor/MouseInput.h"

#include "editor/GapBuffer.h"

#include <QMouseEvent>
#include <QStringList>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// A view of fixed cells: gutter 30 px, 10 px per character and per row, 200 x 100 px; every
// call that changes something is written down.
class ScriptedView : public MouseView {
public:
    explicit ScriptedView(const char* text)
    {
        buffer.setTextUtf8(text);
        table.setText(buffer.Length());
    }
    GapBuffer buffer;
    // Declared after the buffer it is constructed from; the constructor likewise fills the buffer
    // before the table reads its length.
    LineManager table{buffer, 4};
    CaretSelection sel;
    qint64 now = 100;
    bool hostTakes = false, onDrag = false, dragged = false;
    QStringList log;

    LineManager& lines() override { return table; }
    const CaretSelection& caret() const override { return sel; }
    void placeCaret(qint64 pos) override { sel.placeCaret(pos, table); }
    void setAnchor(qint64 anchor) override { sel.setAnchor(anchor); }
    QString text(qint64 offset, qint64 length) override { return QString::fromUtf8(buffer.getText(offset, length)); }
    qint64 ticks() override { return now; }
    qint64 doubleClickInterval() override { return 500; }   // 30 ticks
    qint64 gutterWidth() override { return 30; }
    qint64 foldColumnWidth() override { return 10; }
    bool foldingOn() override { return true; }
    qint64 width() override { return 200; }
    qint64 height() override { return 100; }
    double rowHeight() override { return 10; }
    qint64 lineAtY(qint64 y) override { return std::clamp<qint64>(y / 10, 0, table.Count() - 1); }
    // Takes the 30 px gutter off and clamps the column to the line without its delimiter. A point
    // in the gutter gives the start of the line, and one far to the right gives the place before
    // the break.
    qint64 charPosAt(QPoint at) override
    {
        const TextLine l = table.getLine(lineAtY(at.y()));
        return l.Offset() + std::clamp<qint64>((at.x() - 30) / 10, 0, l.Length() - l.delimiterLength());
    }
    void pressBegins() override { log << "press"; }
    bool hostTakesPress(QPoint) override { return hostTakes; }
    void gutterClicked(qint64 line, QPoint) override { log << QStringLiteral("gutter %1").arg(line); }
    void toggleFold(qint64 line) override { log << QStringLiteral("fold %1").arg(line); }
    void selectLine(qint64 line) override
    {
        const TextLine l = table.getLine(line);
        select(l.Offset(), l.Length() - l.delimiterLength());
    }
    void select(qint64 start, qint64 length) override { sel.select(start, length, table); }
    void selectTo(qint64 anchor, qint64 caret) override { sel.selectTo(anchor, caret, table); }
    void selectUnitAt(qint64 pos) override { log << QStringLiteral("unit %1").arg(pos); }
    void scrollBy(qint64 pixels, qint64 rows) override { log << QStringLiteral("scroll %1 %2").arg(pixels).arg(rows); }
    void holdRepaint(bool) override {}
    void redraw() override {}
    void pointerOver(QPoint, const QString& word, bool address) override { log << QStringLiteral("over %1 %2").arg(word, address ? QStringLiteral("true") : QStringLiteral("false")); }
    void released(QPoint at) override { log << QStringLiteral("up %1").arg(at.x()); }
    bool textOnDrag() override { return onDrag; }
    void setTextOnDrag(bool on) override { onDrag = on; }
    // Leaves a mark that textDragged() reports, which is how a release can tell a real drag from a
    // press that never moved.
    void dragText(QPoint) override
    {
        dragged = true;
        log << "drag text";
    }
    bool textDragged() override { return dragged; }
    void endTextDrag() override
    {
        onDrag = false;
        log << "end drag";
    }
};

// Qt gives a move event no button of its own, only the held ones, so the button is left out for
// moves. The caller passes NoButton as held for a release.
QMouseEvent mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, QPointF(at), QPointF(at), button, held, mods);
}

// The point over character column of line.
QPoint cell(qint64 line, qint64 column) { return QPoint(int(30 + column * 10 + 5), int(line * 10 + 5)); }

} // namespace

TEST(MouseInput, AGutterPressSelectsItsLineAndADragAlongTheGutterWholeLines)
{
    ScriptedView view("alpha\nbeta\ngamma\ndelta");
    MouseInput m(view);
    // x = 5 lies in the gutter and y = 15 in row 1, so "beta" is selected: it starts at 6, behind
    // "alpha" and its break, and has 4 characters.
    EXPECT_TRUE(m.press(mouse(QEvent::MouseButtonPress, QPoint(5, 15))));
    EXPECT_EQ(view.log, QStringList({"press", "gutter 1"}));
    EXPECT_EQ(view.sel.start(), 6);
    EXPECT_EQ(view.sel.length(), 4);
    EXPECT_EQ(m.selectedLine, 1);
    // Down to line 3 in the gutter: lines 1 to 3, without the last delimiter (there is none).
    EXPECT_TRUE(m.move(mouse(QEvent::MouseMove, QPoint(5, 35))));
    EXPECT_TRUE(m.dragging);
    EXPECT_EQ(view.sel.start(), 6);
    EXPECT_EQ(view.sel.length(), 16);
    // The fold column over a block it cannot fold selects the line too; a host hook takes the press.
    view.log.clear();
    view.hostTakes = true;
    EXPECT_TRUE(m.press(mouse(QEvent::MouseButtonPress, QPoint(25, 5))));
    EXPECT_EQ(view.log, QStringList({"press"}));
    EXPECT_EQ(view.sel.start(), 6);
}

TEST(MouseInput, TheSelectionFollowsAPointerDraggedPastTheDeadZoneFromThePressAnchor)
{
    ScriptedView view("alpha beta\ngamma delta\n");
    MouseInput m(view);
    m.press(mouse(QEvent::MouseButtonPress, cell(0, 6)));
    EXPECT_EQ(view.sel.caret(), 6);
    // Within 3 pixels nothing happens.
    m.move(mouse(QEvent::MouseMove, cell(0, 6) + QPoint(3, 3)));
    EXPECT_FALSE(m.dragging);
    EXPECT_EQ(view.sel.length(), 0);
    // Backwards onto line 0's start: the caret goes to the moving end, the anchor stays.
    m.move(mouse(QEvent::MouseMove, cell(0, 0)));
    EXPECT_EQ(view.sel.start(), 0);
    EXPECT_EQ(view.sel.length(), 6);
    EXPECT_EQ(view.sel.caret(), 0);
    m.move(mouse(QEvent::MouseMove, cell(1, 5)));
    EXPECT_EQ(view.sel.start(), 6);
    EXPECT_EQ(view.sel.length(), 10);
    EXPECT_EQ(view.sel.caret(), 16);
    EXPECT_EQ(view.sel.extendFrom(), 6);
    m.release(mouse(QEvent::MouseButtonRelease, cell(1, 5), Qt::NoButton));
    EXPECT_FALSE(m.dragging);
    // The release is reported with the pointer's x: 30 for the gutter, 50 for five columns and 5
    // for half a cell.
    EXPECT_EQ(view.log.last(), QStringLiteral("up 85"));
}

TEST(MouseInput, BeyondTheTextAreaTheViewScrollsRowsAtMostEverySixTicksAndPixelsEveryMove)
{
    ScriptedView view("a\nb\nc\n");
    MouseInput m(view);
    // Rows come from the distance past the edge divided by the row height: y = 125 is 25 below the
    // height of 100, so 2 rows, and -11 gives -1. Sideways the distance is used as it is: x = 20
    // is 10 left of the gutter's edge, x = 230 is 30 beyond the width.
    struct Case {
        QPoint at;
        qint64 now, lastStep;
        const char* scrolled;   // "" for none
    } cases[] = {
        {{100, 105}, 100, 0, "scroll 0 0"},          // less than a row below: a step of none
        {{100, 125}, 100, 0, "scroll 0 2"},          // two full rows below
        {{100, 125}, 100, 95, ""},                   // within 5 ticks of the last step
        {{100, 125}, 101, 95, "scroll 0 2"},
        {{100, -11}, 100, 0, "scroll 0 -1"},
        {{20, 50}, 100, 0, "scroll -10 0"},          // left of the gutter's edge
        {{230, 50}, 100, 0, "scroll 30 0"},
    };
    for (const Case& c : cases) {
        view.log.clear();
        view.now = c.now;
        // Sets the time of the last row step directly. From 95 to 100 is 5 ticks and nothing
        // scrolls; at 101 it is 6 and the step is made.
        m.lastDragTicks = c.lastStep;
        m.dragVertically(c.at.x(), c.at.y());
        m.dragHorizontally(c.at.x(), c.at.y());
        // Both directions are tried for every point, so the comparison also shows that the other
        // one stayed quiet.
        EXPECT_EQ(view.log.join(QLatin1Char('|')), QString::fromLatin1(c.scrolled)) << c.at.x() << "," << c.at.y() << " at " << c.now;
        // Only a vertical step is checked for setting the time, so points beyond the left or right
        // edge are left out. A step of 0 rows sets it too.
        if (*c.scrolled && c.at.x() >= 30 && c.at.x() <= 200) {
            EXPECT_EQ(m.lastDragTicks, c.now);
        }
    }
}

TEST(MouseInput, APressInTheSelectionDragsItsTextOrAClickPlacesTheCaret)
{
    ScriptedView view("alpha beta gamma");
    MouseInput m(view);
    // Selects "beta", offsets 6 to 10; the press at offset 7 falls inside it and so prepares a
    // text drag instead of moving the caret.
    view.select(6, 4);
    m.press(mouse(QEvent::MouseButtonPress, cell(0, 7)));
    EXPECT_TRUE(view.onDrag);
    // No move came between, so this was a click: the selection goes and the caret lands at 8,
    // where the button was let go rather than where it was pressed.
    m.release(mouse(QEvent::MouseButtonRelease, cell(0, 8), Qt::NoButton));
    EXPECT_EQ(view.sel.caret(), 8);
    EXPECT_EQ(view.sel.length(), 0);
    // The first entry, from the press, is skipped. The release is reported before the text drag is
    // ended.
    EXPECT_EQ(view.log.mid(1), QStringList({"up 115", "end drag"}));

    view.select(6, 4);
    view.log.clear();
    m.press(mouse(QEvent::MouseButtonPress, cell(0, 7)));
    // Five columns are 50 px, well past the dead zone, so the prepared drag starts.
    m.move(mouse(QEvent::MouseMove, cell(0, 12)));
    EXPECT_EQ(view.log.last(), QStringLiteral("drag text"));
    m.release(mouse(QEvent::MouseButtonRelease, cell(0, 12), Qt::NoButton));
    EXPECT_EQ(view.sel.start(), 6);   // the dragged text stays selected
    EXPECT_EQ(view.sel.length(), 4);
}

TEST(MouseInput, AThirdQuickClickSelectsTheLineAndItsReleaseIsNoMouseUp)
{
    ScriptedView view("one two\nthree");
    MouseInput m(view);
    m.press(mouse(QEvent::MouseButtonPress, cell(0, 1)));
    m.doubleClick(mouse(QEvent::MouseButtonDblClick, cell(0, 1)));
    EXPECT_EQ(view.log.last(), QStringLiteral("unit 1"));
    // Exactly the double-click interval in ticks, the latest moment at which a press still counts
    // as the third click.
    view.now += 30;
    view.log.clear();
    // Four pixels off in both directions is still near enough, and the line is selected without
    // its break: 7 characters of "one two".
    m.press(mouse(QEvent::MouseButtonPress, cell(0, 1) + QPoint(4, -4)));
    EXPECT_EQ(view.sel.start(), 0);
    EXPECT_EQ(view.sel.length(), 7);
    m.move(mouse(QEvent::MouseMove, cell(1, 3)));   // a line selection does not follow the pointer
    EXPECT_EQ(view.sel.length(), 7);
    m.release(mouse(QEvent::MouseButtonRelease, cell(0, 1), Qt::NoButton));
    // The release would have added an "up" entry; after a third click the log holds the press
    // alone.
    EXPECT_EQ(view.log, QStringList({"press"}));
    // Too late, or too far: an ordinary press.
    m.doubleClick(mouse(QEvent::MouseButtonDblClick, cell(1, 1)));
    view.now += 31;
    m.press(mouse(QEvent::MouseButtonPress, cell(1, 1)));
    EXPECT_EQ(view.sel.caret(), 9);
    EXPECT_EQ(view.sel.length(), 0);
    m.doubleClick(mouse(QEvent::MouseButtonDblClick, cell(1, 1)));
    // No time has passed since the double click, so it is the distance of 5 px alone that makes
    // this an ordinary press.
    m.press(mouse(QEvent::MouseButtonPress, cell(1, 1) + QPoint(5, 0)));
    EXPECT_EQ(view.sel.length(), 0);
}

TEST(MouseInput, WithoutAButtonItTellsTheWordUnderThePointerAndWhetherItIsAnAddress)
{
    ScriptedView view("see http://example.com/a here");
    MouseInput m(view);
    // Offset 6 lies inside the address, which starts at 4. The whole of it is reported as one
    // word, with its colon, slashes and dot.
    m.move(mouse(QEvent::MouseMove, cell(0, 6), Qt::NoButton));
    m.move(mouse(QEvent::MouseMove, cell(0, 1), Qt::NoButton));
    EXPECT_EQ(view.log, QStringList({"over http://example.com/a true", "over see false"}));
    // With only the right button held the move is neither a hover nor a drag, and it is reported
    // as not handled.
    EXPECT_FALSE(m.move(mouse(QEvent::MouseMove, cell(0, 1), Qt::RightButton)));
}
