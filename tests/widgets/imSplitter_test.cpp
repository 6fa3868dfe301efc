/*
 * Checks a draggable bar that moves or resizes the controls registered on either side of it. A
 * small fixture builds a real window with the bar and four controls, lets the bar's Opening signal
 * register them, and logs the bar's later signals as strings. The tests then drive the bar by
 * direct calls or by mouse events and compare geometry, dock state and the logged order of
 * signals. The mouse position comes from a replaceable environment, so a drag needs no real
 * pointer. Two things carry over between steps: the limits that a move writes into the bar, and
 * the docked state that a later move clears.
 */
#include "services/ErrorHook.h"
#include "widgets/imSplitter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Holds a pointer to the test's own point instead of a copy, so assigning to that point between
// two calls is what moves the mouse. The point must outlive the bar's use of this object. The main
// window's width is 900 whatever width the test window has.
struct FakeEnvironment : SplitterEnvironment {
    QPoint* mouse;
    qint64 mainWidth = 900;
    explicit FakeEnvironment(QPoint* m) : mouse(m) {}
    QPoint mousePosition() const override { return *mouse; }
    qint64 mainWindowWidth() const override { return mainWidth; }
};

// A window 1024 x 700 with an upright bar (6 wide) at Left 400 and one control in each list:
// before (resizing), before without resize, after (resizing), after without resize.
struct SplitterWindow {
    QWidget window;
    // The bar and the four controls are children of the window, which deletes them. A test may
    // delete one early, because a QWidget takes itself out of its parent when it is destroyed.
    imSplitter* bar;
    QWidget* before;
    QWidget* beforeFixed;
    QWidget* after;
    QWidget* afterFixed;
    QPoint mouse{0, 0};
    QStringList events;

    // The size and place of the bar are set before the window is shown because the orientation is
    // chosen from them at opening: 6 x 700 gives an upright bar, 700 x 6 a horizontal one.
    explicit SplitterWindow(QSize size = {1024, 700}, QRect barRect = {400, 0, 6, 700})
    {
        window.resize(size);
        bar = new imSplitter(&window);
        bar->setGeometry(barRect);
        bar->setEnvironment(std::make_unique<FakeEnvironment>(&mouse));
        before = child(10, 10, 380, 600);
        beforeFixed = child(300, 620, 80, 20);
        after = child(410, 10, 600, 600);
        afterFixed = child(420, 620, 80, 20);
        // Has to be connected before show(), which is what raises Opening; connected later, the
        // four lists would stay empty and a move would shift the bar alone.
        QObject::connect(bar, &imSplitter::Opening, [this] {
            bar->AddControl(before, true);
            bar->AddControlNoResize(beforeFixed, true);
            bar->AddControl(after, false);
            bar->AddControlNoResize(afterFixed, false);
        });
        QObject::connect(bar, &imSplitter::SplitterMoved, [this](qint64 l, qint64 t) {
            events << QStringLiteral("SplitterMoved(%1,%2)").arg(l).arg(t);
        });
        // The flag tells the side: 1 for docked before, 0 for docked after. Undocked uses the same
        // values for the side that is being left.
        QObject::connect(bar, &imSplitter::Docked, [this](bool b) {
            events << QStringLiteral("Docked(%1)").arg(b);
        });
        QObject::connect(bar, &imSplitter::Undocked, [this](bool b) {
            events << QStringLiteral("Undocked(%1)").arg(b);
        });
        QObject::connect(bar, &imSplitter::DoubleClicked, [this](qint64 x, qint64 y) {
            events << QStringLiteral("DoubleClicked(%1,%2)").arg(x).arg(y);
        });
        window.show();
    }
    QWidget* child(int l, int t, int w, int h)
    {
        auto* c = new QWidget(&window);
        c->setGeometry(l, t, w, h);
        return c;
    }
};

}

