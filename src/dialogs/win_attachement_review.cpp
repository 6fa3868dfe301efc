/*
 * Lists stored mail attachments, previews the selected one and passes its XML on to the report
 * form. A filter change clears the preview, locks the filters and starts a short timer; the timer
 * reads the filters and starts a worker, and the worker's answer fills the list, unlocks the
 * filters and selects the first row. That selection fills the code view and the comment area from
 * data kept in the row's cells, so previewing needs no further query. Three members steer the
 * flow: open holds back filter events until the window is set up, pending_ names the one request
 * whose answer counts, and closed_ stops late work.
 */
#include "dialogs/win_attachement_review.h"

#include "data/ClassDatabaseOperation.h"
#include "dialogs/DialogHost.h"
#include "dialogs/XmlView.h"
#include "dialogs/XmlViewerHost.h"
#include "editor/HighlightDefinition.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/XmlSupport.h"
#include "widgets/ControlFactory.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"
#include "widgets/imSplitter.h"
#include "xml/XMLOperation.h"
#include "xml/XmlLoadTarget.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QProgressBar>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <cmath>
#include <optional>

namespace {

const char kNoData[] = "no data available to show";

// The rectangle is relative to the parent given, and the size is set in pixels despite the
// parameter's name. Text is centred at the top; a caller that wants another alignment sets it on
// the returned label.
Label* label(QWidget* parent, const char* name, const QString& text, const QRect& r, int points)
{
    auto* l = new Label(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    l->setText(text);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont f = l->font();
    f.setPixelSize(points);
    f.setBold(false);
    l->setFont(f);
    ControlFactory::setTextColour(l, Qt::black);
    return l;
}

// Stripe and text colours of a row: the record id picks the text colour.
QColor rowTextColour(qint64 recid, bool dark)
{
    // The id arrives converted from text, so an empty or unreadable one counts as 0 and gets the
    // colour of case 0, not the default.
    switch (recid) {
    case 0: return QColor(0xFF544D);
    case 1: return QColor(0x006633);
    case 3: return QColor(0x0000FF);
    case 10: return QColor(0xFF9900);
    case 4:
    case 99: return QColor(0x797979);
    default: return dark ? Qt::white : Qt::black;
    }
}

QColor stripe(int row, bool dark)
{
    if (dark)
        return row % 2 == 0 ? QColor(0x272727) : QColor(0x1D1D1D);
    return row % 2 == 0 ? QColor(0xEDF3FE) : QColor(0xFFFFFF);
}

// Status colours with alpha 80 on the 0-opaque scale.
QColor statusColour(qint64 status, const QColor& fallback)
{
    QColor c;
    switch (status) {
    case 0: c = QColor(0x006633); break;
    case 1: c = QColor(0xFF544D); break;
    case 2: c = QColor(0xFADA5E); break;
    case 3: c = QColor(0xE8E8E8); break;
    default: return fallback;
    }
    // 255 - 80 gives an alpha of 175, so the status colour is about two thirds opaque.
    c.setAlpha(255 - 80);
    return c;
}

// A row of the list: the "Codex" column sorts by the number its text begins with.
class InboxRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Used by the tree whenever it sorts. Columns other than 2 keep Qt's own comparison, so the
    // date column is ordered by its text. An item outside a tree is compared as if column 0 were
    // sorted.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column != 2)
            return QTreeWidgetItem::operator<(other);
        return win_attachement_review::CodexOrder(text(2), other.text(2)) < 0;
    }
};

}

// Compares numbers instead of characters: "99" comes before "1000", which a text sort would
// reverse. "0123A" counts as 123, and both an empty text and "abc" count as 0, so those two tie.
qint64 win_attachement_review::CodexOrder(const QString& first, const QString& second)
{
    const auto number = [](const QString& t) {
        qsizetype n = 0;
        // isDigit also accepts the digits of other scripts; the limit of 128 keeps to 0 to 9, and
        // the first other character ends the number.
        while (n < t.size() && t.at(n).isDigit() && t.at(n).unicode() < 128)
            ++n;
        return n == 0 ? 0.0 : t.left(n).toDouble();
    };
    const double a = number(first), b = number(second);
    return a < b ? -1 : a > b ? 1 : 0;
}

