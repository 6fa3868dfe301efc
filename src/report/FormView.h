#pragma once
// The report form as the checks, the XML writer and the XML readers see it: controls by name.
// Implemented over the main window's widgets and by MemoryForm (plain data) for core code.
//
// Every accessor is checked: an unknown name throws std::out_of_range, a control of another
// kind std::invalid_argument, a row or column outside the control std::out_of_range.
// "visible" is the control's own flag, independent of whether its page is shown.
#include <QString>
#include <QStringList>
#include <QVariant>

class FormView {
public:
    virtual ~FormView() = default;

    virtual bool has(const QString& name) const = 0;

    // Text fields and areas: their text; labels, buttons, group boxes, radio buttons and
    // check boxes: their caption.
    virtual QString text(const QString& name) const = 0;
    virtual void setText(const QString& name, const QString& text) = 0;

    virtual bool visible(const QString& name) const = 0;
    virtual void setVisible(const QString& name, bool visible) = 0;
    virtual bool enabled(const QString& name) const = 0;
    virtual void setEnabled(const QString& name, bool enabled) = 0;

    // Pop-up menus. Row tags are texts or numbers; selectedIndex is -1 without a selection.
    virtual int rowCount(const QString& name) const = 0;
    virtual QString rowText(const QString& name, int row) const = 0;
    virtual QVariant rowTag(const QString& name, int row) const = 0;
    virtual void addRow(const QString& name, const QString& text, const QVariant& tag) = 0;
    virtual void removeAllRows(const QString& name) = 0;
    virtual int selectedIndex(const QString& name) const = 0;
    virtual void setSelectedIndex(const QString& name, int row) = 0;
    QString selectedText(const QString& name) const
    {
        const int i = selectedIndex(name);
        return i < 0 ? QString() : rowText(name, i);
    }
    QVariant selectedTag(const QString& name) const
    {
        const int i = selectedIndex(name);
        return i < 0 ? QVariant() : rowTag(name, i);
    }

    // Check boxes and radio buttons. Choosing a radio button unchooses its group's others.
    virtual bool checked(const QString& name) const = 0;
    virtual void setChecked(const QString& name, bool checked) = 0;

    // List boxes.
    virtual int listRowCount(const QString& name) const = 0;
    virtual QString cellText(const QString& name, int row, int column) const = 0;
    virtual QVariant cellTag(const QString& name, int row, int column) const = 0;
    virtual void addListRow(const QString& name, const QStringList& cells) = 0;
    virtual void setCellTag(const QString& name, int row, int column, const QVariant& tag) = 0;
    virtual void removeListRow(const QString& name, int row) = 0;
    virtual void removeAllListRows(const QString& name) = 0;

    // Page panels: the selected page, 0-based.
    virtual int panelIndex(const QString& name) const = 0;
    virtual void setPanelIndex(const QString& name, int index) = 0;
};