TEST(Splitter, NewSplitterHasItsDefaults)
{
    imSplitter s;
    EXPECT_FALSE(s.IsDocked());
    // Before opening, the position already reads DockedBefore although IsDocked is false, so the
    // position alone does not tell whether a bar is docked. Opening changes it to NotDocked.
    EXPECT_EQ(s.IsDockedPosition(), imSplitter::DockedBefore);
    EXPECT_EQ(s.BackColor(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_FALSE(s.HasBackColor);
    EXPECT_EQ(s.DockBeforeSize, 40);
    EXPECT_EQ(s.DockAfterSize, 40);
    EXPECT_EQ(s.DoubleClickAction, 0);
    EXPECT_EQ(s.MinBeforeArea, 0);
    EXPECT_EQ(s.MinAfterArea, 0);
    EXPECT_TRUE(s.DockBefore);
    EXPECT_TRUE(s.DockAfter);
    s.setBackColor(Qt::red);
    EXPECT_EQ(s.BackColor(), QColor(Qt::red));
}

TEST(Splitter, OpeningChoosesOrientationCursorAndPaintsTheGripOnTop)
{
    struct Case {
        QSize size;
        bool horizontal;
        Qt::CursorShape cursor;
        QList<QLine> grip;
    };
    // The grip is three lines around the centre, 2 apart and reaching 5 to each side: for 10 x 700
    // the centre is (5, 350), giving x = 3, 5, 7 and y = 345 to 355. The square case shows that a
    // bar is horizontal only when it is wider than high.
    const Case cases[] = {
        {{10, 700}, false, Qt::SplitHCursor, {{3, 345, 3, 355}, {5, 345, 5, 355}, {7, 345, 7, 355}}},
        {{700, 10}, true, Qt::SplitVCursor, {{345, 7, 355, 7}, {345, 5, 355, 5}, {345, 3, 355, 3}}},
        {{20, 20}, false, Qt::SplitHCursor, {{8, 5, 8, 15}, {10, 5, 10, 15}, {12, 5, 12, 15}}},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(800, 800);
        auto* s = new imSplitter(&window);
        s->resize(c.size);
        QStringList order;
        // The check inside the handler proves that the orientation is settled by the time Opening
        // is raised, so an owner may rely on it there. The list also shows that opening happens
        // once.
        QObject::connect(s, &imSplitter::Opening, [&] {
            order << QStringLiteral("Opening");
            EXPECT_EQ(s->isHorizontalSplitter(), c.horizontal) << "orientation fixed before the owner runs";
        });
        window.show();
        EXPECT_EQ(order, QStringList{QStringLiteral("Opening")});
        EXPECT_EQ(s->isHorizontalSplitter(), c.horizontal) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(s->cursor().shape(), c.cursor);
        EXPECT_EQ(s->IsDockedPosition(), imSplitter::NotDocked);
        EXPECT_FALSE(s->IsDocked());

        // Background, then the owner's painting (white over everything), then the grip.
        s->HasBackColor = true;
        // The handler marks only the corner pixel. That leaves (1,1) to show the background, while
        // (0,0) shows that the owner's painting comes after it. The cast holds because the painter
        // below is opened on a QImage.
        QObject::connect(s, &imSplitter::Paint, [&](QPainter& g) {
            EXPECT_EQ(g.device()->width(), c.size.width());
            static_cast<QImage*>(g.device())->setPixelColor(0, 0, Qt::white);
        });
        QImage img(c.size, QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter g(&img);
            s->Event_Paint(g);
        }
        EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white)) << "owner paints over the background";
        EXPECT_EQ(img.pixelColor(1, 1), QColor(0xC0, 0xC0, 0xC0));
        for (const QLine& l : c.grip)
            for (QPoint p : {l.p1(), l.p2(), (l.p1() + l.p2()) / 2})
                EXPECT_EQ(img.pixelColor(p), QColor(0x60, 0x60, 0x60)) << p.x() << "," << p.y();
    }
}

TEST(Splitter, WithoutBackColorNothingIsFilled)
{
    QWidget window;
    auto* s = new imSplitter(&window);
    s->resize(10, 100);
    window.show();
    QImage img(10, 100, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter g(&img);
        s->Event_Paint(g);
    }
    // The pixel (1,1) lies clear of the grip, so black here means that no background was filled
    // in.
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::black));
}

