// The window's frame and the controls of the General, Timekeeper and Email pages as laid out.
#include "SettingsWindowFixture.h"
#include "app/OpenWindows.h"

#include <QGroupBox>

namespace {

// What one control must look like after the opening. Positions are relative to the window even for
// a control inside the group box. The page counts from 1, and 0 means that the control does not
// sit directly on a page.
struct LayoutRow {
    const char* name;
    const char* parent; // "" window, "tab_settings" or the group box
    int page;
    int l, t, wd, h;
    int tab;
    const char* text;
    // The control's own flag, not the effect of its parent: lbl_sendfrom is true although its
    // group box starts disabled.
    bool enabled;
    bool visible; // own flag when built, before the controls' opening
};

// Window coordinates, as the tables give them.
const LayoutRow kLayoutRows[] = {
    {"btn_cancel", "", 0, 624, 539, 80, 20, 901, "&Cancel", true, true},
    {"btn_save", "", 0, 716, 539, 80, 20, 900, "&Save", true, true},
    {"tab_settings", "", 0, 14, 20, 782, 510, 0, "", true, true},
    // General
    {"btn_clearlog", "tab_settings", 1, 259, 206, 100, 20, 114, "Clear log file", true, true},
    {"btn_showlogfile", "tab_settings", 1, 147, 206, 100, 20, 113, "Show log file", true, true},
    {"chk_logfile", "tab_settings", 1, 27, 208, 108, 20, 112, "Write log file", true, true},
    {"chk_showpdf", "tab_settings", 1, 27, 156, 217, 20, 110, "Show PDF after saving", true, true},
    {"chk_showemailguideline", "tab_settings", 1, 27, 181, 281, 20, 111, "Disable email dialog after saving XML", true, true},
    {"chk_autoupdate", "tab_settings", 1, 27, 430, 742, 20, 122,
     "check for updates at program start up (software update, timing device list update, "
     "App.Settings.Items.Value(\"sector\") parameter update)", false, false},
    {"cbo_discipline", "tab_settings", 1, 210, 68, 163, 22, 101, "", true, true},
    {"lbl_sector", "tab_settings", 1, 27, 69, 182, 20, 100, "Racesheet for ZEV discipline", true, true},
    {"lbl_updatesportparameter", "tab_settings", 1, 221, 117, 548, 21, 103,
     "Updates the lists of categories and events from ZEV database. You need to be online to do the update.", true, true},
    {"Separator2", "tab_settings", 1, 27, 147, 745, 4, 5, "", true, true},
    {"btn_updatesportparameter", "tab_settings", 1, 27, 115, 182, 20, 102, "Update discipline parameter", true, true},
    {"Separator3", "tab_settings", 1, 27, 102, 746, 7, 2, "", true, true},
    {"txt_defaultxmlpath", "tab_settings", 1, 186, 307, 353, 22, 119, "", true, true},
    {"btn_defaultxmlpath", "tab_settings", 1, 544, 306, 30, 22, 120, "...", true, true},
    {"lbl_file_weatherdata", "tab_settings", 1, 27, 306, 156, 20, 118, "Default start up RS XML file", true, true},
    {"Separator4", "tab_settings", 1, 27, 292, 745, 4, 117, "", true, true},
    {"lbl_defaultxmlpathinfo", "tab_settings", 1, 27, 340, 745, 55, 121,
     "The default start up RS XML file can be used for data transfer from other software to import a Racesheet XML "
     "at program start.\nIf not set the program always checks if a default file (\"zev-rs-default.xml\") is "
     "available in the program root path. The default file is only used if available.\nYou don't need to set the "
     "file if not used.", true, true},
    {"chk_shownotification", "tab_settings", 1, 27, 260, 240, 20, 116, "Show user notification", true, true},
    {"chk_logdebug", "tab_settings", 1, 27, 234, 240, 20, 115, "Write debug information to log file", true, true},
    // Timekeeper
    {"lbl_pref_explanation", "tab_settings", 2, 27, 52, 451, 20, 200, "Standard values used for each new racesheet:", true, true},
    {"lbl_timekeepercompany", "tab_settings", 2, 27, 78, 79, 20, 201, "Company", true, true},
    {"txt_pref_timekeepercompany", "tab_settings", 2, 118, 78, 170, 22, 202, "", true, true},
    {"lbl_timekeeperlastname", "tab_settings", 2, 27, 109, 79, 20, 203, "Last Name", true, true},
    {"txt_pref_timekeeperlastname", "tab_settings", 2, 118, 109, 170, 22, 204, "", true, true},
    {"lbl_timekeeperfirstname", "tab_settings", 2, 27, 141, 79, 20, 205, "First Name", true, true},
    {"txt_pref_timekeeperfirstname", "tab_settings", 2, 118, 141, 170, 22, 206, "", true, true},
    {"lbl_timekeepernation", "tab_settings", 2, 27, 172, 79, 20, 207, "Nation", true, true},
    {"txt_pref_timekeepernation", "tab_settings", 2, 118, 172, 80, 22, 208, "", true, true},
    {"lbl_timekeeperphonenbr", "tab_settings", 2, 27, 203, 79, 20, 209, "Telephone", true, true},
    {"txt_pref_timekeeperphonenbr", "tab_settings", 2, 118, 203, 170, 22, 210, "", true, true},
    {"lbl_timekeeperemail", "tab_settings", 2, 27, 234, 79, 20, 211, "Email", true, true},
    {"txt_pref_timekeeperemail", "tab_settings", 2, 118, 234, 170, 22, 212, "", true, true},
    // Email
    {"chk_emailsettings", "tab_settings", 5, 27, 52, 240, 20, 700, "send email after saving XML file", true, true},
    {"grp_emailsettings", "tab_settings", 5, 27, 80, 750, 250, 1, "Email settings", false, true},
    {"lbl_sendfrom", "grp_emailsettings", 0, 38, 100, 121, 20, 701, "Your email address:", true, true},
    {"txt_emailsender", "grp_emailsettings", 0, 173, 100, 234, 23, 702, "", true, true},
    {"lbl_smtpserver", "grp_emailsettings", 0, 38, 128, 85, 20, 703, "SMTP server:", true, true},
    {"txt_smtpserver", "grp_emailsettings", 0, 173, 128, 234, 23, 704, "", true, true},
    {"lbl_smtpport", "grp_emailsettings", 0, 38, 156, 85, 20, 705, "SMTP port:", true, true},
    {"cbo_smtpport", "grp_emailsettings", 0, 173, 158, 90, 20, 706, "", true, true},
    {"lbl_connectionsecurity", "grp_emailsettings", 0, 38, 185, 94, 20, 707, "SSL/TLS Secure:", true, true},
    {"cbo_connectionsecurity", "grp_emailsettings", 0, 173, 187, 90, 20, 708, "", true, true},
    {"lbl_connectionmode", "grp_emailsettings", 0, 38, 215, 135, 20, 709, "SMTP connection mode:", true, true},
    {"cbo_connectionmode", "grp_emailsettings", 0, 173, 215, 90, 20, 710, "", true, true},
    {"lbl_emailuser", "grp_emailsettings", 0, 424, 128, 65, 20, 721, "User:", true, true},
    {"txt_emailuser", "grp_emailsettings", 0, 490, 128, 260, 22, 722, "", false, true},
    {"lbl_emailpassword", "grp_emailsettings", 0, 424, 156, 65, 20, 723, "Password:", true, true},
    {"txt_emailpassword", "grp_emailsettings", 0, 490, 156, 260, 22, 724, "", false, true},
    {"chk_emailauthentification", "grp_emailsettings", 0, 424, 101, 282, 20, 720, "Authenticate on SMTP server", true, true},
    {"lbl_CC", "grp_emailsettings", 0, 38, 241, 94, 20, 730, "Default CC:", true, true},
    {"txt_cc", "grp_emailsettings", 0, 173, 241, 579, 23, 731, "", true, true},
    {"chk_emailsend", "grp_emailsettings", 0, 38, 284, 346, 20, 740, "Always send XML file with email after saving", true, true},
    {"lbl_emailexplanation", "grp_emailsettings", 0, 38, 306, 712, 14, 741,
     "You can also use your standard email program to send the racesheet XML files.", true, true},
    {"lbl_cchelp", "grp_emailsettings", 0, 173, 266, 587, 15, 732,
     "adding more than one email address please separat by comma (,)", true, true},
};

// Finds the text a control shows by trying the widget kinds in turn; check boxes count as buttons.
// Other kinds, such as separators, give an empty string, which matches the "" in their rows.
QString captionOf(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* f = qobject_cast<QLineEdit*>(w))
        return f->text();
    return QString();
}

