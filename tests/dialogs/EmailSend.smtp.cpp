// The e-mail window against the test SMTP peer: a report saved by the XML module goes out as
// saved, over a plain, a STARTTLS and a TLS connection; a refused login, a stalled server and
// Escape during a transfer, each leaving the window as the user needs it.
#include "EmailFixture.h"

#include "report/MemoryForm.h"
#include "report/ReportSession.h"
#include "support/Peers.h"
#include "widgets/Controls.h"
#include "xml/XMLOperation.h"
#include "xml/XmlPreview.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QUuid>

namespace {

// Takes the first 10 of the 32 hex digits of a new UUID. The codex becomes part of the subject,
// and a fresh one per send lets storedMail find this mail among those of other tests.
QString newToken()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(10);
}

}

class EmailSend : public EmailFixture {
protected:
    void SetUp() override
    {
        // The base comes first because store() needs its settings object; the values below then
        // replace the base's server, port and account choices with the peer's.
        EmailFixture::SetUp();
        qputenv("RACESHEET_SMTP_CA_FILE", Peers::caFile().toLocal8Bit());
        qputenv("RACESHEET_SMTP_TIMEOUT", "3");
        qputenv("RACESHEET_SMTP_CONNECT_TIMEOUT", "5");
        // Has to follow the variables, so that Config takes them up. The 3 second time-out also
        // sets the limits used in the stall and Escape tests.
        Config::reload();
        store({{"emailsmtpserver", peer.host}, {"emailsmtpport", QString::number(peer.plainPort)},
               {"emailautentification", qint64(0)}, {"emailconnectionsecurity", qint64(0)},
               {"emailcc", "td@club.example; chief@club.example"}});
    }
    void TearDown() override
    {
        // Environment variables belong to the process, so they are removed and Config is reloaded
        // before the next test can meet them.
        qunsetenv("RACESHEET_SMTP_CA_FILE");
        qunsetenv("RACESHEET_SMTP_TIMEOUT");
        qunsetenv("RACESHEET_SMTP_CONNECT_TIMEOUT");
        Config::reload();
        EmailFixture::TearDown();
    }

    // Saves a report under the codex through the XML module, as the last page does.
    QString saveReport(const QString& codex)
    {
        // The codex goes into the form with a leading blank, while the subject and the mail header
        // are later expected without it.
        MemoryForm form;
        form.addText(QStringLiteral("txt_racecodex"), QLatin1Char(' ') + codex)
            .addText(QStringLiteral("txt_NATracecodex"))
            .addText(QStringLiteral("txt_season"), QStringLiteral("2627"));
        NoXmlPreview preview;
        const XMLOperation::XmlSources sources{log.get(), settings.get(), nullptr, &messages, {}, {}, {}};
        XMLOperation::Module xml(*appState().session, sources, preview);
        // The content is chosen to suffer from careless handling: letters outside ASCII, an
        // escaped ampersand, and a line holding a single dot, which in raw SMTP data would end the
        // message.
        xml.state().xml_content = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                 "<Zevresults Codex=\"%1\">Gr\u00f6\u00dfe &amp; Z\u00e4hler\n"
                                                 ".\n</Zevresults>\n")
                                      .arg(codex);
        // Answers the save dialog in advance, so Save_XML gets its path without a person.
        messages.saveTo = path(codex + QStringLiteral("RS.xml"));
        xml.Save_XML(form, 0);
        EXPECT_EQ(xml.xmlsaved(), 1);
        // The window asks the host for the codex when it builds the X-Mailer header, so the host
        // has to agree with the saved report.
        host.codex = codex;
        return xml.emailattachement();
    }

    // A file that cannot be opened reads as empty bytes.
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    Peers::Smtp peer = Peers::smtp();
};

