#pragma once
// "Send Email": asked after a report XML file has been saved while "emailsend" is 0. "Yes" opens
// the e-mail window, "No" ends the matter; the box makes the answer a standing choice (1 always
// send, 2 never ask). One instance at a time, shown modally; Return presses "Yes".
#include "dialogs/EmailHost.h"
#include "dialogs/EmailNoteWindow.h"

class CheckBox;
class Label;
class PushButton;

class win_emailsend : public EmailNoteWindow {
public:
    // The open window, else a new one: built and opened (centred, settings read again).
    static win_emailsend* instance(EmailHost& host);
    // The open window, or nullptr.
    static win_emailsend* find();
    // Shows the instance modally, without a parent window; after "Yes" it returns once the
    // e-mail window has closed too.
    static void showModal(EmailHost& host);

    Label* lbl_emailsend() const;
    CheckBox* chk_sendemail() const;
    PushButton* btn_yes() const;
    PushButton* btn_no() const;

    void btn_yes_Pressed();
    void btn_no_Pressed();

private:
    explicit win_emailsend(EmailHost& host);
    void Event_Opening();

    EmailHost& host_;
};
