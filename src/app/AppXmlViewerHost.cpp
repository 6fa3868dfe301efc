/*
 * Serves the XML viewers from the application's main window. Calls on the form, the issues and the
 * pages go to the window that requireMain gives at that moment, so nothing is cached between
 * calls. The frame comes from the dialog host, and the caution dialog is built here.
 */
#include "app/AppXmlViewerHost.h"

#include "app/App.h"
#include "app/OpenWindows.h"
#include "dialogs/DialogHost.h"
#include "mainwindow/win_mainwindow.h"
#include "widgets/Controls.h"

#include <QMessageBox>
#include <QPushButton>

QRect AppXmlViewerHost::mainWindowFrame() const
{
    return dialogs_.mainWindowFrame();
}

FormView& AppXmlViewerHost::form()
{
    return windows_.requireMain().form();
}

qint64 AppXmlViewerHost::openIssueCount() const
{
    return windows_.requireMain().checkdataissues.size();
}

void AppXmlViewerHost::showEventDataPage()
{
    windows_.requireMain().page_Racesheet()->setSelectedPanelIndex(0);
}

void AppXmlViewerHost::showMainWindow()
{
    win_mainwindow& w = windows_.requireMain();
    // Shown first, since a hidden window can be neither raised nor activated; raising alone would
    // not give it the keyboard.
    w.show();
    w.raise();
    w.activateWindow();
}

bool AppXmlViewerHost::ask(const QString& message, const QString& action, const QString& cancel)
{
    QMessageBox box;
    // The box has no parent, so it is made modal for the whole application.
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    QPushButton* act = box.addButton(action, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(cancel, QMessageBox::RejectRole);
    // Enter accepts the action here, while Esc or closing the box refuses it and gives false.
    box.setDefaultButton(act);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == static_cast<QAbstractButton*>(act);
}

void AppXmlViewerHost::setWindowPosition(QWidget* window, qint64 top, qint64 left, qint64 height, qint64 width)
{
    App::Set_Window_Position(window, top, left, height, width);
}
