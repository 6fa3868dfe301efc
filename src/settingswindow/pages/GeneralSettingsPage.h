/*
 * Declares the general settings page: the overridden SettingsPage hooks, three button handlers
 * that bind() connects to their buttons, and typed accessors for the controls. The accessors look
 * a control up by name on each call and keep no pointer, so they work only once the window has
 * created the controls.
 */
#pragma once
// Page 1 "General": sector, discipline-parameter update, output and log options, start-up file.
#include "settingswindow/pages/SettingsPage.h"

class CheckBox;
class PopupMenu;
class PushButton;
class TextField;

class GeneralSettingsPage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;

    QHash<QString, ControlSpec> controls() const override;
    void bind() override;
    void controlsOpening() override;
    void open() override;

    void btn_clearlog_Pressed();
    void btn_showlogfile_Pressed();
    void btn_defaultxmlpath_Pressed();

    PopupMenu* cbo_discipline() const;
    PushButton* btn_updatesportparameter() const;
    CheckBox* chk_showpdf() const;
    CheckBox* chk_showemailguideline() const;
    CheckBox* chk_logfile() const;
    PushButton* btn_showlogfile() const;
    PushButton* btn_clearlog() const;
    CheckBox* chk_logdebug() const;
    CheckBox* chk_shownotification() const;
    TextField* txt_defaultxmlpath() const;
    PushButton* btn_defaultxmlpath() const;
    CheckBox* chk_autoupdate() const;
};
