/*
 * Builds, places, paints and closes the help pop-ups. A fixed table indexed by kind supplies the
 * names, title and size, and Blocks supplies the text. Toggle is the entry point: it closes the
 * open pop-up of a kind or constructs a new one, whose constructor lays it out, adds the canvas
 * and moves it to its help button. The caller's shown flag is held by reference and follows the
 * pop-up from opening to closing.
 */
#include "dialogs/InfoPopups.h"

#include "dialogs/DialogHost.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// One row per kind. window and canvas become object names, helpButton is the name looked up in the
// main window, and canvasTab ends up in the canvas's TabIndex property.
struct Member {
    const char* window;
    const char* canvas;
    const char* title;
    const char* helpButton;
    QSize size;
    int canvasTab;
};

// Rows must stay in the order of InfoPopup::Kind (Sync, TimerStart, PhotoFinish), because member()
// uses the enum value as the index without a range check. A new kind also needs a larger windows_
// array in InfoPopupWindows.
const Member kMembers[] = {
    {"win_infosync", "can_infotext", "Information for syncronisation", "btn_synchelp", {490, 245}, 0},
    {"win_infotimerstart", "Canvas1", "Information for timer start", "btn_timerstarthelp", {300, 100}, 2},
    {"win_infophotofinish", "Canvas1", "Information for photo finish", "btn_photofinishhelp", {300, 100}, 2},
};

const QColor kLightBackground(0xE8, 0xF3, 0xFF);

const Member& member(InfoPopup::Kind k)
{
    return kMembers[int(k)];
}

}

InfoPopupWindows::~InfoPopupWindows()
{
    // find() gives nullptr for a pop-up that has already closed, and deleting nullptr does
    // nothing, so such a pop-up is left to its own deferred deletion.
    for (const auto& w : windows_)
        delete w.find();
}

InfoPopup* InfoPopupWindows::instance(InfoPopup::Kind kind, qint64& shown)
{
    // The lambda runs only when the slot has no open pop-up. If one is open, the shown argument is
    // ignored and the pop-up keeps the flag it was built with.
    return windows_[kind].get([&] { return new InfoPopup(kind, host_, shown); });
}

void InfoPopupWindows::Toggle(InfoPopup::Kind kind, qint64& shown)
{
    if (InfoPopup* open = find(kind)) {
        open->close();
        return;
    }
    instance(kind, shown)->show();
}

// The order of the calls matters: Layout sets the fixed size that placeAt later keeps, and the
// light palette that Event_Opening may replace. The host is used only during construction and is
// not stored.
InfoPopup::InfoPopup(Kind kind, DialogHost& host, qint64& shown)
    : QWidget(nullptr)
    , kind_(kind)
    , shown_(shown)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    _CreateControls0();
    Event_Opening(host);
}

void InfoPopup::Layout()
{
    const Member& m = member(kind_);
    setObjectName(QLatin1String(m.window));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kLightBackground);
    setPalette(pal);
    // A fixed frame without window buttons, beside the main window.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(QLatin1String(m.title));
    setFixedSize(m.size);
}

void InfoPopup::_CreateControls0()
{
    const Member& m = member(kind_);
    auto* c = new Canvas(this);
    c->setObjectName(QLatin1String(m.canvas));
    c->setGeometry(QRect(QPoint(0, 0), m.size));
    c->setProperty("TabIndex", m.canvasTab);
    // The canvas calls back into Paint through this pointer; as a child of the pop-up it does not
    // outlive it.
    c->paint = [this](QPainter& g) { Paint(g); };
}

Canvas* InfoPopup::canvas() const
{
    auto* c = findChild<Canvas*>(QLatin1String(member(kind_).canvas));
    if (!c)
        throw RuntimeException(QStringLiteral("%1 has no canvas").arg(objectName()), 0, "NilObjectException");
    return c;
}

QString InfoPopup::HelpButton(Kind kind)
{
    return QLatin1String(member(kind).helpButton);
}

