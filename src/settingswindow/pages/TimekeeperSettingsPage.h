/*
 * Declares a settings page that describes its controls first, is wired by bind() once they are
 * built and is filled last by open(); the accessors let the window read the fields when it
 * collects the settings.
 */
#pragma once
// Page 2 "Timekeeper": the timekeeper's details every new racesheet starts with.
#include "settingswindow/pages/SettingsPage.h"

class TextField;

class TimekeeperSettingsPage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;

    QHash<QString, ControlSpec> controls() const override;
    void bind() override;
    void open() override;

    TextField* txt_pref_timekeepercompany() const;
    TextField* txt_pref_timekeeperlastname() const;
    TextField* txt_pref_timekeeperfirstname() const;
    TextField* txt_pref_timekeepernation() const;
    TextField* txt_pref_timekeeperphonenbr() const;
    TextField* txt_pref_timekeeperemail() const;
};
