/*
 * Connects the update window to the application: it opens modally through the auxiliary windows,
 * and its requests reach the main window only while one is open.
 */
#include "app/AppUpdateWindow.h"

#include "app/App.h"
#include "app/AuxiliaryWindows.h"
#include "app/MenuBar_Racesheet.h"
#include "app/OpenWindows.h"
#include "data/ClassDatabaseOperation.h"
#include "dialogs/win_updateprogress.h"
#include "mainwindow/win_mainwindow.h"
#include "widgets/Controls.h"

void AppUpdateWindow::show(QWidget*)
{
    windows_.showUpdate();
}

void AppUpdateWindowHost::hideUpdateBadge()
{
    if (win_mainwindow* w = windows_.main()) {
        w->can_updateavailable()->setVisible(false);
        w->lbl_updateavailable()->setVisible(false);
        w->can_version()->setVisible(false);
    }
}

void AppUpdateWindowHost::quitForInstall()
{
    if (win_mainwindow* w = windows_.main())
        w->exitprog = 1; // no closing question
    MenuBar_Racesheet::quitApplication();
}

bool App::_CheckUpdate_Action()
{
    // Set before the window opens, since showUpdate returns only after the window has closed.
    ClassDatabaseOperation::setAutoupdate(0);
    windows_->showUpdate();
    return false;
}