// Each round saves a new report, sends it through the visible window and then compares the peer's
// stored copy with the file on disk.
TEST_F(EmailSend, TheSavedReportArrivesAsSaved)
{
    // The listener is the name the peer records for the port that took the mail. Security 0, 1 and
    // 2 select the rows none, SSL and TSL; mode 0 is STARTTSL and 1 is SSLTLS.
    struct Case {
        const char* listener;
        int port;
        qint64 security, mode;
        bool auth;
    } cases[] = {
        {"plain", peer.plainPort, 0, 1, false},
        {"starttls", peer.starttlsPort, 2, 0, true},
        {"tls", peer.tlsPort, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listener);
        store({{"emailsmtpport", QString::number(c.port)}, {"emailconnectionsecurity", c.security},
               {"emailconnectiontype", c.mode}, {"emailautentification", qint64(c.auth ? 1 : 0)},
               {"emailuser", peer.user}, {"emailpassword", peer.password}});
        const QString codex = newToken();
        const QString file = saveReport(codex);
        // Saving may have left messages and log entries of its own; both are emptied so that the
        // exact comparisons below see the window's alone.
        messages.shown.clear();
        QFile::remove(path(QStringLiteral("racesheet.log")));

        // A successful send closes and deletes the window, which turns this pointer null. That is
        // the signal for success below; if the wait fails, the window still exists and its
        // progress text can be printed.
        QPointer<win_email> w = openEmail();
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_EQ(w->txt_emailsubject()->text(), QStringLiteral("Racesheet AL ") + codex);
        EXPECT_EQ(w->txt_emailattachement()->text(), file);
        QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return w.isNull(); }, 30000)) << w->lbl_sendemailprogress()->text().toStdString();
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Your Racesheet XML was sent.")});
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();

        const Peers::StoredMail mail = Peers::storedMail(QStringLiteral("Subject: Racesheet AL ") + codex);
        ASSERT_FALSE(mail.mime.isEmpty()) << "not delivered";
        EXPECT_EQ(mail.envelope[QStringLiteral("listener")].toString(), QLatin1String(c.listener));
        EXPECT_EQ(mail.envelope[QStringLiteral("auth")].toBool(), c.auth);
        EXPECT_EQ(mail.envelope[QStringLiteral("from")].toString(), QStringLiteral("official@club.example"));
        EXPECT_EQ(mail.envelope[QStringLiteral("to")].toVariant().toStringList(),
                  (QStringList{Config::value(QStringLiteral("results_address")), "td@club.example",
                               "chief@club.example"}));
        EXPECT_TRUE(mail.mime.contains("X-Mailer: ZEV Racesheet AL " + codex.toUtf8() + "\r\n"));
        EXPECT_TRUE(mail.mime.contains("filename=\"" + QFileInfo(file).fileName().toUtf8() + "\""));
        EXPECT_TRUE(mail.mime.contains("text/xml"));
        EXPECT_EQ(Peers::base64Part(mail.mime), bytesOf(file)) << "the file's bytes, unchanged";

        const QString server = peer.host + QLatin1Char(':') + QString::number(c.port);
        QStringList sendLog = logLines(QStringLiteral("win_email.btn_sendemail.Pressed"));
        ASSERT_EQ(sendLog.size(), 3);
        // Copy addresses are logged joined by a comma and a blank, although the setting separates
        // them with a semicolon, and the attachment appears by file name without its folder.
        EXPECT_EQ(sendLog[0], QStringLiteral("[DEBUG] Send Email: SMTP:") + server
                                  + QStringLiteral(" from : official@club.example to: ")
                                  + Config::value(QStringLiteral("results_address")) + QStringLiteral(" subject: Racesheet AL ")
                                  + codex + QStringLiteral(" cc: td@club.example, chief@club.example attachement: ")
                                  + QFileInfo(file).fileName());
        EXPECT_EQ(sendLog.mid(1), (QStringList{"[DEBUG] internet connection ok", "[DEBUG] start sending email"}));
        EXPECT_EQ(logLines(QStringLiteral("win_email.Socket_SMTP.ConnectionEstablished")),
                  QStringList{QStringLiteral("[DEBUG] win_email.Socket_SMTP.ConnectionEstablished ") + server
                              + QStringLiteral(" peer.test Racesheet test peer")});
    }
}

TEST_F(EmailSend, ARefusedLoginIsToldAndTheNextTryGoesThrough)
{
    // Everything but the password fits the peer's TLS listener, so the login is the step that
    // fails.
    store({{"emailsmtpport", QString::number(peer.tlsPort)}, {"emailconnectionsecurity", qint64(2)},
           {"emailconnectiontype", qint64(1)}, {"emailautentification", qint64(1)}, {"emailuser", peer.user},
           {"emailpassword", "wrong password"}});
    const QString codex = newToken();
    saveReport(codex);
    QPointer<win_email> w = openEmail();
    QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
    // The sender block opens when a refused send is over, so from here on the message, the label
    // and the buttons can be checked together.
    ASSERT_TRUE(waitFor([&] { return w->dt_senderinformation()->isChecked(); }, 30000));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("Error: (535) 535 "))) << messages.shown[0].toStdString();
    EXPECT_TRUE(messages.shown[0].endsWith(QStringLiteral("\nPlease check your email account settings and try again.")));
    EXPECT_TRUE(w->lbl_sendemailprogress()->text().startsWith(QStringLiteral("Error: 535 ")));
    // A value of 1 marks the send as refused by the server; a connection error leaves it at 0.
    EXPECT_EQ(w->e, 1);
    EXPECT_EQ(w->size().height(), 350) << "the sender block is shown";
    EXPECT_TRUE(w->btn_sendemail()->isEnabled());
    EXPECT_TRUE(w->grp_senderinformation()->isEnabled());
    EXPECT_TRUE(w->prg_sendemail()->isHidden());
    EXPECT_TRUE(Peers::storedMail(QStringLiteral("Racesheet AL ") + codex).mime.isEmpty());

    // The password is corrected in the field alone and the same window is used again. The last
    // check shows that the stored one is still the wrong one.
    w->txt_emailpassword()->setText(peer.password);
    messages.shown.clear();
    QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return w.isNull(); }, 30000));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Your Racesheet XML was sent.")});
    EXPECT_TRUE(Peers::storedMail(QStringLiteral("Racesheet AL ") + codex).envelope[QStringLiteral("auth")].toBool());
    EXPECT_EQ(ClassSettings::Get(SettingsKey::emailpassword), QStringLiteral("wrong password"))
        << "the window never writes the settings";
}

