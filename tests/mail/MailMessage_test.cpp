// The report message in wire form, its cleaned and encoded headers, the address lists, and
// what the e-mail window's fields make of the message and the client.
#include "mail/MailMessage.h"
#include "mail/ReportMail.h"
#include "mail/SmtpClient.h"
#include "services/ClassFormats.h"
#include "services/Config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

// A CR LF, a lone LF, UTF-8 and a NUL: the bytes must arrive as they are.
const char reportRaw[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                         "<Racesheet Codex=\"1234\">Gr\xc3\xb6\xc3\x9f" "e\x00\x01</Racesheet>\n";
// The length is passed because the data holds a NUL: built from the pointer alone, the array would
// end at "Größe" and drop the closing tag. The minus one leaves out the literal's own terminator.
const QByteArray reportBytes(reportRaw, sizeof(reportRaw) - 1);

// Returns the full path. The bytes are flushed when f goes out of scope and closes, so a caller
// can read the file as soon as this returns.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Header lines of a wire message, unfolded.
QStringList headerLines(const QByteArray& mime)
{
    const QByteArray head = mime.left(mime.indexOf("\r\n\r\n"));
    // A folded header continues on a line that begins with a space, so joining at CR LF plus space
    // leaves one entry per header. Text that merely continues a value then cannot look like the
    // start of a header.
    return QString::fromUtf8(head).replace(QStringLiteral("\r\n "), QStringLiteral(" ")).split(QStringLiteral("\r\n"));
}

}

// Date and boundary are passed in, so the whole message can be compared byte for byte, including
// the order of the headers and the closing boundary line.
TEST(MailMessage, WireFormWithFixedDateAndBoundary)
{
    QTemporaryDir dir;
    MailAttachment file;
    ASSERT_TRUE(MailAttachment::fromFile(writeFile(dir, "2627ALRS1234RS.xml", reportBytes), "text/xml", file));
    MailMessage m;
    m.setSender("official@club.example");
    m.setSubject("Racesheet AL 1234");
    m.addHeader("X-Mailer", "ZEV Racesheet AL 1234");
    m.addRecipient("results@federation.example");
    m.addCCRecipient("td@club.example");
    m.addCCRecipient("chief@club.example");
    m.addAttachment(file);
    // A fixed offset of 3600 seconds gives +0100 on whatever machine the test runs, independent of
    // its local time zone.
    const QDateTime date(QDate(2026, 12, 17), QTime(9, 5, 7), QTimeZone(3600));

    // The 86 attachment bytes show where the base64 breaks: the first 57 fill a line of 76
    // characters, up to and including "Codex=", and the remaining 29 give 40 characters with one
    // padding sign.
    const QByteArray expected =
        "Date: Thu, 17 Dec 2026 09:05:07 +0100\r\n"
        "From: official@club.example\r\n"
        "To: results@federation.example\r\n"
        "Cc: td@club.example, chief@club.example\r\n"
        "Subject: Racesheet AL 1234\r\n"
        "X-Mailer: ZEV Racesheet AL 1234\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b0undary\"\r\n"
        "\r\n"
        "--b0undary\r\n"
        "Content-Type: text/xml; charset=UTF-8; name=\"2627ALRS1234RS.xml\"\r\n"
        "Content-Disposition: attachment; filename=\"2627ALRS1234RS.xml\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "\r\n"
        "PD94bWwgdmVyc2lvbj0iMS4wIiBlbmNvZGluZz0iVVRGLTgiPz4NCjxSYWNlc2hlZXQgQ29kZXg9\r\n"
        "IjEyMzQiPkdyw7bDn2UAATwvUmFjZXNoZWV0Pgo=\r\n"
        "--b0undary--\r\n";
    EXPECT_EQ(m.toMime(date, "b0undary").toStdString(), expected.toStdString());
}

