// The e-mail windows without a mail server: the e-mail window's layout and two forms, what its
// opening reads, the connection check, the presses that end before a transfer (copy address,
// missing file, network), Cancel while the look-up runs, the client's events, closing; the
// question after a save and the guideline with what they store.
#include "EmailFixture.h"

#include "widgets/Controls.h"

#include <QComboBox>
#include <QTcpServer>
#include <QToolButton>

namespace {

QPoint posOf(QWidget* w)
{
    return w->geometry().topLeft();
}

// An editable combo box can have its focus in the line edit inside it, so a descendant counts as
// the field too. The window's own focusWidget() is asked because it also answers when the window
// is not the active one.
bool hasFocusIn(QWidget* window, QWidget* field)
{
    QWidget* f = window->focusWidget();
    return f && (f == field || field->isAncestorOf(f));
}

}

class EmailWindow : public EmailFixture {};

TEST_F(EmailWindow, OpensCollapsedOverTheMainWindowAndTheTriangleSwitchesTheForms)
{
    win_email* w = openEmail();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(" | ").toStdString();
    // While a window is open, a second request returns the same object. Tests that want freshly
    // read settings therefore delete or close the old one first.
    EXPECT_EQ(windows->email(), w) << "one window at a time";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Send email"));
    EXPECT_EQ(w->size(), QSize(600, 190));
    EXPECT_EQ(w->geometry().topLeft(), QPoint(250, 340)); // 100 + 450 - 300, 100 + 335 - 95
    EXPECT_TRUE(w->grp_senderinformation()->isHidden());
    EXPECT_FALSE(w->dt_senderinformation()->isChecked());
    EXPECT_TRUE(w->prg_sendemail()->isHidden());
    EXPECT_EQ(w->txt_to()->text(), Config::value(QStringLiteral("results_address")));
    EXPECT_FALSE(w->txt_to()->text().isEmpty());
    EXPECT_TRUE(w->txt_to()->isReadOnly());
    EXPECT_TRUE(w->txt_emailattachement()->isReadOnly());
    EXPECT_EQ(w->txt_emailpassword()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->lbl_sendemailprogress()->text(), QString());
    EXPECT_EQ(w->btn_sendemail()->text(), QStringLiteral("&Send"));
    EXPECT_EQ(w->btn_cancel()->text(), QStringLiteral("&Cancel"));

    // Positions are listed for the expanded form, 350 high; the collapsed ones are derived from
    // them below.
    struct Place {
        QWidget* control;
        QPoint expanded; // in the window (group children: in their group)
    } places[] = {
        {w->grp_email(), {8, 178}},       {w->btn_sendemail(), {512, 316}}, {w->btn_cancel(), {425, 316}},
        {w->prg_sendemail(), {401, 321}}, {w->lbl_sendemailprogress(), {8, 322}},
        {w->dt_senderinformation(), {8, 2}}, {w->lbl_senderinformation(), {26, 2}},
        {w->grp_senderinformation(), {8, 23}}, {w->txt_cc(), {63, 46}}, {w->cbo_smtpport(), {144, 58}},
    };
    // Collapsing takes away 350 - 190 = 160 pixels of height. The five controls below the sender
    // block move up by that much, the send button for instance from y 316 to 156, while the others
    // keep their place.
    auto expectPlaces = [&](int shift) {
        for (const Place& p : places) {
            const bool moves = p.control == w->grp_email() || p.control == w->btn_sendemail()
                || p.control == w->btn_cancel() || p.control == w->prg_sendemail()
                || p.control == w->lbl_sendemailprogress();
            EXPECT_EQ(posOf(p.control), p.expanded - QPoint(0, moves ? shift : 0)) << p.control->objectName().toStdString();
        }
    };
    expectPlaces(160);
    // Kept for comparison after the switch: the button has to move with the form and not stretch
    // with it.
    const QSize buttonSize = w->btn_sendemail()->size();

    QTest::mouseClick(w->dt_senderinformation(), Qt::LeftButton);
    EXPECT_EQ(w->size(), QSize(600, 350));
    EXPECT_FALSE(w->grp_senderinformation()->isHidden());
    expectPlaces(0);
    EXPECT_EQ(w->btn_sendemail()->size(), buttonSize);

    // Values that name no form are ignored, so the window stays expanded.
    w->Resize_window(2);
    w->Resize_window(-1);
    EXPECT_EQ(w->size(), QSize(600, 350));

    QTest::mouseClick(w->dt_senderinformation(), Qt::LeftButton);
    EXPECT_EQ(w->size(), QSize(600, 190));
    EXPECT_TRUE(w->grp_senderinformation()->isHidden());
    expectPlaces(160);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(EmailWindow, OpeningFillsTheFieldsFromTheSettingsFileAsItStands)
{
    // Changed in memory only: the opening reads the file again.
    ClassSettings::SetItem(QStringLiteral("emailadress"), QStringLiteral("memory@club.example"));
    // The file still holds 2, so the row TSL expected below proves that the value in memory was
    // not used; "none" would be the row for 0.
    ClassSettings::SetItem(QStringLiteral("emailconnectionsecurity"), qint64(0));
    win_email* w = openEmail();
    EXPECT_EQ(w->txt_sender()->text(), QStringLiteral("official@club.example"));
    EXPECT_EQ(w->txt_smtpserver()->text(), QStringLiteral("smtp.club.example"));
    EXPECT_EQ(w->cbo_smtpport()->currentText(), QStringLiteral("587"));
    EXPECT_EQ(w->txt_emailuser()->text(), QStringLiteral("official"));
    EXPECT_EQ(w->txt_emailpassword()->text(), QStringLiteral("secret pw"));
    EXPECT_TRUE(w->chk_emailauthentification()->isChecked());
    EXPECT_TRUE(w->txt_emailuser()->isEnabled());
    EXPECT_EQ(w->cbo_connectionsecurity()->selectedRowText(), QStringLiteral("TSL"));
    EXPECT_EQ(w->cbo_connectionmode()->selectedRowText(), QStringLiteral("STARTTSL"));
    EXPECT_EQ(w->txt_cc()->text(), QStringLiteral("td@club.example"));
    EXPECT_EQ(w->txt_emailsubject()->text(), QStringLiteral("Racesheet AL 1234"));
    EXPECT_EQ(w->txt_emailattachement()->text(), appState().session->xml.emailattachement);

    // The box decides the account fields as the window opens, also when it stays unticked.
    delete w;
    // A stored 3 counts as unticked, and the account fields have to be disabled even though the
    // box did not change state while the window was being filled.
    store({{"emailautentification", qint64(3)}});
    w = openEmail();
    EXPECT_FALSE(w->chk_emailauthentification()->isChecked());
    EXPECT_FALSE(w->txt_emailuser()->isEnabled());
    EXPECT_FALSE(w->txt_emailpassword()->isEnabled());
    // Ticking the box enables both fields at once. The user name is already there, because it was
    // filled in while the field was disabled.
    w->chk_emailauthentification()->setChecked(true);
    EXPECT_TRUE(w->txt_emailuser()->isEnabled());
    EXPECT_TRUE(w->txt_emailpassword()->isEnabled());
    EXPECT_EQ(w->txt_emailuser()->text(), QStringLiteral("official"));
}

// A stored number selects a row by its index, and anything out of range falls back to row 0
// without an error.
TEST_F(EmailWindow, StoredChoicesOutsideTheListsSelectTheFirstRow)
{
    // Each list checks its own range: security has rows 0 to 2, so 3, -1 and 99 give "none"; mode
    // has rows 0 and 1, so 2, -5 and 7 give "STARTTSL".
    struct Case {
        qint64 security, mode;
        const char *securityRow, *modeRow;
    } cases[] = {
        {0, 1, "none", "SSLTLS"}, {1, 0, "SSL", "STARTTSL"}, {2, 1, "TSL", "SSLTLS"},
        {3, 2, "none", "STARTTSL"}, {-1, -5, "none", "STARTTSL"}, {99, 7, "none", "STARTTSL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.security) + "/" + std::to_string(c.mode));
        // The window reads the settings when it opens, so each pair is stored before openEmail(),
        // and the window is deleted at the end of the round.
        store({{"emailconnectionsecurity", c.security}, {"emailconnectiontype", c.mode}});
        win_email* w = openEmail();
        EXPECT_EQ(w->cbo_connectionsecurity()->selectedRowText(), QLatin1String(c.securityRow));
        EXPECT_EQ(w->cbo_connectionmode()->selectedRowText(), QLatin1String(c.modeRow));
        EXPECT_EQ(w->cbo_connectionsecurity()->rowCount(), 3);
        EXPECT_EQ(w->cbo_connectionmode()->rowCount(), 2);
        delete w;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// The list starts with three fixed ports, and a stored value that is not among them gets a fourth
// row.
TEST_F(EmailWindow, PortRowsAndSelectionFollowTheStoredPort)
{
    // Rows are compared as text, not as numbers: "0587" gets a row of its own beside "587".
    // "123456" keeps all its digits in the row, while the edit field shows just five. "smtp" is
    // added as a row too, but the selection stays on the first one, and an empty value adds
    // nothing.
    struct Case {
        const char* stored;
        QStringList rows;
        int selected;
        const char* text;
    } cases[] = {
        {"", {"25", "465", "587"}, 0, "25"},
        {"587", {"25", "465", "587"}, 2, "587"},
        {"2525", {"25", "465", "587", "2525"}, 3, "2525"},
        {"0587", {"25", "465", "587", "0587"}, 3, "0587"},
        {"123456", {"25", "465", "587", "123456"}, 3, "12345"},
        {"smtp", {"25", "465", "587", "smtp"}, 0, "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store({{"emailsmtpport", QString::fromLatin1(c.stored)}});
        win_email* w = openEmail();
        QComboBox* port = w->cbo_smtpport();
        QStringList rows;
        for (int i = 0; i < port->count(); ++i) {
            rows << port->itemText(i);
            EXPECT_EQ(port->itemData(i).toString(), port->itemText(i)) << "a row's tag is its text";
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(port->currentIndex(), c.selected);
        EXPECT_EQ(port->currentText(), QLatin1String(c.text));
        delete w;
    }
    // A chosen value that is no number empties the field.
    store({{"emailsmtpport", "smtp"}});
    win_email* w = openEmail();
    // Row 3 is the stored "smtp". Opening the window did not select it, so it is chosen here as a
    // user would.
    w->cbo_smtpport()->setCurrentIndex(3);
    EXPECT_EQ(w->cbo_smtpport()->currentText(), QString());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// The check goes through sender, server, port, user and password in this order and stops at the
// first gap, so there is one message per call.
TEST_F(EmailWindow, CheckShowsTheFirstGapAndLeadsToItsField)
{
    win_email* w = openEmail();
    // The rows mark the limits of each check. Endings of 1 and of 11 letters are refused, "co.uk"
    // is accepted. A server with a dot passes, even "." alone, while "localhost" and "::1" do not.
    // Ports made of digits pass, including "0" and "99999", but "25a" counts as not entered.
    // Blanks alone count as empty.
    struct Case {
        const char *sender, *server, *port;
        bool auth;
        const char *user, *password;
        // One pointer serves for both outcomes: null means that the check has to succeed and field
        // is not used.
        const char* message; // nullptr: passes
        const char* field;
    } cases[] = {
        {"", "", "", false, "", "", "Please enter your email address!", "txt_sender"},
        {"   ", "smtp.club.example", "25", false, "", "", "Please enter your email address!", "txt_sender"},
        {"  official@club.example ", "smtp.club.example", "25", false, "", "", nullptr, nullptr},
        {"j\xc3\xb6rg@club.example", "smtp.club.example", "25", false, "", "", "Please check your email address!", "txt_sender"},
        {"a@club.e", "smtp.club.example", "25", false, "", "", "Please check your email address!", "txt_sender"},
        {"a@club.abcdefghijk", "smtp.club.example", "25", false, "", "", "Please check your email address!", "txt_sender"},
        {"a@club", "smtp.club.example", "25", false, "", "", "Please check your email address!", "txt_sender"},
        {"a@club.co.uk", "smtp.club.example", "25", false, "", "", nullptr, nullptr},
        {"a@club.ch", "  ", "25", false, "", "", "Please enter a SMTP server!", "txt_smtpserver"},
        {"a@club.ch", "localhost", "25", false, "", "", "Please check your SMTP server address!", "txt_smtpserver"},
        {"a@club.ch", "::1", "25", false, "", "", "Please check your SMTP server address!", "txt_smtpserver"},
        {"a@club.ch", "192.168.1.20", "25", false, "", "", nullptr, nullptr},
        {"a@club.ch", ".", "25", false, "", "", nullptr, nullptr},
        {"a@club.ch", "smtp.club.ch", "", false, "", "", "Please enter a SMTP server port!", "cbo_smtpport"},
        {"a@club.ch", "smtp.club.ch", "25a", false, "", "", "Please enter a SMTP server port!", "cbo_smtpport"},
        {"a@club.ch", "smtp.club.ch", "0", false, "", "", nullptr, nullptr},
        {"a@club.ch", "smtp.club.ch", "99999", false, "", "", nullptr, nullptr},
        {"a@club.ch", "smtp.club.ch", "587", true, "  ", "pw", "Please enter a email account user for authentification!", "txt_emailuser"},
        {"a@club.ch", "smtp.club.ch", "587", true, "user", "  ", "Please enter a email account password for authentification!", "txt_emailpassword"},
        {"a@club.ch", "smtp.club.ch", "587", true, " user ", " pw ", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sender) + " / " + c.server + " / " + c.port);
        // Every round starts collapsed and with the triangle off. Otherwise the form opened by the
        // previous failure would hide that the check did not open it this time.
        w->Resize_window(1);
        w->dt_senderinformation()->setChecked(false);
        w->txt_sender()->setText(QString::fromUtf8(c.sender));
        w->txt_smtpserver()->setText(QLatin1String(c.server));
        // The port is typed into the editable box instead of chosen, since values such as "25a"
        // have no row.
        w->cbo_smtpport()->setEditText(QLatin1String(c.port));
        w->chk_emailauthentification()->setChecked(c.auth);
        w->txt_emailuser()->setText(QLatin1String(c.user));
        w->txt_emailpassword()->setText(QLatin1String(c.password));
        // Parks the focus in a field that no row of the table expects, so that a match below means
        // the check moved it.
        w->txt_cc()->setFocus();
        messages.shown.clear();
        const bool ok = w->Check_connection_parameter();
        if (!c.message) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(messages.shown.isEmpty());
            // A passing check leaves the window as it was, collapsed and without a message.
            EXPECT_EQ(w->size().height(), 190) << "nothing opened";
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(messages.shown, QStringList{QLatin1String(c.message)});
        EXPECT_TRUE(w->dt_senderinformation()->isChecked());
        EXPECT_EQ(w->size().height(), 350) << "the sender block is shown";
        EXPECT_FALSE(w->grp_senderinformation()->isHidden());
        // The table names the field by its object name, which must therefore stay in step with the
        // names set in the window.
        QWidget* field = w->findChild<QWidget*>(QLatin1String(c.field));
        EXPECT_TRUE(hasFocusIn(w, field)) << (w->focusWidget() ? w->focusWidget()->objectName().toStdString() : "none");
    }
    EXPECT_EQ(w->txt_sender()->text(), QStringLiteral("a@club.ch")) << "the fields keep what was typed";
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// The connection check runs as part of opening, so a missing sender is told before the user
// presses anything, and the window comes up in its expanded form.
TEST_F(EmailWindow, OpeningWithAnEmptySenderPointsAtItAtOnce)
{
    store({{"emailadress", ""}});
    win_email* w = openEmail();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Please enter your email address!")});
    EXPECT_EQ(w->size(), QSize(600, 350));
    EXPECT_TRUE(hasFocusIn(w, w->txt_sender()));
}

// ---- presses that end before a transfer ----

class EmailPress : public EmailFixture {
protected:
    // Opened in SetUp with the settings already read. Tests of this class therefore change the
    // fields; a later store() would not reach this window.
    win_email* w = nullptr;
    void SetUp() override
    {
        EmailFixture::SetUp();
        w = openEmail();
    }
    QStringList sendLog() { return logLines(QStringLiteral("win_email.btn_sendemail.Pressed")); }
    // The state in which the user can press Send again. A press that ends early or fails has to
    // come back to all of it, including the sendemail flag, which is 1 during a transfer.
    void expectReady()
    {
        EXPECT_TRUE(w->prg_sendemail()->isHidden());
        EXPECT_TRUE(w->btn_sendemail()->isEnabled());
        EXPECT_TRUE(w->grp_email()->isEnabled());
        EXPECT_TRUE(w->grp_senderinformation()->isEnabled());
        EXPECT_EQ(w->sendemail, 0);
        EXPECT_FALSE(w->Socket_SMTP()->isSending());
    }
};

// The copy address is checked before the message is built, so there is no queue entry, no log
// entry and no look-up to undo.
TEST_F(EmailPress, ACopyAddressThatFailsEndsThePressBeforeAnythingIsQueued)
{
    w->txt_cc()->setText(QStringLiteral("td@club.example x"));
    // Puts an old text in the label, so that the empty label below shows that the press cleared
    // it.
    w->lbl_sendemailprogress()->setText(QStringLiteral("before"));
    QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Please check your email address in CC!")});
    EXPECT_TRUE(hasFocusIn(w, w->txt_cc()));
    EXPECT_EQ(w->lbl_sendemailprogress()->text(), QString());
    EXPECT_TRUE(w->Socket_SMTP()->messages().isEmpty());
    EXPECT_TRUE(sendLog().isEmpty());
    EXPECT_TRUE(host.lookedUp.isEmpty());
    expectReady();
}

TEST_F(EmailPress, AFileGoneSinceTheSaveIsNotSent)
{
    // SetUp opened the window while the file still existed. The loss comes after the opening, and
    // the press has to notice it when it attaches the file.
    ASSERT_TRUE(QFile::remove(appState().session->xml.emailattachement));
    QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
    EXPECT_EQ(w->lbl_sendemailprogress()->text(), QStringLiteral("Could XML file not attach to the email. Email did not send."));
    EXPECT_EQ(sendLog(), QStringList{QStringLiteral("[ERROR] ") + appState().session->xml.emailattachement
                                     + QStringLiteral(" could not attach to the email")});
    // This failure is told in the label and the log, without a message box.
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(w->Socket_SMTP()->messages().isEmpty());
    expectReady();
}

TEST_F(EmailPress, NetworkFailuresAreToldAndLeaveTheWindowReady)
{
    // The LAN state and the look-up are checked one after the other, and the look-up runs even
    // without a LAN. If both fail, both messages appear in that order, but the label and the
    // connection value 3 come from the look-up. A missing LAN alone gives 2.
    struct Case {
        bool network;
        FakeEmailHost::LookUp lookUp;
        qint64 connection;
        const char* label;
        QStringList messages, log;
    } cases[] = {
        {false, FakeEmailHost::LookUp::Fail, 3, "No internet connection",
         {"Please check your LAN/Wifi connection!", "Please check your intenet connection!"},
         {"[DEBUG] No LAN/Wifi  connection.", "[DEBUG] No internet connection."}},
        {false, FakeEmailHost::LookUp::Answer, 2, "No LAN/Wifi connection",
         {"Please check your LAN/Wifi connection!"}, {"[DEBUG] No LAN/Wifi  connection."}},
        {true, FakeEmailHost::LookUp::Fail, 3, "No internet connection",
         {"Please check your intenet connection!"}, {"[DEBUG] No internet connection."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts each round with no log file, so that the entries compared below belong to this
        // press.
        QFile::remove(path(QStringLiteral("racesheet.log")));
        messages.shown.clear();
        host.network = c.network;
        host.lookUp = c.lookUp;
        host.lookedUp.clear();
        QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
        // The look-up answers in a later turn of the event loop, after the click has returned. The
        // button being enabled again is the sign that the press is over.
        ASSERT_TRUE(waitFor([&] { return w->btn_sendemail()->isEnabled(); }));
        EXPECT_EQ(w->connection, c.connection);
        EXPECT_EQ(w->lbl_sendemailprogress()->text(), QLatin1String(c.label));
        EXPECT_EQ(messages.shown, c.messages);
        // The internet check asks for the configured probe host, not for the SMTP server.
        EXPECT_EQ(host.lookedUp, QStringList{Config::value(QStringLiteral("probe_host"))});
        QStringList log = sendLog();
        ASSERT_FALSE(log.isEmpty());
        // The first entry describes the mail and is compared by its start; takeFirst() also
        // removes it, leaving the failure entries for the exact comparison.
        EXPECT_TRUE(log.takeFirst().startsWith(QStringLiteral("[DEBUG] Send Email: SMTP:smtp.club.example:587 from : ")));
        EXPECT_EQ(log, c.log);
        // Failed presses leave their message in the client's queue. The third round still finds
        // one, so a new press must not add a second copy.
        EXPECT_EQ(w->Socket_SMTP()->messages().size(), 1) << "the message waits in the queue, once";
        expectReady();
    }
}

TEST_F(EmailPress, ThePressConfiguresTheClientAndTheMessageFromTheFields)
{
    host.lookUp = FakeEmailHost::LookUp::Fail; // nothing goes out
    // Security decides secure and secureType: 0 leaves secure off, 1 gives Negotiated, 0 and 2
    // give Tls. The mode alone decides the connection type. A codex of blanks falls back to the
    // national one, and with both empty the header ends in a blank. The user name is passed on
    // only with authentication, its blanks included.
    struct Case {
        int security, mode;
        bool auth;
        const char *codex, *national, *mailer;
        bool secure;
        int secureType;
        SmtpClient::ConnectionType type;
        const char* user;
    } cases[] = {
        {0, 1, false, "1234", "", "ZEV Racesheet AL 1234", false, SmtpClient::Tls,
         SmtpClient::ConnectionType::SslTls, ""},
        {2, 0, true, "  ", "5678", "ZEV Racesheet AL 5678", true, SmtpClient::Tls,
         SmtpClient::ConnectionType::StartTls, " official "},
        {1, 1, true, "", "", "ZEV Racesheet AL ", true, SmtpClient::Negotiated, SmtpClient::ConnectionType::SslTls,
         " official "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mailer);
        w->cbo_connectionsecurity()->setSelectedRowIndex(c.security);
        w->cbo_connectionmode()->setSelectedRowIndex(c.mode);
        w->chk_emailauthentification()->setChecked(c.auth);
        w->txt_emailuser()->setText(QStringLiteral(" official "));
        // Server, sender and subject are typed with blanks around them and are expected trimmed
        // below, in contrast to the user name.
        w->txt_smtpserver()->setText(QStringLiteral("  smtp.club.example "));
        w->txt_sender()->setText(QStringLiteral(" official@club.example "));
        w->txt_emailsubject()->setText(QStringLiteral(" Racesheet AL 1234 "));
        host.codex = QLatin1String(c.codex);
        host.national = QLatin1String(c.national);
        QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return w->btn_sendemail()->isEnabled(); }));
        // The client and the mail keep their values after the failed look-up, so they can be read
        // once the press is over.
        const SmtpClient* client = w->Socket_SMTP();
        EXPECT_EQ(client->address, QStringLiteral("smtp.club.example"));
        EXPECT_EQ(client->port, 587);
        EXPECT_EQ(client->secure, c.secure);
        EXPECT_EQ(client->secureType, c.secureType);
        EXPECT_EQ(client->connectionType, c.type);
        EXPECT_EQ(client->username, QLatin1String(c.user));
        EXPECT_EQ(w->mail.sender(), QStringLiteral("official@club.example"));
        EXPECT_EQ(w->mail.subject(), QStringLiteral("Racesheet AL 1234"));
        // One header, and below one attachment, also in the second and third round: a press builds
        // the message anew instead of adding to the last one.
        ASSERT_EQ(w->mail.headers().size(), 1);
        EXPECT_EQ(w->mail.headers()[0].first, QStringLiteral("X-Mailer"));
        EXPECT_EQ(w->mail.headers()[0].second, QLatin1String(c.mailer));
        EXPECT_EQ(w->mail.recipientsText(), Config::value(QStringLiteral("results_address")));
        EXPECT_EQ(w->mail.ccRecipientsText(), QStringLiteral("td@club.example"));
        ASSERT_EQ(w->mail.attachments().size(), 1);
        EXPECT_EQ(w->mail.attachments()[0].name, QStringLiteral("2627ALRS1234RS.xml"));
        EXPECT_EQ(w->mail.attachments()[0].contentType, QStringLiteral("text/xml"));
    }
}

TEST_F(EmailPress, CancelStaysLiveWhileTheNameIsLookedUp)
{
    host.lookUp = FakeEmailHost::LookUp::Hold;
    QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
    // Stops here if no look-up is pending, because calling the empty function further down would
    // throw.
    ASSERT_TRUE(host.held);
    // The press has returned: the window is busy and the event loop runs.
    EXPECT_EQ(w->lbl_sendemailprogress()->text(), QStringLiteral("Check internet connection"));
    EXPECT_FALSE(w->prg_sendemail()->isHidden());
    EXPECT_FALSE(w->btn_sendemail()->isEnabled());
    EXPECT_FALSE(w->grp_email()->isEnabled());
    EXPECT_FALSE(w->grp_senderinformation()->isEnabled());
    EXPECT_TRUE(w->btn_cancel()->isEnabled());
    // A zero timer can fire only if events are processed, so it shows that the pending look-up
    // does not block the program.
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    EXPECT_TRUE(waitFor([&] { return ticked; }));

    // Closing deletes the window a little later from the event loop. That is why w can still be
    // asked for its visibility right after the key, while this pointer shows when it is gone.
    QPointer<win_email> gone(w);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(waitFor([&] { return gone.isNull(); }));
    host.held(); // the late answer reaches nobody
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(windows->findEmail(), nullptr);
}

TEST_F(EmailPress, AConnectionFailureIsShownWithItsCodeAndTheWindowIsReadyAgain)
{
    // Listening briefly yields a port number that was free a moment ago. After close() nobody
    // accepts there, so the connection is refused quickly instead of running into a time-out.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString port = QString::number(closed.serverPort());
    closed.close();
    w->txt_smtpserver()->setText(QStringLiteral("127.0.0.1"));
    w->cbo_smtpport()->setEditText(port);
    w->cbo_connectionsecurity()->setSelectedRowIndex(0);
    QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
    // The fake host answers the look-up by default, so the press gets past the connection check
    // and on to the client.
    ASSERT_TRUE(waitFor([&] { return w->connection == 99; }));
    EXPECT_EQ(w->sendemail, 1);
    EXPECT_FALSE(w->btn_sendemail()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return w->btn_sendemail()->isEnabled(); }, 20000));
    EXPECT_EQ(w->lbl_sendemailprogress()->text(), QStringLiteral("SMTP Error: 113 Connection Refused"));
    EXPECT_EQ(logLines(QStringLiteral("win_email.Socket_SMTP.Error")),
              QStringList{QStringLiteral("[ERROR] SMTP Error: 113  Connection Refused")});
    EXPECT_TRUE(messages.shown.isEmpty());
    // This flag belongs to refusals by the server. A failed connection must not set it, or the end
    // of a later send would be taken for a failure.
    EXPECT_EQ(w->e, 0);
    expectReady();
    QStringList log = sendLog();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log.mid(1), (QStringList{"[DEBUG] internet connection ok", "[DEBUG] start sending email"}));
    EXPECT_FALSE(log.join("\n").contains(QStringLiteral("secret pw"))) << "the password is never logged";
    EXPECT_FALSE(log.join("\n").contains(QStringLiteral("official ")));
}

// ---- the client's events ----

TEST_F(EmailPress, TheServersAnswersAreShownAsTheyCome)
{
    // The handlers are called directly, without a connection. A fresh mail with one known
    // recipient makes the texts below predictable.
    w->mail = MailMessage();
    w->mail.addRecipient(QStringLiteral("results@federation.example"));
    w->Socket_SMTP()->address = QStringLiteral("smtp.club.example");
    w->Socket_SMTP()->port = 587;
    // Set as it is during a connection attempt, so that the next call can be seen to reset it.
    w->sendemail = 1;
    w->Socket_SMTP_ConnectionEstablished(QStringLiteral("mail.club.example ESMTP ready"));
    EXPECT_EQ(w->sendemail, 0);
    EXPECT_EQ(w->lbl_sendemailprogress()->text(), QStringLiteral("Connected to smtp.club.example:587"));
    EXPECT_EQ(logLines(QStringLiteral("win_email.Socket_SMTP.ConnectionEstablished")),
              QStringList{QStringLiteral("[DEBUG] win_email.Socket_SMTP.ConnectionEstablished smtp.club.example:587 "
                                         "mail.club.example ESMTP ready")});
    // The label changes to "Sending..." even with 0 as the second value.
    EXPECT_FALSE(w->Socket_SMTP_SendProgress(100, 0));
    EXPECT_EQ(w->lbl_sendemailprogress()->text(), QStringLiteral("Sending..."));

    // A refusal, then the end of the same send: no success.
    w->Socket_SMTP_ServerError(535, QStringLiteral("535 5.7.8 Authentication credentials invalid"));
    // Setting this flag makes the MailSent that follows count as the end of a failed send: the
    // window stays open with the sender block shown, and there is no second message and no log
    // entry of success.
    EXPECT_EQ(w->e, 1);
    EXPECT_EQ(w->lbl_sendemailprogress()->text(), QStringLiteral("Error: 535 5.7.8 Authentication credentials invalid"));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Error: (535) 535 5.7.8 Authentication credentials invalid\n"
                                                         "Please check your email account settings and try again.")});
    EXPECT_EQ(logLines(QStringLiteral("win_email.Socket_SMTP.ServerError")),
              QStringList{QStringLiteral("[ERROR] win_email.Socket_SMTP.ServerError 535 535 5.7.8 Authentication "
                                         "credentials invalid")});
    w->Socket_SMTP_MailSent();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->dt_senderinformation()->isChecked());
    EXPECT_EQ(w->size().height(), 350);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(logLines(QStringLiteral("win_email.Socket_SMTP.MailSent")).isEmpty());
    expectReady();

    // A send without a refusal: the sent mail is told, then the window closes.
    delete w;
    // Without copy addresses the label leaves out the CC part, while the log entry keeps "CC: "
    // with nothing after it.
    struct Case {
        QStringList cc;
        const char *label, *logged;
    } cases[] = {
        {{}, "Email sent to results@federation.example", "[DEBUG] Email sent to results@federation.example, CC: "},
        {{"td@club.example", "chief@club.example"},
         "Email sent to results@federation.example, CC: td@club.example, chief@club.example",
         "[DEBUG] Email sent to results@federation.example, CC: td@club.example, chief@club.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(path(QStringLiteral("racesheet.log")));
        messages.shown.clear();
        // A success closes the window, so each round needs a new one.
        w = openEmail();
        w->mail = MailMessage();
        w->mail.addRecipient(QStringLiteral("results@federation.example"));
        for (const QString& a : c.cc)
            w->mail.addCCRecipient(a);
        QString labelAtMessage;
        // The label has to be read while the message is up, since closing the window clears it
        // straight afterwards.
        messages.onMessage = [&](const QString&) { labelAtMessage = w->lbl_sendemailprogress()->text(); };
        QPointer<win_email> gone(w);
        w->Socket_SMTP_MailSent();
        // The callback holds references to labelAtMessage and c, which end with this round, so it
        // is removed before another message could call it.
        messages.onMessage = nullptr;
        EXPECT_EQ(labelAtMessage, QLatin1String(c.label));
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Your Racesheet XML was sent.")});
        EXPECT_EQ(logLines(QStringLiteral("win_email.Socket_SMTP.MailSent")), QStringList{QLatin1String(c.logged)});
        EXPECT_TRUE(waitFor([&] { return gone.isNull(); }));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// A new window follows each closed one, and none may bring along the traces of an earlier failure.
TEST_F(EmailPress, ClosingClearsTheProgressWhicheverWayTheWindowCloses)
{
    enum How { CancelButton, Escape, CloseBox };
    for (How how : {CancelButton, Escape, CloseBox}) {
        SCOPED_TRACE(int(how));
        // In the first round this returns the window from SetUp, which is still open; the later
        // rounds get new ones.
        w = openEmail();
        // Sets up the leftovers of a failed send: a text, a visible progress bar and the refusal
        // flag.
        w->lbl_sendemailprogress()->setText(QStringLiteral("Error: 535"));
        w->prg_sendemail()->show();
        w->e = 1;
        QPointer<win_email> gone(w);
        if (how == CancelButton)
            QTest::mouseClick(w->btn_cancel(), Qt::LeftButton);
        else if (how == Escape)
            QTest::keyClick(w->txt_cc(), Qt::Key_Escape);
        else
            w->close();
        // Reading the window after it closed works because its deletion waits for the event loop,
        // which does not run before waitFor below.
        EXPECT_EQ(w->lbl_sendemailprogress()->text(), QString());
        EXPECT_TRUE(w->prg_sendemail()->isHidden());
        EXPECT_EQ(w->e, 0);
        EXPECT_FALSE(w->isVisible());
        // The lookup stops finding the window as soon as it is closed, before the object itself is
        // deleted.
        EXPECT_EQ(windows->findEmail(), nullptr) << "a closed window is gone";
        EXPECT_TRUE(waitFor([&] { return gone.isNull(); }));
    }
    // Return presses no button.
    w = openEmail();
    messages.shown.clear();
    // Return in a text field must not act as Send; the empty look-up list shows that no press got
    // as far as the connection check.
    QTest::keyClick(w->txt_cc(), Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(host.lookedUp.isEmpty());
}

// ---- the question after a save ----

class EmailQuestion : public EmailFixture {
protected:
    // What the e-mail window saw when it opened from the question.
    struct Opened {
        bool email = false;
        // Starts as true, so that false can only come from the callback having looked.
        bool questionShown = true;
    };
    // Shows the question, lets act answer it and reports what the e-mail window found. A yes runs
    // the e-mail window modally, so act does not return until that window closes; the timer has to
    // look at it and close it from inside.
    Opened answer(const std::function<void(win_emailsend*)>& act)
    {
        Opened seen;
        win_emailsend* q = windows->question();
        q->show();
        // Fires inside the e-mail window's modal run, or never (it goes with this call).
        QTimer inside;
        inside.setSingleShot(true);
        QObject::connect(&inside, &QTimer::timeout, [&] {
            // After a no there is no e-mail window; the callback then changes nothing, and the
            // result keeps its starting values.
            if (win_email* e = windows->findEmail()) {
                seen.email = e->isVisible();
                win_emailsend* still = windows->findQuestion();
                seen.questionShown = still && still->isVisible();
                e->close();
            }
        });
        // Started before act, because nothing after a yes runs until the modal window has closed.
        // The timer is local, so it cannot fire once the references it uses are gone.
        inside.start(0);
        act(q);
        return seen;
    }
};

// The tick decides whether the answer is remembered, the button which one: a ticked yes stores 1,
// a ticked no stores 2, and without the tick the value is 0.
TEST_F(EmailQuestion, AnswersStoreTheChoiceAndYesOpensTheEmailWindow)
{
    struct Case {
        const char* what;
        bool tick, yes;
        qint64 emailsend;
        bool email;
        // Only a remembered yes changes the caption of the main window's continue button; the
        // other answers must not touch it.
        QStringList captions;
    } cases[] = {
        {"yes, always", true, true, 1, true, {"Save XML and Email"}},
        {"yes", false, true, 0, true, {}},
        {"no, never", true, false, 2, false, {}},
        {"no", false, false, 0, false, {}},
    };
    const QString file = path(QStringLiteral("racesheet.xml"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the choice back to 0, since a former round may have stored 1 or 2.
        store({{"emailsend", qint64(0)}});
        host.captions.clear();
        const Opened seen = answer([&](win_emailsend* q) {
            // Removed after the question has opened, so a file found later was written by the
            // answer. On failure this ASSERT leaves the lambda, not the whole test.
            ASSERT_TRUE(QFile::remove(file));
            EXPECT_FALSE(q->chk_sendemail()->isChecked()) << "every showing starts unticked";
            q->chk_sendemail()->setChecked(c.tick);
            QTest::mouseClick(c.yes ? q->btn_yes() : q->btn_no(), Qt::LeftButton);
        });
        // Looks at the value in memory first; after LoadPrefs the same check covers what was
        // written to the file.
        EXPECT_EQ(ClassSettings::Get(SettingsKey::emailsend), c.emailsend);
        EXPECT_TRUE(QFile::exists(file)) << "the settings file is written";
        settings->LoadPrefs();
        EXPECT_EQ(ClassSettings::Get(SettingsKey::emailsend), c.emailsend);
        EXPECT_EQ(seen.email, c.email);
        if (c.email) {
            EXPECT_FALSE(seen.questionShown) << "the question is closed before the e-mail window opens";
        }
        EXPECT_EQ(host.captions, c.captions);
        // The question is closed by now, but its object may still be waiting for deletion, so both
        // states are accepted.
        QPointer<win_emailsend> q = windows->findQuestion();
        EXPECT_TRUE(!q || !q->isVisible());
        // Gives the closed windows up to a second to be deleted before the next round; nothing is
        // checked on the result.
        waitFor([this] { return !windows->findQuestion() && !windows->findEmail(); }, 1000);
    }
}

TEST_F(EmailQuestion, TheCloseBoxAndEscapeStoreNothingAndReturnIsYes)
{
    const QString file = path(QStringLiteral("racesheet.xml"));
    win_emailsend* q = windows->question();
    q->show();
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(q->windowTitle(), QStringLiteral("Send Email"));
    EXPECT_EQ(q->size(), QSize(338, 90));
    // Ticked on purpose: if closing were taken for an answer, 1 or 2 would be stored instead of 0.
    q->chk_sendemail()->setChecked(true);
    // Escape has no effect here, unlike in the e-mail window, so the question has to be closed
    // explicitly afterwards.
    QTest::keyClick(q, Qt::Key_Escape);
    EXPECT_TRUE(q->isVisible()) << "no button has the cancel role";
    q->close();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(ClassSettings::Get(SettingsKey::emailsend), 0);
    EXPECT_TRUE(host.captions.isEmpty());
    // The old question has to be gone before answer() asks for one, so that the second part starts
    // with a new window.
    EXPECT_TRUE(waitFor([this] { return !windows->findQuestion(); }));

    // The box stays unticked here; Return alone has to write the file and open the e-mail window,
    // as the yes button does.
    const Opened seen = answer([&](win_emailsend* next) {
        ASSERT_TRUE(QFile::remove(file));
        QTest::keyClick(next, Qt::Key_Return);
    });
    EXPECT_TRUE(seen.email);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(EmailQuestion, OpeningCentresAndReadsTheSettingsFileAgain)
{
    // The window of 338 by 90 is centred on the frame: 100 + 450.5 - 169 = 381.5 gives 381, and 50
    // + 335.5 - 45 = 340.5 gives 340. Fractions are cut towards zero, so on a screen to the left
    // -1000 + 450.5 - 169 = -718.5 gives -718, not -719.
    struct Case {
        QRect frame;
        QPoint at;
    } cases[] = {
        {{100, 50, 901, 671}, {381, 340}},
        {{-1000, 50, 901, 671}, {-718, 340}},
    };
    for (const Case& c : cases) {
        main.frame = c.frame;
        // Sets a value in memory alone; the opening has to replace it, which the 0 below confirms.
        ClassSettings::Set(SettingsKey::emailsend, 5); // not in the file
        win_emailsend* q = windows->question();
        EXPECT_EQ(q->geometry().topLeft(), c.at);
        EXPECT_EQ(ClassSettings::Get(SettingsKey::emailsend), 0);
        // Without this the next round would get the same open window, still placed over the former
        // frame.
        delete q;
    }
}

// ---- the guideline ----

TEST_F(EmailQuestion, GuidelineStoresOnlyATickedBoxAndOkOrReturnCloseIt)
{
    const QString file = path(QStringLiteral("racesheet.xml"));
    // The row that stores comes last. The 1 stays in the shared settings, so a row after it could
    // no longer expect 0.
    struct Case {
        const char* what;
        bool tick;
        int how; // 0 Ok, 1 Return, 2 close box
        qint64 stored;
        bool written;
    } cases[] = {
        {"ok", false, 0, 0, false},
        {"close box, ticked", true, 2, 0, false},
        {"return, ticked", true, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the file gone, its existence after closing tells whether this round wrote it.
        QFile::remove(file);
        win_emailguideline* g = windows->guideline();
        g->show();
        EXPECT_FALSE(g->chk_emailguideline()->isChecked());
        // The focus starts on the button and not in the address field, so Return closes the window
        // right away.
        EXPECT_EQ(g->focusWidget(), g->btn_ok());
        g->chk_emailguideline()->setChecked(c.tick);
        // Sent after the box is ticked, to show that Escape neither closes the window nor stores
        // the choice.
        QTest::keyClick(g, Qt::Key_Escape);
        EXPECT_TRUE(g->isVisible()) << "no button has the cancel role";
        if (c.how == 0)
            QTest::mouseClick(g->btn_ok(), Qt::LeftButton);
        else if (c.how == 1)
            QTest::keyClick(g, Qt::Key_Return);
        else
            g->close();
        EXPECT_FALSE(g->isVisible());
        // The close box discards even a ticked box; Return stores it.
        EXPECT_EQ(ClassSettings::Get(SettingsKey::showemailguideline), c.stored);
        EXPECT_EQ(QFile::exists(file), c.written);
        // Waits for the old window to go, so that the next round opens one with its box unticked.
        EXPECT_TRUE(waitFor([this] { return !windows->findGuideline(); }));
    }
    // Reads the file back, so the 1 is confirmed there and not just in memory.
    settings->LoadPrefs();
    EXPECT_EQ(ClassSettings::Get(SettingsKey::showemailguideline), 1);
}

TEST_F(EmailQuestion, GuidelineShowsTheResultsAddressToCopyOverTheMainWindow)
{
    // Centres 296 by 115 with the same cut towards zero: 100 + 450 - 148 = 402 and 100 + 335 -
    // 57.5 = 377.5, which gives 377. With the negative frame, -1000 + 450.5 - 148 = -697.5 gives
    // -697.
    struct Case {
        QRect frame;
        QPoint at;
    } cases[] = {
        {{100, 100, 900, 670}, {402, 377}},
        {{-1000, 100, 901, 670}, {-697, 377}},
    };
    for (const Case& c : cases) {
        main.frame = c.frame;
        win_emailguideline* g = windows->guideline();
        EXPECT_EQ(g->geometry().topLeft(), c.at);
        EXPECT_EQ(g->size(), QSize(296, 115));
        EXPECT_EQ(g->windowTitle(), QString());
        // The address comes from the configuration, the same value that fills the To field of the
        // e-mail window.
        EXPECT_EQ(g->txt_emailguideline()->text(), Config::value(QStringLiteral("results_address")));
        // Read-only still lets the user select and copy the text, but not change it.
        EXPECT_TRUE(g->txt_emailguideline()->isReadOnly());
        EXPECT_EQ(g->lbl_emailguideline()->text(),
                  QStringLiteral("Please send all Racesheet XML files as email attachement to:"));
        delete g;
    }
}