TEST_F(EmailSend, AStalledServerEndsInATimeOutAndTheWindowIsReadyAgain)
{
    const QString codex = newToken();
    saveReport(codex);
    QPointer<win_email> w = openEmail();
    // This copy address makes the peer stop answering; with the field cleared further down, the
    // same window sends without trouble.
    w->txt_cc()->setText(QStringLiteral("stall@club.example"));
    QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
    // Waiting for this text makes sure that the connection stands and the stall falls into the
    // transfer itself.
    ASSERT_TRUE(waitFor([&] { return w->lbl_sendemailprogress()->text() == QStringLiteral("Sending..."); }, 10000));
    EXPECT_FALSE(w->prg_sendemail()->isHidden());
    EXPECT_FALSE(w->btn_sendemail()->isEnabled());
    EXPECT_TRUE(w->btn_cancel()->isEnabled());
    // The configured time-out is 3 seconds, so 15 leave ample room on a slow machine.
    ASSERT_TRUE(waitFor([&] { return w->btn_sendemail()->isEnabled(); }, 15000));
    EXPECT_EQ(w->lbl_sendemailprogress()->text(), QStringLiteral("SMTP Error: 111 Time Out Error"));
    // The log entry has two blanks after the code, the label above has one.
    EXPECT_EQ(logLines(QStringLiteral("win_email.Socket_SMTP.Error")),
              QStringList{QStringLiteral("[ERROR] SMTP Error: 111  Time Out Error")});
    // Unlike a refused login, a time-out is told by the label and the log, without a message box.
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(w->prg_sendemail()->isHidden());

    w->txt_cc()->clear();
    QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return w.isNull(); }, 30000));
    EXPECT_FALSE(Peers::storedMail(QStringLiteral("Racesheet AL ") + codex).mime.isEmpty());
}

// The server here accepts and never answers, and sees the connection end: the transfer is over
// well before its time-out (3 s), so nothing of it can come later.
TEST_F(EmailSend, EscapeDuringATransferEndsItAndClosesTheWindow)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The port is the free one the system gave the listener, so it has to be stored after listen()
    // and before the window opens and reads it.
    store({{"emailsmtpserver", QStringLiteral("127.0.0.1")}, {"emailsmtpport", QString::number(silent.serverPort())}});
    const QString codex = newToken();
    saveReport(codex);
    QPointer<win_email> w = openEmail();
    QTest::mouseClick(w->btn_sendemail(), Qt::LeftButton);
    // The value 99 shows that the connection check has passed and the transfer has begun; the
    // second condition shows that the client has reached the listener.
    ASSERT_TRUE(waitFor([&] { return w->connection == 99 && silent.hasPendingConnections(); }));
    EXPECT_TRUE(w->Socket_SMTP()->isSending());
    // The socket is a child of the server object and goes with it.
    QTcpSocket* connection = silent.nextPendingConnection();
    QElapsedTimer t;
    t.start();
    QTest::keyClick(w, Qt::Key_Escape);
    // Staying under 2500 ms rules out that the 3000 ms time-out ended the transfer instead of the
    // key.
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_TRUE(waitFor([&] { return w.isNull(); }));
    // Uses up what is left of the same 2500 ms: if the window took 400 ms to close, 2100 remain
    // for the connection to end.
    EXPECT_TRUE(waitFor([&] { return connection->state() == QAbstractSocket::UnconnectedState; }, 2500 - int(t.elapsed())))
        << "the transfer was not ended";
    // Anything the transfer queued before its end has been delivered after a turn of the events.
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    ASSERT_TRUE(waitFor([&] { return turned; }));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}