// The host and the XML module are kept as references and must outlive the window. The members have
// to be set before the controls are built, because filling the sector pop-up already reads
// checker_.
win_attachement_review::win_attachement_review(XmlViewerHost& host, XMLOperation::Module& xml,
                                               ClassSettings* settings, const ClassRacesheetCheck* checker,
                                               ClassLog* log, const ClassDatabaseOperation* database)
    : QWidget(nullptr), host_(host), xml_(xml), settings_(settings), checker_(checker), log_(log), database_(database)
{
    Layout();
    _CreateControls0();
}

win_attachement_review::~win_attachement_review()
{
    // worker_ is a guarded pointer and turns null once a finished worker has deleted itself, so
    // this reaches a worker only while it still exists. It also covers a window destroyed without
    // having been closed.
    if (worker_)
        worker_->abandon();
}

void win_attachement_review::Layout()
{
    setObjectName(QStringLiteral("win_attachement_review"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    // "[*]" is Qt's place for the modified mark; setWindowModified needs it in the title to show
    // anything.
    setWindowTitle(QStringLiteral("Attachements[*]"));
    resize(1024, 700);
    // Event_Opening measures a stored size against this minimum before using it.
    setMinimumSize(700, 600);
    setMaximumSize(32000, 32000);
    // Ctrl+W and Escape close the window as its close box does.
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
        auto* s = new QShortcut(key, this);
        s->setContext(Qt::WindowShortcut);
        // Going through close() runs closeEvent, so the window's place is stored on these keys
        // too.
        connect(s, &QShortcut::activated, this, &QWidget::close);
    }
}

// The object names given here are what the accessors search for, so a renamed control must be
// renamed in its accessor as well. Geometry is that of a window of 1024 by 700; Event_Resizing
// moves the controls from there.
void win_attachement_review::_CreateControls0()
{
    auto* answer = new TextArea(this);
    answer->setObjectName(QStringLiteral("txt_answer"));
    answer->setGeometry(373, 388, 649, 312);
    answer->setReadOnly(true);
    answer->setTabChangesFocus(true);
    QFont small = answer->font();
    small.setPixelSize(11);
    answer->setFont(small);
    ControlFactory::setBackColour(answer, Qt::white);
    ControlFactory::setTextColour(answer, Qt::black);

    QScrollBar* h = XmlView::hostScrollBar(this, "horizontalSB", Qt::Horizontal, QRect(376, 372, 635, 16));
    QScrollBar* v = XmlView::hostScrollBar(this, "verticalSB", Qt::Vertical, QRect(1008, 0, 16, 370));

    auto* bar = new imSplitter(this);
    bar->setObjectName(QStringLiteral("imSplitter1"));
    bar->setGeometry(365, 0, 10, 700);
    bar->DockBeforeSize = 40;
    bar->DockAfterSize = 40;
    bar->MinBeforeArea = 30;
    bar->MinAfterArea = 20;
    bar->DoubleClickAction = 0;
    bar->HasBackColor = false;
    bar->setBackColor(Qt::black);
    bar->setFocusPolicy(Qt::NoFocus);

    auto* list = new ListBox(this);
    list->setObjectName(QStringLiteral("lst_attachements"));
    list->setGeometry(0, 44, 364, 620);
    list->setColumnCount(5);
    list->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Sector"), QStringLiteral("Codex"),
                           QStringLiteral("Email"), QStringLiteral(" ")});
    list->setColumnWidths(QStringLiteral("145,45,45,*,5"));
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    list->setAlternatingRowColors(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setFrameShape(QFrame::NoFrame);
    // No column is marked as sorted before sorting is turned on, so the rows keep the order of the
    // answer until the user clicks a header.
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    connect(list->header(), &QHeaderView::sortIndicatorChanged, this, [this] { paintRows(); });

    // The loading box is a child of the list, so its window coordinates are reduced by the list's
    // top: 279 - 44 = 235. Its label and wheel are in turn relative to the box, for example 157 -
    // 123 = 34. Hiding the box hides both.
    auto* rec = new QFrame(list);
    rec->setObjectName(QStringLiteral("rec_listloading"));
    rec->setGeometry(123, 279 - 44, 125, 56);
    rec->setStyleSheet(QStringLiteral("QFrame#rec_listloading { background: #7F7F7F; border: 1px solid #2B2928; "
                                      "border-radius: 8px; }"));
    rec->hide();
    label(rec, "lbl_listloading", QStringLiteral("Load list ..."), QRect(157 - 123, 299 - 279, 82, 16), 12)
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* wheel = new QProgressBar(rec);
    wheel->setObjectName(QStringLiteral("prg_load"));
    wheel->setGeometry(136 - 123, 299 - 279, 16, 16);
    // An empty range makes the progress bar show endless activity, as the length of the query is
    // not known.
    wheel->setRange(0, 0);
    wheel->setTextVisible(false);

    auto* sector = new PopupMenu(this);
    sector->setObjectName(QStringLiteral("cbo_discipline"));
    sector->setGeometry(13, 7, 128, 20);
    auto* search = new TextField(this);
    search->setObjectName(QStringLiteral("txt_codex"));
    search->setGeometry(146, 7, 145, 20);
    ControlFactory::setBackColour(search, Qt::white);
    ControlFactory::setTextColour(search, Qt::black);

    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer_list"));
    // Each start of a running timer begins the 100 ms anew, so several quick filter changes end in
    // one query. The pause also gives the event loop a chance to paint the loading box.
    timer->setSingleShot(true);
    timer->setInterval(100);

    auto* load = new PushButton(this);
    load->setObjectName(QStringLiteral("btn_loadxml"));
    load->setGeometry(13, 671, 186, 20);
    load->setText(QStringLiteral("Load XML to Racesheet"));
    load->setEnabled(false);
    label(this, "lbl_sector", QStringLiteral("Sector"), QRect(13, 28, 128, 16), 11);
    label(this, "lbl_search", QStringLiteral("Search (codex, email)"), QRect(146, 28, 145, 16), 11);

    auto* xml = new XmlView(QStringLiteral("System"), this);
    xml->setGeometry(373, 0, 635, 370);
    auto* issues = new CheckBox(this);
    issues->setObjectName(QStringLiteral("chk_issuesonly"));
    issues->setGeometry(316, 7, 19, 20);
    label(this, "lbl_issuesonly", QStringLiteral("Issues only"), QRect(292, 28, 72, 16), 11);

    setTabOrder(h, v);
    setTabOrder(v, sector);
    setTabOrder(sector, search);
    setTabOrder(search, list);
    setTabOrder(list, answer);
    setTabOrder(answer, load);
    setTabOrder(load, xml);
    setTabOrder(xml, issues);

    connect(bar, &imSplitter::Opening, this, &win_attachement_review::imSplitter1_Opening);
    connect(list, &QTreeWidget::itemSelectionChanged, this, &win_attachement_review::lst_attachements_SelectionChanged);
    connect(list, &QTreeWidget::itemDoubleClicked, this, &win_attachement_review::lst_attachements_DoublePressed);
    // While open is not 0 the window is still being set up, and Event_Opening starts the first
    // load itself; a selection made by code must not start another one.
    connect(sector, &PopupMenu::selectionChanged, this, [this] {
        if (open == 0)
            filterChanged();
    });
    // Leaving the search field reloads the list whether or not its text has changed.
    Hooks::of(search).focusLost = [this] {
        if (open == 0)
            filterChanged();
    };
    Hooks::of(search).keyDown = [this](const QString& key) {
        if (key == QStringLiteral("\r") || key == QString(QChar(24)))
            filterChanged();
        return false;
    };
    connect(timer, &QTimer::timeout, this, &win_attachement_review::timer_list_Action);
    connect(load, &QPushButton::clicked, this, &win_attachement_review::btn_loadxml_Pressed);
    connect(xml, &editor::ZideruVodeVidaz::Opening, this, &win_attachement_review::can_xml_Opening);
    // The modified mark in the title follows the code view's own dirty state.
    connect(xml, &editor::ZideruVodeVidaz::TextChanged, this, [this] { SetWindowModified(can_xml()->IsDirty()); });
    // A changed scroll range can make a scroll bar appear or vanish, so the layout is worked out
    // again. After closing, the window waits for deletion and is left alone.
    XmlView::followRanges(this, h, v, [this] {
        if (!closed_)
            Event_Resizing();
    });
    connect(issues, &QCheckBox::toggled, this, [this] {
        if (open == 0)
            filterChanged();
    });
    cbo_discipline_Opening();
}

