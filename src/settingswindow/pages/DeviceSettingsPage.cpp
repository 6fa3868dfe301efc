/*
 * Handles pop-up rows that are more than plain choices: "Other" asks the host for a window that
 * adds an entry, and the first row counts as no choice. The "Other" handlers act only while open()
 * is 0, so filling the pop-ups by program opens no window.
 */
#include "settingswindow/pages/DeviceSettingsPage.h"

#include "settingswindow/SettingsWindowHost.h"

#include "widgets/DevicePickers.h"
#include "widgets/Controls.h"

namespace {
bool chosenOther(const PopupMenu* p)
{
    return p->selectedRowIndex() >= 0 && p->selectedRowText().compare(QStringLiteral("Other"), Qt::CaseInsensitive) == 0;
}
}

void DeviceSettingsPage::otherBrand(PopupMenu* brand, PopupMenu* model)
{
    if (w_.open() != 0 || !chosenOther(brand))
        return;
    w_.host().showAddTimingCompany(brand);
    // The model row chosen before belonged to another brand, so the first row is shown instead.
    if (model->rowCount() > 0)
        model->setSelectedRowIndex(0);
}

void DeviceSettingsPage::otherModel(PopupMenu* model, PopupMenu* brand)
{
    // With "Other" as brand there is no company to add a model to.
    if (w_.open() != 0 || !chosenOther(model) || chosenOther(brand))
        return;
    w_.host().showAddTimingDevice(model, brand, brand->selectedRowTag().toString());
}

bool DeviceSettingsPage::otherSoftware(PopupMenu* software)
{
    if (w_.open() != 0 || !chosenOther(software))
        return false;
    w_.host().showAddResultCompany(software);
    return true;
}

void DeviceSettingsPage::remembersRowOnPress(PopupMenu* popup)
{
    // The hook keeps a reference to this state, which therefore has to outlive the pop-up's hook.
    PickerState& state = w_.pickers().state();
    Hooks::of(popup).mouseDown = [popup, &state](int, int) {
        state.cbo_oldindex = popup->selectedRowIndex();
        return false;
    };
}

QString DeviceSettingsPage::chosenText(PopupMenu* p)
{
    return p->selectedRowIndex() > 0 ? p->selectedRowText() : QString();
}

QString DeviceSettingsPage::chosenTag(PopupMenu* p)
{
    return p->selectedRowIndex() > 0 ? p->selectedRowTag().toString() : QString();
}
