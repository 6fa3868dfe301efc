/*
 * Shows a modal list of data issues and turns the user's choice of button into a bool. ShowIssues
 * has build make the window, whose constructor sets the frame, creates the controls and centres
 * it; fill then writes the sentence and the rows, and exec blocks until a handler closes the
 * window. The handlers pass their answer through action_. anchors_, filled while the controls are
 * created, holds the geometry resizeEvent works from, so a control missing from it keeps its place
 * and size.
 */
#include "dialogs/win_warning.h"

#include "dialogs/DialogHost.h"
#include "services/ErrorHook.h"
#include "widgets/ControlFactory.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <cmath>

namespace {

// The size the rectangles in _CreateControls0 are written for; resizeEvent measures growth against
// it, so change them together.
constexpr QSize kDesign(800, 400);
const QString kEndOfLine = QStringLiteral("\n");

// Stripes under every cell, chosen by the row's parity and the appearance at each paint; the
// list's own selection highlight is drawn over them.
class StripeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->fillRect(option.rect, win_warning::StripeColour(index.row(), DialogSupport::isDarkAppearance()));
        QStyledItemDelegate::paint(p, option, index);
    }
};

}

// Event_Opening centres the window by the size Layout gave it, so it comes after Layout. There is
// no parent widget: whoever holds the pointer must delete the window.
win_warning::win_warning(DialogHost& host)
    : QDialog(nullptr)
    , host_(host)
{
    Layout();
    _CreateControls0();
    Event_Opening();
}

void win_warning::Layout()
{
    setObjectName(QStringLiteral("win_warning"));
    // Title bar with a maximize button only: no close or minimize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Issues Racesheet"));
    resize(kDesign);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
}

void win_warning::_CreateControls0()
{
    // Records the rectangle in anchors_ as well, so the button follows the edges it names.
    // Auto-default is off because a focused button would otherwise take Return from the default
    // one.
    auto button = [this](const char* name, const QString& text, QRect r, int edges, int tab) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(r);
        b->setAutoDefault(false);
        b->setProperty("TabIndex", tab);
        anchors_.append({b, r, edges});
        return b;
    };
    QPushButton* cancel = button("btn_cancelcheck", QStringLiteral("Cancel and Check Data"), {610, 360, 170, 20},
                                 Right | Bottom, 10);
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { btn_cancelcheck_Pressed(); });
    QPushButton* go = button("btn_continue", QStringLiteral("Continue"), {431, 360, 170, 20}, Right | Bottom, 11);
    connect(go, &QPushButton::clicked, this, [this] { btn_continue_Pressed(); });

    auto* list = new ListBox(this);
    list->setObjectName(QStringLiteral("lst_issues"));
    list->setColumnCount(1);
    list->setHeaderHidden(true);
    // AutoFitColumn replaces this with a pixel width once fill has added the rows.
    list->setColumnWidths(QStringLiteral("*"));
    list->setAlternatingRowColors(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->header()->setSectionResizeMode(QHeaderView::Fixed);
    // setItemDelegate takes no ownership; the list deletes the delegate as its parent.
    list->setItemDelegate(new StripeDelegate(list));
    list->setAttribute(Qt::WA_MacShowFocusRect, false);
    list->setProperty("TabIndex", 0);
    list->setGeometry(20, 50, 760, 298);
    anchors_.append({list, list->geometry(), Left | Top | Right | Bottom});

    auto* label = new Label(this);
    label->setObjectName(QStringLiteral("lbl_warning"));
    label->setGeometry(67, 9, 713, 38);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(true);
    ControlFactory::setTextColour(label, Qt::black);
    label->setText(QStringLiteral("There are data issues which does not allow to generate a completed Racesheet.\n"
                                  "Issues for following field(s) has been noticed:"));
    anchors_.append({label, label->geometry(), Left | Top | Right});

    // Needs no anchor, as the top left corner does not move on a resize. The canvas stores the
    // lambda that captures it, so the pointer is valid whenever it runs.
    auto* caution = new Canvas(this);
    caution->setObjectName(QStringLiteral("can_caution"));
    caution->setGeometry(20, 9, 43, 38);
    caution->paint = [caution](QPainter& g) {
        const QIcon icon = caution->style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, caution);
        const int side = caution->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, caution);
        const QSize size = icon.actualSize(QSize(side, side));
        g.drawPixmap(2, 2, icon.pixmap(size));
    };

    QPushButton* copy = button("btn_copy", QStringLiteral("Copy issues to clipboard"), {20, 360, 170, 20},
                               Left | Bottom, 12);
    connect(copy, &QPushButton::clicked, this, [this] { btn_copy_Pressed(); });

    setTabOrder(list, cancel);
    setTabOrder(cancel, go);
    setTabOrder(go, copy);
}

// These names must match the object names set in _CreateControls0.
QPushButton* win_warning::btn_cancelcheck() const { return DialogSupport::control<QPushButton>(this, "btn_cancelcheck", "win_warning"); }
QPushButton* win_warning::btn_continue() const { return DialogSupport::control<QPushButton>(this, "btn_continue", "win_warning"); }
ListBox* win_warning::lst_issues() const { return DialogSupport::control<ListBox>(this, "lst_issues", "win_warning"); }
QLabel* win_warning::lbl_warning() const { return DialogSupport::control<QLabel>(this, "lbl_warning", "win_warning"); }
Canvas* win_warning::can_caution() const { return DialogSupport::control<Canvas>(this, "can_caution", "win_warning"); }
QPushButton* win_warning::btn_copy() const { return DialogSupport::control<QPushButton>(this, "btn_copy", "win_warning"); }

