/*
 * Shows a small frameless window with a spinning wheel and a message while a long step runs.
 * ProcessingScope puts the step number in the host and calls BusyWindow::Show, which builds the
 * window if none is open; the window picks its message from that number while it is being built,
 * so the number has to be set first. Show can wait in a short local event loop until the window is
 * on screen, because the step that follows may block the thread. When the scope ends, Close closes
 * the window and sets the number back to 0.
 */
#include "dialogs/win_processing_macOS.h"

#include "dialogs/DialogHost.h"
#include "services/AppResources.h"
#include "services/ErrorHook.h"
#include "widgets/ControlFactory.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cmath>

namespace {

const QString kDesignText = QStringLiteral("Initialize application, please wait...");
// Both the number of spokes and the number of steps in a turn: at 80 ms a step, 12 steps make a
// turn of 960 ms.
constexpr int kSpokes = 12;

// Ends a local event loop once the window is exposed.
class ExposeWatch : public QObject {
public:
    explicit ExposeWatch(QEventLoop* loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            // Expose also arrives when a window gets covered or hidden, so isExposed() is tested
            // before the loop is ended.
            if (auto* w = qobject_cast<QWindow*>(watched); w && w->isExposed())
                QTimer::singleShot(0, loop_, &QEventLoop::quit); // after Qt has painted it
        }
        // False lets the event go on to the window, which needs it to paint itself.
        return false;
    }

private:
    QEventLoop* loop_;
};

}

// ---- wheel ----

ProgressWheel::ProgressWheel(QWidget* parent)
    : QWidget(parent)
    , spin_(new QTimer(this))
{
    spin_->setInterval(80);
    connect(spin_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kSpokes;
        update();
    });
}

void ProgressWheel::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // For the 16 x 16 wheel this gives an outer radius of 7, an inner radius of 3.15 and a pen
    // 1.75 wide.
    const double outer = std::min(width(), height()) / 2.0 - 1;
    const double inner = outer * 0.45;
    QColor c = palette().color(QPalette::WindowText);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is darkest; the ones behind it fade.
        const int age = (step_ - i + kSpokes) % kSpokes;
        // The alpha falls from 1.0 at age 0 to about 0.22 at age 11. With step_ 2, spoke 2 has age
        // 0, spoke 1 age 1 and spoke 3 age 11; adding kSpokes before the modulo keeps the age from
        // going negative.
        c.setAlphaF(1.0 - age * (0.85 / kSpokes));
        QPen pen(c, std::max(1.5, outer / 4));
        pen.setCapStyle(Qt::RoundCap);
        g.setPen(pen);
        const double a = 2 * M_PI * i / kSpokes;
        // Spoke 0 points up and the rest follow clockwise, as y grows downwards: spoke 3 has the
        // angle pi/2 and the direction (1, 0).
        const QPointF dir(std::sin(a), -std::cos(a));
        g.drawLine(centre + dir * inner, centre + dir * outer);
    }
}

void ProgressWheel::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    spin_->start();
}

void ProgressWheel::hideEvent(QHideEvent* e)
{
    spin_->stop();
    QWidget::hideEvent(e);
}

// ---- window ----

win_processing_macOS::win_processing_macOS(DialogHost& host)
    : QWidget(nullptr)
    , host_(host)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    _CreateControls0();
    Event_Opening();
}

void win_processing_macOS::Layout()
{
    setObjectName(QStringLiteral("win_processing_macOS"));
    // No title, no buttons; above the other windows without taking the focus from them.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString());
    setFixedSize(320, 70);
}