// Walks the table and compares each row with the control of that name, then checks field limits
// that have no column and finally the order in which the members were created.
TEST_F(SettingsWindowTest, ControlsStandWhereTheTablesPutThem)
{
    openWindow();
    const auto& reg = w->controls();
    for (const LayoutRow& r : kLayoutRows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(reg.contains(r.name));
        // The cast is unchecked. The registry also holds threads and timers, so a row may only
        // name a widget.
        auto* c = static_cast<QWidget*>(reg.object(r.name));
        // Window coordinates of the control, whatever its parent.
        const QPoint at = c->mapTo(w.get(), QPoint(0, 0));
        // mapTo() adds up the offsets of all the parents. The user field, for example, sits 463
        // right of and 48 below the corner of its group box at 27, 80, which makes 490, 128 in the
        // window.
        EXPECT_EQ(QRect(at, c->size()), QRect(r.l, r.t, r.wd, r.h));
        EXPECT_EQ(c->property("TabIndex").toLongLong(), r.tab);
        if (c != w->txt_defaultxmlpath()) { // filled by the opening
            EXPECT_EQ(captionOf(c), QString::fromUtf8(r.text));
        }
        QWidget* expectedParent = *r.parent ? static_cast<QWidget*>(reg.object(r.parent)) : w.get();
        // Controls directly on a page name "tab_settings" in the table, but their real parent is
        // the page: page 1 is pageAt(0). Controls in the group box have page 0 and keep the group
        // as parent.
        if (r.page > 0)
            expectedParent = w->tab_settings()->pageAt(r.page - 1);
        EXPECT_EQ(c->parentWidget(), expectedParent);
        if (QString::fromLatin1(r.name) != "chk_shownotification") { // shown by its opening handler
            // isHidden() reads the control's own flag. isVisible() would be false for all of them,
            // because the window is never shown in this test.
            EXPECT_EQ(!c->isHidden(), r.visible);
        }
        // Qt sets this attribute on a widget that was disabled itself. isEnabled() would also be
        // false for each child of the disabled group box.
        EXPECT_EQ(c->testAttribute(Qt::WA_ForceDisabled), !r.enabled); // its own flag
    }
    // The box is hidden and disabled yet ticked, so this is the state Save writes.
    EXPECT_TRUE(w->chk_autoupdate()->isChecked());
    EXPECT_TRUE(w->txt_defaultxmlpath()->isReadOnly());
    EXPECT_EQ(w->txt_emailpassword()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->txt_pref_timekeepercompany()->maxLength(), 50);
    EXPECT_EQ(w->txt_pref_timekeeperlastname()->maxLength(), 30);
    EXPECT_EQ(w->txt_pref_timekeeperfirstname()->maxLength(), 30);
    EXPECT_EQ(w->txt_pref_timekeepernation()->maxLength(), 3);
    EXPECT_EQ(w->txt_pref_timekeepernation()->fieldMask(), "???");
    EXPECT_EQ(w->txt_pref_timekeeperphonenbr()->maxLength(), 20);
    EXPECT_EQ(w->txt_pref_timekeeperemail()->maxLength(), 50);
    EXPECT_EQ(w->txt_emailuser()->placeholderText(), "user name");
    EXPECT_EQ(w->txt_emailpassword()->placeholderText(), "password");
    // The creation order is the window's order.
    const QStringList& order = win_settings::creationOrder();
    // Adding or removing a member of the window means changing this number as well.
    EXPECT_EQ(order.size(), 201);
    // Threads and timers are members too: every name of the order is in the window.
    EXPECT_EQ(reg.names(), order);
    int last = -1;
    for (const QString& name : reg.names()) {
        const int at = int(order.indexOf(name));
        // An unknown name has index -1 and fails here, as does one that is out of order or listed
        // twice. The message gives the first such name.
        ASSERT_GT(at, last) << name.toStdString();
        last = at;
    }
}