// Finds a child by type and object name and throws when there is none, so the accessors below
// never return null. Code that may run before the controls exist must use findChild directly, as
// resizeEvent and changeEvent do.
template <class T>
T* win_attachement_review::control(const char* name) const
{
    T* c = findChild<T*>(QLatin1String(name));
    if (!c)
        throw RuntimeException(QStringLiteral("win_attachement_review has no control %1").arg(QLatin1String(name)), 0,
                               "NilObjectException");
    return c;
}

TextArea* win_attachement_review::txt_answer() const { return control<TextArea>("txt_answer"); }
QScrollBar* win_attachement_review::horizontalSB() const { return control<QScrollBar>("horizontalSB"); }
QScrollBar* win_attachement_review::verticalSB() const { return control<QScrollBar>("verticalSB"); }
imSplitter* win_attachement_review::imSplitter1() const { return control<imSplitter>("imSplitter1"); }
ListBox* win_attachement_review::lst_attachements() const { return control<ListBox>("lst_attachements"); }
QFrame* win_attachement_review::rec_listloading() const { return control<QFrame>("rec_listloading"); }
Label* win_attachement_review::lbl_listloading() const { return control<Label>("lbl_listloading"); }
QProgressBar* win_attachement_review::prg_load() const { return control<QProgressBar>("prg_load"); }
PopupMenu* win_attachement_review::cbo_discipline() const { return control<PopupMenu>("cbo_discipline"); }
TextField* win_attachement_review::txt_codex() const { return control<TextField>("txt_codex"); }
QTimer* win_attachement_review::timer_list() const { return control<QTimer>("timer_list"); }
PushButton* win_attachement_review::btn_loadxml() const { return control<PushButton>("btn_loadxml"); }
Label* win_attachement_review::lbl_sector() const { return control<Label>("lbl_sector"); }
Label* win_attachement_review::lbl_search() const { return control<Label>("lbl_search"); }
XmlView* win_attachement_review::can_xml() const { return control<XmlView>("can_xml"); }
CheckBox* win_attachement_review::chk_issuesonly() const { return control<CheckBox>("chk_issuesonly"); }
Label* win_attachement_review::lbl_issuesonly() const { return control<Label>("lbl_issuesonly"); }