TEST(MailMessage, NegativeOffsetAndRandomBoundaryKeepTheWireFormSound)
{
    // The offset is -16200 seconds. Its sign belongs to hours and minutes together, so the text
    // must be -0430, and the single-digit day is padded to 03.
    const QDateTime date(QDate(2027, 1, 3), QTime(23, 59, 0), QTimeZone(-(4 * 3600 + 30 * 60)));
    EXPECT_EQ(Mail::rfc2822Date(date), "Sun, 03 Jan 2027 23:59:00 -0430");

    MailMessage m;
    m.addRecipient("a@b.cd");
    m.addAttachment({"r.xml", "text/xml", QByteArray(1000, 'x')});
    // Without arguments toMime() picks the boundary itself. Two calls on one message must differ
    // in it, so the boundary cannot be derived from the content alone.
    const QByteArray a = m.toMime(), b = m.toMime();
    // The 10 skips the text boundary=" including its opening quote; splitting at the next quote
    // then leaves the bare value.
    const QByteArray boundaryA = a.mid(a.indexOf("boundary=\"") + 10).split('"').first();
    EXPECT_GE(boundaryA.size(), 20);
    EXPECT_FALSE(b.contains(boundaryA)) << "each message has its own boundary";
    EXPECT_TRUE(a.endsWith("--" + boundaryA + "--\r\n"));
}

