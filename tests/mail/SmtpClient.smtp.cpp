// The SMTP client against the test peer: what arrives (headers, envelope, attachment bytes) over
// plain, STARTTLS and TLS connections, logins, refused certificates and recipients, servers
// that never answer or stall, closing mid-transfer, and the log.
#include "mail/MailMessage.h"
#include "mail/ReportMail.h"
#include "mail/SmtpClient.h"
#include "services/ClassLog.h"
#include "support/Peers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Lone dots and CR LF dot CR LF would end or alter a message sent unencoded, and the 3000 x form
// an overlong line. The NUL is added as an array of its own because a literal would stop there,
// and the literal is split after \x9f so that the e is not read as another hex digit.
const QByteArray reportBytes = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Racesheet>Gr\xc3\xb6\xc3\x9f"
                                          "e\n.\r\n..</Racesheet>\n")
    + QByteArray(3000, 'x') + QByteArray(1, '\0') + "\r\n.\r\n";

// What the client reported, in order.
struct Recorder {
    // Tests compare this list as a whole, so the order of the signals counts as well as their
    // presence.
    QStringList events;
    QString greeting, reply, errorText;
    qint64 serverCode = 0, errorCode = 0;
    int progress = 0;
    // Starts at -1, so a 0 at the end means that progress was reported and nothing was left to
    // send.
    qint64 lastLeft = -1;
    // Set by mailSent and by error, the two signals that end a transfer. A server error does not
    // set it, since mailSent still follows it.
    bool done = false;

    // The lambdas capture this, so they must not outlive the recorder while the client goes on to
    // another send. As the last member it is destroyed first, which cuts the connections before
    // the fields they write to are gone.
    QObject context; // ends the connections with the recorder

    // Build the recorder before calling send(), or early signals are missed. Several may listen to
    // one client at a time; an older one then goes on recording the later transfers too.
    explicit Recorder(SmtpClient& c)
    {
        QObject::connect(&c, &SmtpClient::connectionEstablished, &context, [this](const QString& g) {
            events << "connected";
            greeting = g;
            // The handlers touch plain fields without a lock, which holds as long as the signals
            // are delivered on the main thread.
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        });
        // How often progress is reported depends on the transfer, so just the first report enters
        // the event list, which keeps exact comparisons possible.
        QObject::connect(&c, &SmtpClient::sendProgress, &context, [this](qint64, qint64 left) {
            if (progress++ == 0)
                events << "progress";
            lastLeft = left;
        });
        QObject::connect(&c, &SmtpClient::serverError, &context, [this](qint64 code, const QString& text, const MailMessage&) {
            events << QStringLiteral("server error %1").arg(code);
            serverCode = code;
            reply = text;
        });
        QObject::connect(&c, &SmtpClient::mailSent, &context, [this] {
            events << "sent";
            done = true;
        });
        QObject::connect(&c, &SmtpClient::error, &context, [this](qint64 code, const QString& text) {
            events << QStringLiteral("error %1").arg(code);
            errorCode = code;
            errorText = text;
            done = true;
        });
    }
    // Runs the event loop until the transfer has ended; the time it took in ms.
    qint64 wait(int limitMs = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (!done && t.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return t.elapsed();
    }
};

// A value that is not an array gives an empty list, so a missing envelope field shows up as a
// failed comparison.
QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& x : v.toArray())
        out << x.toString();
    return out;
}

// The token goes into the subject and is what the stored mail is looked up by afterwards. The cc
// list is open to the caller because the peer reacts to certain recipients, such as reject-me,
// rejectlines and stall.
MailMessage reportMessage(const QString& token, const QStringList& cc = {"td@club.example", "chief@club.example"})
{
    MailMessage m;
    m.setSender("official@club.example");
    m.setSubject("Racesheet AL 1234 " + token);
    m.addHeader("X-Mailer", "ZEV Racesheet AL 1234");
    m.addRecipient("results@federation.example");
    for (const QString& a : cc)
        m.addCCRecipient(a);
    m.addAttachment({"2627ALRS1234RS.xml", "text/xml", reportBytes});
    return m;
}

