/*
 * Moves a bar inside its parent widget and lets the registered controls follow. A press stores the
 * mouse's screen position, each drag event turns the travel since then into a shift, and
 * MoveSplitter checks that shift against the limits before it moves the bar and hands the same
 * shift to the four control lists. A release or a double click can end in Dock, which reaches its
 * limit through MoveSplitter too. The orientation is fixed at the first show and decides which
 * axis of a shift counts.
 */
#include "widgets/imSplitter.h"

#include "services/ErrorHook.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>

namespace {

constexpr qint64 kMinBefore = 364;   // MinBeforeArea after every move
constexpr qint64 kAfterMargin = 200; // taken off the main window's width beside MinBeforeArea
const QColor kGrip(0x60, 0x60, 0x60);

int toInt(qint64 v)
{
    // Positions are reckoned in 64 bits; clamping before the cast keeps a huge value at the int
    // limit instead of letting it wrap to the other sign.
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

[[noreturn]] void nilEntry()
{
    throw RuntimeException(QStringLiteral("A registered control of the splitter no longer exists"), 0,
                           "NilObjectException");
}

QWidget* entry(const QPointer<QWidget>& p)
{
    // A QPointer turns null when its widget is destroyed, so this catches controls deleted after
    // they were registered as well as null entries.
    if (!p)
        nilEntry();
    return p.data();
}

// Qt refuses negative sizes: a size at or below zero becomes zero.
void setLeft(QWidget* w, qint64 v) { w->move(toInt(v), w->y()); }
void setTop(QWidget* w, qint64 v) { w->move(w->x(), toInt(v)); }
void setWidth(QWidget* w, qint64 v) { w->resize(toInt(std::max<qint64>(v, 0)), w->height()); }
void setHeight(QWidget* w, qint64 v) { w->resize(w->width(), toInt(std::max<qint64>(v, 0))); }

}

QPoint DesktopSplitterEnvironment::mousePosition() const
{
    return QCursor::pos();
}

qint64 DesktopSplitterEnvironment::mainWindowWidth() const
{
    // The first match in Qt's list counts. The width is looked up anew at each call, so a resized
    // main window takes effect with the next move.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("win_mainwindow"))
            return w->width();
    return 900;
}

imSplitter::imSplitter(QWidget* parent)
    : QWidget(parent)
    , environment_(std::make_unique<DesktopSplitterEnvironment>())
{
    setObjectName(QStringLiteral("imSplitter"));
}

imSplitter::~imSplitter() = default;

void imSplitter::setEnvironment(std::unique_ptr<SplitterEnvironment> environment)
{
    // The moves and mouse handlers use environment_ without a null test, so null must be stopped
    // here; the former environment stays in place then.
    if (!environment)
        throw std::invalid_argument("imSplitter: no environment");
    environment_ = std::move(environment);
}

QWidget* imSplitter::holder() const
{
    // The bar's x() and y() are relative to its parent, so the parent's size is the one to measure
    // them against.
    QWidget* p = parentWidget();
    if (!p)
        throw RuntimeException(QStringLiteral("The splitter lies on no window"), 0, "NilObjectException");
    return p;
}

// ---- registration ----

void imSplitter::AddControl(QWidget* control, bool before)
{
    (before ? CtrlArrayBefore : CtrlArrayAfter).append(control);
}

void imSplitter::AddControlNoResize(QWidget* control, bool before)
{
    (before ? CtrlArrayBeforeNoResize : CtrlArrayAfterNoResize).append(control);
}

// ---- adjusting the registered controls ----
// Each walks its list in the order of registration; the index bound is read anew per entry.

void imSplitter::AdjustControlsAfter(qint64 x, qint64 y)
{
    for (qsizetype i = 0; i < CtrlArrayAfter.size(); ++i) {
        QWidget* e = entry(CtrlArrayAfter[i]);
        if (IsHorizontalSplitter) {
            // Position and size change by opposite amounts, so the far edge stays put: top 400 and
            // height 200 with a shift of 30 become 430 and 170, and the bottom remains at 600.
            // Once the height has reached zero, only the position goes on changing.
            setTop(e, e->y() + y);
            setHeight(e, e->height() - y);
        } else {
            setLeft(e, e->x() + x);
            setWidth(e, e->width() - x);
        }
    }
}

void imSplitter::AdjustControlsAfterNoResize(qint64 x, qint64 y)
{
    for (qsizetype i = 0; i < CtrlArrayAfterNoResize.size(); ++i) {
        QWidget* e = entry(CtrlArrayAfterNoResize[i]);
        if (IsHorizontalSplitter)
            setTop(e, e->y() + y);
        else
            setLeft(e, e->x() + x);
    }
}

void imSplitter::AdjustControlsBefore(qint64 x, qint64 y)
{
    for (qsizetype i = 0; i < CtrlArrayBefore.size(); ++i) {
        QWidget* e = entry(CtrlArrayBefore[i]);
        // Only the size changes: the near edge stays and the far edge follows the bar.
        if (IsHorizontalSplitter)
            setHeight(e, e->height() + y);
        else
            setWidth(e, e->width() + x);
    }
}

void imSplitter::AdjustControlsBeforeNoResize(qint64 x, qint64 y)
{
    for (qsizetype i = 0; i < CtrlArrayBeforeNoResize.size(); ++i) {
        QWidget* e = CtrlArrayBeforeNoResize[i].data();
        if (!e)
            continue; // an empty entry is passed over here
        if (IsHorizontalSplitter)
            setTop(e, e->y() + y);
        else
            setLeft(e, e->x() + x);
    }
}

// ---- moving and docking ----

void imSplitter::MoveSplitter(qint64 x, qint64 y)
{
    const QPoint mouse = environment_->mousePosition();
    MinBeforeArea = kMinBefore;
    // With a main window 900 wide this gives 900 - 364 - 200 = 336. In a parent 1200 wide an
    // upright bar may then stand from 364 to 864.
    MinAfterArea = environment_->mainWindowWidth() - MinBeforeArea - kAfterMargin;
    // Both axes are filled in from the mouse, but only the one across the bar is used below, by
    // the bar and by the controls alike.
    if (x == 0)
        x = mouse.x() - lastX;
    if (y == 0)
        y = mouse.y() - lastY;
    if (x == 0 && y == 0)
        return;
    QWidget* w = holder();
    const qint64 width = w->width();
    const qint64 height = w->height();
    if (IsHorizontalSplitter) {
        const qint64 t = this->y() + y;
        // Returning before lastY is updated keeps the travel counted from the last accepted step,
        // so the bar joins the pointer again once that comes back within the limits.
        if (t < MinBeforeArea || height - MinAfterArea < t)
            return;
        setTop(this, t);
    } else {
        const qint64 l = this->x() + x;
        if (l < MinBeforeArea || width - MinAfterArea < l)
            return;
        setLeft(this, l);
    }
    // Sent while the bar is already at its new place but the registered controls are not yet; a
    // handler that reads their geometry sees the old one.
    emit SplitterMoved(this->x(), this->y());
    // Read again after the handlers of SplitterMoved have run; the next shift is measured from
    // here.
    const QPoint now = environment_->mousePosition();
    lastX = now.x();
    lastY = now.y();
    if (mIsDocked) {
        // The flag falls before Undocked is sent and the position is reset after it, so a handler
        // sees IsDocked() false while IsDockedPosition() still names the side that was left.
        mIsDocked = false;
        if (mIsDockedPosition == DockedBefore)
            emit Undocked(true);
        else if (mIsDockedPosition == DockedAfter)
            emit Undocked(false);
        mIsDockedPosition = NotDocked;
    }
    AdjustControlsBefore(x, y);
    AdjustControlsBeforeNoResize(x, y);
    AdjustControlsAfter(x, y);
    AdjustControlsAfterNoResize(x, y);
}

void imSplitter::Dock(bool before)
{
    if (IsDocked())
        return;
    if (before) {
        if (IsHorizontalSplitter)
            MoveSplitter(0, MinBeforeArea - this->y());
        else
            MoveSplitter(MinBeforeArea - this->x(), 0);
    } else {
        QWidget* w = holder();
        if (IsHorizontalSplitter)
            MoveSplitter(0, w->height() - MinAfterArea - this->y());
        else
            MoveSplitter(w->width() - MinAfterArea - this->x(), 0);
    }
    // Set after the move because MoveSplitter clears the docked state and would send Undocked.
    mIsDocked = true;
    mIsDockedPosition = before ? DockedBefore : DockedAfter;
    emit Docked(before);
}

// ---- framework events ----

void imSplitter::Event_Opening()
{
    // The shape decides: a bar wider than high is horizontal and moves up and down; a square one
    // counts as upright.
    if (height() < width()) {
        setCursor(Qt::SplitVCursor);
        IsHorizontalSplitter = true;
    } else {
        setCursor(Qt::SplitHCursor);
        IsHorizontalSplitter = false;
    }
    mIsDockedPosition = NotDocked;
    // Set before the signal, so that showing the bar again from a handler does not open it twice.
    opened_ = true;
    emit Opening();
}

void imSplitter::Event_Paint(QPainter& g)
{
    if (HasBackColor)
        g.fillRect(0, 0, width(), height(), mBackColor);
    // The owner paints over the background and under the grip lines, which are drawn last.
    emit Paint(g);
    const int cx = width() / 2;
    const int cy = height() / 2;
    g.setPen(kGrip);
    if (IsHorizontalSplitter) {
        for (int y : {cy + 2, cy, cy - 2})
            g.drawLine(cx - 5, y, cx + 5, y);
    } else {
        for (int x : {cx - 2, cx, cx + 2})
            g.drawLine(x, cy - 5, x, cy + 5);
    }
}

bool imSplitter::Event_MouseDown(qint64 x, qint64 y)
{
    // Screen coordinates, since the bar moves under the pointer and positions relative to it would
    // shift with every step.
    const QPoint mouse = environment_->mousePosition();
    lastX = mouse.x();
    lastY = mouse.y();
    emit MouseDown(x, y);
    return true;
}

void imSplitter::Event_MouseDrag(qint64 x, qint64 y)
{
    // Two zeros ask MoveSplitter to take the shift from the mouse itself; x and y only go to the
    // signal.
    MoveSplitter(0, 0);
    emit MouseDrag(x, y);
}

void imSplitter::Event_MouseUp(qint64 x, qint64 y)
{
    emit MouseUp(x, y);
    if (IsDocked())
        return;
    QWidget* w = holder();
    const qint64 pos = IsHorizontalSplitter ? this->y() : this->x();
    const qint64 extent = IsHorizontalSplitter ? w->height() : w->width();
    // The zones are strict: with a depth of 40, position 39 docks and 40 does not. Where both
    // zones overlap, the near side wins.
    if (pos < DockBeforeSize)
        Dock(true);
    else if (extent - DockAfterSize < pos)
        Dock(false);
}

void imSplitter::Event_DoublePressed(qint64 x, qint64 y)
{
    // On a docked bar not even DoubleClicked is sent.
    if (IsDocked())
        return;
    if (DoubleClickAction == 1)
        Dock(true);
    else if (DoubleClickAction == 2)
        Dock(false);
    emit DoubleClicked(x, y);
}

void imSplitter::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event at every showing; the orientation is settled at the first one only.
    if (!opened_)
        Event_Opening();
}

void imSplitter::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Event_Paint(g);
}

void imSplitter::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    Event_MouseDown(qint64(e->position().x()), qint64(e->position().y()));
    e->accept();
}

void imSplitter::mouseMoveEvent(QMouseEvent* e)
{
    // A move event names no single button, so the set of held buttons is tested instead.
    if (!(e->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(e);
    Event_MouseDrag(qint64(e->position().x()), qint64(e->position().y()));
}

void imSplitter::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(e);
    Event_MouseUp(qint64(e->position().x()), qint64(e->position().y()));
}

void imSplitter::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(e);
    Event_DoublePressed(qint64(e->position().x()), qint64(e->position().y()));
}
