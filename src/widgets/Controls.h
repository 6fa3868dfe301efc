#pragma once
// The form's controls: thin Qt widgets with the behaviour the windows rely on.
// Event hooks (mouse down/up/enter, key down, focus lost, wheel) are std::function members;
// a hook that returns true consumes the event, as the form's handlers expect.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

class QKeyEvent;
class FieldMaskValidator;

// Text of a key as the handlers see it: Return "\r" (13), Enter on the keypad "\x03",
// otherwise the typed text.
QString keyText(const QKeyEvent* event);

// Hooks of one widget; created on first use and owned by the widget.
class Hooks : public QObject {
public:
    std::function<bool(int x, int y)> mouseDown;
    std::function<bool(int x, int y)> mouseUp;
    std::function<void()> mouseEnter;
    std::function<bool(const QString& key)> keyDown;
    std::function<void()> focusLost;

    static Hooks& of(QWidget* w);
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Hooks(QWidget* owner);
};

class Label : public QLabel {
public:
    explicit Label(QWidget* parent = nullptr);
};

class Canvas : public QWidget {
public:
    explicit Canvas(QWidget* parent = nullptr);
    std::function<void(QPainter&)> paint;
    void setBackdrop(const QPixmap& p);
    const QPixmap& backdrop() const { return backdrop_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap backdrop_;
};

class TextField : public QLineEdit {
public:
    explicit TextField(QWidget* parent = nullptr);
    // Mask in the form's notation ("####", "???", "999#"); empty removes it.
    void setFieldMask(const QString& mask);
    QString fieldMask() const;
};

class TextArea : public QPlainTextEdit {
public:
    explicit TextArea(QWidget* parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString& t) { setPlainText(t); }
};

// Pop-up menu. Adding and removing rows is silent and leaves no row selected; assigning a
// selection always reports it, also when the index does not change; the wheel never changes it.
class PopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    void addRow(const QString& text, const QVariant& tag = QVariant());
    // A separator line; Qt counts it as a row without text or tag.
    void addSeparator();
    void removeAllRows();
    int rowCount() const { return count(); }
    int lastRowIndex() const { return count() - 1; }
    QString rowText(int row) const;  // throws std::out_of_range
    QVariant rowTag(int row) const;  // throws std::out_of_range
    void setRowTag(int row, const QVariant& tag);
    int selectedRowIndex() const { return currentIndex(); }
    // -1 clears the selection. Raises selectionChanged for every assignment.
    void setSelectedRowIndex(int row);
    QString selectedRowText() const; // "" without a selection
    QVariant selectedRowTag() const; // invalid without a selection

signals:
    void selectionChanged(int row);

protected:
    void wheelEvent(QWheelEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool silent_ = false;
};

class PushButton : public QPushButton {
public:
    explicit PushButton(QWidget* parent = nullptr);
};

// Bevel button: a caption, an optional icon and an optional menu whose chosen item is reported.
class BevelButton : public QToolButton {
public:
    explicit BevelButton(QWidget* parent = nullptr);
    void setMenuItems(const QStringList& items);
    QStringList menuItems() const;
    std::function<void(const QString& item)> menuSelected;
    // Reports the item as a user's choice would (used by tests and form access).
    void chooseMenuItem(const QString& item);
    // With a face picture the icon fills the button, the caption is centred on it and a
    // button with a menu shows the menu arrow at the right.
    void setIconAsFace(bool face);
    bool iconAsFace() const { return face_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool face_ = false;
};

// In the dark appearance the indicator's ring is drawn in a light tone of the palette (the
// style's own ring is barely darker than the window).
class RadioButton : public QRadioButton {
public:
    explicit RadioButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};
// The circular "?" of the help push buttons, painted at the size asked for in the colours of the
// appearance at that time.
QIcon helpButtonIcon(int size);
// A push button in the circular help-button style: flat, the help icon filling it.
void styleHelpButton(QPushButton* button);
// Sets every button of the group to unchosen (exclusive groups cannot do this by themselves).
void clearRadioButtons(std::initializer_list<QRadioButton*> buttons);
void setRadioChecked(QRadioButton* button, bool checked);

class CheckBox : public QCheckBox {
public:
    explicit CheckBox(QWidget* parent = nullptr);
};

// Horizontal rule between blocks of a page.
class Separator : public QFrame {
public:
    explicit Separator(QWidget* parent = nullptr);
};

class GroupBox : public QGroupBox {
public:
    explicit GroupBox(QWidget* parent = nullptr);
};

// Page panel: pages without tabs; panelChanged after every change of the selected page.
class PagePanel : public QStackedWidget {
public:
    PagePanel(int pages, QWidget* parent = nullptr);
    int selectedPanelIndex() const { return currentIndex(); }
    void setSelectedPanelIndex(int i); // throws std::out_of_range
    QWidget* pageAt(int i) const;      // throws std::out_of_range
};

// List box with columns, a header row and a tag per cell.
class ListBox : public QTreeWidget {
public:
    explicit ListBox(QWidget* parent = nullptr);
    // "50,70,150,200,*": fixed widths, "*" takes the rest.
    void setColumnWidths(const QString& widths);
    void addRow(const QStringList& cells);
    int rowCount() const { return topLevelItemCount(); }
    int lastRowIndex() const { return rowCount() - 1; }
    QString cellText(int row, int column) const;   // throws std::out_of_range
    QVariant cellTag(int row, int column) const;   // throws std::out_of_range
    void setCellTag(int row, int column, const QVariant& tag);
    void setCellText(int row, int column, const QString& text);
    void removeRow(int row);
    void removeAllRows() { clear(); }
    int selectedRowIndex() const; // -1 when none
    void setSelectedRowIndex(int row);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QTreeWidgetItem* item(int row, int column) const;
    void applyColumnWidths();
    QList<int> widths_;
};