// ---- opening handlers of the controls ----

void win_attachement_review::imSplitter1_Opening()
{
    // The list is registered with true, the controls to the right of the bar with false. The
    // vertical scroll bar is not registered: its place depends on the window's width alone and is
    // set in Event_Resizing.
    imSplitter* bar = imSplitter1();
    bar->AddControl(lst_attachements(), true);
    bar->AddControl(can_xml(), false);
    bar->AddControl(txt_answer(), false);
    bar->AddControl(horizontalSB(), false);
}

void win_attachement_review::cbo_discipline_Opening()
{
    PopupMenu* p = cbo_discipline();
    // The row's tag is what the query receives as the sector; for "All" it is an empty text.
    p->addRow(QStringLiteral("All"), QString());
    if (const ClassRacesheetCheck* check = checker_)
        for (const auto& [code, name] : check->sectors_racesheett)
            p->addRow(name, code);
    // This runs during construction, while open is still 1, so the selection does not start a
    // load.
    p->setSelectedRowIndex(0);
}

void win_attachement_review::can_xml_Opening()
{
    XmlView::setUp(*can_xml(), horizontalSB(), verticalSB(), SyntaxDefinition,
                   QStringLiteral("win_attachement_review.can_xml.Opening"), log_);
}

// ---- window life cycle ----

void win_attachement_review::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt also sends show events later, for instance when a minimised window is restored; the flag
    // lets the opening steps run once.
    if (!opened_) {
        opened_ = true;
        Event_Opening();
    }
}

