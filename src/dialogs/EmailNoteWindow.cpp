/*
 * Common behaviour of the modal e-mail windows: the constructor fixes the frame, and the event
 * handlers decide how a window may end.
 */
#include "dialogs/EmailNoteWindow.h"

#include "dialogs/DialogHost.h"

#include <QCloseEvent>
#include <QKeyEvent>

EmailNoteWindow::EmailNoteWindow(DialogHost& dialogs, const QString& objectName, const QString& title, QSize size)
    : QDialog(nullptr), dialogs_(dialogs)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(objectName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(title);
    setModal(true);
    setFixedSize(size);
}

void EmailNoteWindow::centreOverMainWindow()
{
    DialogSupport::placeAt(this, DialogSupport::centredOver(dialogs_.mainWindowFrame(), size()));
}

// Escape is swallowed here because QDialog would reject the dialog on it; other keys keep their
// QDialog handling.
void EmailNoteWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EmailNoteWindow::closeEvent(QCloseEvent* event)
{
    // The base class runs first because it may ignore the event. closed_ is set only for an
    // accepted close, and at once, since WA_DeleteOnClose deletes the object later and OneWindow
    // must stop counting it before that.
    QDialog::closeEvent(event);
    if (event->isAccepted())
        closed_ = true;
}
