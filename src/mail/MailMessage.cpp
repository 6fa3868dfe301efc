/*
 * Builds a mail as MIME bytes, with its headers first and then each attachment as a Base64 part.
 * The setters clean values of control characters before storing them, and toMime relies on that
 * when it writes addresses and names straight into header lines. The local helpers fold, encode
 * and quote those values. toMime changes nothing in the message, so it can be called again.
 */
#include "mail/MailMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr int lineLimit = 78;
// Bytes of UTF-8 per encoded word: 52 Base64 characters, so "Subject: " and one word stay
// within 76 characters.
constexpr int wordBytes = 39;

bool isPlainAscii(const QString& s)
{
    // Tabs and line breaks count as not plain, and an empty string passes.
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// UTF-8 bytes cut into pieces of at most wordBytes, never inside a character.
QList<QByteArray> utf8Pieces(const QByteArray& bytes)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // With 38 ASCII bytes and then a two-byte character, the cut at 39 would fall inside it,
        // so it steps back to 38 and the character opens the next piece.
        qsizetype end = std::min(start + wordBytes, bytes.size());
        // Step back while the byte at end continues a character (10xxxxxx).
        while (end < bytes.size() && end > start && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        // Nothing but continuation bytes would give an empty piece and an endless loop, so such
        // input is cut at full length.
        if (end == start)
            end = std::min(start + wordBytes, bytes.size());
        out.append(bytes.mid(start, end - start));
        start = end;
    }
    return out;
}

// "a@b.cd, e@f.gh" folded after a comma where the line would grow too long.
QByteArray addressLine(const char* name, const QStringList& addresses)
{
    QByteArray line = QByteArray(name) + ": ";
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QByteArray a = addresses[i].toUtf8();
        if (i > 0) {
            line += ',';
            // The 1 is the space to come; the comma is already in the line. At 60 characters an
            // address of 17 still fits, making 78, and one of 18 goes to the next line. An address
            // is never split.
            if (line.size() - lineStart + 1 + a.size() > lineLimit) {
                line += "\r\n";
                lineStart = line.size();
            }
            line += ' ';
        }
        line += a;
    }
    return line + "\r\n";
}

bool isTokenChar(QChar c)
{
    return c.unicode() > 0x20 && c.unicode() < 0x7F && !QStringLiteral("()<>@,;:\\\"/[]?=").contains(c);
}

// A parameter value as a quoted string when it is plain ASCII, else RFC 2231 (UTF-8, percent).
QByteArray fileParameter(const char* name, const QString& value)
{
    if (isPlainAscii(value)) {
        QByteArray q = value.toUtf8();
        // Backslashes are doubled first; the other way round, those added before the quotes would
        // be doubled too.
        q.replace('\\', "\\\\").replace('"', "\\\"");
        return QByteArray(name) + "=\"" + q + '"';
    }
    return QByteArray(name) + "*=UTF-8''" + value.toUtf8().toPercentEncoding();
}

}

namespace Mail {

// Drops line breaks, so that a value cannot end its header line and begin another. They leave no
// gap: two words parted only by a line break are joined.
QString cleanHeaderValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // Tested first, because a tab is itself a control character and would be dropped below.
        if (c == QLatin1Char('\t'))
            out += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control && c != QChar::LineSeparator
                 && c != QChar::ParagraphSeparator)
            out += c;
    }
    return out;
}

QByteArray encodeHeaderValue(const QString& value, int nameLength)
{
    // Plain text holding the opening mark of an encoded word is encoded too, or readers would try
    // to decode it. The 2 stands for the colon and space: after Subject, 69 characters stay plain
    // and 70 are encoded.
    if (isPlainAscii(value) && !value.contains(QStringLiteral("=?"))
        && nameLength + 2 + value.size() <= lineLimit)
        return value.toLatin1();
    QByteArray out;
    for (const QByteArray& piece : utf8Pieces(value.toUtf8())) {
        // Each further word goes on a folded line. Readers drop the white space between
        // neighbouring encoded words, so the text joins up again.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + piece.toBase64() + "?=";
    }
    return out;
}

QByteArray rfc2822Date(const QDateTime& date)
{
    // The C locale gives English day and month names whatever the user's settings.
    const QLocale c = QLocale::c();
    const int offset = date.offsetFromUtc() / 60;
    // Hours and minutes come from the absolute value, with the sign written once: -210 minutes
    // gives -0330.
    const int a = std::abs(offset);
    return c.toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1()
        + (offset < 0 ? '-' : '+') + QByteArray::number(a / 60).rightJustified(2, '0')
        + QByteArray::number(a % 60).rightJustified(2, '0');
}

QStringList splitAddressList(const QString& text)
{
    QString t = text.trimmed();
    // Every separator becomes a carriage return, so one split does for all. A comma followed by a
    // space leaves an empty piece, dropped below. As spaces separate too, the text should hold
    // bare addresses without display names.
    for (const QChar sep : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('/'), QLatin1Char(' ')})
        t.replace(sep, QLatin1Char('\r'));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    QStringList out;
    for (const QString& piece : t.split(QLatin1Char('\r'))) {
        const QString p = piece.trimmed();
        if (!p.isEmpty())
            out.append(p);
    }
    return out;
}

}