// Restores the stored place, then starts the first load. open goes to 0 as the last step, so that
// changes made here to the filters are not taken for the user's.
void win_attachement_review::Event_Opening()
{
    try {
        open = 1;
        if (settings_)
            settings_->LoadPrefs();
        bool all = true;
        // The stored place is used as a whole or not at all: if one of the five entries is
        // missing, the window goes to 100, 100 instead.
        for (const char* key : {"WinAttTop", "WinAttLeft", "WinAttWidth", "WinAttHeight", "splitterattleft"})
            if (!ClassSettings::HasItem(QLatin1String(key))) {
                all = false;
                break;
            }
        XmlViewerHost& host = host_;
        if (all) {
            // Text that is not a number gives 0. As a width or height that falls below the
            // minimum, so the size from Layout stays.
            const auto value = [](const char* key) { return ClassSettings::ItemText(QLatin1String(key)).trimmed().toLongLong(); };
            const qint64 width = value("WinAttWidth"), height = value("WinAttHeight");
            // The stored size is taken when the window may have it.
            if (width >= minimumWidth() && height >= minimumHeight())
                resize(int(std::min<qint64>(width, 32000)), int(std::min<qint64>(height, 32000)));
            // The order of the arguments is top, left, height, width.
            host.setWindowPosition(this, value("WinAttTop"), value("WinAttLeft"), height, width);
            const qint64 saved = value("splitterattleft");
            imSplitter* bar = imSplitter1();
            // The splitter is moved by a distance, not to a position: with 400 stored and the bar
            // at 365 it moves by 35.
            if (saved != bar->x())
                bar->MoveSplitter(saved - bar->x(), 0);
        } else {
            host.setWindowPosition(this, 100, 100, 0, 0);
        }
        horizontalSB()->setVisible(horizontalSB()->maximum() > 0);
        Init_Loading_List();
        open = 0;
    } catch (const std::exception& e) {
        reportError(log_, e, QStringLiteral("win_attachement_review.Opening"));
    }
}

// Stores the window's place and the splitter's position. It returns false even after an error, so
// a failure to save does not keep the window open.
bool win_attachement_review::Event_CancelClosing()
{
    try {
        const QRect bounds = frameGeometry();
        ClassSettings::SetItem(QStringLiteral("WinAttHeight"), QString::number(bounds.height()));
        ClassSettings::SetItem(QStringLiteral("WinAttWidth"), QString::number(bounds.width()));
        ClassSettings::SetItem(QStringLiteral("WinAttTop"), QString::number(bounds.top()));
        ClassSettings::SetItem(QStringLiteral("WinAttLeft"), QString::number(bounds.left()));
        ClassSettings::SetItem(QStringLiteral("splitterattleft"), QString::number(imSplitter1()->x()));
        if (settings_)
            settings_->SavePrefs(3);
    } catch (const std::exception& e) {
        reportError(log_, e, QStringLiteral("win_attachement_review.CancelClosing"));
    }
    return false;
}

void win_attachement_review::closeEvent(QCloseEvent* e)
{
    // The place is stored first, while the window still has its geometry; the clean-up follows
    // once the close has been accepted.
    if (Event_CancelClosing()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
    Event_Closing();
}

void win_attachement_review::Event_Closing()
{
    if (closed_)
        return;
    // Set before anything else, so that a second close during the steps below returns at once and
    // a late answer is dropped.
    closed_ = true;
    // A list request still running is cancelled and left to end by itself; its answer is dropped.
    if (worker_)
        worker_->abandon();
    // Request ids start at 1, so 0 matches none of them, and loading() reports false from here on.
    pending_ = 0;
    timer_list()->stop();
    // The deletion waits for the event loop, so members can still be used in the rest of this
    // method.
    deleteLater();
    try {
        host_.showMainWindow();
    } catch (const std::exception& e) {
        reportError(log_, e, QStringLiteral("win_attachement_review.Closing"));
    }
}

// The rows' colours are their own: they follow a change of the appearance here.
void win_attachement_review::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // A palette change can arrive before the list has been built; paintRows would then throw
    // through its accessor.
    if (e->type() == QEvent::PaletteChange && findChild<ListBox*>(QStringLiteral("lst_attachements")))
        paintRows();
}