TEST(Splitter, MovesOfPlusAndMinusThirtyAdjustTheFourRegisteredControls)
{
    SplitterWindow w;
    w.bar->MoveSplitter(30, 5); // the shift across the bar is ignored
    EXPECT_EQ(w.bar->geometry(), QRect(430, 0, 6, 700));
    EXPECT_EQ(w.before->geometry(), QRect(10, 10, 410, 600)) << "keeps its left edge, grows";
    EXPECT_EQ(w.beforeFixed->geometry(), QRect(330, 620, 80, 20)) << "travels with the bar";
    EXPECT_EQ(w.after->geometry(), QRect(440, 10, 570, 600)) << "keeps its right edge, shrinks";
    EXPECT_EQ(w.afterFixed->geometry(), QRect(450, 620, 80, 20)) << "travels with the bar";
    EXPECT_EQ(w.events, QStringList{QStringLiteral("SplitterMoved(430,0)")});
    // A move writes both limits into the bar, which start at 0. In a window 1024 wide they let
    // Left range from 364 to 1024 - 336 = 688, and Dock later aims at these ends.
    EXPECT_EQ(w.bar->MinBeforeArea, 364);
    EXPECT_EQ(w.bar->MinAfterArea, 336);

    w.bar->MoveSplitter(-30, 0);
    EXPECT_EQ(w.bar->geometry(), QRect(400, 0, 6, 700));
    EXPECT_EQ(w.before->geometry(), QRect(10, 10, 380, 600));
    EXPECT_EQ(w.beforeFixed->geometry(), QRect(300, 620, 80, 20));
    EXPECT_EQ(w.after->geometry(), QRect(410, 10, 600, 600));
    EXPECT_EQ(w.afterFixed->geometry(), QRect(420, 620, 80, 20));
}

TEST(Splitter, HorizontalBarAdjustsTopsAndHeightsOnly)
{
    // Window 1024 high: the bar's Top may range from 364 to 688.
    SplitterWindow w({1024, 1024}, {0, 400, 700, 6});
    ASSERT_TRUE(w.bar->isHorizontalSplitter());
    // All four controls start from the same rectangle, so each difference below comes only from
    // the list a control is in. With a shift of 20, the resizing one before grows from 300 to 320
    // and the resizing one after shrinks to 280.
    for (QWidget* c : {w.before, w.beforeFixed, w.after, w.afterFixed})
        c->setGeometry(40, 100, 200, 300);
    w.bar->MoveSplitter(35, 20);
    EXPECT_EQ(w.bar->geometry(), QRect(0, 420, 700, 6));
    EXPECT_EQ(w.before->geometry(), QRect(40, 100, 200, 320));
    EXPECT_EQ(w.beforeFixed->geometry(), QRect(40, 120, 200, 300));
    EXPECT_EQ(w.after->geometry(), QRect(40, 120, 200, 280));
    EXPECT_EQ(w.afterFixed->geometry(), QRect(40, 120, 200, 300));
}

TEST(Splitter, MoveIsRefusedWholeBeyondEitherLimit)
{
    SplitterWindow w;
    w.bar->move(364, 0);
    struct Step {
        qint64 x;
        int expectedLeft;
    };
    // Each from Left 364; the limits 364 and 1024 - 336 = 688 are inclusive.
    const Step steps[] = {{-1, 364}, {325, 364}, {324, 688}};
    for (const auto& s : steps) {
        // Setting the place directly goes round the splitter's own logic: no control is adjusted
        // and no limit is checked. Each step thus starts from 364 whatever the one before it did.
        w.bar->move(364, 0);
        w.bar->MoveSplitter(s.x, 0);
        EXPECT_EQ(w.bar->x(), s.expectedLeft) << s.x;
    }
    // A refused step adjusts nothing and raises nothing.
    w.events.clear();
    const QRect after = w.after->geometry();
    // From 688 this asks for 689. The move is dropped as a whole, not cut down to the limit.
    w.bar->MoveSplitter(1, 0);
    EXPECT_EQ(w.bar->x(), 688);
    EXPECT_TRUE(w.events.isEmpty());
    EXPECT_EQ(w.after->geometry(), after);

    // The room after the bar follows the main window's width, also for a horizontal bar.
    SplitterWindow h({1024, 700}, {0, 364, 700, 6});
    // With a height of 700 the far limit is 700 - 336 = 364, equal to the near one, so both 365
    // and 363 are refused.
    h.bar->MoveSplitter(0, 1);
    h.bar->MoveSplitter(0, -1);
    EXPECT_EQ(h.bar->y(), 364) << "Top may range from 364 to 364 in a window 700 high";
}

