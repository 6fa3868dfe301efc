// The column-length query of the server's report table is tried once per run: a session without
// a reachable server pays the connect time-out once, not on every later call.
#include "SilentServer.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"

#include "data/ClassDatabaseOperation.h"
#include "services/Config.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

// Takes the connections waiting at the silent server; how many there were.
int takeConnections(const servertest::SilentServer& server)
{
    ::fcntl(server.fd, F_SETFL, ::fcntl(server.fd, F_GETFL) | O_NONBLOCK);
    int n = 0;
    for (int c; (c = ::accept(server.fd, nullptr, nullptr)) >= 0; ++n)
        ::close(c);
    return n;
}

void setEnv(const char* key, const QString& value) { qputenv(key, value.toUtf8()); }

} // namespace

TEST(ServerColumnLengths, AFailedFirstCallIsNotRepeated)
{
    servertest::SilentServer server;
    setEnv("RACESHEET_SERVER_HOST", QStringLiteral("127.0.0.1"));
    setEnv("RACESHEET_SERVER_PORT", QString::number(server.port));
    setEnv("RACESHEET_PROBE_HOST", QStringLiteral("localhost"));
    setEnv("RACESHEET_SERVER_CONNECT_TIMEOUT", QStringLiteral("1"));
    setEnv("RACESHEET_SERVER_READ_TIMEOUT", QStringLiteral("1"));
    Config::reload();
    setTestNetworkCheck([] { return true; });

    ClassDatabaseOperation op{testDatabaseSources(), testLists()};
    op.MySQL_GetTableColumnsLength(QStringLiteral("A_racesheet"));
    EXPECT_EQ(takeConnections(server), 1);
    EXPECT_TRUE(ClassDatabaseOperation::columns_racesheet().isEmpty());
    EXPECT_FALSE(ClassDatabaseOperation::errorinfo().isEmpty());

    QElapsedTimer t;
    t.start();
    for (const char* table : {"A_racesheet", "a_RACESHEET", "Sys_prog"})
        op.MySQL_GetTableColumnsLength(QLatin1String(table));
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_EQ(takeConnections(server), 0);
    EXPECT_TRUE(ClassDatabaseOperation::columns_racesheet().isEmpty());

    setTestNetworkCheck({});
    for (const char* key : {"RACESHEET_SERVER_HOST", "RACESHEET_SERVER_PORT", "RACESHEET_PROBE_HOST",
                            "RACESHEET_SERVER_CONNECT_TIMEOUT", "RACESHEET_SERVER_READ_TIMEOUT"})
        qunsetenv(key);
    Config::reload();
}