// A new UUID for each message keeps a lookup from finding mail stored by another test or an
// earlier run.
QString newToken() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

class SmtpPeer : public ::testing::Test {
protected:
    // Each test gets a new fixture and so a client with default settings, apart from the peer's
    // address, its CA and time-outs of 10 seconds. The port is left for the test to choose, and
    // there is no login until login() is called.
    SmtpPeer() : peer(Peers::smtp())
    {
        client.address = peer.host;
        client.caFile = Peers::caFile();
        client.connectTimeout = 10;
        client.timeout = 10;
    }
    // A user name that is not empty is what makes the client log in; tests that need a wrong
    // password overwrite it after this call.
    void login()
    {
        client.username = peer.user;
        client.password = peer.password;
    }
    // Type and port have to match, as the peer has separate listeners for STARTTLS and for TLS
    // from the first byte.
    void secure(SmtpClient::ConnectionType type, int port)
    {
        client.secure = true;
        client.connectionType = type;
        client.port = port;
    }

    Peers::Smtp peer;
    SmtpClient client;
};

}

TEST_F(SmtpPeer, PlainStarttlsAndTlsSendsArriveAsBuilt)
{
    struct Case {
        const char* listener;
        bool secure;
        SmtpClient::ConnectionType type;
        int port;
        bool auth;
    } cases[] = {
        {"plain", false, SmtpClient::ConnectionType::StartTls, peer.plainPort, false},
        // Security off wins over the mode: a plain connection, as chosen.
        {"plain", false, SmtpClient::ConnectionType::SslTls, peer.plainPort, false},
        {"starttls", true, SmtpClient::ConnectionType::StartTls, peer.starttlsPort, true},
        {"tls", true, SmtpClient::ConnectionType::SslTls, peer.tlsPort, true},
    };
    // One client serves all four rows, so each row sets every field it depends on, and empties the
    // login again where none is wanted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listener);
        client.secure = c.secure;
        client.connectionType = c.type;
        client.port = c.port;
        client.username = c.auth ? peer.user : QString();
        client.password = c.auth ? peer.password : QString();
        const QString token = newToken();
        client.appendMessage(reportMessage(token));
        Recorder r(client);
        ASSERT_TRUE(client.send());
        // Checked before the event loop runs: the queue is emptied by send() itself and not at the
        // end of the transfer.
        EXPECT_TRUE(client.messages().isEmpty()) << "the queue is emptied by the send";
        r.wait();
        EXPECT_EQ(r.events, (QStringList{"connected", "progress", "sent"}));
        EXPECT_EQ(r.lastLeft, 0);
        EXPECT_EQ(client.lastErrorCode(), 0);
        EXPECT_FALSE(client.isSending());

        const Peers::StoredMail s = Peers::storedMail(token);
        // ASSERT, because the checks below would take apart an empty message.
        ASSERT_FALSE(s.mime.isEmpty()) << "not stored";
        EXPECT_EQ(s.envelope["listener"].toString(), c.listener);
        EXPECT_EQ(s.envelope["auth"].toBool(), c.auth);
        EXPECT_EQ(s.envelope["from"].toString(), "official@club.example");
        // The envelope holds the To address first and then the copies, as one list of recipients.
        EXPECT_EQ(strings(s.envelope["to"]),
                  (QStringList{"results@federation.example", "td@club.example", "chief@club.example"}));
        // The 2 keeps the CR LF of the last header, so each header can be searched for together
        // with its line end.
        const QByteArray head = s.mime.left(s.mime.indexOf("\r\n\r\n") + 2);
        for (const char* line : {"From: official@club.example\r\n", "To: results@federation.example\r\n",
                                 "Cc: td@club.example, chief@club.example\r\n",
                                 "X-Mailer: ZEV Racesheet AL 1234\r\n", "MIME-Version: 1.0\r\n"})
            EXPECT_TRUE(head.contains(line)) << line;
        // With the 36 characters of the token this line has 63, short enough to stay unfolded, so
        // it can be searched for in one piece.
        EXPECT_TRUE(head.contains("Subject: Racesheet AL 1234 " + token.toUtf8() + "\r\n"));
        EXPECT_TRUE(s.mime.contains("filename=\"2627ALRS1234RS.xml\""));
        EXPECT_EQ(Peers::base64Part(s.mime), reportBytes);
    }
}

