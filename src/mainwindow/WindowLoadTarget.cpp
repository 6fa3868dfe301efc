/*
 * Forwards every call straight to the main window it refers to, or to that window's dialogs, event
 * data page or timing page. No state is kept here: open and loaddefault are read from the window
 * at each call, so a value set through setLoaddefault is what the next read finds. The window is
 * held by reference and must outlive this object.
 */
#include "mainwindow/WindowLoadTarget.h"

#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/TimingPage.h"
#include "mainwindow/win_mainwindow.h"
#include "widgets/Controls.h"

FormView& WindowLoadTarget::form()
{
    return w_.form();
}

// Only the dialog's Action answer counts as consent; any other answer gives false.
bool WindowLoadTarget::askContinue(const QString& message, const QString& explanation)
{
    return w_.dialogs().ask(&w_, message, explanation, QStringLiteral("Continue"), QStringLiteral("Cancel"))
           == MainWindowDialogs::Answer::Action;
}

qint64 WindowLoadTarget::open() const
{
    return w_.open;
}

qint64 WindowLoadTarget::loaddefault() const
{
    return w_.loaddefault;
}

void WindowLoadTarget::setLoaddefault(qint64 value)
{
    w_.loaddefault = value;
}

int WindowLoadTarget::pageCount() const
{
    return w_.page_Racesheet()->count();
}

void WindowLoadTarget::ClearFormDataOnPage(qint64 page)
{
    w_.ClearFormDataOnPage(page);
}

void WindowLoadTarget::Set_DisciplineParameter()
{
    w_.Set_DisciplineParameter();
}

void WindowLoadTarget::Show_Raceinfo()
{
    w_.eventData().Show_Raceinfo();
}

void WindowLoadTarget::Set_Run_Selection()
{
    w_.timing().Set_Run_Selection();
}

void WindowLoadTarget::Reset_all_Textfield_Backgorund_Colors()
{
    w_.Reset_all_Textfield_Backgorund_Colors();
}

void WindowLoadTarget::Set_Warning_TimeChecks()
{
    w_.Set_Warning_TimeChecks();
}

void WindowLoadTarget::EnableDisable_PageControls(qint64 page)
{
    w_.EnableDisable_PageControls(page);
}

void WindowLoadTarget::Update_Validationmask_Net(const QString& startField)
{
    w_.Update_Validationmask_Net(startField);
}
