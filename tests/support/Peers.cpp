/*
 * Finds the running test peers through small files under RACESHEET_TEST_PEERS_DIR and offers
 * helpers that talk to them. The lookups read ports, sockets and credentials from disk on every
 * call and cache nothing. The other helpers build on them: mariadbServeCertificate takes its
 * socket from mariadb(), and storedMail its folder from smtp(). Failures to reach or set up a peer
 * surface as std::runtime_error, while a mail that is not found gives an empty result.
 */
#include "support/Peers.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <mysql.h>
#include <stdexcept>

namespace {
// Throws only when the file cannot be opened. An empty file gives an empty string, which the
// callers' toInt() turns into port 0.
QString readFirstLine(const QString& path, const QString& peer)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("test peer '" + peer + "' is not running (missing " + path
                                  + "); run the tests through ctest so its fixture starts it")
                                     .toStdString());
    return QString::fromUtf8(f.readLine()).trimmed();
}
}

namespace Peers {

QString dir(const QString& peer)
{
    return QStringLiteral(RACESHEET_TEST_PEERS_DIR) + QLatin1Char('/') + peer;
}

QString caFile() { return dir(QStringLiteral("certs")) + QStringLiteral("/ca.pem"); }
QString untrustedCaFile() { return dir(QStringLiteral("certs")) + QStringLiteral("/other-ca.pem"); }

MariaDb mariadb(const QString& peer)
{
    MariaDb m;
    m.port = readFirstLine(dir(peer) + "/port", peer).toInt();
    m.socket = readFirstLine(dir(peer) + "/socket", peer);
    // Decided by name alone: any peer other than mariadb_plain makes mariadbExec verify the server
    // against caFile().
    m.tls = peer != QStringLiteral("mariadb_plain");
    return m;
}

void mariadbExec(const MariaDb& db, const std::string& sql, const QString& database)
{
    MYSQL* c = mysql_init(nullptr);
    const QByteArray ca = caFile().toLocal8Bit();
    if (db.tls) {
        mysql_optionsv(c, MYSQL_OPT_SSL_CA, ca.constData());
        my_bool verify = 1;
        mysql_optionsv(c, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    }
    // Named variables keep the bytes alive while the connect call uses their raw pointers.
    const QByteArray host = db.host.toUtf8(), user = db.adminUser.toUtf8(),
                     pw = db.adminPassword.toUtf8(), dbn = database.toUtf8();
    if (!mysql_real_connect(c, host.constData(), user.constData(), pw.constData(),
                            database.isEmpty() ? nullptr : dbn.constData(), db.port, nullptr,
                            CLIENT_MULTI_STATEMENTS)) {
        // Copied before mysql_close, which frees the handle that owns the message.
        std::string err = mysql_error(c);
        mysql_close(c);
        throw std::runtime_error("connect: " + err);
    }
    mysql_set_character_set(c, "utf8mb4");
    std::string err;
    if (mysql_real_query(c, sql.data(), sql.size()) != 0)
        err = mysql_error(c);
    else {
        // Each result has to be taken and freed before the next statement's can be read.
        // mysql_next_result gives 0 while more follow, -1 at the end and a positive value on
        // error, so with "valid; broken" the query call succeeds and the failure shows only in
        // mysql_errno after the loop.
        do {
            if (MYSQL_RES* r = mysql_store_result(c))
                mysql_free_result(r);
        } while (mysql_next_result(c) == 0);
        if (mysql_errno(c))
            err = mysql_error(c);
    }
    mysql_close(c);
    if (!err.empty())
        throw std::runtime_error("sql: " + err);
}

void mariadbServeCertificate(const QString& name)
{
    const QString certs = dir(QStringLiteral("certs")), served = dir(QStringLiteral("mariadb_certs")) + "/tls";
    for (const QString& suffix : {QStringLiteral(".pem"), QStringLiteral("-key.pem")}) {
        const QString to = served + "/server" + suffix;
        // QFile::copy refuses to overwrite, so the old file goes first. Certificate and key are
        // both in place before FLUSH SSL loads them as a pair.
        QFile::remove(to);
        if (!QFile::copy(certs + "/" + name + suffix, to))
            throw std::runtime_error(("cannot copy the certificate " + name + suffix + " to " + served).toStdString());
    }
    // As root over the socket: a TLS connection would meet the certificate being replaced.
    const MariaDb db = mariadb(QStringLiteral("mariadb_certs"));
    MYSQL* c = mysql_init(nullptr);
    const QByteArray socket = db.socket.toLocal8Bit();
    std::string err;
    if (!mysql_real_connect(c, "localhost", "root", nullptr, nullptr, 0, socket.constData(), 0))
        err = std::string("connect: ") + mysql_error(c);
    else if (mysql_real_query(c, "FLUSH SSL", 9) != 0)
        err = std::string("FLUSH SSL: ") + mysql_error(c);
    mysql_close(c);
    if (!err.empty())
        throw std::runtime_error(err);
}

Smtp smtp()
{
    Smtp s;
    const QString d = dir(QStringLiteral("smtp"));
    // One line of five ports separated by single spaces; their order is the contract with the
    // assignments below.
    const QStringList p = readFirstLine(d + "/ports", "smtp").split(' ');
    if (p.size() != 5)
        throw std::runtime_error("smtp peer: bad ports file");
    s.plainPort = p[0].toInt();
    s.starttlsPort = p[1].toInt();
    s.tlsPort = p[2].toInt();
    s.silentPort = p[3].toInt();
    s.wrongNamePort = p[4].toInt();
    s.user = readFirstLine(d + "/user", "smtp");
    s.password = readFirstLine(d + "/password", "smtp");
    s.messagesDir = d + "/messages";
    return s;
}

StoredMail storedMail(const QString& token)
{
    const QString folder = smtp().messagesDir;
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.eml")})) {
        QFile eml(folder + "/" + f);
        if (!eml.open(QIODevice::ReadOnly))
            continue;
        const QByteArray mime = eml.readAll();
        // Searches the raw wire form, so a token inside an encoded part does not match.
        if (!mime.contains(token.toUtf8()))
            continue;
        // Swaps the four characters of ".eml": "7.eml" pairs with "7.json".
        QFile json(folder + "/" + f.chopped(4) + ".json");
        if (!json.open(QIODevice::ReadOnly))
            return {mime, {}};
        return {mime, QJsonDocument::fromJson(json.readAll()).object()};
    }
    return {};
}

QByteArray base64Part(const QByteArray& mime)
{
    const QByteArray marker = "Content-Transfer-Encoding: base64\r\n\r\n";
    const qsizetype start = mime.indexOf(marker);
    if (start < 0)
        return {};
    const qsizetype from = start + marker.size();
    // Takes the text up to the line break before the next boundary: with the marker at 100 and 37
    // bytes long, data starts at 137, and a boundary at 237 gives 100 bytes. fromBase64 skips the
    // line breaks inside.
    return QByteArray::fromBase64(mime.mid(from, mime.indexOf("\r\n--", from) - from));
}

Https https()
{
    Https h;
    const QString d = dir(QStringLiteral("https"));
    h.port = readFirstLine(d + "/port", "https").toInt();
    h.wwwDir = d + "/www";
    return h;
}

}