TEST_F(SettingsWindowTest, WindowIsFixedModalAndHasNoCloseButton)
{
    openWindow();
    EXPECT_EQ(w->size(), QSize(810, 570));
    // Equal limits are what keep the user from resizing the window.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->windowTitle(), "Settings");
    EXPECT_TRUE(w->isModal());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(w->tab_settings()->selectedPanelIndex(), 0);
    const QStringList pages = {"General", "Timekeeper", "Timing Devices", "Timing Support Devices / Software", "Email"};
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(w->tab_settings()->pageCaption(i), pages[i]);
    // Otherwise a Return meant to move on to the next field could press Save.
    EXPECT_FALSE(w->btn_save()->autoDefault() || w->btn_save()->isDefault());
    // Save before Cancel, after every page.
    const auto tabs = w->windowSettingsControls();
    ASSERT_FALSE(tabs.isEmpty());
    // The map is sorted by tab index, so its last key is the end of the walk: Save at 900, then
    // Cancel at 901.
    EXPECT_EQ(tabs.lastKey(), 901);
    EXPECT_EQ(tabs.value(900), w->btn_save());
    EXPECT_FALSE(tabs.contains(122)); // chk_autoupdate: tab stop off
    // The state is 1 while the window is open and goes back to 0 on Save or Cancel.
    EXPECT_EQ(w->win_settings_open(), 1);
    // One at a time: while the application holds one open it refuses a second.
    OpenWindows open;
    {
        // The hold works by scope: until the closing brace the window is registered and a second
        // one is refused, and after it the place is free again.
        const OpenWindows::SettingsHold held = open.holdSettings(*w);
        EXPECT_EQ(open.settings(), w.get());
        EXPECT_THROW(open.refuseSecondSettings(), std::logic_error);
        EXPECT_THROW((void)open.holdSettings(*w), std::logic_error);
    }
    EXPECT_EQ(open.settings(), nullptr);
    EXPECT_NO_THROW(open.refuseSecondSettings());
    const OpenWindows::SettingsHold held = open.holdSettings(*w);
    // Here the window dies before its hold. The registry must then report no window instead of
    // keeping a pointer to a destroyed one.
    w.reset();
    EXPECT_EQ(open.settings(), nullptr);
}

// Each page as a user sees it, in the light and in the dark appearance; saved where
// RACESHEET_SHOTS names a folder.
TEST_F(SettingsWindowTest, EveryPageRendersInBothAppearances)
{
    // Both e-mail switches are on so that the group and the login fields are drawn enabled, and
    // the texts fill the fields for the pictures.
    store({{"emailsettings", 1}, {"emailautentification", 1}, {"emailadress", "timing@example.com"},
           {"emailsmtpserver", "smtp.example.com"}, {"emailsmtpport", "587"}, {"emailuser", "timing"},
           {"emailpassword", "secret"}, {"timekeepercompany", "Alge Timing"}, {"timekeeperlastname", "Muster"},
           {"timekeeperfirstname", "Anna"}, {"timekeepernation", "sui"}, {"emailsend", 2}});
    // Page numbers in the file names count from 1, so with a folder set this gives page1-light.png
    // up to page5-dark.png, ten pictures in all.
    renderPages({0, 1, 2, 3, 4}, QStringLiteral("page"));
}

}
