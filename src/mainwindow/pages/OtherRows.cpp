/*
 * The three handlers share one pattern: nothing happens unless editing() holds and the pop-up
 * shows its "Other" row; then the window opens the matching add window, and true tells the caller
 * so.
 */
#include "mainwindow/pages/OtherRows.h"

#include "mainwindow/MainWindowServices.h"
#include "mainwindow/pages/PageWindow.h"
#include "widgets/Controls.h"

namespace OtherRows {

namespace {
bool editing(PageWindow& w)
{
    return w.openState() == 0 && w.services().xml->loadxml() == 0;
}
}

bool chosen(const PopupMenu* popup)
{
    // The index is tested first, so with no row selected the text is never compared.
    return popup->selectedRowIndex() >= 0
           && popup->selectedRowText().compare(QStringLiteral("Other"), Qt::CaseInsensitive) == 0;
}

bool brand(PageWindow& w, PopupMenu* brand, PopupMenu* model)
{
    if (!editing(w) || !chosen(brand))
        return false;
    w.Show_Warning_Other_TimingCompany(brand);
    // An empty model list has no row 0 to go back to.
    if (model->rowCount() > 0)
        model->setSelectedRowIndex(0);
    return true;
}

bool model(PageWindow& w, PopupMenu* model, PopupMenu* brand)
{
    if (!editing(w) || !chosen(model))
        return false;
    w.Show_Warning_Other_Device(model, brand, brand->rowTag(brand->selectedRowIndex()).toString());
    return true;
}

bool software(PageWindow& w, PopupMenu* software)
{
    if (!editing(w) || !chosen(software))
        return false;
    w.Show_Warning_Other_ResultCompany(software);
    return true;
}

}
