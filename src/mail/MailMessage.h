#pragma once
// An e-mail as the SMTP client sends it: sender, subject, extra header lines, recipients, copy
// recipients and file attachments, written out as one MIME message. Every header value is
// cleaned when it is set (CR, LF and other control characters dropped), so no text of the user
// can start a header line or an SMTP command of its own.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>

// A file as it goes out: its name, content type and bytes, read once when it is attached.
struct MailAttachment {
    QString name;
    QString contentType = QStringLiteral("application/octet-stream");
    QByteArray data;

    // Reads the file at path (trimmed). False, and out unchanged, when the path is empty, names
    // no regular file or cannot be read.
    static bool fromFile(const QString& path, const QString& contentType, MailAttachment& out);
};

class MailMessage {
public:
    void setSender(const QString& address);
    QString sender() const { return sender_; }
    void setSubject(const QString& subject);
    QString subject() const { return subject_; }
    // One extra header line; a name that is not a plain header name is refused (false).
    bool addHeader(const QString& name, const QString& value);
    const QList<QPair<QString, QString>>& headers() const { return headers_; }

    // Empty addresses (after trimming and cleaning) are dropped.
    void addRecipient(const QString& address);
    void addCCRecipient(const QString& address);
    const QStringList& recipients() const { return to_; }
    const QStringList& ccRecipients() const { return cc_; }
    // The addresses joined by ", " ("" when there are none).
    QString recipientsText() const { return to_.join(QStringLiteral(", ")); }
    QString ccRecipientsText() const { return cc_.join(QStringLiteral(", ")); }

    void addAttachment(const MailAttachment& attachment);
    const QList<MailAttachment>& attachments() const { return attachments_; }

    // The message in wire form (CR LF line ends). date and boundary are fixed by tests; an
    // invalid date means now, an empty boundary a random one.
    QByteArray toMime(const QDateTime& date = QDateTime(), const QByteArray& boundary = QByteArray()) const;

private:
    QString sender_, subject_;
    QList<QPair<QString, QString>> headers_;
    QStringList to_, cc_;
    QList<MailAttachment> attachments_;
};
Q_DECLARE_METATYPE(MailMessage)

namespace Mail {
// Drops CR, LF and every other control character; a tab becomes a blank.
QString cleanHeaderValue(const QString& value);
// An unstructured header value ready to follow "Name: ": as it stands when it is ASCII and fits
// on the line, else as RFC 2047 encoded words (UTF-8, Base64) on folded lines.
QByteArray encodeHeaderValue(const QString& value, int nameLength);
// "Thu, 17 Dec 2026 09:05:00 +0100", in the C locale.
QByteArray rfc2822Date(const QDateTime& date);
// An address list as typed: split at ",", ";", "/", blanks and line ends (CR LF or CR; a lone
// LF separates nothing); each piece trimmed; empty pieces dropped.
QStringList splitAddressList(const QString& text);
}