void win_attachement_review::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // can_xml is created after the other controls that Event_Resizing moves, so finding it means
    // they are all there.
    if (findChild<XmlView*>(QStringLiteral("can_xml")))
        Event_Resizing();
}

// Lays out the controls from the window's size. At 1024 by 700 the code view gets 1024 - 16 - 373
// = 635 by 700 - 330 = 370, and the list 700 - 80 = 620 in height, as built. The x positions of
// the right-hand controls are kept, since the splitter may have moved them.
void win_attachement_review::Event_Resizing()
{
    const int W = width(), H = height();
    XmlView* xml = can_xml();
    QScrollBar* v = verticalSB();
    QScrollBar* h = horizontalSB();
    TextArea* answer = txt_answer();
    // Locked edges: the distances to the right and bottom edges of the laid-out window.
    xml->resize(W - 16 - xml->x(), H - 330);
    v->setGeometry(W - 16, 0, 16, H - 330);
    h->setGeometry(h->x(), H - 328, W - 13 - h->x(), 16);
    answer->setGeometry(answer->x(), answer->y(), W - 2 - answer->x(), answer->height());
    imSplitter1()->resize(10, H);
    lst_attachements()->resize(lst_attachements()->width(), H - 80);
    btn_loadxml()->move(13, H - 29);

    // A scroll bar is shown only when its range leaves something to scroll.
    const bool vertical = v->maximum() > 0, horizontal = h->maximum() > 0;
    v->setEnabled(vertical);
    v->setVisible(vertical);
    h->setEnabled(horizontal);
    h->setVisible(horizontal);
    if (horizontal)
        h->resize(xml->width(), 16);
    // The comment area takes the height left below the code view, with 18 pixels between them for
    // the horizontal scroll bar: at a height of 700 it starts at 388 and is 312 high.
    answer->setGeometry(answer->x(), xml->height() + 18, answer->width(), H - xml->height() - 18);
    if (vertical)
        v->update();
    if (horizontal)
        h->update();
    xml->Redraw(false);
    answer->update();
}

// ---- list loading ----

void win_attachement_review::filterChanged()
{
    // The preview is emptied first, so that no file of the old filter is shown while the new list
    // loads.
    can_xml()->setText(QStringLiteral(" "));
    txt_answer()->setText(QString());
    Init_Loading_List();
}

// Empties and locks the list and the filters, shows the loading box and leaves the query to the
// timer. listAnswer undoes the locking, so each path that starts here has to end there.
void win_attachement_review::Init_Loading_List()
{
    try {
        setLoaddefault(1);
        ListBox* list = lst_attachements();
        list->removeAllRows();
        list->update();
        QFrame* rec = rec_listloading();
        const QRect l = list->geometry();
        // Centres the box over the list. With the list at 0, 44 and 364 by 620, and the box 125 by
        // 56, this gives 119.5, cut to 119, and 44 + 310 - 28 = 326; less the list's origin, the
        // box moves to 119, 282.
        const int left = int(std::trunc(l.left() + l.width() / 2.0 - rec->width() / 2.0));
        const int top = int(std::trunc(l.top() + l.height() / 2.0 - rec->height() / 2.0));
        rec->move(left - l.left(), top - l.top()); // the rectangle lives in the list
        rec->show();
        lbl_listloading()->show();
        prg_load()->show();
        list->setEnabled(false);
        cbo_discipline()->setEnabled(false);
        txt_codex()->setEnabled(false);
        chk_issuesonly()->setEnabled(false);
        timer_list()->start();
    } catch (const std::exception& e) {
        reportError(log_, e, QStringLiteral("win_attachement_review.Init_Loading_List"));
    }
}

