// Opening from stored values, Save and Cancel, the log buttons and Return navigation.
#include "SettingsWindowFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Reads the whole file as UTF-8 text. A file that cannot be opened gives an empty string, so a
// missing file and an empty one look alike; comparing a text taken before an action with one taken
// after it therefore also works when no file exists yet.
QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs one table of cases, each on a fresh settings file and a fresh window. A row names what is
// stored and brings its own check function, so it tests just the controls its values reach.
TEST_F(SettingsWindowTest, OpeningPutsStoredValuesIntoTheControls)
{
    struct Case {
        const char* what;
        QList<std::pair<QString, QVariant>> stored;
        std::function<void(win_settings&)> check;
    } cases[] = {
        {"defaults", {},
         [](win_settings& s) {
             // With nothing stored, the values put in by Define_Settings() decide what the window
             // shows.
             EXPECT_EQ(s.cbo_discipline()->selectedRowText(), "Alpine");
             EXPECT_TRUE(s.chk_logfile()->isChecked());
             // One expectation covers four boxes: a single ticked one makes the whole expression
             // true and fails it.
             EXPECT_FALSE(s.chk_logdebug()->isChecked() || s.chk_showpdf()->isChecked()
                          || s.chk_showemailguideline()->isChecked() || s.chk_shownotification()->isChecked());
             EXPECT_FALSE(s.chk_shownotification()->isHidden());
             EXPECT_FALSE(s.grp_emailsettings()->isEnabled());
             EXPECT_FALSE(s.txt_emailuser()->isEnabled());
             EXPECT_EQ(s.cbo_smtpport()->currentText(), "25");
             // Three rows are there by default, at 0 to 2. The port cases below build on this: a
             // port the list lacks becomes row 3.
             EXPECT_EQ(s.cbo_smtpport()->rowCount(), 3);
             EXPECT_EQ(s.cbo_connectionsecurity()->selectedRowText(), "none");
             EXPECT_EQ(s.cbo_connectionmode()->selectedRowText(), "STARTTSL");
             // The stored number is not Qt's own check state. Stored 1 means checked and 2 means
             // mixed, while Qt::PartiallyChecked is 1 and Qt::Checked is 2, so a plain cast would
             // swap the two. The rows below also show that 3 falls back to unchecked.
             EXPECT_EQ(s.chk_emailsend()->checkState(), Qt::Unchecked);
             EXPECT_EQ(s.open(), 0);
         }},
        {"lower-case sector and nation", {{"sector", "nk"}, {"timekeepernation", "ger"}},
         [](win_settings& s) {
             // The row is found whatever the case of the stored text: "nk" selects the row tagged
             // "NK". The stored text itself is not rewritten, so selected_sector() still gives
             // "nk".
             EXPECT_EQ(s.cbo_discipline()->selectedRowTag().toString(), "NK");
             EXPECT_EQ(s.selected_sector(), "nk");
             EXPECT_EQ(s.txt_pref_timekeepernation()->text(), "GER");
         }},
        {"unknown sector", {{"sector", "XX"}},
         [](win_settings& s) {
             // A sector without a row falls back to row 0, the prompt, while selected_sector()
             // goes on returning the stored "XX".
             EXPECT_EQ(s.cbo_discipline()->selectedRowIndex(), 0);
             EXPECT_EQ(s.cbo_discipline()->selectedRowText(), "select a ZEV discipline");
             EXPECT_EQ(s.cbo_discipline()->rowCount(), 10);
             EXPECT_EQ(s.selected_sector(), "XX");
         }},
        {"debug without log file", {{"logdebug", "1"}, {"writelogfile", "0"}},
         [](win_settings& s) { EXPECT_TRUE(s.chk_logfile()->isChecked() && s.chk_logdebug()->isChecked()); }},
        {"e-mail on with login", {{"emailsettings", "1"}, {"emailautentification", "1"}, {"emailuser", "u"}},
         [](win_settings& s) {
             EXPECT_TRUE(s.grp_emailsettings()->isEnabled());
             EXPECT_TRUE(s.txt_emailuser()->isEnabled() && s.txt_emailpassword()->isEnabled());
             EXPECT_EQ(s.txt_emailuser()->text(), "u");
         }},
        {"e-mail off keeps texts", {{"emailsettings", "0"}, {"emailuser", "u"}, {"emailpassword", "p w"}},
         [](win_settings& s) {
             // The login fields are filled even while they are disabled, so switching the e-mail
             // settings off loses no text. The blank inside "p w" is kept too.
             EXPECT_FALSE(s.txt_emailuser()->isEnabled());
             EXPECT_EQ(s.txt_emailuser()->text(), "u");
             EXPECT_EQ(s.txt_emailpassword()->text(), "p w");
         }},
        {"send mixed", {{"emailsend", "2"}},
         [](win_settings& s) { EXPECT_EQ(s.chk_emailsend()->checkState(), Qt::PartiallyChecked); }},
        {"send checked", {{"emailsend", "1"}},
         [](win_settings& s) { EXPECT_EQ(s.chk_emailsend()->checkState(), Qt::Checked); }},
        {"send out of range", {{"emailsend", "3"}},
         [](win_settings& s) { EXPECT_EQ(s.chk_emailsend()->checkState(), Qt::Unchecked); }},
        {"port 2525", {{"emailsmtpport", "2525"}},
         [](win_settings& s) {
             // 2525 is not among the three default rows, so it is appended: 3 + 1 = 4 rows, with
             // the new one at index 3 selected.
             EXPECT_EQ(s.cbo_smtpport()->rowCount(), 4);
             EXPECT_EQ(s.cbo_smtpport()->selectedRowIndex(), 3);
             EXPECT_EQ(s.cbo_smtpport()->rowTag(3).toString(), "2525");
         }},
        {"port 465", {{"emailsmtpport", "465"}},
         [](win_settings& s) { EXPECT_EQ(s.cbo_smtpport()->currentText(), "465"); }},
        {"port 0465: the last matching row wins", {{"emailsmtpport", "0465"}},
         [](win_settings& s) {
             EXPECT_EQ(s.cbo_smtpport()->rowCount(), 4);
             EXPECT_EQ(s.cbo_smtpport()->selectedRowIndex(), 3);
         }},
        {"security TSL, mode SSLTLS", {{"emailconnectionsecurity", "2"}, {"emailconnectiontype", "1"}},
         [](win_settings& s) {
             // The stored numbers are row indexes: 2 is the third security row and 1 the second
             // mode row. The texts are compared in the spelling the rows use, letter for letter.
             EXPECT_EQ(s.cbo_connectionsecurity()->selectedRowText(), "TSL");
             EXPECT_EQ(s.cbo_connectionmode()->selectedRowText(), "SSLTLS");
         }},
        // A stored index outside the rows chooses row 0 and the later controls are still filled.
        {"index outside the rows", {{"emailconnectionsecurity", "7"}, {"emailconnectiontype", "-1"}, {"emailcc", "a@b.ch"}},
         [](win_settings& s) {
             EXPECT_EQ(s.cbo_connectionsecurity()->selectedRowIndex(), 0);
             EXPECT_EQ(s.cbo_connectionmode()->selectedRowIndex(), 0);
             EXPECT_EQ(s.txt_cc()->text(), "a@b.ch");
             EXPECT_EQ(s.open(), 0);
         }},
        {"notification and start-up file", {{"shownotification", "1"}, {"defaultxmlpath", "/x/y.xml"}},
         [](win_settings& s) {
             EXPECT_TRUE(s.chk_shownotification()->isChecked());
             EXPECT_EQ(s.txt_defaultxmlpath()->text(), "/x/y.xml");
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings items are shared by the whole process, so each case starts by dropping
        // those of the case before and putting the defaults back. Without this the sector "XX" of
        // one row would still be there in the next.
        ClassSettings::ClearItems();
        settings->Define_Settings();
        store(c.stored);
        // The opening reads the settings file, so the values must have been stored before this
        // call.
        openWindow();
        c.check(*w);
        EXPECT_FALSE(w->windowSettingsControls().isEmpty());
        // The window goes before the next round clears the items. Otherwise openWindow() would
        // build the new window while the old one still lives.
        w.reset();
    }
    // The list has collected errors over all the cases and is checked once, after the loop. No
    // case name is traced here, but each entry starts with the place that reported it.
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// Each case types its texts into the window, compares the list from emailProblems() with the
// expected lines, and then clicks Save to see that the same lines reach the user in a single
// message.
TEST_F(SettingsWindowTest, SaveChecksTheEmailSettingsWhileAlwaysSendIsOn)
{
    struct Case {
        const char* what;
        bool send, auth;
        // Typed into the fields as they stand, blanks included. Blanks at the ends do not count: "
        // abc " is reported as "abc", and a user name of " " is treated as empty.
        const char *sender, *server, *port, *user, *password;
        // The expected lines in the order they are reported. An empty list means that Save must
        // accept the window.
        QStringList lines;
    } cases[] = {
        {"send off: nothing checked", false, true, "", "", "", "", "", {}},
        {"all empty with login", true, true, "", "", "", " ", "  ",
         {"Please enter a valid email address.", "Please enter a SMTP server.", "Please select a SMTP port.",
          "Please enter a user name for authentication.", "Please enter a password for authentication."}},
        {"not an address", true, false, "  abc ", "smtp", "25", "", "", {"abc is not a valid email address. Please check."}},
        {"port not a number", true, false, "a@b.ch", "smtp", "x1", "", "", {"Please enter a number as SMTP port!"}},
        {"server, login missing", true, true, "a@b.ch", "", "587", "", "",
         {"Please enter a SMTP server.", "Please enter a user name for authentication.",
          "Please enter a password for authentication."}},
        {"login off: empty login passes", true, false, " a@b.ch ", "smtp", "587", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClassSettings::ClearItems();
        settings->Define_Settings();
        store({});
        host.messages.clear();
        openWindow();
        w->chk_emailsend()->setChecked(c.send);
        w->chk_emailauthentification()->setChecked(c.auth);
        w->txt_emailsender()->setText(c.sender);
        w->txt_smtpserver()->setText(c.server);
        // Sets the edit text without choosing a row. Choosing a row would strip the text down to
        // digits, and "x1" would never reach the check for a number.
        w->cbo_smtpport()->setEditText(c.port);
        w->txt_emailuser()->setText(c.user);
        w->txt_emailpassword()->setText(c.password);
        EXPECT_EQ(w->emailProblems(), c.lines);
        // Read just before the click, so the comparison below covers the work of Save alone.
        const QString before = fileText(ClassSettings::settingsfile());
        w->btn_save()->click();
        if (c.lines.isEmpty()) {
            EXPECT_TRUE(host.messages.isEmpty());
            EXPECT_EQ(w->result(), QDialog::Accepted);
        } else {
            // An ASSERT, because the next line reads messages[0], which must exist.
            ASSERT_EQ(host.messages.size(), 1);
            // For the port "x1" the whole message is the heading, an empty line, "Please enter a
            // number as SMTP port!" and a line end.
            EXPECT_EQ(host.messages[0],
                      "Check following items for email settings:\n\n" + c.lines.join("\n") + "\n");
            EXPECT_EQ(fileText(ClassSettings::settingsfile()), before); // nothing stored
        }
        w.reset();
    }
}

// Changes controls of several pages, saves, and then checks three things: what the host was told,
// what a fresh read of the file gives, and that the password does not stand there in plain text.
TEST_F(SettingsWindowTest, SaveStoresEveryControlAndTheFileReadsBack)
{
    // Neither value is touched in the window. The mixed state 2 must survive the round trip,
    // whereas autoupdate 0 comes back as 1: the opening leaves that hidden box ticked and Save
    // writes its state.
    store({{"emailsend", 2}, {"autoupdate", 0}});
    host.page = 4;
    openWindow();
    // Company, server, port, user and password are saved without the blanks at their ends. The CC
    // text is the exception: its trailing blank is still there in the expected values below.
    w->txt_pref_timekeepercompany()->setText("  Swiss Timing ");
    w->txt_pref_timekeepernation()->setText("sui");
    w->chk_logdebug()->setChecked(true);
    w->chk_showpdf()->setChecked(true);
    w->chk_emailsettings()->setChecked(true);
    w->txt_smtpserver()->setText(" mail.example.com ");
    w->cbo_smtpport()->setEditText(" 2525 ");
    w->cbo_connectionsecurity()->setSelectedRowIndex(2);
    w->cbo_connectionmode()->setSelectedRowIndex(1);
    // Switching authentication off disables the login fields but does not empty the stored login:
    // user and password are still expected in the file.
    w->chk_emailauthentification()->setChecked(false);
    w->txt_emailuser()->setText(" user ");
    w->txt_emailpassword()->setText(" pass word ");
    w->txt_cc()->setText("a@b.ch, c@d.ch ");
    w->cbo_discipline()->setSelectedRowIndex(1); // Cross-Country
    w->btn_save()->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->win_settings_open(), 0);
    // Save hands the page reported by mainWindowPage(), set to 4 above, to the navigation.
    EXPECT_EQ(host.navigation, QList<qint64>{4});
    EXPECT_EQ(host.disciplineCalls, 1);
    EXPECT_EQ(host.caption, "Save XML"); // emailsend stays 2 (mixed)
    EXPECT_EQ(host.title, "Racesheet Cross-Country");
    w.reset();

    // What the file holds, read back by a fresh store.
    ClassSettings::ClearItems();
    // The constructor loads the settings file into the shared items that were just cleared, so the
    // static ItemText() calls below see only what came from the file, not what the window left in
    // memory.
    ClassSettings again(appState().Log, nullptr, ProgramVersion{appState().versionName, appState().versionNumber});
    const struct {
        const char* key;
        const char* value;
    } expected[] = {
        {"timekeepercompany", "Swiss Timing"}, {"timekeepernation", "SUI"}, {"writelogfile", "1"}, {"logdebug", "1"},
        {"showpdf", "1"}, {"autoupdate", "1"}, {"emailsettings", "1"}, {"emailsmtpserver", "mail.example.com"},
        {"emailsmtpport", "2525"}, {"emailconnectionsecurity", "2"}, {"emailconnectiontype", "1"},
        {"emailautentification", "0"}, {"emailuser", "user"}, {"emailpassword", "pass word"},
        {"emailcc", "a@b.ch, c@d.ch "}, {"emailsend", "2"}, {"sector", "CC"}, {"shownotification", "0"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(ClassSettings::ItemText(e.key), e.value) << e.key;
    // fileText() gives an empty text for a file it cannot open, and this check alone would then
    // pass. The values read back above show that the file is there and filled.
    EXPECT_FALSE(fileText(ClassSettings::settingsfile()).contains("pass word")); // scrambled in the file
    EXPECT_FALSE(ClassSettings::ItemText("defaultxmlpath").isEmpty());            // the default path
}

// Some controls write to the items in memory as soon as they change, others only on Save. Cancel
// restores the sector, leaves the e-mail switch as written, and never takes over the text fields;
// the file stays as it was throughout.
TEST_F(SettingsWindowTest, CancelPutsBackTheSectorAloneAndWritesNothing)
{
    store({{"sector", "AL"}});
    openWindow();
    const QString before = fileText(ClassSettings::settingsfile());
    // Row 0 is the prompt and carries the tag "0", which is why the sector item becomes "0" and
    // not an empty text.
    w->cbo_discipline()->setSelectedRowIndex(0);
    EXPECT_EQ(ClassSettings::ItemText("sector"), "0"); // written at once
    w->chk_emailsettings()->setChecked(true);
    EXPECT_EQ(ClassSettings::ItemInt("emailsettings", 0), 1);
    w->txt_pref_timekeepercompany()->setText("dropped");
    QTest::keyClick(w.get(), Qt::Key_Escape); // as Cancel
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(ClassSettings::ItemText("sector"), "AL");
    EXPECT_EQ(ClassSettings::ItemInt("emailsettings", 0), 1); // the switch's write stays
    // Text fields reach the items only through Save, so there is nothing to put back here.
    EXPECT_EQ(ClassSettings::ItemText("timekeepercompany"), "");
    EXPECT_EQ(fileText(ClassSettings::settingsfile()), before);
    EXPECT_EQ(w->win_settings_open(), 0);
    EXPECT_TRUE(host.navigation.isEmpty());
}

TEST_F(SettingsWindowTest, WindowManagerCloseActsAsCancel)
{
    store({{"sector", "AL"}});
    openWindow();
    // QDialog turns a close event into a rejection only while the dialog is visible, so the window
    // has to be shown first.
    w->show();
    w->cbo_discipline()->setSelectedRowIndex(1);
    // Shows that the choice really changed the stored sector; otherwise finding "AL" after the
    // close would prove nothing.
    EXPECT_EQ(ClassSettings::ItemText("sector"), "CC");
    w->close();
    EXPECT_EQ(ClassSettings::ItemText("sector"), "AL");
    EXPECT_FALSE(w->isVisible());
}

TEST_F(SettingsWindowTest, ClearLogLeavesExactlyTheMarkAndTwoLineEnds)
{
    // No log file: only the message, no question.
    openWindow();
    w->btn_clearlog()->click();
    EXPECT_EQ(host.messages, QStringList{"No log file available to clear."});
    EXPECT_TRUE(host.questions.isEmpty());
    w->btn_showlogfile()->click();
    // Uses last() because the message from the clear button is still at the front of the list.
    EXPECT_EQ(host.messages.last(), "No log file available to show.");
    w.reset();

    // The first entry creates the log file that the cases below clear.
    log->LogDispatcher(ClassLog::ERROR, "test", "old entry");
    ASSERT_TRUE(QFileInfo::exists(logPath()));
    const QByteArray old = logBytes();
    // Here answer true means Delete was chosen, cleared that the old content must be gone, and
    // marker that a new entry follows. The marker needs both the writelogfile setting and the
    // debug switch at 1.
    struct Case {
        const char* what;
        bool answer;
        qint64 writelogfile, debug;
        bool cleared;
        bool marker;
    } cases[] = {
        {"cancel keeps the file", false, 1, 1, false, false},
        {"log off in the settings", true, 0, 1, true, false},
        {"debug off", true, 1, 0, true, false},
        {"debug on: marker and system", true, 1, 1, true, true},
    };
    // The order of the cases matters: the one that keeps the file comes first, because it is
    // compared with the old content and the later ones wipe it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.messages.clear();
        host.questions.clear();
        host.answer = c.answer;
        ClassSettings::SetItem("writelogfile", c.writelogfile);
        ClassLog::setLogDebug(c.debug);
        // The log's own switch is on in each case, so in "log off in the settings" it is the
        // stored setting alone that holds the marker back.
        ClassLog::setWriteToLogFile(1);
        openWindow();
        ClassSettings::SetItem("writelogfile", c.writelogfile); // the opening re-read the file
        w->btn_clearlog()->click();
        EXPECT_EQ(host.questions, QStringList{"Do you want to delete all data from log file?|Delete|Cancel"});
        const QByteArray bytes = logBytes();
        if (!c.cleared) {
            // Compares the beginning only, since with debug on new entries may have been added
            // behind the old ones.
            EXPECT_TRUE(bytes.startsWith(old));
        } else if (!c.marker) {
            // The file is exactly five bytes long: the three of the UTF-8 byte order mark and two
            // line feeds.
            EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF\n\n"));
            EXPECT_EQ(host.messages, QStringList{"Log file cleared"});
        } else {
            // The marker is appended after the same five bytes, so clearing comes first and
            // logging second.
            EXPECT_TRUE(bytes.startsWith(QByteArray("\xEF\xBB\xBF\n\n")));
            const QString text = QString::fromUtf8(bytes);
            EXPECT_TRUE(text.contains("win_settings.btn_clearlog.Pressed"));
            EXPECT_TRUE(text.contains("======================log file cleared "));
            EXPECT_TRUE(text.contains(" OS information:"));
            EXPECT_TRUE(text.contains(QString(65, '=')));
            EXPECT_FALSE(text.contains("HOME=")); // no environment
        }
        w.reset();
    }
    // The last case left a log file behind, so this time the button hands its path to the host and
    // shows no message.
    openWindow();
    host.messages.clear();
    w->btn_showlogfile()->click();
    EXPECT_EQ(host.opened, QStringList{logPath()});
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(SettingsWindowTest, ShowLogFileWithNoProgramForItSaysWhereTheFileIs)
{
    // Without this entry there would be no file, and the button would give its "No log file
    // available" message before asking the host to open anything.
    log->LogDispatcher(ClassLog::ERROR, "test", "entry");
    ASSERT_TRUE(QFileInfo::exists(logPath()));
    host.opens = false;
    openWindow();
    w->btn_showlogfile()->click();
    EXPECT_EQ(host.opened, QStringList{logPath()});
    ASSERT_EQ(host.messages.size(), 1);
    // The path must close the message, in the separators of the platform.
    EXPECT_TRUE(host.messages[0].endsWith(QDir::toNativeSeparators(logPath()))) << host.messages[0].toStdString();
    EXPECT_TRUE(host.messages[0].contains("could not be opened")) << host.messages[0].toStdString();
}

TEST_F(SettingsWindowTest, LogBoxesStayCoupled)
{
    // Starts with the log box clear, so that its tick can only come from the debug box.
    store({{"writelogfile", 0}});
    openWindow();
    w->chk_logdebug()->setChecked(true);
    EXPECT_TRUE(w->chk_logfile()->isChecked());
    w->chk_logfile()->setChecked(false);
    EXPECT_FALSE(w->chk_logdebug()->isChecked());
    // Unticking one box changes the other, which reports its own change in turn. This makes sure
    // that the chain does not tick the log box again.
    EXPECT_FALSE(w->chk_logfile()->isChecked());
}

TEST_F(SettingsWindowTest, StartUpFileIsChosenInADialog)
{
    // An empty file gives the stored path a real folder and name; its content plays no part.
    QFile existing(dir.filePath("start.xml"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    store({{"defaultxmlpath", existing.fileName()}});
    openWindow();
    host.fileAnswer = "/data/other.xml";
    w->btn_defaultxmlpath()->click();
    EXPECT_EQ(host.fileFolder, QDir::toNativeSeparators(dir.path()));
    EXPECT_EQ(w->txt_defaultxmlpath()->text(), "/data/other.xml");
    // An empty answer stands for a dialog left without a choice, and the field must keep its text.
    host.fileAnswer.clear();
    w->btn_defaultxmlpath()->click();
    EXPECT_EQ(host.fileFolder, QDir::toNativeSeparators(dir.path())); // the stored path, not the chosen one
    EXPECT_EQ(w->txt_defaultxmlpath()->text(), "/data/other.xml");
}

// The limits on the port also hold for a chosen row: "123456" is cut to its first five digits,
// "abc" leaves nothing, and "2525" passes unchanged.
TEST_F(SettingsWindowTest, ChoosingAPortRowKeepsItNumericAndShort)
{
    openWindow();
    struct Case {
        const char* row;
        const char* shown;
    } cases[] = {{"123456", "12345"}, {"abc", ""}, {"2525", "2525"}};
    for (const auto& c : cases) {
        w->cbo_smtpport()->addRow(c.row, c.row);
        // The rows pile up in the one window, so the last index is always the row just added.
        w->cbo_smtpport()->setSelectedRowIndex(w->cbo_smtpport()->lastRowIndex());
        EXPECT_EQ(w->cbo_smtpport()->currentText(), c.shown) << c.row;
    }
}

TEST_F(SettingsWindowTest, ReturnWalksTheTabOrder)
{
    // With the e-mail settings off the whole group would be disabled, and its fields could not
    // take the focus.
    store({{"emailsettings", 1}});
    openWindow();
    w->show();
    // Focus can be checked only on a window that is on screen, so the test waits for it first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto focusAfterReturn = [&](QWidget* from) {
        press(from);
        return QApplication::focusWidget();
    };
    // Panel indexes count from 0: 1 is Timekeeper and 4 is Email. The page has to be in front,
    // because a control on a hidden page cannot get the focus.
    w->tab_settings()->setSelectedPanelIndex(1);
    EXPECT_EQ(focusAfterReturn(w->txt_pref_timekeepercompany()), w->txt_pref_timekeeperlastname());
    // Labels have tab indexes as well but are passed over: from the nation field at 208 past the
    // label at 209 to the phone field at 210.
    EXPECT_EQ(focusAfterReturn(w->txt_pref_timekeepernation()), w->txt_pref_timekeeperphonenbr());
    w->tab_settings()->setSelectedPanelIndex(4);
    EXPECT_EQ(focusAfterReturn(w->txt_emailsender()), w->txt_smtpserver());
    EXPECT_EQ(focusAfterReturn(w->txt_smtpserver()), w->cbo_smtpport());
    // The login fields are disabled: from the mode pop-up's choice on to the authentication box.
    w->cbo_connectionmode()->setFocus();
    // Choosing a row moves the focus by itself, without Return. The default is row 0, so 1 is a
    // real change.
    w->cbo_connectionmode()->setSelectedRowIndex(1);
    EXPECT_EQ(QApplication::focusWidget(), w->chk_emailauthentification());
    w->chk_emailauthentification()->setChecked(true);
    EXPECT_EQ(QApplication::focusWidget(), w->txt_emailuser());
    // Unticking disables the two login fields again, so the walk goes from the box at 720 past 722
    // and 724 to the CC field at 731.
    w->chk_emailauthentification()->setChecked(false);
    EXPECT_EQ(QApplication::focusWidget(), w->txt_cc());
    EXPECT_EQ(focusAfterReturn(w->txt_cc()), w->chk_emailsend());
    // Other keys move nothing and reach the field; Return presses no button.
    w->txt_cc()->setFocus();
    QTest::keyClicks(w->txt_cc(), "x");
    EXPECT_EQ(QApplication::focusWidget(), w->txt_cc());
    EXPECT_EQ(w->txt_cc()->text(), "x");
    EXPECT_TRUE(w->isVisible());
    // The last control keeps the focus.
    w->TabToNextControl(w->btn_cancel());
    // The sector choice moves on to the update button.
    w->tab_settings()->setSelectedPanelIndex(0);
    w->cbo_discipline()->setFocus();
    w->cbo_discipline()->setSelectedRowIndex(2);
    EXPECT_EQ(QApplication::focusWidget(), w->btn_updatesportparameter());
    // Hidden controls are passed over: Return in the nation field after the phone field is hidden.
    w->tab_settings()->setSelectedPanelIndex(1);
    // The phone field at 210 drops out of the walk, which now leads from 208 to the e-mail field
    // at 212.
    w->txt_pref_timekeeperphonenbr()->hide();
    EXPECT_EQ(focusAfterReturn(w->txt_pref_timekeepernation()), w->txt_pref_timekeeperemail());
}

TEST_F(SettingsWindowTest, NationIsKeptInCapitalsAndFieldsGetPlainColours)
{
    openWindow();
    TextField* n = w->txt_pref_timekeepernation();
    n->setFocus();
    // The mask takes three letters: s, u and i become capitals, the 1 is refused, and the X finds
    // no place left.
    QTest::keyClicks(n, "su1iX");
    EXPECT_EQ(n->text(), "SUI");
    // Red is set first so that the next change of text has something to undo. The expected colour
    // passes through appearanceBackColour(), since white may be shown differently in another
    // appearance.
    ControlFactory::setBackColour(w->txt_pref_timekeepercompany(), Qt::red);
    w->txt_pref_timekeepercompany()->setText("x");
    EXPECT_EQ(w->txt_pref_timekeepercompany()->palette().color(QPalette::Active, QPalette::Base),
              ControlFactory::appearanceBackColour(Qt::white));
}

}