TEST(Splitter, DragFollowsTheMouseFromTheLastAcceptedPosition)
{
    SplitterWindow w;
    w.mouse = {1000, 300};
    // The press records the mouse position as the reference for the drag. The arguments stay at
    // (2, 50) throughout, so the travel can only come from the environment's mouse.
    EXPECT_TRUE(w.bar->Event_MouseDown(2, 50));
    w.mouse = {1010, 300};
    w.bar->Event_MouseDrag(2, 50);
    EXPECT_EQ(w.bar->x(), 410);
    w.mouse = {1400, 300}; // beyond the limit: the bar stays
    // The travel is 1400 - 1010 = 390, which would put the bar at 800, past 688. As the step is
    // refused, the reference stays at 1010, and the next one measures 1050 - 1010 = 40.
    w.bar->Event_MouseDrag(2, 50);
    EXPECT_EQ(w.bar->x(), 410);
    w.mouse = {1050, 300}; // back in range: 40 from the last accepted position
    w.bar->Event_MouseDrag(2, 50);
    EXPECT_EQ(w.bar->x(), 450);
    EXPECT_EQ(w.after->geometry(), QRect(460, 10, 550, 600));
    // No travel since the last step: nothing moves, nothing is raised.
    w.events.clear();
    w.bar->MoveSplitter(0, 0);
    EXPECT_TRUE(w.events.isEmpty());
}

TEST(Splitter, DocksAtBothLimitsAndUndocksWhenMoved)
{
    SplitterWindow w;
    w.bar->move(500, 0);
    w.bar->MoveSplitter(1, 0); // sets the limits (501)
    w.events.clear();
    w.bar->Dock(true);
    EXPECT_EQ(w.bar->x(), 364);
    EXPECT_TRUE(w.bar->IsDocked());
    EXPECT_EQ(w.bar->IsDockedPosition(), imSplitter::DockedBefore);
    // The direct move to 500 left this control at 380. The step of 1 made it 381, and docking from
    // 501 to 364 takes off 137, leaving 244.
    EXPECT_EQ(w.before->width(), 380 + 1 - 137);
    EXPECT_EQ(w.events, (QStringList{QStringLiteral("SplitterMoved(364,0)"), QStringLiteral("Docked(1)")}));

    // Docked: Dock with either value changes nothing and raises nothing.
    w.events.clear();
    w.bar->Dock(false);
    w.bar->Dock(true);
    EXPECT_EQ(w.bar->x(), 364);
    EXPECT_TRUE(w.events.isEmpty());

    // A move undocks; during Undocked the position still names the old side.
    imSplitter::imSplitterIs seen = imSplitter::NotDocked;
    // This runs after the fixture's own handler, since slots are called in the order they were
    // connected. Starting from NotDocked, the variable can become DockedBefore only if the handler
    // really ran.
    QObject::connect(w.bar, &imSplitter::Undocked, [&] {
        EXPECT_FALSE(w.bar->IsDocked());
        seen = w.bar->IsDockedPosition();
    });
    w.bar->MoveSplitter(36, 0);
    EXPECT_EQ(seen, imSplitter::DockedBefore);
    EXPECT_EQ(w.events, (QStringList{QStringLiteral("SplitterMoved(400,0)"), QStringLiteral("Undocked(1)")}));
    EXPECT_EQ(w.bar->IsDockedPosition(), imSplitter::NotDocked);

    w.events.clear();
    w.bar->Dock(false);
    EXPECT_EQ(w.bar->x(), 688);
    EXPECT_EQ(w.bar->IsDockedPosition(), imSplitter::DockedAfter);
    // Docking before had left this control at Left 274 and 736 wide, and the move of 36 made that
    // 310 and 700. Going from 400 to 688 adds 288 to the left edge and takes it off the width: 598
    // and 412.
    EXPECT_EQ(w.after->geometry(), QRect(598, 10, 412, 600));
    EXPECT_EQ(w.events, (QStringList{QStringLiteral("SplitterMoved(688,0)"), QStringLiteral("Docked(0)")}));
    w.events.clear();
    w.bar->MoveSplitter(-1, 0);
    EXPECT_EQ(w.events, (QStringList{QStringLiteral("SplitterMoved(687,0)"), QStringLiteral("Undocked(0)")}));
}

TEST(Splitter, DockBeforeAnyMoveAimsAtTheOwnersLimitAndStillMarksDocked)
{
    SplitterWindow w;
    w.bar->MinBeforeArea = 30;
    w.bar->Dock(true);
    // The move towards the target is refused, so there is no SplitterMoved, yet the docked state
    // is set and Docked is raised. Being docked therefore doesn't prove that the bar stands at a
    // limit.
    EXPECT_EQ(w.bar->x(), 400) << "the target 30 lies below the limit 364";
    EXPECT_TRUE(w.bar->IsDocked());
    EXPECT_EQ(w.events, QStringList{QStringLiteral("Docked(1)")});
}

