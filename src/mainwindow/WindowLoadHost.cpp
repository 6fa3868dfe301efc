/*
 * Gives the loading of a report access to the main window through a narrow set of calls. Each one
 * forwards to the window, its pages or its host, and the object itself decides almost nothing.
 * State such as open and loaddefault stays in the window, so a value set here is at once seen
 * there.
 */
#include "mainwindow/WindowLoadHost.h"

#include "mainwindow/MainWindowHost.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/TimingPage.h"
#include "mainwindow/win_mainwindow.h"
#include "widgets/Controls.h"

FormView& WindowLoadHost::form()
{
    return w_.form();
}

bool WindowLoadHost::askContinue(const QString& message, const QString& explanation)
{
    // Only the answer Action, the Continue button, counts as consent; any other answer gives
    // false.
    return w_.host().ask(&w_, message, explanation, QStringLiteral("Continue"), QStringLiteral("Cancel"))
           == MainWindowHost::Answer::Action;
}

qint64 WindowLoadHost::open() const
{
    return w_.open;
}

qint64 WindowLoadHost::loaddefault() const
{
    return w_.loaddefault;
}

void WindowLoadHost::setLoaddefault(qint64 value)
{
    w_.loaddefault = value;
}

int WindowLoadHost::pageCount() const
{
    return w_.page_Racesheet()->count();
}

void WindowLoadHost::ClearFormDataOnPage(qint64 page)
{
    w_.ClearFormDataOnPage(page);
}

void WindowLoadHost::Set_DisciplineParameter()
{
    w_.Set_DisciplineParameter();
}

void WindowLoadHost::Show_Raceinfo()
{
    w_.eventData().Show_Raceinfo();
}

void WindowLoadHost::Set_Run_Selection()
{
    w_.timing().Set_Run_Selection();
}

void WindowLoadHost::Reset_all_Textfield_Backgorund_Colors()
{
    w_.Reset_all_Textfield_Backgorund_Colors();
}

void WindowLoadHost::Set_Warning_TimeChecks()
{
    w_.Set_Warning_TimeChecks();
}

void WindowLoadHost::EnableDisable_PageControls(qint64 page)
{
    w_.EnableDisable_PageControls(page);
}

void WindowLoadHost::Update_Validationmask_Net(const QString& startField)
{
    // Passing a name selects the overload that looks the field up in the registry.
    w_.Update_Validationmask_Net(startField);
}
