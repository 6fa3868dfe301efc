#pragma once
// The frame of the windows after a saved report (the e-mail window, the question whether to
// send, the guideline): fixed size, movable, modal, a close box only, gone once closed. Escape
// answers nothing unless a window gives it a cancel button.
#include "widgets/ControlFactory.h"

#include <QDialog>

class DialogHost;

class EmailNoteWindow : public QDialog {
public:
    // Closed: on its way out, no longer the open window of its class.
    bool isClosed() const { return closed_; }

protected:
    EmailNoteWindow(DialogHost& dialogs, const QString& objectName, const QString& title, QSize size);
    // The window's host; also the error handler of the windows built on this frame.
    DialogHost& dialogs() const { return dialogs_; }
    // Centres the window over the main window (each half truncated toward zero).
    void centreOverMainWindow();
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    template <class T>
    T* member(const char* name) const
    {
        return registry_.get<T>(QLatin1String(name));
    }

    ControlRegistry registry_;

private:
    DialogHost& dialogs_;
    bool closed_ = false;
};
