/*
 * Turns ControlSpec records into widgets and keeps them in a ControlRegistry, where they are found
 * by name. Creation runs in spec order: the parent is looked up in the registry, the widget is
 * made and registered, and then colours, geometry, font, caption and focus are applied. The
 * registered tab indexes later yield the tab order. Colours pass through functions that adapt
 * black, white and greys to a dark palette. The requested colour stays on the widget as a
 * property, so an event filter on the application can work out the shown colour again when the
 * palette changes.
 */
#include "widgets/ControlFactory.h"

#include "widgets/Controls.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <cmath>
#include <QPointer>
#include <QHeaderView>

// The duplicate check comes before any change, so a refused name leaves both entries_ and order_
// as they were. The two are filled together because tabControls walks order_ and looks each name
// up in entries_.
void ControlRegistry::add(const QString& name, QObject* object, const Entry& entry)
{
    if (entries_.contains(name))
        throw std::invalid_argument(("control registered twice: " + name).toStdString());
    Entry e = entry;
    e.object = object;
    entries_.insert(name, e);
    order_.append(name);
}

void ControlRegistry::addMember(const QString& name, QObject* object)
{
    object->setObjectName(name);
    add(name, object, Entry{});
}

// Throws for an unknown name instead of returning an empty entry; create relies on this when a
// spec names a parent that was not registered before it.
const ControlRegistry::Entry& ControlRegistry::entry(const QString& name) const
{
    const auto it = entries_.constFind(name);
    if (it == entries_.constEnd())
        throw std::out_of_range(("no control named " + name).toStdString());
    return *it;
}

namespace {
bool isTabInput(ControlKind k)
{
    switch (k) {
    case ControlKind::TextField:
    case ControlKind::TextArea:
    case ControlKind::PopupMenu:
    case ControlKind::CheckBox:
    case ControlKind::PushButton:
    case ControlKind::BevelButton:
    case ControlKind::ListBox:
        return true;
    default:
        return false;
    }
}
}

QMap<qint64, QWidget*> ControlRegistry::tabControls() const
{
    QMap<qint64, QWidget*> out;
    for (const auto& name : order_) {
        const Entry& e = entries_[name];
        // The widget flag must be tested before the cast, since static_cast from QObject does not
        // check the real type. If two controls share a tab index, the one registered later
        // replaces the earlier one in the map.
        if (e.widget && e.tabStop && isTabInput(e.kind))
            out.insert(e.tabIndex, static_cast<QWidget*>(e.object));
    }
    return out;
}

