// The MariaDB peer speaks TLS with a certificate of the test CA and refuses plain logins.
#include "support/Peers.h"

#include <gtest/gtest.h>
#include <mysql.h>

namespace {
// Checks the test MariaDB server through the C client library: a login succeeds when the server
// certificate verifies against the test CA, and fails against another CA or without TLS options.
// The connection tests fetch the server's details, own one handle through this struct, whose
// destructor closes it, and let connect set the options before logging in, since options take
// effect only when the connection is made. The last test drives the SQL helper instead.
struct Conn {
    MYSQL* c = mysql_init(nullptr);
    ~Conn() { mysql_close(c); }
};

bool connect(Conn& conn, const Peers::MariaDb& db, const char* ca, bool verify)
{
    // A null ca leaves the TLS options untouched, which is how the plain login is attempted.
    if (ca) {
        mysql_optionsv(conn.c, MYSQL_OPT_SSL_CA, ca);
        my_bool v = verify;
        mysql_optionsv(conn.c, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &v);
    }
    unsigned int timeout = 5;
    mysql_optionsv(conn.c, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    return mysql_real_connect(conn.c, "127.0.0.1", db.adminUser.toUtf8().constData(),
                              db.adminPassword.toUtf8().constData(), nullptr, db.port, nullptr, 0);
}
}

TEST(PeerMariaDb, VerifiedTlsConnectionWorks)
{
    const auto db = Peers::mariadb();
    Conn conn;
    const QByteArray ca = Peers::caFile().toLocal8Bit();
    ASSERT_TRUE(connect(conn, db, ca.constData(), true)) << mysql_error(conn.c);
    ASSERT_NE(mysql_get_ssl_cipher(conn.c), nullptr);
    ASSERT_EQ(mysql_query(conn.c, "SELECT 1"), 0);
    mysql_free_result(mysql_store_result(conn.c));
}

TEST(PeerMariaDb, UntrustedCaIsRejected)
{
    const auto db = Peers::mariadb();
    Conn conn;
    const QByteArray ca = Peers::untrustedCaFile().toLocal8Bit();
    EXPECT_FALSE(connect(conn, db, ca.constData(), true));
}

TEST(PeerMariaDb, PlainConnectionIsRefused)
{
    const auto db = Peers::mariadb();
    Conn conn;
    EXPECT_FALSE(connect(conn, db, nullptr, false));
}

TEST(PeerMariaDb, SqlHelperRunsScripts)
{
    const auto db = Peers::mariadb();
    // One call carries several statements. The doubled quote is SQL's escape, so the stored value
    // is ä's.
    Peers::mariadbExec(db, "CREATE DATABASE IF NOT EXISTS smoke; USE smoke;"
                           "CREATE TABLE t (v VARCHAR(20)); INSERT INTO t VALUES ('ä''s');");
    EXPECT_THROW(Peers::mariadbExec(db, "SELECT * FROM no_such_table", "smoke"), std::runtime_error);
}
