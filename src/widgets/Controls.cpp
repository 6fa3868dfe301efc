/*
 * Gives the form's widgets the behaviour the windows count on, and turns raw Qt events into
 * std::function callbacks. The pop-up menu keeps one flag that mutes its relay of Qt's index
 * signal, so row edits stay quiet while each assignment of a selection is reported exactly once.
 * Row, column and page look-ups check their index first and throw, where Qt would quietly ignore a
 * bad one or return an empty value. The radio button and the help icon ask ControlFactory for the
 * appearance each time they paint, so nothing has to be refreshed when it changes.
 */
#include "widgets/Controls.h"

#include <QFrame>

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "widgets/ControlFactory.h"
#include "widgets/FieldMask.h"
#include "widgets/PopupBrowsing.h"

#include <QGuiApplication>
#include <QIconEngine>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <stdexcept>

namespace {
const char* const kHooks = "rs_hooks";

// Being noreturn, it lets callers use the index straight after the check. The message reads like
// "PopupMenu::rowText: index 7 out of range".
[[noreturn]] void outOfRange(const char* what, int i)
{
    throw std::out_of_range(std::string(what) + ": index " + std::to_string(i) + " out of range");
}
}

QString keyText(const QKeyEvent* event)
{
    // Decided by key code, not by text, because both Enter keys can carry the same text in the
    // event.
    switch (event->key()) {
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Enter:
        return QString(QChar(3));
    default:
        return event->text();
    }
}

Hooks::Hooks(QWidget* owner)
    : QObject(owner)
{
    owner->installEventFilter(this);
    // In a scroll area the mouse events arrive at the viewport, while keys and focus go to the
    // area itself, so the filter has to sit on both. Mouse coordinates are then the viewport's.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(owner))
        area->viewport()->installEventFilter(this);
}

Hooks& Hooks::of(QWidget* w)
{
    if (!w)
        throw std::invalid_argument("Hooks::of: no widget");
    // The static_cast holds because this function is the one place that writes the property, and
    // it stores a Hooks. Anything else kept under that name would break it. The value must also go
    // in as QObject*, the type it is read back as.
    if (auto* h = w->property(kHooks).value<QObject*>())
        return *static_cast<Hooks*>(h);
    auto* h = new Hooks(w);
    w->setProperty(kHooks, QVariant::fromValue<QObject*>(h));
    return *h;
}

void Hooks::clear()
{
    // Only the callbacks go. The object stays installed as a filter, and a later Hooks::of returns
    // the same one.
    mouseDown = nullptr;
    mouseUp = nullptr;
    mouseEnter = nullptr;
    keyDown = nullptr;
    focusLost = nullptr;
}

bool Hooks::eventFilter(QObject*, QEvent* event)
{
    // Returning true keeps the event from the widget. The enter and focus hooks have no result, so
    // those events go on to the widget. A mouse hook runs for every button and is not told which;
    // fractions of a pixel are cut off, so 12.7 becomes 12.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouseDown) {
            const auto* m = static_cast<QMouseEvent*>(event);
            return mouseDown(int(m->position().x()), int(m->position().y()));
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mouseUp) {
            const auto* m = static_cast<QMouseEvent*>(event);
            return mouseUp(int(m->position().x()), int(m->position().y()));
        }
        break;
    case QEvent::Enter:
        if (mouseEnter)
            mouseEnter();
        break;
    case QEvent::KeyPress:
        if (keyDown)
            return keyDown(keyText(static_cast<QKeyEvent*>(event)));
        break;
    case QEvent::FocusOut:
        // A context menu of the control takes the focus only while it is open.
        if (focusLost && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            focusLost();
        break;
    default:
        break;
    }
    return false;
}

Label::Label(QWidget* parent)
    : QLabel(parent)
{
    // Without this QLabel guesses the format, and a caption that looks like HTML would be shown as
    // rich text.
    setTextFormat(Qt::PlainText);
}