// Reads the filters here, in the window's thread, and hands copies to the worker, which therefore
// never touches a control.
void win_attachement_review::timer_list_Action()
{
    try {
        const QString sector = cbo_discipline()->selectedRowTag().toString().trimmed();
        const QString search = txt_codex()->text().trimmed();
        const bool issues = chk_issuesonly()->isChecked();
        // The query runs in a worker of its own, so the window never waits for the server.
        const qint64 request = ++requests_;
        // From here on only this request's answer is accepted. An older worker may still finish,
        // but its id no longer matches.
        pending_ = request;
        auto* worker = new WorkerThread(this); // stopped with the window, or at quit
        worker_ = worker;
        // The sources are copied before the thread starts, and the worker builds its own database
        // object from them. Without a database the answer is ok = false with an empty list.
        std::optional<DatabaseSources> sources;
        if (database_)
            sources.emplace(database_->sources());
        worker->runRoutine = [sources, sector, search, issues](WorkerThread& self) {
            bool ok = false;
            OrderedMap list;
            if (sources) {
                ClassDatabaseOperation db(*sources);
                ok = db.MySQL_Get_Inmail_Attachement_List(sector, search, issues, {&self.cancellation()});
                list = db.attachementlist;
            }
            OrderedMap result;
            result.insert(QStringLiteral("ok"), ok);
            result.insert(QStringLiteral("list"), QVariant::fromValue(list));
            self.AddUserInterfaceUpdate(result);
        };
        // The callback can outlive the window. The guarded pointer is null by then, and the
        // request number tells listAnswer which query is answering.
        QPointer<win_attachement_review> self(this);
        worker->userInterfaceUpdate = [self, request](const QList<OrderedMap>& results) {
            if (self && !results.isEmpty())
                self->listAnswer(request, results.first());
        };
        // Connected before the start, so that even a worker that ends at once is deleted.
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start();
    } catch (const std::exception& e) {
        reportError(log_, e, QStringLiteral("win_attachement_review.timer_list.Action"));
    }
}

void win_attachement_review::listAnswer(qint64 request, const OrderedMap& result)
{
    // If request 2 was started while 1 was running, pending_ is 2 and the answer to 1 ends here;
    // the controls stay locked until 2 answers.
    if (closed_ || request != pending_)
        return; // a newer request or a closed window
    pending_ = 0;
    try {
        Load_Attachement_List(result.value(QStringLiteral("ok")).toBool(),
                              result.value(QStringLiteral("list")).value<OrderedMap>());
        rec_listloading()->hide();
        lbl_listloading()->hide();
        prg_load()->hide();
        lst_attachements()->setEnabled(true);
        cbo_discipline()->setEnabled(true);
        txt_codex()->setEnabled(true);
        chk_issuesonly()->setEnabled(true);
        // Selecting the first row fills the preview through the selection handler, which sets the
        // loading mode to 1. Setting it back to 0 therefore has to come afterwards.
        if (lst_attachements()->rowCount() > 0)
            lst_attachements()->setSelectedRowIndex(0);
        setLoaddefault(0);
    } catch (const std::exception& e) {
        reportError(log_, e, QStringLiteral("win_attachement_review.timer_list.Action"));
    }
}

void win_attachement_review::Load_Attachement_List(bool ok, const OrderedMap& list)
{
    // After a failed query the list stays as Init_Loading_List left it, empty, and listAnswer
    // still unlocks the filters.
    if (!ok)
        return;
    ListBox* box = lst_attachements();
    // Rows keep their places while they are filled; a sort the user chose applies afterwards.
    box->setSortingEnabled(false);
    // An entry of the wrong kind ends the filling and is reported; the rows added before it stay,
    // and sorting is turned on again below in either case.
    try {
        box->removeAllRows();
        for (const auto& item : list.entries()) {
            if (!item.second.canConvert<OrderedMap>())
                throw std::runtime_error("an inbox entry that is not a dictionary");
            const OrderedMap entry = item.second.value<OrderedMap>();
            if (entry.isEmpty())
                continue;
            const auto field = [&entry](const char* name) { return entry.at(QLatin1String(name)).toString(); };
            auto* rowItem = new InboxRow(QStringList{field("Datereceived") + QLatin1Char(' ') + field("Timereceived")});
            box->addTopLevelItem(rowItem);
            const int row = box->indexOfTopLevelItem(rowItem);
            box->setCellTag(row, 0, field("Mailid"));
            // The tag of column 0 already holds the mail id, so the record id goes under a role of
            // its own; paintRows reads it for the text colour.
            box->topLevelItem(row)->setData(0, Qt::UserRole + 1, field("Recid"));
            box->setCellText(row, 1, field("Sectorcode"));
            box->setCellText(row, 2, field("Racecodex"));
            // The tags carry what the columns do not show: the file's content here, the comments
            // in column 3 and the status in column 4. The preview, handOver and paintRows read
            // them by these column numbers.
            box->setCellTag(row, 2, field("Content"));
            box->setCellText(row, 3, field("Returnpath"));
            box->setCellTag(row, 3, field("Comments"));
            box->setCellTag(row, 4, field("Status"));
        }
    } catch (const std::exception& e) {
        reportError(log_, e, QStringLiteral("win_attachement_review.Load_Attachement_List"));
    }
    // Turning sorting on applies the header's current sort at once. The colours are set after
    // that, because a stripe goes by the row's final place.
    box->setSortingEnabled(true);
    paintRows();
}

