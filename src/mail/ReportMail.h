#pragma once
// The report e-mail: what the e-mail window's fields make of the SMTP client and the message.
#include "mail/MailMessage.h"

#include <QString>

class ClassFormats;
class SmtpClient;

namespace ReportMail {

// The federation's results address (configuration key results_address).
QString resultsAddress();

// "ZEV Racesheet <sector> <codex>"; the national code stands in for an empty codex.
QString mailerHeader(const QString& sector, const QString& codex, const QString& nationalCodex);

// The sender block of the window when Send is pressed. A row of -1 (nothing selected) leaves
// the client's settings that the pop-up governs as they are.
struct ConnectionChoices {
    QString server;
    QString port;         // the selected entry's text
    int securityRow = -1; // 0 "none", 1 "SSL", 2 "TSL"
    int modeRow = -1;     // 0 STARTTLS, 1 TLS from the start
    bool authenticate = false;
    QString user, password;
};
void configure(SmtpClient& client, const ConnectionChoices& choices);

// The e-mail block of the window and what the message needs besides.
struct MessageFields {
    QString sender, subject;
    QString sector, codex, nationalCodex;
    QString to, cc;       // address lists as typed
    QString attachment;   // path of the saved report
};
enum class BuildResult { Built, BadCopyAddress, NoAttachment };
// Builds the message: sender and subject trimmed, the X-Mailer header, the pieces of the To
// list, the pieces of the CC list that pass formats.ValidateEmail (the first that fails ends
// with BadCopyAddress), the report file as "text/xml" (an empty path or a file that is not
// there ends with NoAttachment). out is only written on Built.
BuildResult buildMessage(const MessageFields& fields, ClassFormats& formats, MailMessage& out);

// Queues the message of a press as the only one: a press that ended before sending leaves
// nothing behind that a later press would send again.
void queueReport(SmtpClient& client, const MailMessage& message);

// The debug line of a send; names neither the account's user nor its password.
QString sendLine(const SmtpClient& client, const MailMessage& message);

}