Canvas::Canvas(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::setBackdrop(const QPixmap& p)
{
    backdrop_ = p;
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    // The backdrop goes down first, unscaled from the top left corner, and the callback draws over
    // it. The painter lives for this call only, so the callback must not keep it.
    QPainter g(this);
    if (!backdrop_.isNull())
        g.drawPixmap(0, 0, backdrop_);
    if (paint)
        paint(g);
}

TextField::TextField(QWidget* parent)
    : QLineEdit(parent)
{
}

void TextField::setFieldMask(const QString& mask)
{
    // QLineEdit does not delete a validator when it is replaced, so old ones would pile up as
    // children of the field. Whatever validator is set gets deleted here, so it must be a heap
    // object that nobody else owns.
    delete validator();
    setValidator(mask.isEmpty() ? nullptr : new FieldMaskValidator(mask, this));
}

QString TextField::fieldMask() const
{
    const auto* v = dynamic_cast<const FieldMaskValidator*>(validator());
    return v ? v->mask() : QString();
}

TextArea::TextArea(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // Tab moves to the next control instead of typing a tab character, so the area does not trap
    // the tab order.
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

namespace {

// Keys on a closed pop-up: the arrows and Space open its list; the keys that select a row in the
// closed pop-up (letters, Home, End, the page and side arrows) do so as browsing.
class ClosedPopupKeys : public QObject {
public:
    using QObject::QObject;
    // True only while a key press is being passed to the pop-up below; PopupBrowsing::byKeys reads
    // it from handlers that run during that time.
    bool browsing = false;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* m = static_cast<QComboBox*>(o);
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Space:
            m->showPopup();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Left:
        case Qt::Key_Right:
            break;
        default:
            // Keys without printable text, such as Tab, Escape or Return, take their normal way.
            // Space is printable too, but was already handled above.
            if (k->text().isEmpty() || !k->text().at(0).isPrint())
                return false;
        }
        const bool was = browsing;
        browsing = true;
        // Calling event() directly goes round the event filters; sending the event would bring it
        // back here without end. Handlers of the selection change run inside this call and see
        // browsing set. The result is true afterwards, or Qt would deliver the key a second time.
        static_cast<QObject*>(m)->event(e);
        browsing = was;
        return true;
    }
};

} // namespace

bool PopupBrowsing::byKeys(const QWidget* popup)
{
    if (!popup)
        return false;
    // The filter is a direct child of its pop-up, put there by the PopupMenu constructor. A widget
    // without one counts as not browsing.
    for (const QObject* c : popup->children())
        if (const auto* keys = dynamic_cast<const ClosedPopupKeys*>(c))
            return keys->browsing;
    return false;
}

PopupMenu::PopupMenu(QWidget* parent)
    : QComboBox(parent)
{
    // Focus comes by Tab and by click, but not by the wheel.
    setFocusPolicy(Qt::StrongFocus);
    installEventFilter(new ClosedPopupKeys(this));
    // Choices made by the user in the list or by key come through this relay. Code that changes
    // rows or the selection sets silent_ first to shut it.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!silent_)
            emit selectionChanged(row);
    });
}

void PopupMenu::addRow(const QString& text, const QVariant& tag)
{
    const bool was = silent_;
    const int keep = currentIndex();
    silent_ = true;
    addItem(text, tag);
    // Qt selects the first row added to an empty combo box. With keep at -1 the index jumps to 0
    // and is put back to -1 here, still muted.
    if (currentIndex() != keep)
        setCurrentIndex(keep);
    silent_ = was;
}

void PopupMenu::addSeparator()
{
    const bool was = silent_;
    const int keep = currentIndex();
    silent_ = true;
    // The line takes a row number of its own: after one row and a separator, the next row added
    // has index 2.
    insertSeparator(count());
    if (currentIndex() != keep)
        setCurrentIndex(keep);
    silent_ = was;
}

void PopupMenu::removeAllRows()
{
    const bool was = silent_;
    silent_ = true;
    // The selection drops to -1 without a signal, so a handler that must know needs a selection
    // assigned afterwards.
    clear();
    silent_ = was;
}