// Sets the colours of each row anew. Stripes go by position while text and status colours go by
// the row's data, so this has to run whenever rows are filled or reordered, or the appearance
// changes.
void win_attachement_review::paintRows()
{
    ListBox* box = lst_attachements();
    const bool dark = DialogSupport::isDarkAppearance();
    for (int row = 0; row < box->rowCount(); ++row) {
        QTreeWidgetItem* item = box->topLevelItem(row);
        const QColor back = stripe(row, dark);
        const QColor text = rowTextColour(item->data(0, Qt::UserRole + 1).toLongLong(), dark);
        for (int c = 0; c < 5; ++c) {
            item->setBackground(c, back);
            item->setForeground(c, text);
        }
        // Done after the loop, which gave this cell the stripe as well. A status other than 0 to 3
        // keeps the stripe.
        item->setBackground(4, statusColour(box->cellTag(row, 4).toLongLong(), back));
    }
}

// ---- preview and hand-over ----

void win_attachement_review::lst_attachements_SelectionChanged()
{
    setLoaddefault(1);
    ListBox* box = lst_attachements();
    const int row = box->selectedRowIndex();
    // Without a selection the button is locked, and the preview keeps what it last showed.
    if (row < 0) {
        btn_loadxml()->setEnabled(false);
        return;
    }
    // The button needs a positive mail id; a missing or unreadable one counts as 0 and keeps it
    // locked.
    btn_loadxml()->setEnabled(box->cellTag(row, 0).toString().toLongLong() > 0);
    const QString content = box->cellTag(row, 2).toString();
    if (content.isEmpty()) {
        can_xml()->setText(QString::fromLatin1(kNoData));
    } else if (xml_.Check_XML(content)) {
        const XmlSupport::Parsed parsed = XmlSupport::parseDocument(content.toUtf8());
        // Content that passes the check is shown in its transformed form; if parsing yields no
        // document, the raw text is shown instead.
        can_xml()->setText(parsed.doc ? XMLOperation::XML_Transform(parsed.doc.get()) : content);
    } else {
        can_xml()->setText(content);
    }
    txt_answer()->setText(box->cellTag(row, 3).toString());
}

void win_attachement_review::lst_attachements_DoublePressed()
{
    handOver();
}

void win_attachement_review::btn_loadxml_Pressed()
{
    handOver();
}

// Shared by the button and the double click. An empty file is not handed over, and the main window
// then stays where it is.
void win_attachement_review::handOver()
{
    ListBox* box = lst_attachements();
    const int row = box->selectedRowIndex();
    if (row >= 0) {
        btn_loadxml()->setEnabled(false);
        ReportXmlState& s = xml_.state();
        // Taken from the row's tag, so the form gets the content as stored, not the transformed
        // text of the code view.
        s.xml_content = box->cellTag(row, 2).toString();
        if (!s.xml_content.isEmpty()) {
            setLoaddefault(0);
            // Load_XML takes no arguments and is given its input through this shared state, so
            // content and mode must be set before the call.
            s.loadxml = 2;
            xml_.Load_XML();
            host_.showMainWindow();
        }
    }
    btn_loadxml()->setEnabled(true);
}

void win_attachement_review::setLoaddefault(qint64 value)
{
    // The XML module may have no load target; the mode is then not set anywhere.
    if (XmlLoadTarget* target = xml_.loadTarget())
        target->setLoaddefault(value);
}

void win_attachement_review::print()
{
    can_xml()->printWithDialog();
}