TEST(Splitter, ReleaseInADockingZoneDocks)
{
    struct Case {
        int windowWidth;
        int left;
        bool docked;
        imSplitter::imSplitterIs position;
    };
    // Window 800 wide, zones of 40: Left 40 is outside the near zone, 39 inside; 760 outside
    // the far zone, 761 inside. The flags DockBefore/DockAfter play no part.
    const Case cases[] = {
        {800, 40, false, imSplitter::NotDocked},
        {800, 39, true, imSplitter::DockedBefore},
        {800, 760, false, imSplitter::NotDocked},
        {800, 761, true, imSplitter::DockedAfter},
    };
    for (const auto& c : cases) {
        SplitterWindow w({c.windowWidth, 700}, {c.left, 0, 6, 700});
        w.bar->DockBefore = false;
        w.bar->DockAfter = false;
        QStringList order;
        QObject::connect(w.bar, &imSplitter::MouseUp, [&] { order << QStringLiteral("MouseUp"); });
        QObject::connect(w.bar, &imSplitter::Docked, [&] { order << QStringLiteral("Docked"); });
        // No press or move goes before the release, so the bar's own Left alone decides. Only the
        // state and the order of signals are checked here, not where the bar ends up.
        w.bar->Event_MouseUp(1, 1);
        EXPECT_EQ(w.bar->IsDocked(), c.docked) << c.left;
        EXPECT_EQ(w.bar->IsDockedPosition(), c.position) << c.left;
        // MouseUp is raised before the docking. On an empty list value(0) gives an empty string,
        // so a missing signal fails the check without an index out of range.
        EXPECT_EQ(order.value(0), QStringLiteral("MouseUp"));
        // Docked: a further release raises MouseUp and docks nothing.
        if (c.docked) {
            order.clear();
            w.bar->Event_MouseUp(1, 1);
            EXPECT_EQ(order, QStringList{QStringLiteral("MouseUp")});
        }
    }
}

TEST(Splitter, DoubleClickDocksByItsAction)
{
    struct Case {
        qint64 action;
        int left;
        QStringList events;
    };
    // Action 1 docks before and 2 docks after; 0 and 3 dock nothing. DoubleClicked comes last, so
    // its handler already sees the bar docked.
    const Case cases[] = {
        {0, 400, {QStringLiteral("DoubleClicked(2,3)")}},
        {3, 400, {QStringLiteral("DoubleClicked(2,3)")}},
        {1, 364,
         {QStringLiteral("SplitterMoved(364,0)"), QStringLiteral("Docked(1)"), QStringLiteral("DoubleClicked(2,3)")}},
        {2, 688,
         {QStringLiteral("SplitterMoved(688,0)"), QStringLiteral("Docked(0)"), QStringLiteral("DoubleClicked(2,3)")}},
    };
    for (const auto& c : cases) {
        SplitterWindow w;
        // One step forth and one back leave the bar at 400 but make it write its limits. Without
        // them Dock would aim at areas of 0 instead of 364 and 688.
        w.bar->MoveSplitter(1, 0);
        w.bar->MoveSplitter(-1, 0);
        w.events.clear();
        w.bar->DoubleClickAction = c.action;
        w.bar->Event_DoublePressed(2, 3);
        EXPECT_EQ(w.events, c.events) << c.action;
        EXPECT_EQ(w.bar->x(), c.left) << c.action;
        // A docked bar: a double click does nothing at all.
        w.events.clear();
        w.bar->Event_DoublePressed(2, 3);
        if (w.bar->IsDocked()) {
            EXPECT_TRUE(w.events.isEmpty()) << c.action;
        }
    }
}

