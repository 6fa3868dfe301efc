/*
 * Keeps a whole form in memory, so that code written against FormView can run and be inspected
 * without widgets. The add functions declare controls and return the form, so declarations can be
 * chained. The FormView overrides then read and change the stored controls by name. All state sits
 * in a hash of controls by name and a list of those names.
 */
#pragma once
// The form as plain data: controls declared by name and kind, read and written through
// FormView. Used by core code and its tests where no window exists.
#include "report/FormView.h"

#include <QHash>
#include <QList>

class MemoryForm : public FormView {
public:
    enum class Kind { Text, Caption, Popup, Check, Radio, List, Panel };

    // Declaring a name again replaces the control.
    MemoryForm& addText(const QString& name, const QString& text = QString()); // text field or area
    MemoryForm& addCaption(const QString& name, const QString& caption = QString()); // label, button, group
    // Rows are pairs of shown text and tag. Row numbers start at 0, so the default of -1 selects
    // no row, even when rows are given.
    MemoryForm& addPopup(const QString& name, const QList<QPair<QString, QVariant>>& rows = {}, int selected = -1);
    MemoryForm& addCheck(const QString& name, bool checked = false);
    // Radio buttons of one group exclude each other.
    MemoryForm& addRadio(const QString& name, const QString& group, bool checked = false);
    MemoryForm& addList(const QString& name, int columns);
    MemoryForm& addPanel(const QString& name, int pages, int selected = 0);
    Kind kind(const QString& name) const;
    QStringList names() const { return order_; }

    // Only asks the hash, so a caller can test for a control before using it.
    bool has(const QString& name) const override { return controls_.contains(name); }
    QString text(const QString& name) const override;
    void setText(const QString& name, const QString& text) override;
    bool visible(const QString& name) const override;
    void setVisible(const QString& name, bool visible) override;
    bool enabled(const QString& name) const override;
    void setEnabled(const QString& name, bool enabled) override;
    int rowCount(const QString& name) const override;
    QString rowText(const QString& name, int row) const override;
    QVariant rowTag(const QString& name, int row) const override;
    void addRow(const QString& name, const QString& text, const QVariant& tag) override;
    void removeAllRows(const QString& name) override;
    int selectedIndex(const QString& name) const override;
    void setSelectedIndex(const QString& name, int row) override;
    bool checked(const QString& name) const override;
    void setChecked(const QString& name, bool checked) override;
    int listRowCount(const QString& name) const override;
    QString cellText(const QString& name, int row, int column) const override;
    QVariant cellTag(const QString& name, int row, int column) const override;
    void addListRow(const QString& name, const QStringList& cells) override;
    void setCellTag(const QString& name, int row, int column, const QVariant& tag) override;
    void removeListRow(const QString& name, int row) override;
    void removeAllListRows(const QString& name) override;
    int panelIndex(const QString& name) const override;
    void setPanelIndex(const QString& name, int index) override;

private:
    // Serves both as a pop-up row and as one cell of a list; the tag carries a value beside the
    // shown text.
    struct Cell {
        QString text;
        QVariant tag;
    };
    // One record serves all kinds. Fields that a kind has no use for simply keep their defaults,
    // so read kind before trusting the others.
    struct Control {
        Kind kind = Kind::Text;
        QString text;
        bool visible = true;
        bool enabled = true;
        QList<Cell> rows; // pop-up rows
        int selected = -1;
        bool checked = false;
        QString group;
        int columns = 0;
        QList<QList<Cell>> listRows;
        int pages = 0;
    };
    MemoryForm& declare(const QString& name, Control c);
    const Control& get(const QString& name) const;
    Control& get(const QString& name);
    const Control& get(const QString& name, Kind kind) const;
    Control& get(const QString& name, Kind kind);
    Cell& cell(const QString& name, int row, int column);

    QHash<QString, Control> controls_;
    // QHash iterates in no dependable order, so the names are also kept in this list. names()
    // answers from here and has() from controls_, so a name must be in both or the two disagree.
    QStringList order_;
};
