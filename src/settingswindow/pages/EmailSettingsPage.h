/*
 * Declares a settings page for e-mail on top of the SettingsPage hooks, with change handlers for
 * some of its controls and a check that returns its findings as text instead of showing them. The
 * constructor is inherited, so a page holds only a reference to its SettingsPageWindow, and that
 * window must outlive it.
 */
#pragma once
// Page 5 "Email": the switch for e-mail after saving and the SMTP account.
#include "settingswindow/pages/SettingsPage.h"

// Forward declarations are enough because the header names these types only through pointers.
class CheckBox;
class GroupBox;
class PopupMenu;
class TextField;

class EmailSettingsPage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;

    QHash<QString, ControlSpec> controls() const override;
    void bind() override;
    void controlsOpening() override;
    void open() override;

    // The Save checks of the page: one line per problem, in order.
    QStringList emailProblems() const;

    void cbo_smtpport_Opening();
    void cbo_smtpport_SelectionChanged();
    void chk_emailsettings_ValueChanged();
    void chk_emailauthentification_ValueChanged();
    void chk_emailsend_ValueChanged();

    CheckBox* chk_emailsettings() const;
    GroupBox* grp_emailsettings() const;
    TextField* txt_emailsender() const;
    TextField* txt_smtpserver() const;
    PopupMenu* cbo_smtpport() const;
    PopupMenu* cbo_connectionsecurity() const;
    PopupMenu* cbo_connectionmode() const;
    CheckBox* chk_emailauthentification() const;
    TextField* txt_emailuser() const;
    TextField* txt_emailpassword() const;
    TextField* txt_cc() const;
    CheckBox* chk_emailsend() const;

private:
    void fixedRowsOpening(PopupMenu* popup, const QStringList& rows, const QString& key, const QString& tag);
};
