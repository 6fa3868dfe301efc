#pragma once
// The note after a saved report that tells where report XML files are to be sent, with the
// results address to copy and "Don't show again" ("showemailguideline" 1). One instance at a
// time, shown modally; Return presses "Ok".
#include "dialogs/EmailNoteWindow.h"

class CheckBox;
class Label;
class PushButton;
class TextField;

class win_emailguideline : public EmailNoteWindow {
public:
    // The open window, else a new one: built and opened (centred, focus on "Ok").
    static win_emailguideline* instance();
    // The open window, or nullptr.
    static win_emailguideline* find();
    // Shows the instance modally, without a parent window.
    static void showModal();

    Label* lbl_emailguideline() const;
    TextField* txt_emailguideline() const;
    CheckBox* chk_emailguideline() const;
    PushButton* btn_ok() const;

    void btn_ok_Pressed();

private:
    win_emailguideline();
    void Event_Opening();
};
