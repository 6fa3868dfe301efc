/*
 * Keeps a form as plain data: a map from control name to a Control record, plus a list of the
 * names in the order they were first declared. The add methods fill in a record, store it through
 * declare and return the form, so a setup can be chained. Later reads and writes find their record
 * through get, which throws for an unknown name or a wrong kind, so a control must be added before
 * it is used. Row, column and page numbers passed to the accessors are checked before they index
 * or select anything.
 */
#include "report/MemoryForm.h"

#include <stdexcept>

namespace {
// Builds messages such as "A_brand: row 5 out of range". Being noreturn, it lets callers use the
// index right after their check without an else.
[[noreturn]] void outOfRange(const QString& name, const char* what, int i)
{
    throw std::out_of_range(QStringLiteral("%1: %2 %3 out of range").arg(name, QLatin1String(what)).arg(i).toStdString());
}
}

// Declaring a name again replaces the whole control, its rows and state included, but keeps its
// first place in order_. The contains test has to come before the insert, or the name would never
// be appended.
MemoryForm& MemoryForm::declare(const QString& name, Control c)
{
    if (!controls_.contains(name))
        order_.append(name);
    controls_.insert(name, std::move(c));
    return *this;
}

MemoryForm& MemoryForm::addText(const QString& name, const QString& text)
{
    Control c;
    c.kind = Kind::Text;
    c.text = text;
    return declare(name, c);
}

MemoryForm& MemoryForm::addCaption(const QString& name, const QString& caption)
{
    Control c;
    c.kind = Kind::Caption;
    c.text = caption;
    return declare(name, c);
}

// The selection is checked against the rows just copied, before anything is stored, so a bad index
// leaves the form unchanged. With three rows, -1 to 2 are accepted, -1 meaning no selection.
MemoryForm& MemoryForm::addPopup(const QString& name, const QList<QPair<QString, QVariant>>& rows, int selected)
{
    Control c;
    c.kind = Kind::Popup;
    for (const auto& r : rows)
        c.rows.append({r.first, r.second});
    if (selected < -1 || selected >= c.rows.size())
        outOfRange(name, "row", selected);
    c.selected = selected;
    return declare(name, c);
}

MemoryForm& MemoryForm::addCheck(const QString& name, bool checked)
{
    Control c;
    c.kind = Kind::Check;
    c.checked = checked;
    return declare(name, c);
}

// Stored unchecked first, then checked through setChecked, which needs the control in the map and
// clears the other buttons of the group. Among radios added as checked to one group, the last one
// stays chosen.
MemoryForm& MemoryForm::addRadio(const QString& name, const QString& group, bool checked)
{
    Control c;
    c.kind = Kind::Radio;
    c.group = group;
    declare(name, c);
    if (checked)
        setChecked(name, true);
    return *this;
}

MemoryForm& MemoryForm::addList(const QString& name, int columns)
{
    Control c;
    c.kind = Kind::List;
    c.columns = columns;
    return declare(name, c);
}

MemoryForm& MemoryForm::addPanel(const QString& name, int pages, int selected)
{
    Control c;
    c.kind = Kind::Panel;
    c.pages = pages;
    c.selected = selected;
    return declare(name, c);
}

const MemoryForm::Control& MemoryForm::get(const QString& name) const
{
    const auto it = controls_.constFind(name);
    if (it == controls_.constEnd())
        throw std::out_of_range(("no control named " + name).toStdString());
    return *it;
}

MemoryForm::Control& MemoryForm::get(const QString& name)
{
    const auto it = controls_.find(name);
    if (it == controls_.end())
        throw std::out_of_range(("no control named " + name).toStdString());
    return *it;
}

// The unknown name is reported first, as out_of_range by the plain get; a known name of another
// kind gives invalid_argument.
const MemoryForm::Control& MemoryForm::get(const QString& name, Kind kind) const
{
    const Control& c = get(name);
    if (c.kind != kind)
        throw std::invalid_argument(("control of another kind: " + name).toStdString());
    return c;
}

MemoryForm::Control& MemoryForm::get(const QString& name, Kind kind)
{
    Control& c = get(name);
    if (c.kind != kind)
        throw std::invalid_argument(("control of another kind: " + name).toStdString());
    return c;
}

MemoryForm::Kind MemoryForm::kind(const QString& name) const
{
    return get(name).kind;
}

// Refuses pop-ups, lists and panels. The other four kinds share the one text field, which serves
// as content for text controls and as caption for the rest.
QString MemoryForm::text(const QString& name) const
{
    const Control& c = get(name);
    if (c.kind == Kind::Popup || c.kind == Kind::List || c.kind == Kind::Panel)
        throw std::invalid_argument(("control has no text: " + name).toStdString());
    return c.text;
}

void MemoryForm::setText(const QString& name, const QString& text)
{
    Control& c = get(name);
    if (c.kind == Kind::Popup || c.kind == Kind::List || c.kind == Kind::Panel)
        throw std::invalid_argument(("control has no text: " + name).toStdString());
    c.text = text;
}

