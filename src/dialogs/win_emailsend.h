#pragma once
// "Send Email": asked after a report XML file has been saved while "emailsend" is 0. "Yes" opens
// the e-mail window, "No" ends the matter; the box makes the answer a standing choice (1 always
// send, 2 never ask). One instance at a time (EmailNoteWindows keeps it), shown modally; Return
// presses "Yes".
#include "dialogs/EmailHost.h"
#include "dialogs/EmailNoteWindow.h"

class CheckBox;
class ClassSettings;
class EmailNoteWindows;
class Label;
class PushButton;

class win_emailsend : public EmailNoteWindow {
public:
    // Built and opened (centred, settings read again); deletes itself once closed. "Yes" opens
    // the e-mail window of windows, modally: shown modally, this window's exec() returns once
    // that window has closed too.
    win_emailsend(EmailNoteWindows& windows, EmailHost& host, DialogHost& dialogs, ClassSettings* settings);

    Label* lbl_emailsend() const;
    CheckBox* chk_sendemail() const;
    PushButton* btn_yes() const;
    PushButton* btn_no() const;

    void btn_yes_Pressed();
    void btn_no_Pressed();

private:
    void Event_Opening();
    void writeSettings();

    EmailNoteWindows& windows_;
    EmailHost& host_;
    ClassSettings* settings_;
};