void InfoPopup::Event_Opening(DialogHost& host)
{
    shown_ = 1;
    // Overrides the light background from Layout. The appearance is read only here, so a pop-up
    // already open keeps its colour when the palette changes.
    if (DialogSupport::isDarkAppearance()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
        setPalette(pal);
    }
    // The button's rectangle is relative to the main window's content, so the window's origin is
    // added. With the window at (100, 50) and a 40 by 16 button at (20, 30), the pop-up opens at
    // (160, 96). Left plus width is used because QRect::right() would be one pixel less.
    const QRect main = host.mainWindowFrame();
    const QRect button = host.mainWindowControl(HelpButton(kind_));
    DialogSupport::placeAt(this, QPoint(main.left() + button.left() + button.width(),
                                        main.top() + button.top() + button.height()));
}

QList<InfoPopup::Block> InfoPopup::Blocks(Kind kind)
{
    switch (kind) {
    case Sync:
        return {
            {20, true, QStringLiteral("Synchronization confirmation after first Synchronization:")},
            {40, false,
             QStringLiteral(
                 "Synchronization to the Time of Day for all systems must be accomplished. Connect all timing "
                 "devices that run in time of day at one start source (one single contact only for checking) and "
                 "start the time of day of all timing devices. Trigger the timing devices again after 1st Sync and "
                 "check if the time of day for this impulse is within a 1/1000ths (0.001 sec.) for System A and "
                 "System B timers. If they are not, you must re-synchronize and try again. Note that four spaces are "
                 "provided for indications about synchronization of the four required timers when events are being "
                 "timed without hill cable.")},
            {150, true,
             QStringLiteral("Indicate the actual readings in Time of Day (TOD) you take from the System A and System "
                            "B tapes to the 1/1000th of a second or better (same precision as printed on the timing "
                            "tape).\n"
                            "Example: 10:00:51.225       (1/1000 precision)\n"
                            "                 10:00:51:2251     (1/10000 precision)\n"
                            "                 10:00:51:22516   (1/100000 precision)\n"
                            "                 10:00:51:225163 (1/1000000 precision)")},
        };
    case TimerStart:
        return {
            {20, true, QStringLiteral("Timer Start")},
            {40, false,
             QStringLiteral("Use these fields only for seperate timers at start for a timing system set up without "
                            "cable connection between start and finish or if required by rules.")},
        };
    // Photo finish leaves the switch for the return below it, which also gives the function a
    // result after the switch.
    case PhotoFinish:
        break;
    }
    return {
        {20, true, QStringLiteral("Photo Finish")},
        {40, false,
         QStringLiteral("Entry of photo finish camera is not mandatory but only on voluntary base for data collection "
                        "of used systems.")},
    };
}

void InfoPopup::Paint(QPainter& g)
{
    // x 5 for every block, y the baseline of its first line; wrapped at the width less 10.
    g.setPen(QApplication::palette().color(QPalette::WindowText));
    const int wrap = width() - 10;
    for (const Block& b : Blocks(kind_)) {
        const QFont f = DialogSupport::arial(12, b.bold);
        g.setFont(f);
        // drawText aligns to the top of a rectangle, while b.y is a baseline, so the ascent is
        // subtracted. For y 20 and an ascent of 11 the rectangle starts at 9.
        const int ascent = QFontMetrics(f).ascent();
        g.drawText(QRect(5, b.y - ascent, wrap, height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, b.text);
    }
}

void InfoPopup::mousePressEvent(QMouseEvent* e)
{
    // The canvas covers the window: a press anywhere on the pop-up closes it.
    e->accept();
    close();
}

void InfoPopup::closeEvent(QCloseEvent* e)
{
    // The base class decides first; the flags change only if the close is accepted. Setting
    // closed_ here lets the next Toggle build a new pop-up even before the deferred deletion has
    // run.
    QWidget::closeEvent(e);
    if (e->isAccepted()) {
        closed_ = true;
        shown_ = 0; // a closed pop-up is never restyled
    }
}