bool MailAttachment::fromFile(const QString& path, const QString& contentType, MailAttachment& out)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return false;
    const QFileInfo info(p);
    // Links are resolved, and a missing file gives an empty path. The attachment is therefore
    // named after the target and not the link.
    const QString target = info.canonicalFilePath();
    if (target.isEmpty() || !QFileInfo(target).isFile())
        return false;
    QFile f(target);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    MailAttachment a;
    a.data = f.readAll();
    // readAll does not report a failure itself, so the file is asked afterwards. out is written
    // only once everything has succeeded.
    if (f.error() != QFileDevice::NoError)
        return false;
    a.name = Mail::cleanHeaderValue(QFileInfo(target).fileName());
    a.contentType = contentType;
    out = a;
    return true;
}

void MailMessage::setSender(const QString& address) { sender_ = Mail::cleanHeaderValue(address).trimmed(); }

void MailMessage::setSubject(const QString& subject) { subject_ = Mail::cleanHeaderValue(subject); }

bool MailMessage::addHeader(const QString& name, const QString& value)
{
    // A colon would end the name early, so it is refused along with spaces, control characters and
    // non-ASCII. A bad name adds nothing, whereas a bad value is merely cleaned.
    if (name.isEmpty() || !std::all_of(name.begin(), name.end(), [](QChar c) {
            return c.unicode() > 0x20 && c.unicode() < 0x7F && c != QLatin1Char(':');
        }))
        return false;
    headers_.append({name, Mail::cleanHeaderValue(value)});
    return true;
}

void MailMessage::addRecipient(const QString& address)
{
    const QString a = Mail::cleanHeaderValue(address).trimmed();
    // Blank addresses are dropped, so addressLine never writes a comma with nothing after it.
    if (!a.isEmpty())
        to_.append(a);
}

void MailMessage::addCCRecipient(const QString& address)
{
    const QString a = Mail::cleanHeaderValue(address).trimmed();
    if (!a.isEmpty())
        cc_.append(a);
}

void MailMessage::addAttachment(const MailAttachment& attachment)
{
    // Cleaned here as well as in fromFile, since an attachment may be filled in by hand. The
    // caller's object stays as it is.
    MailAttachment a = attachment;
    a.name = Mail::cleanHeaderValue(a.name);
    a.contentType = Mail::cleanHeaderValue(a.contentType);
    attachments_.append(a);
}

QByteArray MailMessage::toMime(const QDateTime& date, const QByteArray& boundaryIn) const
{
    QByteArray boundary = boundaryIn;
    if (boundary.isEmpty()) {
        boundary = "=_Racesheet_";
        // Four numbers padded to eight hex digits each give 32 digits. The opening characters of
        // the boundary cannot occur together in Base64 data, so no part can contain it.
        for (int i = 0; i < 4; ++i)
            boundary += QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
    }
    QByteArray m;
    m += "Date: " + Mail::rfc2822Date(date.isValid() ? date : QDateTime::currentDateTime()) + "\r\n";
    m += "From: " + sender_.toUtf8() + "\r\n";
    if (!to_.isEmpty())
        m += addressLine("To", to_);
    if (!cc_.isEmpty())
        m += addressLine("Cc", cc_);
    m += "Subject: " + Mail::encodeHeaderValue(subject_, 7) + "\r\n";
    for (const auto& [name, value] : headers_)
        m += name.toLatin1() + ": " + Mail::encodeHeaderValue(value, static_cast<int>(name.size())) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    // Without attachments the message ends after its headers with an empty text body, and the
    // boundary is not used.
    if (attachments_.isEmpty()) {
        m += "Content-Type: text/plain; charset=UTF-8\r\n\r\n";
        return m;
    }
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    for (const MailAttachment& a : attachments_) {
        const bool text = a.contentType.startsWith(QStringLiteral("text/"), Qt::CaseInsensitive);
        // A type that is empty or holds a space, a semicolon or the like is replaced by the
        // general binary type, so it cannot upset the parameters that follow.
        const bool token = !a.contentType.isEmpty()
            && std::all_of(a.contentType.begin(), a.contentType.end(),
                           [](QChar c) { return isTokenChar(c) || c == QLatin1Char('/'); });
        m += "--" + boundary + "\r\n";
        m += "Content-Type: " + (token ? a.contentType.toLatin1() : QByteArray("application/octet-stream"))
            + (text ? "; charset=UTF-8" : "") + "; " + fileParameter("name", a.name) + "\r\n";
        m += "Content-Disposition: attachment; " + fileParameter("filename", a.name) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        const QByteArray b64 = a.data.toBase64();
        // Each full line carries 57 bytes: 100 bytes become 136 characters, in lines of 76 and 60.
        // Empty data writes no line.
        for (qsizetype i = 0; i < b64.size(); i += 76)
            m += b64.mid(i, 76) + "\r\n";
    }
    // The two dashes at the end mark the last boundary, after which no part follows.
    m += "--" + boundary + "--\r\n";
    return m;
}
