#pragma once
// The note after a saved report that tells where report XML files are to be sent, with the
// results address to copy and "Don't show again" ("showemailguideline" 1). One instance at a
// time (EmailNoteWindows keeps it), shown modally; Return presses "Ok".
#include "dialogs/EmailNoteWindow.h"

class CheckBox;
class ClassSettings;
class Label;
class PushButton;
class TextField;

class win_emailguideline : public EmailNoteWindow {
public:
    // Built and opened (centred, focus on "Ok"); deletes itself once closed.
    win_emailguideline(DialogHost& dialogs, ClassSettings* settings);

    Label* lbl_emailguideline() const;
    TextField* txt_emailguideline() const;
    CheckBox* chk_emailguideline() const;
    PushButton* btn_ok() const;

    void btn_ok_Pressed();

private:
    void Event_Opening();

    ClassSettings* settings_;
};