TEST_F(SmtpPeer, GreetingIsTheFirstLineWithoutItsCode)
{
    client.port = peer.plainPort;
    client.appendMessage(reportMessage(newToken()));
    Recorder r(client);
    ASSERT_TRUE(client.send());
    r.wait();
    // The peer's 220 must be gone from the greeting, and the rest must be unchanged.
    EXPECT_EQ(r.greeting, "peer.test Racesheet test peer");
}

TEST_F(SmtpPeer, QueueHoldsOnlyWhatIsSentNext)
{
    client.port = peer.plainPort;
    const QString first = newToken(), second = newToken();
    ReportMail::queueReport(client, reportMessage(first)); // a press that did not get as far as sending
    ReportMail::queueReport(client, reportMessage(second));
    // queueReport() replaces what is waiting instead of adding to it, so the first report is
    // dropped and cannot go out along with the second.
    ASSERT_EQ(client.messages().size(), 1);
    Recorder r(client);
    ASSERT_TRUE(client.send());
    EXPECT_FALSE(client.send()) << "no second transfer beside the first";
    r.wait();
    EXPECT_EQ(r.events.last(), "sent");
    EXPECT_TRUE(Peers::storedMail(first).mime.isEmpty());
    EXPECT_FALSE(Peers::storedMail(second).mime.isEmpty());
    // No transfer is running any more, so it is the empty queue that makes send() return false.
    EXPECT_FALSE(client.send()) << "the queue was emptied: nothing is sent twice";
}

TEST_F(SmtpPeer, LoginAcceptedAndRefused)
{
    secure(SmtpClient::ConnectionType::SslTls, peer.tlsPort);
    login();
    client.password = "wrong-password";
    const QString refused = newToken();
    client.appendMessage(reportMessage(refused));
    Recorder r(client);
    ASSERT_TRUE(client.send());
    r.wait();
    // After a server error the transfer still closes with mailSent, so "sent" by itself does not
    // mean delivered. That is why the store is asked as well.
    EXPECT_EQ(r.events, (QStringList{"connected", "server error 535", "sent"}));
    EXPECT_TRUE(r.reply.startsWith("535 ")) << r.reply.toStdString();
    EXPECT_TRUE(Peers::storedMail(refused).mime.isEmpty());

    // Puts the right password back. The same client must be able to log in straight after a
    // refusal.
    login();
    const QString accepted = newToken();
    client.appendMessage(reportMessage(accepted));
    Recorder again(client);
    ASSERT_TRUE(client.send());
    again.wait();
    EXPECT_EQ(again.events.last(), "sent");
    EXPECT_TRUE(Peers::storedMail(accepted).envelope["auth"].toBool());
}

TEST_F(SmtpPeer, RejectedRecipientIsAServerErrorAndNothingIsDelivered)
{
    client.port = peer.plainPort;
    const QString token = newToken();
    // Two of the three recipients are good, but one rejection stops the message for all of them.
    client.appendMessage(reportMessage(token, {"td@club.example", "reject-me@club.example"}));
    Recorder r(client);
    ASSERT_TRUE(client.send());
    r.wait();
    EXPECT_EQ(r.events, (QStringList{"connected", "server error 550", "sent"}));
    EXPECT_EQ(r.reply, "550 5.1.1 <reject-me@club.example>: Recipient address rejected");
    EXPECT_TRUE(Peers::storedMail(token).mime.isEmpty());

    client.appendMessage(reportMessage(newToken(), {"rejectlines@club.example"}));
    Recorder lines(client);
    ASSERT_TRUE(client.send());
    lines.wait();
    // A reply of several lines is passed on whole, with its codes and with CR LF between the
    // lines; the dash after the code marks a line that another one follows.
    EXPECT_EQ(lines.reply, "550-5.1.1 <rejectlines@club.example>: Recipient address rejected\r\n"
                           "550 5.1.1 Try another one");
}