TEST(MailMessage, HeaderValuesAreCleanedOfLineBreaksAndControls)
{
    // Line breaks and control characters vanish without a replacement, except the tab, which
    // becomes a space. That includes DEL, the C1 character U+0085 and the line separator U+2028,
    // while umlauts stay. In the first case the text after the break survives, but as part of the
    // same value.
    struct Case {
        QString in, out;
    } cases[] = {
        {"Racesheet AL 1234\r\nBcc: spy@evil.example", "Racesheet AL 1234Bcc: spy@evil.example"},
        {"line\nfeed", "linefeed"},
        {"carriage\rreturn", "carriagereturn"},
        {QString("nul") + QChar(0) + "bell\a del\x7f", "nulbell del"},
        {"tab\there", "tab here"},
        {QString("c1") + QChar(0x85) + "next" + QChar(0x2028) + "sep", "c1nextsep"},
        {"Größe über", "Größe über"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mail::cleanHeaderValue(c.in), c.out) << c.in.toStdString();

    MailMessage m;
    m.setSender("a@b.cd\r\nBcc: spy@evil.example");
    m.setSubject("Report\r\nBcc: spy@evil.example");
    m.addHeader("X-Mailer", "ZEV\nRacesheet");
    // A value is cleaned, but a header name with a line break or a space in it is refused:
    // addHeader() returns false and the header is not added.
    EXPECT_FALSE(m.addHeader("X-Bad\r\nBcc", "x"));
    EXPECT_FALSE(m.addHeader("X Bad", "x"));
    // Addresses go into the header and also into the SMTP envelope, where a line break would start
    // a second command. After cleaning, the injected text is just the tail of one odd address.
    m.addRecipient("results@federation.example\r\nRCPT TO:<spy@evil.example>");
    m.addCCRecipient("cc@club.example\n");
    const QByteArray mime = m.toMime(QDateTime::currentDateTime(), "b");
    // The injected words are still in the message, so the check looks at how each unfolded line
    // begins and not at whether the text occurs.
    for (const QString& line : headerLines(mime))
        EXPECT_FALSE(line.startsWith("Bcc") || line.startsWith("RCPT")) << line.toStdString();
    EXPECT_EQ(m.recipients(), QStringList{"results@federation.exampleRCPT TO:<spy@evil.example>"});
    EXPECT_EQ(m.ccRecipients(), QStringList{"cc@club.example"});
    for (const QString& a : m.recipients() + m.ccRecipients() + QStringList{m.sender(), m.subject()})
        EXPECT_FALSE(a.contains('\r') || a.contains('\n')) << a.toStdString();
}

TEST(MailMessage, NonAsciiSubjectIsEncodedInWordsThatSplitNoCharacter)
{
    EXPECT_EQ(Mail::encodeHeaderValue("Racesheet AL 1234", 7), "Racesheet AL 1234");
    // One character outside ASCII is enough to encode the whole value, the plain word before it
    // included.
    EXPECT_EQ(Mail::encodeHeaderValue("Zeitmessung Größe", 7), "=?UTF-8?B?WmVpdG1lc3N1bmcgR3LDtsOfZQ==?=");
    // ASCII that looks like an encoded word is encoded, so a reader does not decode it.
    EXPECT_TRUE(Mail::encodeHeaderValue("=?UTF-8?B?eA==?=", 7).startsWith("=?UTF-8?B?PT9"));

    // The subject is 18 + 8 * 28 = 242 bytes in UTF-8. An encoded word of 75 characters has 12 of
    // frame and room for 45 bytes, so at least six words are needed and several breaks fall among
    // the two-byte letters.
    const QString longSubject = QString("Racesheet AL 1234 ") + QString("Größenmäßig überprüft ").repeated(8);
    MailMessage m;
    m.addRecipient("a@b.cd");
    m.setSubject(longSubject);
    const QByteArray mime = m.toMime(QDateTime::currentDateTime(), "b");
    const qsizetype start = mime.indexOf("Subject: ") + 9;
    // No extra header is added here, so MIME-Version follows the subject directly and marks where
    // its folded value ends.
    const QByteArray folded = mime.mid(start, mime.indexOf("\r\nMIME-Version") - start);
    QByteArray decoded;
    for (const QByteArray& line : folded.split('\n')) {
        // The limit is 76 columns plus the CR that splitting at LF leaves on the line. The first
        // line has lost its "Subject: " to the cut above, so those 9 characters are added back
        // while nothing has been decoded yet.
        EXPECT_LE(line.size() + (decoded.isEmpty() ? 9 : 0), 77) << line.toStdString();
        const QByteArray word = line.trimmed();
        ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.toStdString();
        // The frame is 10 characters in front and 2 behind, so the payload starts at 10 and is 12
        // shorter than the word.
        const QByteArray piece = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        // Decoding half a character yields a replacement character, which encodes to other bytes.
        // The round trip therefore matches just when the word holds whole characters.
        EXPECT_TRUE(QString::fromUtf8(piece).toUtf8() == piece) << "a word ends inside a character";
        decoded += piece;
    }
    EXPECT_EQ(QString::fromUtf8(decoded), longSubject);
}

TEST(MailMessage, NonAsciiFileNameUsesParameterEncoding)
{
    MailMessage m;
    m.addRecipient("a@b.cd");
    // The name has a quote, a space and a letter outside ASCII, so it takes the percent-encoded
    // form: the space becomes %20, the quote %22 and the ä its two UTF-8 bytes %C3%A4.
    m.addAttachment({"Bericht \"ä\".xml", "text/xml", "x"});
    // This name is plain ASCII and stays in the quoted form, with a backslash put before the quote
    // and before the backslash it contains.
    m.addAttachment({"quote\"back\\.xml", "text/xml", "y"});
    const QByteArray mime = m.toMime(QDateTime::currentDateTime(), "b");
    EXPECT_TRUE(mime.contains("filename*=UTF-8''Bericht%20%22%C3%A4%22.xml")) << mime.toStdString();
    EXPECT_TRUE(mime.contains("filename=\"quote\\\"back\\\\.xml\"")) << mime.toStdString();
}

TEST(MailMessage, AddressListsDropEmptyPieces)
{
    // Comma, semicolon, slash, space and CR separate addresses. A lone LF between two addresses
    // does not, so that text stays one piece, yet an LF next to another separator leaves nothing
    // behind in the list.
    struct Case {
        QString text;
        QStringList pieces;
    } cases[] = {
        {"a@b.cd, e@f.gh", {"a@b.cd", "e@f.gh"}},
        {"a@b.cd;e@f.gh/i@j.kl m@n.op", {"a@b.cd", "e@f.gh", "i@j.kl", "m@n.op"}},
        {"a@b.cd,\r\ne@f.gh\rx@y.zz", {"a@b.cd", "e@f.gh", "x@y.zz"}},
        {"a@b.cd\ne@f.gh", {"a@b.cd\ne@f.gh"}},
        {",a@b.cd,,;", {"a@b.cd"}},
        {"  ", {}},
        {"", {}},
        {"one", {"one"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mail::splitAddressList(c.text), c.pieces) << c.text.toStdString();
}

TEST(ReportMail, MessageFromTheWindowFields)
{
    QTemporaryDir dir;
    const QString report = writeFile(dir, "2627ALRS1234RS.xml", reportBytes);
    ClassFormats formats;
    ReportMail::MessageFields f;
    // The surrounding spaces in sender, subject and attachment path, and the mixed separators in
    // cc, must be gone from the built message.
    f.sender = "  official@club.example ";
    f.subject = " Racesheet AL 1234  ";
    f.sector = "AL";
    f.codex = "1234";
    f.to = "results@federation.example";
    f.cc = "td@club.example, chief@club.example;x@y.zz/ m@n.op ";
    f.attachment = " " + report + " ";
    MailMessage m;
    ASSERT_EQ(ReportMail::buildMessage(f, formats, m), ReportMail::BuildResult::Built);
    EXPECT_EQ(m.sender(), "official@club.example");
    EXPECT_EQ(m.subject(), "Racesheet AL 1234");
    EXPECT_EQ(m.recipientsText(), "results@federation.example");
    EXPECT_EQ(m.ccRecipientsText(), "td@club.example, chief@club.example, x@y.zz, m@n.op");
    ASSERT_EQ(m.attachments().size(), 1);
    EXPECT_EQ(m.attachments()[0].name, "2627ALRS1234RS.xml");
    EXPECT_EQ(m.attachments()[0].contentType, "text/xml");
    EXPECT_EQ(m.attachments()[0].data, reportBytes);
    // The mailer line is the one extra header, and its value is put together from the sector and
    // codex fields.
    ASSERT_EQ(m.headers().size(), 1);
    EXPECT_EQ(m.headers()[0].second, "ZEV Racesheet AL 1234");

    SmtpClient client;
    client.address = "smtp.club.example";
    client.port = 587;
    // Login data is set so that the exact comparison below also proves that neither the user name
    // nor the password gets into the line, which names just server, port and message fields.
    client.username = "secret-user";
    client.password = "secret-pass";
    EXPECT_EQ(ReportMail::sendLine(client, m),
              "Send Email: SMTP:smtp.club.example:587 from : official@club.example to: results@federation.example"
              " subject: Racesheet AL 1234 cc: td@club.example, chief@club.example, x@y.zz, m@n.op"
              " attachement: 2627ALRS1234RS.xml");

    // The first cc splits into a good address and a bare "x", which is enough to refuse the
    // message. An empty cc is accepted, as those rows get as far as the attachment, where an empty
    // or blank path, a missing file and a directory give the same result.
    struct Refusal {
        QString cc, attachment;
        ReportMail::BuildResult result;
    } refusals[] = {
        {"td@club.example x", report, ReportMail::BuildResult::BadCopyAddress},
        {"tä@club.example", report, ReportMail::BuildResult::BadCopyAddress},
        {"", "", ReportMail::BuildResult::NoAttachment},
        {"", "   ", ReportMail::BuildResult::NoAttachment},
        {"", dir.filePath("gone.xml"), ReportMail::BuildResult::NoAttachment},
        {"", dir.path(), ReportMail::BuildResult::NoAttachment},
    };
    // The other fields keep their valid values from above, so cc and attachment alone decide the
    // result. A refused build must leave the caller's message as it was, which the preset subject
    // shows.
    for (const Refusal& r : refusals) {
        MailMessage out;
        out.setSubject("untouched");
        f.cc = r.cc;
        f.attachment = r.attachment;
        EXPECT_EQ(ReportMail::buildMessage(f, formats, out), r.result) << r.cc.toStdString() << r.attachment.toStdString();
        EXPECT_EQ(out.subject(), "untouched");
    }
}

TEST(ReportMail, MailerHeaderFallsBackToTheNationalCode)
{
    EXPECT_EQ(ReportMail::mailerHeader("AL", "1234", "5678"), "ZEV Racesheet AL 1234");
    // A codex of nothing but spaces counts as empty and the third argument takes its place,
    // trimmed. With both empty the text ends after the sector and its space.
    EXPECT_EQ(ReportMail::mailerHeader("AL", "  ", "5678 "), "ZEV Racesheet AL 5678");
    EXPECT_EQ(ReportMail::mailerHeader("AL", "", ""), "ZEV Racesheet AL ");
}

TEST(ReportMail, ClientTakesTheSenderBlockChoices)
{
    // Security 0 turns encryption off, 1 and 2 turn it on and choose the type; mode 0 is STARTTLS
    // and 1 is TLS from the start. An index of -1, nothing chosen, keeps what the client had.
    // Without a login the user name is emptied but the password stays; with one, both are taken
    // with their spaces.
    struct Case {
        int security, mode;
        bool auth;
        bool secure;
        int type;
        SmtpClient::ConnectionType connection;
        QString user, password;
    } cases[] = {
        {0, 1, false, false, SmtpClient::Negotiated, SmtpClient::ConnectionType::SslTls, "", "kept"},
        {1, 0, true, true, SmtpClient::Negotiated, SmtpClient::ConnectionType::StartTls, " user ", " pass "},
        {2, 0, true, true, SmtpClient::Tls, SmtpClient::ConnectionType::StartTls, " user ", " pass "},
        {2, 1, false, true, SmtpClient::Tls, SmtpClient::ConnectionType::SslTls, "", "kept"},
        {-1, -1, false, true, SmtpClient::Negotiated, SmtpClient::ConnectionType::SslTls, "", "kept"},
    };
    for (const Case& c : cases) {
        SmtpClient client;
        // These presets differ from what several rows expect, so a setting that configure() fails
        // to write, or writes when it should not, shows up.
        client.secure = true;
        client.secureType = SmtpClient::Negotiated;
        client.connectionType = SmtpClient::ConnectionType::SslTls;
        client.username = "old";
        client.password = "kept";
        ReportMail::configure(client, {" smtp.club.example ", "587", c.security, c.mode, c.auth, " user ", " pass "});
        SCOPED_TRACE(testing::Message() << "security " << c.security << " mode " << c.mode << " auth " << c.auth);
        EXPECT_EQ(client.address, "smtp.club.example");
        EXPECT_EQ(client.port, 587);
        EXPECT_EQ(client.secure, c.secure);
        EXPECT_EQ(client.secureType, c.type);
        EXPECT_EQ(client.connectionType, c.connection);
        EXPECT_EQ(client.username, c.user);
        EXPECT_EQ(client.password, c.password);
    }
}

TEST(SmtpClient, LibraryResultsMapOntoTheFiveEventsAndErrorCodes)
{
    using O = SmtpClient::Outcome;
    // The library's result and the last server reply are judged together. A refused login or a
    // send or receive error with a reply of 451, 535 or 550 is the server's error and carries that
    // reply as its code; a send error after a 250 is a lost connection, code 102.
    struct Case {
        int curl, reply;
        O::Kind kind;
        qint64 code;
        const char* text;
    } cases[] = {
        {CURLE_OK, 250, O::Sent, 0, ""},
        {CURLE_ABORTED_BY_CALLBACK, 0, O::Cancelled, 0, ""},
        {CURLE_LOGIN_DENIED, 535, O::ServerError, 535, ""},
        {CURLE_SEND_ERROR, 550, O::ServerError, 550, ""},
        {CURLE_RECV_ERROR, 451, O::ServerError, 451, ""},
        {CURLE_SEND_ERROR, 250, O::Error, 102, "Lost Connection"},
        {CURLE_COULDNT_CONNECT, 0, O::Error, 113, "Connection Refused"},
        {CURLE_GOT_NOTHING, 0, O::Error, 102, "Lost Connection"},
        {CURLE_COULDNT_RESOLVE_HOST, 0, O::Error, 103, "Name Resolution Error"},
        {CURLE_URL_MALFORMAT, 0, O::Error, 103, "Name Resolution Error"},
        {CURLE_UNSUPPORTED_PROTOCOL, 0, O::Error, 100, "Open Driver Error"},
        {CURLE_FAILED_INIT, 0, O::Error, 100, "Open Driver Error"},
        {CURLE_INTERFACE_FAILED, 0, O::Error, 105, "Address In Use Error"},
        {CURLE_BAD_FUNCTION_ARGUMENT, 0, O::Error, 106, "Invalid State Error"},
        {CURLE_OUT_OF_MEMORY, 0, O::Error, 108, "Out Of Memory Error"},
        // TLS failures and time-outs keep their own codes, whatever the server said last.
        {CURLE_PEER_FAILED_VERIFICATION, 0, O::Error, 110, "TLS Error"},
        {CURLE_SSL_CONNECT_ERROR, 0, O::Error, 110, "TLS Error"},
        {CURLE_USE_SSL_FAILED, 454, O::Error, 110, "TLS Error"},
        {CURLE_SSL_CACERT_BADFILE, 0, O::Error, 110, "TLS Error"},
        {CURLE_OPERATION_TIMEDOUT, 0, O::Error, 111, "Time Out Error"},
        {CURLE_OPERATION_TIMEDOUT, 354, O::Error, 111, "Time Out Error"},
        {CURLE_WEIRD_SERVER_REPLY, 0, O::Error, 109, "Unknown Error"},
        {CURLE_LOGIN_DENIED, 250, O::Error, 109, "Unknown Error"},
    };
    for (const Case& c : cases) {
        const O o = SmtpClient::outcomeOf(c.curl, c.reply);
        EXPECT_EQ(o.kind, c.kind) << "libcurl " << c.curl << " reply " << c.reply;
        EXPECT_EQ(o.code, c.code) << "libcurl " << c.curl << " reply " << c.reply;
        // The texts belong to the client's own error codes. A server error carries an SMTP reply
        // code instead, so there is no text to compare for it.
        if (c.kind == O::Error) {
            EXPECT_EQ(SmtpClient::ErrorText(o.code), c.text) << "libcurl " << c.curl;
        }
    }
    EXPECT_EQ(SmtpClient::ErrorText(107), "Invalid Port Error");
    EXPECT_EQ(SmtpClient::ErrorText(112), "Login Needs Encryption: set SSL/TLS secure to SSL or TSL");
    // Numbers inside or next to the range that have no text of their own, and negative ones, fall
    // back to the general text.
    for (qint64 other : {101, 104, 114, -1})
        EXPECT_EQ(SmtpClient::ErrorText(other), "Unknown Error") << other;
}

TEST(SmtpClient, CaFileAndTimeoutsComeFromTheConfiguration)
{
    qputenv("RACESHEET_SMTP_CA_FILE", "/etc/racesheet/mail-ca.pem");
    qputenv("RACESHEET_SMTP_CONNECT_TIMEOUT", "7");
    qputenv("RACESHEET_SMTP_TIMEOUT", "0");
    // The environment has to be set before the reload and the client created after it, since the
    // values are expected in a new client without any further call.
    Config::reload();
    {
        SmtpClient client;
        EXPECT_EQ(client.caFile, "/etc/racesheet/mail-ca.pem");
        EXPECT_EQ(client.connectTimeout, 7);
        EXPECT_EQ(client.timeout, 60) << "a time-out of 0 would mean none: the default stays";
    }
    // Environment and configuration are shared by the whole process, so they are put back for the
    // tests that follow. The checks above are EXPECT, not ASSERT, because an ASSERT would return
    // before this point.
    qunsetenv("RACESHEET_SMTP_CA_FILE");
    qunsetenv("RACESHEET_SMTP_CONNECT_TIMEOUT");
    qunsetenv("RACESHEET_SMTP_TIMEOUT");
    Config::reload();
}
