#pragma once
// "Add timing company / manufacture (brand)": opened when "Other" is chosen in a brand pop-up;
// stores the typed company in the local reference database (upper case) and refills the brand
// pop-ups, the calling one with the new company chosen. A new window for every opening.
#include "dialogs/AddWindowSupport.h"

class win_add_timingcompany : public AddWindowBase {
public:
    // Builds the window and runs its opening steps; `cbo` is the calling brand pop-up.
    win_add_timingcompany(AddWindowSupport support, PopupMenu* cbo);

    PopupMenu* cbo = nullptr;

    // The brand pop-ups of the two windows, in refilling order.
    static const QStringList& mainBrandPopups();
    static const QStringList& settingsBrandPopups();

    void btn_add_Pressed();
    void Enable_Controls();

    PushButton* btn_add() const;
    PushButton* btn_cancel() const;
    TextField* txt_companyname() const;
    Label* lbl_warningtext() const;
    Label* lbl_warning_TD() const;
    Label* lbl_or() const;

private:
    bool warn() const;
};