TEST_F(SmtpPeer, CertificatesAreVerifiedAndTlsIsNeverDropped)
{
    // Each row fails for one reason: a CA that did not sign the certificate, a certificate for
    // another name, or a server that offers no STARTTLS. An empty CA file means the system's
    // store, which does not know the test CA.
    struct Case {
        const char* what;
        SmtpClient::ConnectionType type;
        int port;
        QString ca;
    } cases[] = {
        {"unknown CA, TLS", SmtpClient::ConnectionType::SslTls, peer.tlsPort, Peers::untrustedCaFile()},
        {"unknown CA, STARTTLS", SmtpClient::ConnectionType::StartTls, peer.starttlsPort, Peers::untrustedCaFile()},
        {"no CA but the system's", SmtpClient::ConnectionType::SslTls, peer.tlsPort, QString()},
        {"certificate for another host", SmtpClient::ConnectionType::SslTls, peer.wrongNamePort, Peers::caFile()},
        {"server without STARTTLS", SmtpClient::ConnectionType::StartTls, peer.plainPort, Peers::caFile()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        secure(c.type, c.port);
        // A login is set in each row, so going on without TLS would put the password on the wire
        // in the clear.
        login();
        client.caFile = c.ca;
        const QString token = newToken();
        client.appendMessage(reportMessage(token));
        Recorder r(client);
        ASSERT_TRUE(client.send());
        r.wait();
        // With STARTTLS the server greets before encryption begins, so other events may come first
        // and just the last one is compared.
        EXPECT_EQ(r.events.last(), "error 110") << r.events.join(", ").toStdString();
        EXPECT_EQ(client.lastErrorCode(), SmtpClient::TlsError);
        EXPECT_FALSE(client.lastErrorMessage().isEmpty());
        EXPECT_TRUE(Peers::storedMail(token).mime.isEmpty());
    }
}

TEST_F(SmtpPeer, ConnectionFailuresCarryTheirCodes)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    // Listening and closing again yields a port number that was free a moment ago, so a connection
    // to it is refused.
    closed.close();
    struct Case {
        QString host;
        int port;
        qint64 code;
    } cases[] = {
        {"127.0.0.1", closedPort, SmtpClient::ConnectionRefused},
        {"127.0.0.1", 0, SmtpClient::InvalidPortError},
        {"127.0.0.1", 70000, SmtpClient::InvalidPortError},
        {"no-such-host.invalid", peer.plainPort, SmtpClient::NameResolutionError},
        {"user:pw@127.0.0.1", peer.plainPort, SmtpClient::NameResolutionError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString() + ":" + std::to_string(c.port));
        client.address = c.host;
        client.port = c.port;
        client.appendMessage(reportMessage(newToken()));
        Recorder r(client);
        // Even with an unusable port or host send() returns true; the failure arrives later
        // through the error signal, as the sole event.
        ASSERT_TRUE(client.send());
        r.wait();
        EXPECT_EQ(r.events, QStringList{QStringLiteral("error %1").arg(c.code)});
        EXPECT_EQ(client.lastErrorCode(), c.code);
    }
}

TEST_F(SmtpPeer, DroppedConnectionIsLostConnection)
{
    // A server that greets and hangs up at the first command.
    QTcpServer dropping;
    ASSERT_TRUE(dropping.listen(QHostAddress::LocalHost));
    QObject::connect(&dropping, &QTcpServer::newConnection, &dropping, [&dropping] {
        QTcpSocket* s = dropping.nextPendingConnection();
        s->write("220 dropping.test ready\r\n");
        // The first bytes from the client trigger the abort. The client speaks after it has read
        // the greeting, so "connected" is reported before the connection is lost.
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->abort(); });
    });
    client.port = dropping.serverPort();
    client.appendMessage(reportMessage(newToken()));
    Recorder r(client);
    ASSERT_TRUE(client.send());
    r.wait();
    EXPECT_EQ(r.events, (QStringList{"connected", "error 102"}));
}