TEST(Splitter, PointerEventsReachTheHandlers)
{
    SplitterWindow w;
    QStringList seen;
    QObject::connect(w.bar, &imSplitter::MouseDown, [&](qint64 x, qint64 y) {
        seen << QStringLiteral("MouseDown(%1,%2)").arg(x).arg(y);
    });
    QObject::connect(w.bar, &imSplitter::MouseUp, [&](qint64 x, qint64 y) {
        seen << QStringLiteral("MouseUp(%1,%2)").arg(x).arg(y);
    });
    w.mouse = {500, 500};
    QTest::mousePress(w.bar, Qt::LeftButton, {}, QPoint(3, 40));
    w.mouse = {520, 500};
    // The move names no button of its own but carries the left one as held, which is how Qt
    // reports a drag. sendEvent delivers before it returns, so the event can live on the stack.
    QMouseEvent drag(QEvent::MouseMove, QPointF(3, 41), w.bar->mapToGlobal(QPointF(3, 41)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.bar, &drag);
    QTest::mouseRelease(w.bar, Qt::LeftButton, {}, QPoint(3, 41));
    // The bar goes by the environment's travel of 520 - 500 = 20, not by the positions inside the
    // events.
    EXPECT_EQ(w.bar->x(), 420);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("MouseDown(3,40)"), QStringLiteral("MouseUp(3,41)")}));
    w.bar->DoubleClickAction = 1;
    QTest::mouseDClick(w.bar, Qt::LeftButton, {}, QPoint(3, 40));
    EXPECT_TRUE(w.bar->IsDocked());
    // The drag above was an accepted move, so the limits are set and docking reaches 364.
    EXPECT_EQ(w.bar->x(), 364);
}

TEST(Splitter, RestoresASavedPositionWithOneMove)
{
    SplitterWindow w;
    const qint64 saved = 520;
    // MoveSplitter takes a distance, not a position, so the saved Left is turned into one: 520 -
    // 400 = 120. The controls follow in the same step, which setting the bar's geometry directly
    // would not do.
    w.bar->MoveSplitter(saved - w.bar->x(), 0);
    EXPECT_EQ(w.bar->x(), 520);
    EXPECT_EQ(w.before->geometry(), QRect(10, 10, 500, 600));
    EXPECT_EQ(w.after->geometry(), QRect(530, 10, 480, 600));
}

TEST(Splitter, RegistrationKeepsDuplicatesAndBothSides)
{
    SplitterWindow w;
    w.bar->AddControl(w.after, false); // now twice after
    w.bar->AddControl(w.before, false); // before and after
    w.bar->MoveSplitter(10, 0);
    // Each entry is applied separately: two shifts of 10 take Left from 410 to 430 and the width
    // from 600 to 580.
    EXPECT_EQ(w.after->geometry(), QRect(430, 10, 580, 600));
    // The before list widens it from 380 to 390, then the after list moves its left edge to 20 and
    // takes the 10 off again.
    EXPECT_EQ(w.before->geometry(), QRect(20, 10, 380, 600)) << "grown by the before list, moved by the after list";
}

TEST(Splitter, SizesDoNotGoBelowZero)
{
    SplitterWindow w({1024, 1024}, {0, 400, 700, 6});
    w.after->setGeometry(0, 500, 100, 30);
    w.bar->MoveSplitter(0, 50);
    // A height of 30 less a shift of 50 would be -20 and is held at 0, while the top still takes
    // the full shift.
    EXPECT_EQ(w.after->geometry(), QRect(0, 550, 100, 0));
}

TEST(Splitter, AControlThatIsGoneEndsTheMoveExceptBeforeWithoutResize)
{
    {
        SplitterWindow w;
        auto* extra = new QWidget(&w.window);
        w.bar->AddControlNoResize(extra, true);
        delete w.beforeFixed; // the gone entry sits before 'extra' in its list
        w.bar->MoveSplitter(10, 0);
        // A new child starts at x = 0, so 10 shows that the loop went on past the deleted entry.
        EXPECT_EQ(extra->x(), 10) << "passed over, the next one still moved";
        EXPECT_EQ(w.after->x(), 420);
    }
    {
        SplitterWindow w;
        delete w.before;
        try {
            w.bar->MoveSplitter(10, 0);
            // Reached only when the move does not throw, so a silent pass over the deleted control
            // counts as a failure.
            ADD_FAILURE() << "no error";
        } catch (const RuntimeException& e) {
            EXPECT_STREQ(e.className(), "NilObjectException");
        }
        // The error comes after the bar has been placed and nothing is rolled back, so a caller
        // that catches it is left with a moved bar and controls that have not followed.
        EXPECT_EQ(w.bar->x(), 410) << "the bar itself had moved";
        EXPECT_EQ(w.after->geometry(), QRect(410, 10, 600, 600)) << "later routines not run";
    }
}
