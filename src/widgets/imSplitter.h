#pragma once
// A thin bar between two groups of a window's controls. Dragging it shares the room between
// them: the registered controls move, change size or both with the bar. The bar keeps a minimum
// area on each side, docks at either limit (double click or a release near an edge) and tells its
// owner through its signals. Lives on the user-interface thread; catches no errors: a failure
// (a registered control that is gone, an owner's handler that throws) ends the operation and
// passes to the caller, what was done before stays done.
#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>

class QPainter;

// What the bar reads of the world outside its window: the mouse position on the screen and the
// width of the main window, from which the room after the bar is taken.
class SplitterEnvironment {
public:
    virtual ~SplitterEnvironment() = default;
    virtual QPoint mousePosition() const = 0;
    virtual qint64 mainWindowWidth() const = 0;
};

// The cursor position, and the width of the top-level window named "win_mainwindow" (900, the
// main window's fixed width, while there is none).
class DesktopSplitterEnvironment : public SplitterEnvironment {
public:
    QPoint mousePosition() const override;
    qint64 mainWindowWidth() const override;
};

class imSplitter : public QWidget {
    Q_OBJECT
public:
    enum imSplitterIs : qint64 { DockedBefore = 0, DockedAfter = 1, NotDocked = 2 };

    explicit imSplitter(QWidget* parent = nullptr);
    ~imSplitter() override;

    // Replaces the environment (tests); never null.
    void setEnvironment(std::unique_ptr<SplitterEnvironment> environment);

    // Settable; read by no operation: docking happens whatever they hold.
    bool DockAfter = true;
    bool DockBefore = true;
    // Depth of the docking zones along the far and near edges of the window, in pixels.
    qint64 DockAfterSize = 40;
    qint64 DockBeforeSize = 40;
    // Double click on an undocked bar: 1 docks before, 2 docks after, anything else nothing.
    qint64 DoubleClickAction = 0;
    // True: every painting first fills the control with BackColor.
    bool HasBackColor = false;
    // Limits of the bar's Left (upright) or Top (horizontal): at least MinBeforeArea, at most the
    // window's size minus MinAfterArea. MoveSplitter sets both anew at every call.
    qint64 MinAfterArea = 0;
    qint64 MinBeforeArea = 0;

    QColor BackColor() const { return mBackColor; }
    // Stores only; the colour shows at the next painting.
    void setBackColor(const QColor& c) { mBackColor = c; }
    bool IsDocked() const { return mIsDocked; }
    imSplitterIs IsDockedPosition() const { return mIsDockedPosition; }
    bool isHorizontalSplitter() const { return IsHorizontalSplitter; }

    // Registration: before (true) or after (false) the bar. Nothing is checked: a control may be
    // registered twice (and then follows twice) or on both sides; a null entry is kept and makes
    // the next move fail (the no-resize list before the bar passes over it).
    void AddControl(QWidget* control, bool before);
    void AddControlNoResize(QWidget* control, bool before);

    // Moves the bar by a shift (0 on an axis: the mouse's travel since the last accepted step),
    // within its limits; a step beyond a limit is refused whole. Undocks and makes the registered
    // controls follow.
    void MoveSplitter(qint64 x, qint64 y);
    // Moves the bar to its before (true) or after (false) limit and marks it docked there;
    // nothing while docked.
    void Dock(bool before);

    // Framework events; public so that tests can drive them without a real pointer.
    void Event_Opening();
    void Event_Paint(QPainter& g);
    bool Event_MouseDown(qint64 x, qint64 y);
    void Event_MouseDrag(qint64 x, qint64 y);
    void Event_MouseUp(qint64 x, qint64 y);
    void Event_DoublePressed(qint64 x, qint64 y);

signals:
    void Docked(bool before);
    void DoubleClicked(qint64 x, qint64 y);
    void MouseDown(qint64 x, qint64 y);
    void MouseDrag(qint64 x, qint64 y);
    void MouseUp(qint64 x, qint64 y);
    void Opening();
    void Paint(QPainter& g);
    void SplitterMoved(qint64 left, qint64 top);
    void Undocked(bool before);

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    using Entries = QList<QPointer<QWidget>>;

    void AdjustControlsAfter(qint64 x, qint64 y);
    void AdjustControlsAfterNoResize(qint64 x, qint64 y);
    void AdjustControlsBefore(qint64 x, qint64 y);
    void AdjustControlsBeforeNoResize(qint64 x, qint64 y);
    // The widget whose width and height bound the bar: the one its Left and Top are measured in.
    QWidget* holder() const;

    Entries CtrlArrayAfter;
    Entries CtrlArrayAfterNoResize;
    Entries CtrlArrayBefore;
    Entries CtrlArrayBeforeNoResize;
    bool IsHorizontalSplitter = false; // decided once, when the control opens
    qint64 lastX = 0;                  // screen position of the last press or accepted step
    qint64 lastY = 0;
    QColor mBackColor = QColor(0xC0, 0xC0, 0xC0);
    bool mIsDocked = false;
    imSplitterIs mIsDockedPosition = DockedBefore; // NotDocked from the opening on
    bool opened_ = false;
    std::unique_ptr<SplitterEnvironment> environment_;
};
