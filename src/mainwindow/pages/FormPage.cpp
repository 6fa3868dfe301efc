#include "mainwindow/pages/FormPage.h"

#include "mainwindow/pages/PageWindow.h"

const ControlRegistry& FormPage::registry() const
{
    return w_.registry();
}

const ControlRegistry& FormPage::registry(const QString& name) const
{
    return w_.registryWith(name);
}
