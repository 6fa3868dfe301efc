#pragma once
// Access to the real peers that the test run starts (see tests/peers). A test that needs a
// peer which is not running fails with a message that says so; it never skips.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <string>

namespace Peers {

QString dir(const QString& peer); // <build>/peers/<peer>
QString caFile();                 // the CA that signed the peers' certificate
QString untrustedCaFile();        // a CA that did not

struct MariaDb {
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    QString socket;
    QString adminUser = QStringLiteral("rs_admin");
    QString adminPassword = QStringLiteral("rs_admin_pw");
    bool tls = true;
};
// peer: "mariadb" (TLS required), "mariadb_plain" (no TLS) or "mariadb_certs" (TLS, with a
// certificate that a test chooses). Throws when not running.
MariaDb mariadb(const QString& peer = QStringLiteral("mariadb"));
// Runs SQL text (several statements) as the admin over TLS; throws with the server's message.
void mariadbExec(const MariaDb& db, const std::string& sql, const QString& database = QString());
// The mariadb_certs peer serves, from its next connection on, the certificate `name` of the
// certs folder (name.pem with name-key.pem: "server", "expired", "notyet", "wrongname",
// "selfsigned"). Throws when it cannot.
void mariadbServeCertificate(const QString& name);

// Recipients "reject..." are refused (550); mail to "stall..." is never answered after its data.
// silentPort accepts and never answers; wrongNamePort has a trusted certificate for another name.
struct Smtp {
    QString host = QStringLiteral("127.0.0.1");
    int plainPort = 0, starttlsPort = 0, tlsPort = 0, silentPort = 0, wrongNamePort = 0;
    QString user, password;
    QString messagesDir;
};
Smtp smtp();
// A message the SMTP peer stored: its wire form and its envelope (from, to, auth, listener).
struct StoredMail {
    QByteArray mime;
    QJsonObject envelope;
};
// The stored message with this text in it (none: an empty mime).
StoredMail storedMail(const QString& token);
// The decoded bytes of the message's (only) Base64 part.
QByteArray base64Part(const QByteArray& mime);

struct Https {
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    QString wwwDir; // files placed here are served
};
Https https();

}
