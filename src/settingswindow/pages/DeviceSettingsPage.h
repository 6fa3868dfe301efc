#pragma once
// Base of the settings window's two device pages: the "Other" rows that open the windows adding
// a company or a device, and the pop-ups' chosen rows as the settings keep them.
#include "settingswindow/pages/SettingsPage.h"

class PopupMenu;

class DeviceSettingsPage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;

    // The page's part of the opening; brands: the brand list was read from the local database.
    virtual void openDevices(bool brands) = 0;
    // SavePrefs(1): the page's devices into the settings.
    virtual void collectDevices() = 0;

protected:
    // A chosen "Other" row while the user edits opens the window that adds one.
    void otherBrand(PopupMenu* brand, PopupMenu* model);
    void otherModel(PopupMenu* model, PopupMenu* brand);
    // Likewise for the result software; true when the window was opened.
    bool otherSoftware(PopupMenu* software);
    // A press on the pop-up remembers the row it shows (cbo_oldindex).
    void remembersRowOnPress(PopupMenu* popup);
    // The chosen row's text or tag; empty for none or "Select ...".
    static QString chosenText(PopupMenu* p);
    static QString chosenTag(PopupMenu* p);
};