void win_processing_macOS::_CreateControls0()
{
    auto* wheel = new ProgressWheel(this);
    wheel->setObjectName(QStringLiteral("prg_process"));
    wheel->setGeometry(70, 27, 16, 16);
    wheel->setFocusPolicy(Qt::NoFocus);

    auto* label = new Label(this);
    label->setObjectName(QStringLiteral("lbl_processing"));
    label->setGeometry(98, 23, 218, 20);
    label->setFont(DialogSupport::arial(12));
    ControlFactory::setTextColour(label, Qt::black);
    label->setText(kDesignText);

    auto* logo = new Canvas(this);
    logo->setObjectName(QStringLiteral("can_logo"));
    logo->setGeometry(10, 11, 48, 48);
    logo->setBackdrop(QPixmap::fromImage(AppResources::Racesheet_Logo_48()));

    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer_refresh"));
    timer->setInterval(200);
    // This repaints without turning the wheel: step_ moves in the wheel's own timer.
    connect(timer, &QTimer::timeout, this, [this] { prg_process()->update(); });
    timer->start();
}

Canvas* win_processing_macOS::can_logo() const { return DialogSupport::control<Canvas>(this, "can_logo", "win_processing_macOS"); }
Label* win_processing_macOS::lbl_processing() const { return DialogSupport::control<Label>(this, "lbl_processing", "win_processing_macOS"); }
ProgressWheel* win_processing_macOS::prg_process() const { return DialogSupport::control<ProgressWheel>(this, "prg_process", "win_processing_macOS"); }
QTimer* win_processing_macOS::timer_refresh() const { return DialogSupport::control<QTimer>(this, "timer_refresh", "win_processing_macOS"); }

QString win_processing_macOS::Message(qint64 loading)
{
    switch (loading) {
    case 1:
        return QStringLiteral("Initialize application. Please wait...");
    case 2:
        return QStringLiteral("Load data from ZEV database...");
    case 3:
        return QStringLiteral("Update data from ZEV database...");
    case 4:
        return QStringLiteral("Check data...");
    default:
        return kDesignText;
    }
}

void win_processing_macOS::Event_Opening()
{
    if (host_.loading() == 0)
        host_.setLoading(2);
    lbl_processing()->setText(Message(host_.loading()));
    lbl_processing()->update();
    DialogSupport::placeAt(this, DialogSupport::centredOver(host_.mainWindowFrame(), size()));
}

win_processing_macOS* BusyWindow::window()
{
    return window_.get([this] { return new win_processing_macOS(host_); });
}

void BusyWindow::Show(bool waitForPaint)
{
    // A QPointer because the local loop below runs events, and one of them may close and delete
    // the window.
    QPointer<win_processing_macOS> w = window();
    w->show();
    w->raise();
    if (!waitForPaint)
        return;
    // A step that keeps the user-interface thread busy right after this would leave the window
    // unpainted: wait for the window system to expose it (events go on meanwhile).
    if (QWindow* handle = w->windowHandle(); handle && !handle->isExposed()) {
        QEventLoop loop;
        ExposeWatch watch(&loop);
        handle->installEventFilter(&watch);
        QTimer::singleShot(250, &loop, &QEventLoop::quit);
        // User input is held back during the wait, so a click cannot start another step from
        // inside this one.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (w)
            handle->removeEventFilter(&watch);
    }
    if (w)
        w->repaint();
}

void BusyWindow::Close()
{
    if (win_processing_macOS* w = find())
        w->close();
    // Done even if no window was open. Event_Opening replaces a 0 but keeps another number, so a
    // leftover one would choose the next window's message.
    host_.setLoading(0);
}

void win_processing_macOS::closeEvent(QCloseEvent* e)
{
    // The user cannot close it (the window system's close request is refused); the program can.
    if (e->spontaneous()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
    closed_ = true; // deleted later; the next show builds a new window
}

ProcessingScope::ProcessingScope(BusyWindow& busy, qint64 step)
    : busy_(busy)
{
    busy_.host().setLoading(step);
    busy_.Show();
}

ProcessingScope::~ProcessingScope()
{
    // An exception leaving a destructor would end the program, so it is caught and reported here.
    try {
        busy_.Close();
    } catch (const std::exception& e) {
        busy_.host().report(e, QStringLiteral("win_processing_macOS.Close"));
    }
}