QString PopupMenu::rowText(int row) const
{
    if (row < 0 || row >= count())
        outOfRange("PopupMenu::rowText", row);
    return itemText(row);
}

QVariant PopupMenu::rowTag(int row) const
{
    if (row < 0 || row >= count())
        outOfRange("PopupMenu::rowTag", row);
    return itemData(row);
}

void PopupMenu::setRowTag(int row, const QVariant& tag)
{
    if (row < 0 || row >= count())
        outOfRange("PopupMenu::setRowTag", row);
    // Stored in the same role as the tag given to addRow, so it replaces that one.
    setItemData(row, tag);
}

void PopupMenu::setSelectedRowIndex(int row)
{
    if (row < -1 || row >= count())
        outOfRange("PopupMenu::setSelectedRowIndex", row);
    const bool was = silent_;
    // Qt signals only a real change of index. Muting the relay and emitting below gives one signal
    // either way: going from 1 to 2 reports 2 once, and assigning 2 again reports it again.
    // silent_ is restored before the emit, so a handler may itself change the selection and be
    // heard.
    silent_ = true;
    setCurrentIndex(row);
    silent_ = was;
    emit selectionChanged(row);
}

QString PopupMenu::selectedRowText() const
{
    return currentIndex() < 0 ? QString() : itemText(currentIndex());
}

QVariant PopupMenu::selectedRowTag() const
{
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex());
}

void PopupMenu::wheelEvent(QWheelEvent* e)
{
    // Accepting the event without the base class leaves the selection alone and also keeps the
    // wheel from scrolling a surrounding area.
    e->accept();
}

void PopupMenu::changeEvent(QEvent* e)
{
    // QComboBox builds its drop-down list to hand it a new font. Until the list is first needed it
    // does not exist, and it takes the pop-up's font when it is built: skip that work (it is most
    // of the cost of building a window full of pop-ups).
    if (e->type() == QEvent::FontChange && !findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The layout must still hear that the preferred size may differ. QWidget's handler is
        // called directly to step past the one of QComboBox.
        updateGeometry();
        QWidget::changeEvent(e);
        return;
    }
    QComboBox::changeEvent(e);
}

PushButton::PushButton(QWidget* parent)
    : QPushButton(parent)
{
    // Inside a dialog a push button is auto-default, and Return pressed in a field would then
    // click it.
    setAutoDefault(false);
    setDefault(false);
}

BevelButton::BevelButton(QWidget* parent)
    : QToolButton(parent)
{
    // A tool button shows the icon alone by default, which would hide the caption.
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void BevelButton::setMenuItems(const QStringList& items)
{
    auto* m = menu();
    if (!m) {
        m = new QMenu(this);
        setMenu(m);
        setPopupMode(QToolButton::InstantPopup);
    }
    // Clearing deletes the old actions and their connections, so the menu can be refilled at will.
    // The menu itself is made once and belongs to the button.
    m->clear();
    for (const auto& text : items) {
        auto* a = m->addAction(text);
        // The text is captured by value, since the caller's list may be gone when the user
        // chooses.
        connect(a, &QAction::triggered, this, [this, text] { chooseMenuItem(text); });
    }
}

QStringList BevelButton::menuItems() const
{
    QStringList out;
    if (menu())
        for (auto* a : menu()->actions())
            out << a->text();
    return out;
}

void BevelButton::chooseMenuItem(const QString& item)
{
    if (menuSelected)
        menuSelected(item);
}

void BevelButton::setIconAsFace(bool face)
{
    face_ = face;
    update();
}

void BevelButton::paintEvent(QPaintEvent* e)
{
    if (!face_ || icon().isNull()) {
        QToolButton::paintEvent(e);
        return;
    }
    QPainter p(this);
    const QRect r = rect();
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : (isDown() ? QIcon::Selected : QIcon::Normal);
    // For an icon made of pixmaps, actualSize never exceeds a stored size, so asking for a huge
    // one yields the largest picture. It is then stretched over the button without keeping its
    // proportions: a 200x60 picture on a 100x30 button is halved.
    const QSize avail = icon().actualSize(QSize(4096, 4096), mode);
    p.drawPixmap(r, icon().pixmap(avail, mode));
    if (isDown())
        p.fillRect(r, QColor(0, 0, 0, 40));
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    if (menu()) {
        // A small down arrow, centred on the height, at the right end.
        const int right = r.right() - 6, top = r.top() + (r.height() - 4) / 2;
        // Four one-pixel rows, 7, 5, 3 and 1 wide. On a button 100 wide and 24 high, right is 93
        // and top is 10, so the first row covers x 86 to 92 at y 10 and the tip is at x 89, y 13.
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRect(right - 7 + i, top + i, 7 - 2 * i, 1), ink);
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        QStyleOptionFocusRect f;
        f.initFrom(this);
        f.rect = r.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, &p, this);
    }
}