QColor win_warning::StripeColour(int row, bool dark)
{
    const bool even = row % 2 == 0;
    if (dark)
        return even ? QColor(39, 39, 39) : QColor(29, 29, 29);
    return even ? QColor(239, 239, 239) : QColor(255, 255, 255);
}

// Works from the design geometry, not the current one, so a size cut to 0 recovers when the window
// grows again. At 900 by 500 both deltas are 100: btn_continue moves from (431, 360) to (531, 460)
// and the list grows from 760 by 298 to 860 by 398. At 64 by 64 the list's height would be -38 and
// becomes 0.
void win_warning::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Anchored edges keep their distance to the same edge of the window.
    const int dw = width() - kDesign.width();
    const int dh = height() - kDesign.height();
    for (const Anchor& a : anchors_) {
        QRect r = a.design;
        if ((a.edges & Left) && (a.edges & Right))
            r.setWidth(std::max(0, r.width() + dw));
        else if (a.edges & Right)
            r.moveLeft(r.left() + dw);
        if ((a.edges & Top) && (a.edges & Bottom))
            r.setHeight(std::max(0, r.height() + dh));
        else if (a.edges & Bottom)
            r.moveTop(r.top() + dh);
        a.control->setGeometry(r);
    }
}

void win_warning::keyPressEvent(QKeyEvent* e)
{
    // Escape presses the first cancel button, as Return presses the default one.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Going through the button also brings back the main window; QDialog's own Escape handling
        // would just reject the dialog.
        btn_cancelcheck()->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void win_warning::Event_Opening()
{
    const QRect main = host_.mainWindowFrame();
    DialogSupport::placeAt(this, DialogSupport::centredOver(main, size()));
}

// The column width comes last because it is measured from the rows. A kind other than the three
// tested keeps the sentence set in _CreateControls0, and an empty issue list still gets one row
// saying so.
void win_warning::fill(const OrderedMap& issues, const QString& kind)
{
    RSIssues = issues;
    const QString second = QStringLiteral("Issues for following field(s) has been noticed:");
    if (kind == QLatin1String("XML"))
        lbl_warning()->setText(QStringLiteral("There are data issues which does not allow to generate a valid "
                                              "Racesheet XML.")
                               + kEndOfLine + second);
    else if (kind == QLatin1String("PDF") || kind == QLatin1String("PREVIEW"))
        lbl_warning()->setText(QStringLiteral("There are data issues. Please double check the entered data.")
                               + kEndOfLine + second);
    ListBox* list = lst_issues();
    list->removeAllRows();
    if (!RSIssues.isEmpty()) {
        for (const QString& key : RSIssues.keys()) {
            const QString text = RSIssues.value(key).toString();
            list->addRow({text});
            list->topLevelItem(list->lastRowIndex())->setToolTip(0, DialogSupport::plainToolTip(text));
        }
    } else {
        list->addRow({QStringLiteral("no issue found")});
    }
    AutoFitColumn();
}

win_warning* win_warning::build(DialogHost& host, const OrderedMap& issues, const QString& kind)
{
    auto* w = new win_warning(host);
    w->fill(issues, kind);
    return w;
}

// Without delete-on-close, close() hides the window and ends exec, so action_ can still be read
// and the unique_ptr does the deleting; setting WA_DeleteOnClose would break both. Closed without
// a button, action_ keeps its initial false.
bool win_warning::ShowIssues(DialogHost& host, const OrderedMap& issues, const QString& kind)
{
    std::unique_ptr<win_warning> w(build(host, issues, kind));
    w->exec();
    return w->action_;
}

// The column gets the longest text's width plus 8, but at least the list's width minus 3. In a
// list 760 wide, a text of 500.6 gives 508, raised to 757; one of 900.6 gives 908 and has to be
// scrolled sideways. A failure is reported to the host and the window stays open.
void win_warning::AutoFitColumn()
{
    try {
        ListBox* list = lst_issues();
        const int W = list->width();
        const int n = list->lastRowIndex();
        const QFontMetricsF metrics(list->font());
        int widest = 0;
        for (int i = 0; i <= n; ++i)
            widest = std::max(widest, int(std::trunc(metrics.horizontalAdvance(list->cellText(i, 0)) + 8)));
        if (widest < W - 3)
            widest = W - 3;
        // A stretched last section would tie the only column to the viewport and override the
        // width set next.
        list->header()->setStretchLastSection(false);
        list->setColumnWidths(QString::number(widest));
    } catch (const std::exception& e) {
        host_.report(e, QStringLiteral("win_warning.AutoFitColumn"));
    }
}

// Copies the rows as shown, with a line break after the last one too; without issues that is the
// "no issue found" row.
void win_warning::btn_copy_Pressed()
{
    ListBox* list = lst_issues();
    QString text;
    for (int i = 0; i <= list->lastRowIndex(); ++i)
        text += list->cellText(i, 0) + kEndOfLine;
    QGuiApplication::clipboard()->setText(text);
}

// Runs inside exec's event loop, so the main window is asked to show before ShowIssues returns
// false.
void win_warning::btn_cancelcheck_Pressed()
{
    action_ = false;
    close();
    host_.showMainWindow();
}

void win_warning::btn_continue_Pressed()
{
    action_ = true;
    close();
}
