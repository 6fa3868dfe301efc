/*
 * Shows the report XML in a modal window whose view, scroll bars and buttons are placed by hand,
 * and lets the user save it or leave. XmlDisplayPreview::showModal gets the window, sets its text,
 * lays it out and blocks in exec(). The controls are named children, looked up again by their
 * accessors on each call. The ways of closing the window meet in done(), where Event_Closing marks
 * it closed, schedules its deletion and brings the main window back.
 */
#include "dialogs/win_XML_display.h"

#include "dialogs/DialogHost.h"
#include "dialogs/XmlView.h"
#include "dialogs/XmlViewerHost.h"
#include "editor/HighlightDefinition.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "xml/XMLOperation.h"
#include "xml/XmlPreview.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

PushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& r)
{
    auto* b = new PushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setGeometry(r);
    b->setFont(DialogSupport::arial(12));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

}

void XmlDisplayPreview::showModal(XMLOperation::Module& xml, const QString& text)
{
    win_XML_display* w = window(xml);
    w->can_xml()->setText(text);
    // Lays the window out before it appears, so the bars are shown or hidden by the ranges they
    // have once the text is set.
    w->Event_Resized();
    // Blocks until the window is closed. By then it has scheduled its own deletion, so `w` must
    // not be kept or used after this call.
    w->exec();
}

QString XmlDisplayPreview::text() const
{
    const win_XML_display* w = find();
    if (!w)
        throw RuntimeException(QStringLiteral("the XML display window is closed"), 0, "NilObjectException");
    return w->can_xml()->Text();
}

void XmlDisplayPreview::close()
{
    // On a visible dialog close() reaches reject() through QDialog's close event, and so runs the
    // same steps as the Close button.
    if (win_XML_display* w = find())
        w->close();
}

win_XML_display* XmlDisplayPreview::window(XMLOperation::Module& xml)
{
    return window_.get([&] { return new win_XML_display(host_, xml, log_); });
}

win_XML_display::win_XML_display(XmlViewerHost& host, XMLOperation::Module& xml, ClassLog* log)
    : QDialog(nullptr), host_(host), xml_(xml), log_(log)
{
    Layout();
    _CreateControls0();
}

win_XML_display::~win_XML_display() = default;

void win_XML_display::Layout()
{
    setObjectName(QStringLiteral("win_XML_display"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    resize(800, 600);
    setMinimumSize(640, 480);
    setMaximumSize(1900, 1200);
    // Qt shows its modified mark in place of [*] while setWindowModified(true) is in force, and
    // nothing there otherwise.
    setWindowTitle(QStringLiteral("XML view[*]"));
    setSizeGripEnabled(false);
}

void win_XML_display::_CreateControls0()
{
    PushButton* save = button(this, "btn_XML_save", QStringLiteral("&Save XML"), QRect(686, 567, 100, 20));
    save->setDefault(true);
    save->setAutoDefault(true);
    PushButton* cancel = button(this, "btn_XML_cancel", QStringLiteral("Close"), QRect(570, 567, 100, 20));
    // Without autoDefault this button does not become the default when it gets the focus, so Enter
    // still means Save.
    cancel->setAutoDefault(false);
    QScrollBar* v = XmlView::hostScrollBar(this, "verticalSB", Qt::Vertical, QRect(784, 0, 16, 545));
    QScrollBar* h = XmlView::hostScrollBar(this, "horizontalSB", Qt::Horizontal, QRect(0, 545, 780, 16));

    // No object name is set here, while can_xml() and resizeEvent look for "can_xml", so XmlView
    // has to bring that name itself.
    auto* xml = new XmlView(QStringLiteral("smallSystem"), this);
    xml->setGeometry(0, 0, 784, 545);
    setTabOrder(save, cancel);
    setTabOrder(cancel, xml);

    connect(save, &QPushButton::clicked, this, &win_XML_display::btn_XML_save_Pressed);
    connect(cancel, &QPushButton::clicked, this, &win_XML_display::btn_XML_cancel_Pressed);
    connect(xml, &editor::ZideruVodeVidaz::Opening, this, &win_XML_display::can_xml_Opening);
    connect(xml, &editor::ZideruVodeVidaz::TextChanged, this, &win_XML_display::can_xml_TextChanged);
    // The editor takes a bar's value itself (SetScrollbars): ScrollPosition and ScrollPositionX.
    XmlView::followRanges(this, h, v, [this] {
        // A range can still change between closing and deletion; a closed window is no longer laid
        // out.
        if (!closed_)
            Event_Resized();
    });
}

// Searches the children by type and object name on every call. A renamed control therefore still
// compiles and shows up only at run time, as this exception.
template <class T>
T* win_XML_display::control(const char* name) const
{
    T* c = findChild<T*>(QLatin1String(name));
    if (!c)
        throw RuntimeException(QStringLiteral("win_XML_display has no control %1").arg(QLatin1String(name)), 0,
                               "NilObjectException");
    return c;
}

PushButton* win_XML_display::btn_XML_save() const { return control<PushButton>("btn_XML_save"); }
PushButton* win_XML_display::btn_XML_cancel() const { return control<PushButton>("btn_XML_cancel"); }
QScrollBar* win_XML_display::verticalSB() const { return control<QScrollBar>("verticalSB"); }
QScrollBar* win_XML_display::horizontalSB() const { return control<QScrollBar>("horizontalSB"); }
XmlView* win_XML_display::can_xml() const { return control<XmlView>("can_xml"); }

// ---- the view ----

void win_XML_display::can_xml_Opening()
{
    const QString source = QStringLiteral("win_XML_display.can_xml.Opening");
    if (XmlView::setUp(*can_xml(), horizontalSB(), verticalSB(), SyntaxDefinition, source, log_))
        can_xml()->setFocus(Qt::OtherFocusReason);
}

void win_XML_display::can_xml_TextChanged()
{
    SetWindowModified(can_xml()->IsDirty());
}

void win_XML_display::print()
{
    can_xml()->printWithDialog();
}

// ---- window ----

void win_XML_display::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends show events again, for example after the window was minimised; only the first one
    // may place it, or it would jump back from where the user moved it.
    if (!opened_) {
        opened_ = true;
        Event_Opening();
    }
}

void win_XML_display::Event_Opening()
{
    DialogSupport::placeAt(this, DialogSupport::centredOver(host_.mainWindowFrame(), size()));
}

void win_XML_display::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Tests with findChild because can_xml() would throw if a resize came before the controls
    // exist. The view is created last, so once it is found the bars and buttons are there too.
    if (findChild<XmlView*>(QStringLiteral("can_xml")))
        Event_Resized();
}