RadioButton::RadioButton(QWidget* parent)
    : QRadioButton(parent)
{
}

namespace {

// A tone halfway between the palette's window and its text: stands out on the dark window.
QColor darkOutline(const QPalette& p)
{
    const QColor a = p.color(QPalette::Window), b = p.color(QPalette::WindowText);
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// Painted anew at each use, so the icon follows a change of appearance.
class HelpIconEngine : public QIconEngine {
public:
    void paint(QPainter* g, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const bool dark = ControlFactory::isDarkAppearance();
        const QPalette pal = QGuiApplication::palette();
        g->save();
        g->setRenderHint(QPainter::Antialiasing);
        g->setPen(QPen(dark ? darkOutline(pal) : QColor(0x9A, 0x9A, 0x9A), 1));
        g->setBrush(dark ? pal.color(QPalette::Window) : QColor(0xFF, 0xFF, 0xFF));
        // The pen is centred on the outline, so an inset of 1.5 leaves one clear pixel around the
        // ring.
        g->drawEllipse(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5));
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(rect.height() * 2 / 3);
        f.setBold(true);
        g->setFont(f);
        g->setPen(dark ? pal.color(QPalette::WindowText) : QColor(0x2B, 0x76, 0xCD));
        g->drawText(rect, Qt::AlignCenter, QStringLiteral("?"));
        g->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap p(size);
        // A new pixmap has undefined contents; without the fill, rubbish would show around the
        // circle.
        p.fill(Qt::transparent);
        QPainter g(&p);
        paint(&g, QRect(QPoint(0, 0), size), mode, state);
        return p;
    }
    QIconEngine* clone() const override { return new HelpIconEngine; }
};

}

void RadioButton::paintEvent(QPaintEvent* e)
{
    QRadioButton::paintEvent(e);
    if (!ControlFactory::isDarkAppearance())
        return;
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style says where its indicator sits. The ring is drawn over the finished button with no
    // brush, so the dot inside stays visible.
    const QRectF ring = QRectF(style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, this)).adjusted(1, 1, -1, -1);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(isEnabled() ? darkOutline(palette()) : palette().color(QPalette::Disabled, QPalette::WindowText), 1));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(ring.adjusted(0.5, 0.5, -0.5, -0.5));
}

// The size has no effect here, as the engine paints at whatever size it is asked for.
QIcon helpButtonIcon(int) { return QIcon(new HelpIconEngine); }

void styleHelpButton(QPushButton* button)
{
    button->setFlat(true);
    button->setIcon(helpButtonIcon(button->width()));
    // The size is copied once, so call this after the button has its final geometry.
    button->setIconSize(button->size());
}

void setRadioChecked(QRadioButton* button, bool checked)
{
    if (!button)
        throw std::invalid_argument("setRadioChecked: no button");
    if (checked || !button->isChecked()) {
        button->setChecked(checked);
        return;
    }
    const bool excl = button->autoExclusive();
    // Qt refuses to uncheck the chosen button of an auto-exclusive set, so exclusivity is lifted
    // for a moment and then put back as it was. A QButtonGroup has its own exclusive setting,
    // which this does not touch.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(excl);
}

