/*
 * Turns a control name into the live widget and forwards the call to it. Visibility and enabling
 * need only the lookup, since they suit any widget; the other reads and writes narrow the widget
 * by dynamic_cast to a class that has the wanted operation. A control of an unsuitable class
 * raises std::invalid_argument instead of being passed over. No pointer is kept between calls, so
 * the name is looked up anew each time.
 */
#include "widgets/WidgetForm.h"

#include "widgets/ControlFactory.h"
#include "widgets/Controls.h"

WidgetForm::WidgetForm(const ControlRegistry& registry)
    : registry_(registry)
{
}

QWidget* WidgetForm::widget(const QString& name) const
{
    const auto& e = registry_.entry(name);
    if (!e.widget)
        throw std::invalid_argument(("not a control: " + name).toStdString());
    // static_cast makes no run-time check, so the widget flag tested above is what vouches for the
    // cast: an entry may carry it only if its object really is a QWidget.
    return static_cast<QWidget*>(e.object);
}

template <class T>
T* WidgetForm::as(const QString& name) const
{
    // The registry's flag says only that the entry is a widget, not which class, so the class is
    // tested here and callers can use the result without a null check.
    auto* t = dynamic_cast<T*>(widget(name));
    if (!t)
        throw std::invalid_argument(("control of another kind: " + name).toStdString());
    return t;
}

bool WidgetForm::has(const QString& name) const
{
    // The order matters: contains() comes first so that entry() is not asked for an unknown name.
    // A registered object that is not a widget also gives false, where widget() would throw.
    return registry_.contains(name) && registry_.entry(name).widget;
}

QString WidgetForm::text(const QString& name) const
{
    QWidget* w = widget(name);
    if (auto* t = dynamic_cast<QLineEdit*>(w))
        return t->text();
    if (auto* a = dynamic_cast<QPlainTextEdit*>(w))
        return a->toPlainText();
    if (auto* l = dynamic_cast<QLabel*>(w))
        return l->text();
    // Covers push buttons, check boxes and radio buttons alike and gives their caption; the check
    // state is read through checked().
    if (auto* b = dynamic_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = dynamic_cast<QGroupBox*>(w))
        return g->title();
    throw std::invalid_argument(("control has no text: " + name).toStdString());
}

void WidgetForm::setText(const QString& name, const QString& text)
{
    // Accepts the same five kinds as text(), so what one writes the other can read back; a kind
    // added to one belongs in the other too.
    QWidget* w = widget(name);
    if (auto* t = dynamic_cast<QLineEdit*>(w)) {
        // A value written through the form (a report read from a file among them) is never cut:
        // the field's limit grows to hold it.
        if (text.size() > t->maxLength())
            t->setMaxLength(int(text.size()));
        // The limit has to be raised before this call, because QLineEdit cuts the text to
        // maxLength as it is set. With a limit of 10 and a text of 14 characters the limit becomes
        // 14 and stays there afterwards.
        t->setText(text);
    } else if (auto* a = dynamic_cast<QPlainTextEdit*>(w))
        a->setPlainText(text);
    else if (auto* l = dynamic_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = dynamic_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* g = dynamic_cast<QGroupBox*>(w))
        g->setTitle(text);
    else
        throw std::invalid_argument(("control has no text: " + name).toStdString());
}

// isHidden() reflects the control's own setting, so a control that was not hidden itself still
// counts as visible while its parent is hidden; isVisible() would give false there.
bool WidgetForm::visible(const QString& name) const { return !widget(name)->isHidden(); }
void WidgetForm::setVisible(const QString& name, bool visible) { widget(name)->setVisible(visible); }
// Unlike visible(), this includes the parents: a control inside a disabled group box reads as
// disabled even after setEnabled(true) on the control itself.
bool WidgetForm::enabled(const QString& name) const { return widget(name)->isEnabled(); }
void WidgetForm::setEnabled(const QString& name, bool enabled) { widget(name)->setEnabled(enabled); }

int WidgetForm::rowCount(const QString& name) const { return as<PopupMenu>(name)->rowCount(); }
QString WidgetForm::rowText(const QString& name, int row) const { return as<PopupMenu>(name)->rowText(row); }
QVariant WidgetForm::rowTag(const QString& name, int row) const { return as<PopupMenu>(name)->rowTag(row); }
void WidgetForm::addRow(const QString& name, const QString& text, const QVariant& tag)
{
    as<PopupMenu>(name)->addRow(text, tag);
}
void WidgetForm::removeAllRows(const QString& name) { as<PopupMenu>(name)->removeAllRows(); }
int WidgetForm::selectedIndex(const QString& name) const { return as<PopupMenu>(name)->selectedRowIndex(); }
void WidgetForm::setSelectedIndex(const QString& name, int row) { as<PopupMenu>(name)->setSelectedRowIndex(row); }

bool WidgetForm::checked(const QString& name) const
{
    auto* b = as<QAbstractButton>(name);
    // A plain push button would report false from isChecked() whatever happened, so asking one for
    // its state is treated as an error.
    if (!b->isCheckable())
        throw std::invalid_argument(("control cannot be checked: " + name).toStdString());
    return b->isChecked();
}

void WidgetForm::setChecked(const QString& name, bool checked)
{
    auto* b = as<QAbstractButton>(name);
    if (!b->isCheckable())
        throw std::invalid_argument(("control cannot be checked: " + name).toStdString());
    // Radio buttons take their own path because Qt ignores setChecked(false) on the checked button
    // of an exclusive group.
    if (auto* r = dynamic_cast<QRadioButton*>(b))
        setRadioChecked(r, checked);
    else
        b->setChecked(checked);
}

int WidgetForm::listRowCount(const QString& name) const { return as<ListBox>(name)->rowCount(); }
QString WidgetForm::cellText(const QString& name, int row, int column) const
{
    return as<ListBox>(name)->cellText(row, column);
}
QVariant WidgetForm::cellTag(const QString& name, int row, int column) const
{
    return as<ListBox>(name)->cellTag(row, column);
}
void WidgetForm::addListRow(const QString& name, const QStringList& cells) { as<ListBox>(name)->addRow(cells); }
void WidgetForm::setCellTag(const QString& name, int row, int column, const QVariant& tag)
{
    as<ListBox>(name)->setCellTag(row, column, tag);
}
void WidgetForm::removeListRow(const QString& name, int row) { as<ListBox>(name)->removeRow(row); }
void WidgetForm::removeAllListRows(const QString& name) { as<ListBox>(name)->removeAllRows(); }
int WidgetForm::panelIndex(const QString& name) const { return as<PagePanel>(name)->selectedPanelIndex(); }
void WidgetForm::setPanelIndex(const QString& name, int index) { as<PagePanel>(name)->setSelectedPanelIndex(index); }