TEST_F(SmtpPeer, LoginOverAPlainConnectionOnlyToThisComputer)
{
    // A listener on every address of this computer: a connection to a name or an outside
    // address of it would arrive here.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::Any));
    int connections = 0;
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&] {
        ++connections;
        listener.nextPendingConnection()->write("220 listener.test ready\r\n");
    });
    QStringList outside{QHostInfo::localHostName(), "smtp.club.example", "127.0.0.1.club.example", "localhost.club.example"};
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (!a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol)
            outside << a.toString();
    for (const QString& host : outside) {
        SCOPED_TRACE(host.toStdString());
        client.address = host;
        client.port = listener.serverPort();
        client.secure = false;
        login();
        client.appendMessage(reportMessage(newToken()));
        Recorder r(client);
        ASSERT_TRUE(client.send());
        r.wait();
        EXPECT_EQ(r.events, QStringList{"error 112"});
        EXPECT_EQ(client.lastErrorCode(), SmtpClient::PlainLoginRefused);
        EXPECT_FALSE(client.lastErrorMessage().isEmpty());
        // Gives the listener a chance to accept a connection that is already waiting; without it
        // the count could be 0 just because nobody had looked.
        QCoreApplication::processEvents();
        EXPECT_EQ(connections, 0) << "nothing was sent";
    }

    // Without a login, or to a server on this computer, a plain connection is used.
    client.address = "smtp.club.example";
    client.username.clear();
    // Port 0 ends the send with an error of its own, so the test does not depend on reaching the
    // named host.
    client.port = 0;
    client.appendMessage(reportMessage(newToken()));
    Recorder noLogin(client);
    ASSERT_TRUE(client.send());
    noLogin.wait();
    EXPECT_EQ(noLogin.errorCode, SmtpClient::InvalidPortError) << "not refused for the login";
    // The third spelling shows that upper and lower case make no difference to what counts as this
    // computer.
    for (const char* host : {"127.0.0.1", "localhost", "LocalHost"}) {
        SCOPED_TRACE(host);
        client.address = host;
        client.port = peer.plainPort;
        login();
        const QString token = newToken();
        client.appendMessage(reportMessage(token));
        Recorder r(client);
        ASSERT_TRUE(client.send());
        r.wait();
        EXPECT_EQ(r.events.last(), "sent");
        EXPECT_TRUE(Peers::storedMail(token).envelope["auth"].toBool());
    }
}

TEST_F(SmtpPeer, SilentAndStallingServersEndWithinTheTimeouts)
{
    client.connectTimeout = 3;
    client.timeout = 3;
    client.port = peer.silentPort;
    client.appendMessage(reportMessage(newToken()));
    Recorder silent(client);
    ASSERT_TRUE(client.send());
    const qint64 silentMs = silent.wait();
    EXPECT_EQ(silent.events, QStringList{"error 111"});
    // The upper bound allows 3 seconds on top of the time-out for a slow machine. The lower one
    // makes sure that the client really waited and did not fail at once for another reason.
    EXPECT_LT(silentMs, 3000 + 3000);
    EXPECT_GE(silentMs, 2500);

    client.port = peer.plainPort;
    const QString token = newToken();
    // This recipient makes the peer take the message but hold back its reply, so progress is
    // reported before the time-out strikes.
    client.appendMessage(reportMessage(token, {"stall@club.example"}));
    Recorder stall(client);
    ASSERT_TRUE(client.send());
    const qint64 stallMs = stall.wait();
    EXPECT_EQ(stall.events, (QStringList{"connected", "progress", "error 111"}));
    // The reply time-out, then at most a second or two for the server to answer QUIT.
    EXPECT_LT(stallMs, 3000 + 2000 + 2000);
    std::printf("[ timing ] silent server: %lld ms, stalled reply: %lld ms (time-outs 3 s)\n",
                static_cast<long long>(silentMs), static_cast<long long>(stallMs));
}