void clearRadioButtons(std::initializer_list<QRadioButton*> buttons)
{
    // A null entry throws, and the buttons before it are already cleared by then.
    for (auto* b : buttons)
        setRadioChecked(b, false);
}

CheckBox::CheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

Separator::Separator(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
}

GroupBox::GroupBox(QWidget* parent)
    : QGroupBox(parent)
{
}

PagePanel::PagePanel(int pages, QWidget* parent)
    : QStackedWidget(parent)
{
    for (int i = 0; i < pages; ++i) {
        auto* p = new QWidget(this);
        // Pages count from 0 here, while ControlSpec::panel counts from 1.
        p->setObjectName(QStringLiteral("page%1").arg(i));
        addWidget(p);
    }
    setCurrentIndex(0);
}

void PagePanel::setSelectedPanelIndex(int i)
{
    if (i < 0 || i >= count())
        outOfRange("PagePanel::setSelectedPanelIndex", i);
    setCurrentIndex(i);
}

QWidget* PagePanel::pageAt(int i) const
{
    if (i < 0 || i >= count())
        outOfRange("PagePanel::pageAt", i);
    return widget(i);
}

ListBox::ListBox(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAlternatingRowColors(true);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    // The last column takes the remaining width, whatever width was given for it.
    header()->setStretchLastSection(true);
}

void ListBox::setColumnWidths(const QString& widths)
{
    widths_.clear();
    for (const auto& part : widths.split(u',')) {
        bool ok = false;
        const int w = part.trimmed().toInt(&ok);
        // -1 marks a column whose width is left to Qt: "50,70,*" becomes 50, 70, -1.
        widths_.append(ok ? w : -1);
    }
    applyColumnWidths();
}

void ListBox::applyColumnWidths()
{
    // Widths beyond the present columns are kept and take effect at a later call, such as the next
    // resize.
    for (int c = 0; c < widths_.size() && c < columnCount(); ++c)
        if (widths_[c] >= 0)
            setColumnWidth(c, widths_[c]);
}

void ListBox::resizeEvent(QResizeEvent* e)
{
    QTreeWidget::resizeEvent(e);
    applyColumnWidths();
}

void ListBox::addRow(const QStringList& cells)
{
    auto* it = new QTreeWidgetItem(this);
    for (int c = 0; c < cells.size(); ++c)
        it->setText(c, cells[c]);
}

QTreeWidgetItem* ListBox::item(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        outOfRange("ListBox row", row);
    if (column < 0 || column >= columnCount())
        outOfRange("ListBox column", column);
    // One tree item holds the whole row, so the column is only checked, not used to find it.
    return topLevelItem(row);
}

QString ListBox::cellText(int row, int column) const
{
    return item(row, column)->text(column);
}

QVariant ListBox::cellTag(int row, int column) const
{
    // Tags live in their own role beside the text, so changing a cell's text keeps its tag. A cell
    // never tagged gives an invalid QVariant.
    return item(row, column)->data(column, Qt::UserRole);
}

void ListBox::setCellTag(int row, int column, const QVariant& tag)
{
    item(row, column)->setData(column, Qt::UserRole, tag);
}

void ListBox::setCellText(int row, int column, const QString& text)
{
    item(row, column)->setText(column, text);
}

void ListBox::removeRow(int row)
{
    // Deleting the item also takes it out of the list. Rows below move up by one, so remove
    // several from the bottom up.
    delete item(row, 0);
}

int ListBox::selectedRowIndex() const
{
    // Asks for the selection and not the current item, which Qt can keep after the selection is
    // cleared.
    const auto sel = selectedItems();
    return sel.isEmpty() ? -1 : indexOfTopLevelItem(sel.first());
}

void ListBox::setSelectedRowIndex(int row)
{
    if (row < 0) {
        clearSelection();
        return;
    }
    // Clearing comes before the row is checked, so a row past the end throws with nothing
    // selected.
    clearSelection();
    setCurrentItem(item(row, 0));
}
