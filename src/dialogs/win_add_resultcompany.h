#pragma once
// "Add result company": opened when "Other" is chosen in a result-software pop-up; stores the
// typed company (upper case) in the local reference database and refills the calling pop-up with
// it chosen. A new window for every opening.
#include "dialogs/AddWindowSupport.h"

class win_add_resultcompany : public AddWindowBase {
public:
    win_add_resultcompany(AddWindowSupport support, PopupMenu* cbo);

    PopupMenu* cbo = nullptr;

    void btn_add_Pressed();

    PushButton* btn_add() const;
    PushButton* btn_cancel() const;
    TextField* txt_companyname() const;
    Label* lbl_warningtext() const;
};
