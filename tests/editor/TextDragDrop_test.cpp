/*
 * Drives drag and drop of text through a scripted view in place of a widget. A drag started by
 * dragSelection() calls the view's runDrag(), where the test performs the drop itself; the drop
 * then edits the view through its remove, insert and select calls. The state of the drag, such as
 * the shared source and the dragged range, is expected to be gone once dragSelection() returns.
 */
#include "editor/TextDragDrop.h"

#include "editor/GapBuffer.h"
#include "editor/LineManager.h"

#include <QDrag>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>

#include <functional>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// One line of text, 10 px a character, no widget; a drag runs whatever the test plays.
class ScriptedView : public DragDropView {
public:
    explicit ScriptedView(const QString& t) { setText(t); }
    // Text, buffer and line table must describe the same content, so each edit goes through here;
    // the table is set up again from the buffer's new length.
    void setText(const QString& t)
    {
        text = t;
        buffer.setText(t);
        table.setText(buffer.Length());
    }
    QObject owner;
    QString text;
    GapBuffer buffer;
    LineManager table{buffer, 4};
    CaretSelection sel;
    bool isReadOnly = false;
    int undoSteps = 0, ended = 0;
    std::function<void(QDrag*)> onDrag;

    QObject* object() override { return &owner; }
    const CaretSelection& caret() const override { return sel; }
    QString selectedText() override { return text.mid(sel.start(), sel.length()); }
    bool readOnly() override { return isReadOnly; }
    qint64 charPosAt(QPoint at) override { return std::clamp<qint64>(at.x() / 10, 0, text.size()); }
    QPointF pointAt(qint64 pos) override { return {double(pos * 10), 20}; }
    double rowHeight() override { return 20; }
    qint64 width() override { return 300; }
    QFont textFont() override { return {}; }
    QColor textColour() override { return Qt::black; }
    QColor caretColour() override { return Qt::black; }
    void runDrag(QDrag* drag) override
    {
        if (onDrag)
            onDrag(drag);
    }
    void dragEnded() override { ++ended; }
    void select(qint64 start, qint64 length) override
    {
        const auto [s, n] = CaretSelection::clamped(start, length, text.size());
        sel.select(s, n, table);
    }
    void takeFocus() override {}
    void showCaret() override {}
    void beginUndoStep() override { ++undoSteps; }
    void remove(qint64 offset, qint64 length) override { setText(text.remove(offset, length)); }
    void insert(qint64 offset, const QString& t) override
    {
        setText(text.insert(offset, t));
        // Leaves an empty selection behind the inserted text, so a drop that wants its text
        // selected has to select it itself.
        sel.select(offset + t.size(), 0, table);
    }
    void holdRepaint(bool) override {}
    void invalidateAll() override {}
    void redraw() override {}
};

// Drops data at character pos of view; the action the drop took.
Qt::DropAction dropAt(TextDragDrop& d, qint64 pos, const QMimeData* data)
{
    // Two pixels into the character's 10, so charPosAt() divides back to pos. Move and copy are
    // both offered, which leaves the choice to the drop.
    QDropEvent e(QPointF(double(pos * 10 + 2), 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    // Starts refused, so an acceptance read below can only come from drop().
    e.setAccepted(false);
    d.drop(e);
    return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
}

} // namespace

TEST(TextDragDrop, OwnTextMovesInOneUndoStepAndStaysSelectedOntoItselfNothingChanges)
{
    struct Case {
        qint64 selStart, selLength, dropAt;
        const char* text;       // after the drop
        qint64 start, length;   // the selection after it
    } cases[] = {
        {0, 3, 8, " def abcgh", 5, 3},   // forward: the drop place moves back by the removed length
        {4, 3, 0, "defabc  gh", 0, 3},
        {4, 3, 7, "abc def gh", 4, 3},  // at the range's end: onto itself
        {4, 3, 4, "abc def gh", 4, 3},
    };
    // First case: taking out the 3 characters at 0 moves the drop place from 8 to 5, where abc
    // goes back in. In the last two cases the place lies on an edge of the range 4 to 7, which
    // counts as inside it.
    for (const Case& c : cases) {
        ScriptedView view(QStringLiteral("abc def gh"));
        TextDragDrop d(view);
        view.select(c.selStart, c.selLength);
        Qt::DropAction action = Qt::IgnoreAction;
        view.onDrag = [&](QDrag* drag) {
            EXPECT_EQ(TextDragDrop::source(), &view.owner);
            action = dropAt(d, c.dropAt, drag->mimeData());
        };
        d.textOnDrag = true;
        d.dragSelection();
        EXPECT_EQ(action, Qt::MoveAction) << c.dropAt;
        EXPECT_EQ(view.text, QString::fromLatin1(c.text)) << c.dropAt;
        EXPECT_EQ(view.sel.start(), c.start) << c.dropAt;
        EXPECT_EQ(view.sel.length(), c.length) << c.dropAt;
        EXPECT_EQ(view.undoSteps, 1);
        // The drag ended: nothing left of it.
        EXPECT_EQ(TextDragDrop::source(), nullptr);
        EXPECT_FALSE(d.draggedRange().has_value());
        EXPECT_FALSE(d.textOnDrag);
        EXPECT_EQ(view.ended, 1);
    }
}

TEST(TextDragDrop, TextFromElsewhereIsCopiedInAndAReadOnlyViewTakesNothing)
{
    ScriptedView view(QStringLiteral("abc"));
    TextDragDrop d(view);
    QMimeData data;
    data.setText(QStringLiteral("XY"));
    // No drag of this view is under way, so the text is copied although the event would also allow
    // a move.
    EXPECT_EQ(dropAt(d, 1, &data), Qt::CopyAction);
    EXPECT_EQ(view.text, QStringLiteral("aXYbc"));
    EXPECT_EQ(view.sel.start(), 1);
    EXPECT_EQ(view.sel.length(), 2);

    view.isReadOnly = true;
    EXPECT_EQ(dropAt(d, 0, &data), Qt::IgnoreAction);
    QMimeData noText;
    // Writable again, so the next refusal can only be due to the missing text.
    view.isReadOnly = false;
    EXPECT_EQ(dropAt(d, 0, &noText), Qt::IgnoreAction);
    EXPECT_EQ(view.text, QStringLiteral("aXYbc"));
    EXPECT_EQ(view.undoSteps, 1);
}

TEST(TextDragDrop, TheDragImageShowsAtMost200CharactersWithinTheViewsWidth)
{
    ScriptedView view(QString(250, QLatin1Char('x')));
    TextDragDrop d(view);
    view.select(0, 250);
    const QImage many = d.selectionImage();
    EXPECT_LE(many.width(), 300);
    EXPECT_GT(many.height(), QFontMetricsF(view.textFont()).height());   // wrapped
    view.select(0, 1);
    const QImage one = d.selectionImage();
    // A single letter gives a narrow image: the view's 300 pixels are a limit, not a fixed width.
    EXPECT_LT(one.width(), 40);
    EXPECT_FALSE(one.isNull());
}
