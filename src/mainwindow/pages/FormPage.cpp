/*
 * Forwards a page's requests for controls, services and logging to its window, whose context is
 * asked anew on each call.
 */
#include "mainwindow/pages/FormPage.h"

#include "mainwindow/MainWindowContext.h"
#include "mainwindow/pages/PageWindow.h"
#include "services/ClassLog.h"

const ControlRegistry& FormPage::registry() const
{
    return w_.registry();
}

const ControlRegistry& FormPage::registry(const QString& name) const
{
    return w_.registryWith(name);
}

const MainWindowContext& FormPage::context() const
{
    return w_.context();
}

ClassRacesheetCheck& FormPage::checker() const
{
    return w_.context().checker;
}

void FormPage::log(qint64 type, const QString& source, const QString& text) const
{
    // Without a log the line is dropped silently, so handlers may log without testing for one
    // first.
    if (ClassLog* l = w_.context().log)
        l->LogDispatcher(type, source, text);
}

void FormPage::log(const QString& source, const QString& text) const
{
    log(ClassLog::DEBUG, source, text);
}
