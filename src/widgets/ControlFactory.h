#pragma once
// Builds a window's controls from tables of names, kinds, window-coordinate geometry, fonts,
// tab indexes, visibility and captions, and keeps them in a registry by name.
//
// Geometry in the tables is in window content coordinates, also for controls inside a group
// box or page panel; the factory subtracts the parent's window offset. Font sizes are pixels.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <typeinfo>

class QObject;
class QWidget;

enum class ControlKind {
    Canvas, Label, PushButton, BevelButton, PagePanel, GroupBox, PopupMenu,
    TextField, TextArea, ListBox, RadioButton, CheckBox, Separator,
};

struct ControlSpec {
    QString name;
    ControlKind kind = ControlKind::Label;
    QString parent; // empty: the window's content area
    int panel = 0;  // 1-based page of the parent page panel
    QRect rect;     // window coordinates
    int tabIndex = 0;
    bool tabStop = false;
    QString caption; // label/button/group caption, initial text of a field, tab-separated list headings
    QString tooltip;
    QString fontFamily = QStringLiteral("Arial"); // "": the system font's family
    int fontSize = 12; // pixels; 0 keeps the system font
    bool bold = false;
    bool visible = true;
    bool enabled = true;
    QColor textColor; // set in code when valid
    QColor backColor;
    Qt::Alignment align;
    int maxLength = 0; // 0: no limit
    QString mask;      // form notation, see FieldMask.h
    QString hint;      // placeholder text
    bool readOnly = false;
    bool multiline = false;
    int pages = 0;          // page panels
    QString columnWidths;   // list boxes

    // Chained setters keep the tables readable.
    ControlSpec& tab(int index, bool stop = true) { tabIndex = index; tabStop = stop; return *this; }
    ControlSpec& text(const QString& t) { caption = t; return *this; }
    ControlSpec& tip(const QString& t) { tooltip = t; return *this; }
    ControlSpec& font(const QString& family, int size, bool isBold = false)
    {
        fontFamily = family; fontSize = size; bold = isBold; return *this;
    }
    ControlSpec& systemFont() { fontSize = 0; return *this; }
    ControlSpec& hidden() { visible = false; return *this; }
    ControlSpec& disabled() { enabled = false; return *this; }
    ControlSpec& colour(const QColor& text) { textColor = text; return *this; }
    ControlSpec& background(const QColor& back) { backColor = back; return *this; }
    ControlSpec& aligned(Qt::Alignment a) { align = a; return *this; }
    ControlSpec& limit(int n) { maxLength = n; return *this; }
    ControlSpec& masked(const QString& m) { mask = m; return *this; }
    ControlSpec& placeholder(const QString& h) { hint = h; return *this; }
    ControlSpec& readonly() { readOnly = true; return *this; }
    ControlSpec& lines() { multiline = true; return *this; }
    ControlSpec& onPage(int p) { panel = p; return *this; }
    ControlSpec& pageCount(int n) { pages = n; return *this; }
    ControlSpec& columns(const QString& w) { columnWidths = w; return *this; }
};

// One table row: name, kind, parent, left, top, width, height.
inline ControlSpec control(const QString& name, ControlKind kind, const QString& parent,
                           int left, int top, int width, int height)
{
    ControlSpec s;
    s.name = name;
    s.kind = kind;
    s.parent = parent;
    s.rect = QRect(left, top, width, height);
    return s;
}

class ControlRegistry {
public:
    struct Entry {
        QObject* object = nullptr;
        ControlKind kind = ControlKind::Label;
        bool widget = false;
        QRect windowRect;
        int tabIndex = 0;
        bool tabStop = false;
    };

    void add(const QString& name, QObject* object, const Entry& entry); // throws on a duplicate name
    void addMember(const QString& name, QObject* object);               // timers, workers
    bool contains(const QString& name) const { return entries_.contains(name); }
    const Entry& entry(const QString& name) const; // throws std::out_of_range
    QObject* object(const QString& name) const { return entry(name).object; }
    const QStringList& names() const { return order_; }

    // Checked look-up: a missing name throws std::out_of_range, another kind std::bad_cast.
    template <class T>
    T* get(const QString& name) const
    {
        auto* t = dynamic_cast<T*>(object(name));
        if (!t)
            throw std::bad_cast();
        return t;
    }

    // Tab-stop input controls (text fields and areas, pop-ups, check boxes, buttons, bevel
    // buttons, list boxes) by tab index.
    QMap<qint64, QWidget*> tabControls() const;
    // Chains Qt's tab order in tab-index order.
    void applyTabOrder() const;

private:
    QHash<QString, Entry> entries_;
    QStringList order_;
};

namespace ControlFactory {
// Creates the control, registers it, sets colours, geometry and properties. The parent must
// already be registered (or be empty for the content area 'root').
QWidget* create(ControlRegistry& registry, QWidget* root, const ControlSpec& spec);
void createAll(ControlRegistry& registry, QWidget* root, const QList<ControlSpec>& specs);
// Plain black text takes the palette's text colour and a plain white background the palette's
// base in the dark appearance, also after a later palette change; grey text is made readable
// there (readableInDark); other colours stay as given. The disabled state keeps the palette's
// colours.
void setTextColour(QWidget* w, const QColor& c);
void setBackColour(QWidget* w, const QColor& c);
bool isDarkAppearance();
// The layouts' font: family "" is the system font's; a family the system lacks falls back to a
// sans-serif face, never to a serif one.
QFont font(const QString& family, int pixelSize, bool bold);
QColor appearanceTextColour(const QColor& c);
// In the dark appearance, a text colour that stands out less than 4.5:1 from the palette's window
// or base is mixed toward the palette's text colour just enough to reach it; in the light
// appearance, and when it stands out already, the colour itself.
QColor readableInDark(const QColor& c);
QColor appearanceBackColour(const QColor& c);
}