TEST_F(SmtpPeer, CloseEndsATransferAtOnceAndNothingFollows)
{
    client.port = peer.silentPort;
    client.appendMessage(reportMessage(newToken()));
    Recorder r(client);
    ASSERT_TRUE(client.send());
    EXPECT_TRUE(client.isSending());
    QElapsedTimer wait;
    wait.start();
    // Lets the connection to the silent server come up, so that close() interrupts a transfer that
    // is under way.
    while (wait.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QElapsedTimer t;
    t.start();
    client.close();
    const qint64 closeMs = t.elapsed();
    // The fixture's time-outs are 10 seconds, so staying under 2 shows that close() does not sit
    // one out.
    EXPECT_LT(closeMs, 2000);
    EXPECT_FALSE(client.isSending());
    // Since done stays false, this runs the event loop for the full 1.5 seconds, time enough for a
    // late signal to turn up. Not even an error may follow a close().
    r.wait(1500);
    EXPECT_TRUE(r.events.isEmpty()) << r.events.join(", ").toStdString();
    std::printf("[ timing ] close() during a transfer: %lld ms\n", static_cast<long long>(closeMs));

    // The client is ready for the next send at once.
    client.port = peer.plainPort;
    client.appendMessage(reportMessage(newToken()));
    Recorder next(client);
    ASSERT_TRUE(client.send());
    next.wait();
    EXPECT_EQ(next.events.last(), "sent");
}

TEST_F(SmtpPeer, NoLogLineHoldsTheAccountsPasswordOrUser)
{
    ClassLog log(QStringLiteral("Racesheet"));
    ClassLog::setWriteToLogFile(1);
    // With file logging and debug output both on, the log holds as much as the client is ready to
    // write, which makes the search below meaningful.
    ClassLog::setLogDebug(1);
    const QString password = "pw-" + newToken();
    // This is the form in which AUTH PLAIN carries a login: NUL, user, NUL, password. The lengths
    // are given because "\0" alone would make an empty array.
    const QByteArray plainBlob = QByteArray("\0", 1) + peer.user.toUtf8() + QByteArray("\0", 1) + password.toUtf8();
    // Refused logins over both secure modes, then a failure that the client logs itself.
    for (const auto& [type, port] : {std::pair{SmtpClient::ConnectionType::SslTls, peer.tlsPort},
                                     std::pair{SmtpClient::ConnectionType::StartTls, peer.starttlsPort}}) {
        secure(type, port);
        login();
        client.password = password;
        client.appendMessage(reportMessage(newToken()));
        Recorder r(client);
        ASSERT_TRUE(client.send());
        r.wait();
        EXPECT_EQ(r.serverCode, 535);
    }
    // The client keeps the STARTTLS settings and the login of the last round; the untrusted CA now
    // makes it fail before the login, with an error it logs itself.
    client.caFile = Peers::untrustedCaFile();
    client.appendMessage(reportMessage(newToken()));
    Recorder r(client);
    ASSERT_TRUE(client.send());
    r.wait();
    EXPECT_EQ(r.errorCode, SmtpClient::TlsError);

    QFile f(ClassLog::logFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // These two checks come first for a reason: in an empty or wrong log file the search for
    // secrets would find nothing and pass.
    EXPECT_TRUE(text.contains("SmtpClient.send || SMTP 127.0.0.1:")) << "the TLS failure is logged";
    EXPECT_TRUE(text.contains("TLS Error (110): " + client.lastErrorMessage().toUtf8())) << "with the library's text";
    // User and password are searched for as plain text and in base64, and the AUTH PLAIN blob in
    // base64, because a logged protocol line would show them in encoded form.
    for (const QByteArray& secret : {password.toUtf8(), plainBlob.toBase64(), password.toUtf8().toBase64(),
                                     peer.user.toUtf8(), peer.user.toUtf8().toBase64()})
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
}