// Places everything from the current size and the ranges of the bars. At 800 x 600 Save lands at
// (686, 567) and Close at (570, 567), the same places as at creation. With both bars needed the
// view gets 784 x 545, with neither 800 x 561.
void win_XML_display::Event_Resized()
{
    const int W = width(), H = height();
    QScrollBar* v = verticalSB();
    QScrollBar* h = horizontalSB();
    XmlView* xml = can_xml();
    // Anchors: the bars and buttons keep their distances to the right and bottom edges.
    btn_XML_save()->move(W - 114, H - 33);
    btn_XML_cancel()->move(W - 230, H - 33);
    v->move(W - 16, 0);
    h->move(0, H - 55);

    // A maximum of 0 means there is nothing to scroll, so the bar is hidden and the view takes
    // over its strip.
    const bool vertical = v->maximum() > 0;
    const bool horizontal = h->maximum() > 0;
    v->setEnabled(vertical);
    v->setVisible(vertical);
    h->setEnabled(horizontal);
    h->setVisible(horizontal);
    const int editorWidth = vertical ? W - 16 : W;
    const int editorHeight = horizontal ? H - 55 : H - 39;
    xml->resize(editorWidth, editorHeight);
    h->resize(editorWidth, 16);
    v->resize(16, editorHeight);
}

// ---- buttons ----

void win_XML_display::btn_XML_save_Pressed()
{
    XmlViewerHost& host = host_;
    // With no open issues the XML is saved at once and this handler leaves the window open; the
    // branch below closes it after either answer.
    if (host.openIssueCount() == 0) {
        xml_.Save_XML(host.form(), 0);
        return;
    }
    const bool go = host.ask(QStringLiteral("There are still open data issues in the Racesheet which does not allow to "
                                            "generate a valid RS report XML. Please review and check the data in the "
                                            "racesheet first."),
                             QStringLiteral("Continue"), QStringLiteral("Cancel and Check data"));
    // Saving or changing the page may close or even delete this window. The QPointer turns null on
    // deletion, and closed_ covers the time between closing and deletion.
    QPointer<win_XML_display> self(this);
    if (go)
        xml_.Save_XML(host.form(), 0);
    else
        host.showEventDataPage();
    if (self && !closed_)
        close();
}

void win_XML_display::btn_XML_cancel_Pressed()
{
    xml_.setView(false);
    done(QDialog::Rejected);
    host_.showMainWindow();
}

void win_XML_display::done(int result)
{
    // The base class hides the dialog and ends the exec() loop first; the window's own closing
    // steps follow.
    QDialog::done(result);
    Event_Closing();
}

void win_XML_display::Event_Closing()
{
    // Makes a repeated done() harmless: the closing steps run once for each window.
    if (closed_)
        return;
    closed_ = true;
    // Deletion waits until control is back in an event loop, so the handlers that led here can
    // still finish on a live object.
    deleteLater();
    xml_.setView(false);
    host_.showMainWindow();
}
