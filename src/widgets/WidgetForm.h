/*
 * Lets code written against FormView read and write a live window by control name alone. Calls go
 * through widget() when any control will do and through as<T>() when a particular class is needed,
 * and both throw std::invalid_argument on a mismatch. The object holds no values of its own:
 * getters read the control at the moment of the call, so they also see what the user has typed
 * since.
 */
#pragma once
// FormView over a window's real controls, found in its registry by name. Setters change the
// widgets the way a user would, so the window's handlers run (text changed, selection
// changed, value changed).
#include "report/FormView.h"

class ControlRegistry;
class QWidget;

class WidgetForm : public FormView {
public:
    explicit WidgetForm(const ControlRegistry& registry);

    // The question to ask first when a window may lack a control, since the other calls treat an
    // unsuitable name as an error.
    bool has(const QString& name) const override;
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
    QWidget* widget(const QString& name) const;
    // The body is in WidgetForm.cpp, so this can be instantiated only there.
    template <class T>
    T* as(const QString& name) const;

    // Held by reference, not copied: the registry must outlive the form.
    const ControlRegistry& registry_;
};