bool MemoryForm::visible(const QString& name) const { return get(name).visible; }
void MemoryForm::setVisible(const QString& name, bool visible) { get(name).visible = visible; }
bool MemoryForm::enabled(const QString& name) const { return get(name).enabled; }
void MemoryForm::setEnabled(const QString& name, bool enabled) { get(name).enabled = enabled; }

int MemoryForm::rowCount(const QString& name) const
{
    return int(get(name, Kind::Popup).rows.size());
}

QString MemoryForm::rowText(const QString& name, int row) const
{
    const Control& c = get(name, Kind::Popup);
    if (row < 0 || row >= c.rows.size())
        outOfRange(name, "row", row);
    return c.rows[row].text;
}

QVariant MemoryForm::rowTag(const QString& name, int row) const
{
    const Control& c = get(name, Kind::Popup);
    if (row < 0 || row >= c.rows.size())
        outOfRange(name, "row", row);
    return c.rows[row].tag;
}

// Appending leaves the selection alone, so a pop-up filled row by row stays at -1 until
// setSelectedIndex is called.
void MemoryForm::addRow(const QString& name, const QString& text, const QVariant& tag)
{
    get(name, Kind::Popup).rows.append({text, tag});
}

void MemoryForm::removeAllRows(const QString& name)
{
    Control& c = get(name, Kind::Popup);
    c.rows.clear();
    // Without this reset the old index would point past the emptied rows, and selectedText would
    // throw instead of giving an empty text.
    c.selected = -1;
}

int MemoryForm::selectedIndex(const QString& name) const
{
    return get(name, Kind::Popup).selected;
}

void MemoryForm::setSelectedIndex(const QString& name, int row)
{
    Control& c = get(name, Kind::Popup);
    if (row < -1 || row >= c.rows.size())
        outOfRange(name, "row", row);
    c.selected = row;
}

bool MemoryForm::checked(const QString& name) const
{
    const Control& c = get(name);
    if (c.kind != Kind::Check && c.kind != Kind::Radio)
        throw std::invalid_argument(("control cannot be checked: " + name).toStdString());
    return c.checked;
}

// Unchecking a radio button touches no other, so a group can end up with none chosen.
void MemoryForm::setChecked(const QString& name, bool checked)
{
    Control& c = get(name);
    if (c.kind != Kind::Check && c.kind != Kind::Radio)
        throw std::invalid_argument(("control cannot be checked: " + name).toStdString());
    // The loop clears the whole group, this button included, so the assignment after it must stay
    // last.
    if (c.kind == Kind::Radio && checked)
        for (auto it = controls_.begin(); it != controls_.end(); ++it)
            if (it->kind == Kind::Radio && it->group == c.group)
                it->checked = false;
    c.checked = checked;
}

int MemoryForm::listRowCount(const QString& name) const
{
    return int(get(name, Kind::List).listRows.size());
}

// The one place where list cells are bounds-checked, used for reading and writing alike. The
// column is checked against the declared count, which matches the row's length because addListRow
// builds rows of that size.
MemoryForm::Cell& MemoryForm::cell(const QString& name, int row, int column)
{
    Control& c = get(name, Kind::List);
    if (row < 0 || row >= c.listRows.size())
        outOfRange(name, "row", row);
    if (column < 0 || column >= c.columns)
        outOfRange(name, "column", column);
    return c.listRows[row][column];
}

QString MemoryForm::cellText(const QString& name, int row, int column) const
{
    // The cast lets the const readers share the checks in cell; they just copy a value out of it.
    return const_cast<MemoryForm*>(this)->cell(name, row, column).text;
}

QVariant MemoryForm::cellTag(const QString& name, int row, int column) const
{
    return const_cast<MemoryForm*>(this)->cell(name, row, column).tag;
}

void MemoryForm::addListRow(const QString& name, const QStringList& cells)
{
    Control& c = get(name, Kind::List);
    // Each row gets exactly c.columns cells, whatever was passed. In a list of three columns, two
    // texts leave the third cell empty, and of five texts the last two are dropped.
    QList<Cell> row(c.columns);
    for (int i = 0; i < c.columns && i < cells.size(); ++i)
        row[i].text = cells[i];
    c.listRows.append(row);
}

void MemoryForm::setCellTag(const QString& name, int row, int column, const QVariant& tag)
{
    cell(name, row, column).tag = tag;
}

// The rows after the removed one move up by one, so a caller removing several should go from the
// last to the first.
void MemoryForm::removeListRow(const QString& name, int row)
{
    Control& c = get(name, Kind::List);
    if (row < 0 || row >= c.listRows.size())
        outOfRange(name, "row", row);
    c.listRows.removeAt(row);
}

void MemoryForm::removeAllListRows(const QString& name)
{
    get(name, Kind::List).listRows.clear();
}

int MemoryForm::panelIndex(const QString& name) const
{
    return get(name, Kind::Panel).selected;
}

// Pages count from 0, so a panel of four accepts 0 to 3. Unlike a pop-up it has no -1 for an empty
// selection.
void MemoryForm::setPanelIndex(const QString& name, int index)
{
    Control& c = get(name, Kind::Panel);
    if (index < 0 || index >= c.pages)
        outOfRange(name, "page", index);
    c.selected = index;
}
