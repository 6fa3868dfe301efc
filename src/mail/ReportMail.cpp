/*
 * Turns the window's fields into a configured SmtpClient and a finished MailMessage. configure()
 * fills the client's connection settings, buildMessage() assembles the message in a local copy and
 * hands it over only when every check has passed, and queueReport() puts it in the client's queue.
 * The client's send() has to follow, since nothing here opens a connection.
 */
#include "mail/ReportMail.h"

#include "mail/SmtpClient.h"
#include "services/ClassFormats.h"
#include "services/Config.h"

namespace ReportMail {

QString resultsAddress() { return Config::value(QStringLiteral("results_address")); }

QString mailerHeader(const QString& sector, const QString& codex, const QString& nationalCodex)
{
    // With codex "  " and national code "1234" in sector "AL" the result is "ZEV Racesheet AL
    // 1234"; the sector is used untrimmed.
    QString c = codex.trimmed();
    if (c.isEmpty())
        c = nationalCodex.trimmed();
    return QStringLiteral("ZEV Racesheet ") + sector + QLatin1Char(' ') + c;
}

void configure(SmtpClient& client, const ConnectionChoices& c)
{
    client.address = c.server.trimmed();
    // Text that is no number gives port 0, which the client reports as InvalidPortError when it
    // sends.
    client.port = c.port.toInt();
    if (c.securityRow == 0) {
        client.secure = false;
    } else if (c.securityRow == 1 || c.securityRow == 2) {
        client.secure = true;
        client.secureType = c.securityRow == 1 ? SmtpClient::Negotiated : SmtpClient::Tls;
    }
    if (c.modeRow == 0)
        client.connectionType = SmtpClient::ConnectionType::StartTls;
    else if (c.modeRow == 1)
        client.connectionType = SmtpClient::ConnectionType::SslTls;
    // An empty user name means no login, so a password left from an earlier press is not used.
    client.username = c.authenticate ? c.user : QString();
    if (c.authenticate)
        client.password = c.password;
}

BuildResult buildMessage(const MessageFields& f, ClassFormats& formats, MailMessage& out)
{
    // Two empty address lists still end in Built; the client then refuses the message with
    // InvalidStateError.
    MailMessage m;
    m.setSender(f.sender.trimmed());
    m.setSubject(f.subject.trimmed());
    m.addHeader(QStringLiteral("X-Mailer"), mailerHeader(f.sector, f.codex, f.nationalCodex));
    for (const QString& a : Mail::splitAddressList(f.to))
        m.addRecipient(a);
    for (const QString& a : Mail::splitAddressList(f.cc)) {
        if (!formats.ValidateEmail(a))
            return BuildResult::BadCopyAddress;
        m.addCCRecipient(a);
    }
    MailAttachment file;
    if (!MailAttachment::fromFile(f.attachment, QStringLiteral("text/xml"), file))
        return BuildResult::NoAttachment;
    m.addAttachment(file);
    out = m;
    return BuildResult::Built;
}

void queueReport(SmtpClient& client, const MailMessage& message)
{
    // send() leaves the queue alone when it returns false, so without this a second press would
    // add to the first.
    client.clearMessages();
    client.appendMessage(message);
}

QString sendLine(const SmtpClient& client, const MailMessage& message)
{
    const QString name = message.attachments().isEmpty() ? QString() : message.attachments().first().name;
    return QStringLiteral("Send Email: SMTP:") + client.address + QLatin1Char(':') + QString::number(client.port)
        + QStringLiteral(" from : ") + message.sender() + QStringLiteral(" to: ") + message.recipientsText()
        + QStringLiteral(" subject: ") + message.subject() + QStringLiteral(" cc: ") + message.ccRecipientsText()
        + QStringLiteral(" attachement: ") + name;
}

}