void ControlRegistry::applyTabOrder() const
{
    QWidget* prev = nullptr;
    // QMap iterates by ascending key, so controls registered with indexes 3, 1 and 7 are chained 1
    // to 3, then 3 to 7.
    for (QWidget* w : tabControls()) {
        if (prev)
            QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

namespace ControlFactory {

namespace {

const char* const kGivenText = "racesheetGivenText";
const char* const kGivenBack = "racesheetGivenBack";

// After a change of the application palette, gives every control with colours of its own its
// given colours again, so plain black text and plain white backgrounds follow the appearance.
class AppearanceFollower : public QObject {
public:
    static void ensure()
    {
        static QPointer<AppearanceFollower> follower;
        // The follower is a child of the application and dies with it; the QPointer then reads
        // null, so a later application object gets a new follower. Without an application nothing
        // is installed.
        if (!follower && QCoreApplication::instance()) {
            follower = new AppearanceFollower(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(follower);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application sees the events of other objects too, so the test on watched
        // limits the loop over all widgets to the application's own event.
        if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
            for (QWidget* w : QApplication::allWidgets()) {
                const QVariant text = w->property(kGivenText);
                const QVariant back = w->property(kGivenBack);
                if (text.isValid())
                    setTextColour(w, text.value<QColor>());
                if (back.isValid())
                    setBackColour(w, back.value<QColor>());
            }
        // False lets the event travel on to its receiver.
        return false;
    }

private:
    using QObject::QObject;
};

}

bool isDarkAppearance()
{
    // Lightness runs from 0 to 255, so 128 splits the range in half.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

namespace {
// Relative luminance of an sRGB colour and the contrast ratio of two colours (1 to 21).
double luminance(const QColor& c)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double x = luminance(a), y = luminance(b);
    // The 0.05 keeps the divisor above zero: white against black gives 1.05 / 0.05 = 21.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
}

QColor readableInDark(const QColor& c)
{
    if (!isDarkAppearance())
        return c;
    const QPalette p = QGuiApplication::palette();
    const QColor window = p.color(QPalette::Active, QPalette::Window), base = p.color(QPalette::Active, QPalette::Base);
    const QColor text = p.color(QPalette::Active, QPalette::WindowText);
    if (luminance(text) <= luminance(c))
        return c; // as light as the palette's text already
    // Moves from the given colour towards the palette's text in steps of 5 percent and takes the
    // first mix with a contrast of 4.5 against both backgrounds; step 0 tests the colour itself.
    // With black given, white text and black backgrounds, step 9 reaches about 4.4 and step 10
    // about 5.3, so the middle grey is returned.
    for (int step = 0; step <= 20; ++step) {
        const double t = step / 20.0;
        const auto mix = [t](double from, double to) { return from + (to - from) * t; };
        const QColor m = QColor::fromRgbF(float(mix(c.redF(), text.redF())), float(mix(c.greenF(), text.greenF())),
                                          float(mix(c.blueF(), text.blueF())));
        if (contrastRatio(m, window) >= 4.5 && contrastRatio(m, base) >= 4.5)
            return m;
    }
    // Reached when even the full text colour misses 4.5 against one of the backgrounds.
    return text;
}

QColor appearanceTextColour(const QColor& c)
{
    if (c == QColor(Qt::black) && isDarkAppearance())
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    if (c.red() == c.green() && c.green() == c.blue())
        return readableInDark(c); // a grey is a tone of the text, no signal
    // Colours with a hue, such as pure red, stay unchanged in either appearance.
    return c;
}

QColor appearanceBackColour(const QColor& c)
{
    if (c == QColor(Qt::white) && isDarkAppearance())
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
    return c;
}

QFont font(const QString& family, int pixelSize, bool bold)
{
    // An empty family takes over the application's family name, but not its size or weight.
    QFont f = family.isEmpty() ? QFont(QApplication::font().family()) : QFont(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The disabled group keeps the palette's own colours, so a disabled control looks disabled.
void setTextColour(QWidget* w, const QColor& c)
{
    // Stores the requested colour, not the shown one. Otherwise black shown as light text in a
    // dark palette would be taken as the request and stay light after a return to a light palette.
    w->setProperty(kGivenText, c);
    AppearanceFollower::ensure();
    const QColor shown = appearanceTextColour(c);
    QPalette p = w->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        for (auto group : {QPalette::Active, QPalette::Inactive})
            p.setColor(group, role, shown);
    w->setPalette(p);
}

void setBackColour(QWidget* w, const QColor& c)
{
    w->setProperty(kGivenBack, c);
    AppearanceFollower::ensure();
    const QColor shown = appearanceBackColour(c);
    const QPalette app = QGuiApplication::palette();
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::Base, shown);
    // A disabled field takes the application's disabled window colour as its background, whatever
    // colour was given.
    p.setColor(QPalette::Disabled, QPalette::Base, app.color(QPalette::Disabled, QPalette::Window));
    w->setPalette(p);
}

namespace {

QWidget* make(const ControlSpec& s, QWidget* parent)
{
    switch (s.kind) {
    case ControlKind::Canvas:
        return new Canvas(parent);
    case ControlKind::Label:
        return new Label(parent);
    case ControlKind::PushButton:
        return new PushButton(parent);
    case ControlKind::BevelButton:
        return new BevelButton(parent);
    case ControlKind::PagePanel:
        return new PagePanel(s.pages, parent);
    case ControlKind::GroupBox:
        return new GroupBox(parent);
    case ControlKind::PopupMenu:
        return new PopupMenu(parent);
    case ControlKind::TextField:
        return new TextField(parent);
    case ControlKind::TextArea:
        return new TextArea(parent);
    case ControlKind::ListBox:
        return new ListBox(parent);
    case ControlKind::RadioButton:
        return new RadioButton(parent);
    case ControlKind::CheckBox:
        return new CheckBox(parent);
    case ControlKind::Separator:
        return new Separator(parent);
    }
    // Reached for a value outside the handled kinds, for example one cast from a number.
    throw std::invalid_argument("unknown control kind");
}

void applyCaption(QWidget* w, const ControlSpec& s)
{
    if (auto* l = dynamic_cast<QLabel*>(w)) {
        l->setText(s.caption);
        l->setWordWrap(s.multiline);
        if (s.align)
            l->setAlignment(s.align | Qt::AlignVCenter);
    } else if (auto* b = dynamic_cast<QAbstractButton*>(w)) {
        b->setText(s.caption);
    } else if (auto* g = dynamic_cast<QGroupBox*>(w)) {
        g->setTitle(s.caption);
    } else if (auto* t = dynamic_cast<TextField*>(w)) {
        t->setText(s.caption);
        if (s.align)
            t->setAlignment(s.align | Qt::AlignVCenter);
        // A limit of 0 or less leaves the field's own maximum length in place.
        if (s.maxLength > 0)
            t->setMaxLength(s.maxLength);
        t->setFieldMask(s.mask);
        t->setPlaceholderText(s.hint);
        t->setReadOnly(s.readOnly);
    } else if (auto* a = dynamic_cast<TextArea*>(w)) {
        a->setText(s.caption);
    } else if (auto* lb = dynamic_cast<ListBox*>(w)) {
        // Tabs separate the column headings: "Name", a tab and "Port" make two columns, and a
        // caption without a tab makes one.
        const QStringList heads = s.caption.split(u'\t');
        lb->setColumnCount(int(heads.size()));
        lb->setHeaderLabels(heads);
        lb->setColumnWidths(s.columnWidths);
    }
}

}

QWidget* create(ControlRegistry& registry, QWidget* root, const ControlSpec& s)
{
    QWidget* parent = root;
    QPoint offset;
    if (!s.parent.isEmpty()) {
        const auto& pe = registry.entry(s.parent);
        if (!pe.widget)
            throw std::invalid_argument(("parent is no control: " + s.parent).toStdString());
        // Spec rectangles are in window coordinates while Qt places a child relative to its
        // parent. With the parent at (20, 50), a child given at (30, 90) ends up at (10, 40)
        // inside it.
        offset = pe.windowRect.topLeft();
        parent = static_cast<QWidget*>(pe.object);
        // Panel numbers in specs start at 1 and pageAt is called with one less. The offset remains
        // that of the panel, so a page is taken to start at the panel's top left corner.
        if (auto* panel = dynamic_cast<PagePanel*>(parent))
            parent = panel->pageAt(s.panel - 1);
    }
    QWidget* w = make(s, parent);
    w->setObjectName(s.name);
    ControlRegistry::Entry e;
    e.kind = s.kind;
    e.widget = true;
    // Keeps the untranslated rectangle, because children of this control subtract its top left
    // corner in their turn; a relative one would misplace nested controls.
    e.windowRect = s.rect;
    e.tabIndex = s.tabIndex;
    e.tabStop = s.tabStop;
    registry.add(s.name, w, e);
    w->setProperty("TabIndex", qint64(s.tabIndex));

    if (s.textColor.isValid())
        setTextColour(w, s.textColor);
    if (s.backColor.isValid())
        setBackColour(w, s.backColor);

    w->setGeometry(s.rect.translated(-offset));
    if (s.fontSize > 0) {
        w->setFont(font(s.fontFamily, s.fontSize, s.bold));
    } else {
        // Set explicitly: a parent's explicit font would be inherited otherwise.
        QFont f = QApplication::font();
        // Qt fills font attributes that are not marked as resolved from the parent, so marking
        // them all is what stops the inheritance.
        f.setResolveMask(QFont::AllPropertiesResolved);
        w->setFont(f);
    }
    applyCaption(w, s);
    if (!s.tooltip.isEmpty())
        w->setToolTip(s.tooltip.toHtmlEscaped());
    switch (s.kind) {
    case ControlKind::Canvas:
    case ControlKind::Label:
    case ControlKind::GroupBox:
    case ControlKind::PagePanel:
    case ControlKind::Separator:
        w->setFocusPolicy(Qt::NoFocus);
        break;
    default:
        // Without a tab stop the control can still be focused by a click, but the Tab key passes
        // over it.
        w->setFocusPolicy(s.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        break;
    }
    w->setEnabled(s.enabled);
    // An explicit hide holds when the parent is shown later, and an explicit show is needed if the
    // parent is already visible.
    w->setVisible(s.visible);
    return w;
}

// A parent's spec must come before those of its children. If one spec throws, the controls made
// before it remain registered.
void createAll(ControlRegistry& registry, QWidget* root, const QList<ControlSpec>& specs)
{
    for (const auto& s : specs)
        create(registry, root, s);
}

}
