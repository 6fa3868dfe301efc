#pragma once
// A federation database of its own for one test on the real MariaDB peer: schema and seed from
// tests/fixtures/mariadb, a read-only account with a password of its own, and the program's
// configuration pointed at it through RACESHEET_SERVER_* variables.
// Also two stand-ins for broken servers: one that accepts connections and never answers
// (SilentServer.h), and a proxy that cuts the connection after a number of bytes from the server.
#include "data/ClassDatabaseOperation.h"
#include "support/TestDatabase.h"
#include "services/Config.h"
#include "SilentServer.h"
#include "support/Peers.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace servertest {

inline std::string fixture(const char* name)
{
    QFile f(QStringLiteral(RACESHEET_TEST_FIXTURES "/mariadb/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return f.readAll().toStdString();
}

inline void setEnv(const char* key, const QString& value) { qputenv(key, value.toUtf8()); }

struct ServerTestDb {
    Peers::MariaDb peer;
    QString name;
    QString user;
    QString password;

    explicit ServerTestDb(const QString& peerName = QStringLiteral("mariadb"), bool seed = true)
        : peer(Peers::mariadb(peerName))
    {
        const QString tag = QString::number(QRandomGenerator::global()->generate64(), 36);
        name = QStringLiteral("rs_") + tag;
        user = QStringLiteral("ro_") + tag.left(20);
        password = QStringLiteral("Pw") + QString::number(QRandomGenerator::global()->generate(), 36);
        admin("CREATE DATABASE `" + name.toStdString() + "` CHARACTER SET utf8mb4");
        Peers::mariadbExec(peer, fixture("schema.sql"), name);
        if (seed)
            Peers::mariadbExec(peer, fixture("seed.sql"), name);
        admin("CREATE USER '" + user.toStdString() + "'@'%' IDENTIFIED BY '" + password.toStdString() + "'"
              + (peer.tls ? " REQUIRE SSL" : "") + "; GRANT SELECT ON `" + name.toStdString() + "`.* TO '"
              + user.toStdString() + "'@'%'");
        pointConfigHere();
        setTestNetworkCheck([] { return true; });
    }
    ~ServerTestDb()
    {
        try {
            admin("DROP DATABASE IF EXISTS `" + name.toStdString() + "`; DROP USER IF EXISTS '" + user.toStdString()
                  + "'@'%'");
        } catch (...) {
        }
        setTestNetworkCheck({});
    }

    void pointConfigHere(int port = 0) const
    {
        setEnv("RACESHEET_SERVER_HOST", peer.host);
        setEnv("RACESHEET_SERVER_PORT", QString::number(port ? port : peer.port));
        setEnv("RACESHEET_SERVER_DATABASE", name);
        setEnv("RACESHEET_SERVER_USER", user);
        setEnv("RACESHEET_SERVER_PASSWORD", password);
        setEnv("RACESHEET_SERVER_CA_FILE", Peers::caFile());
        setEnv("RACESHEET_PROBE_HOST", QStringLiteral("localhost"));
        setEnv("RACESHEET_SERVER_CONNECT_TIMEOUT", QStringLiteral("2"));
        setEnv("RACESHEET_SERVER_READ_TIMEOUT", QStringLiteral("2"));
        setEnv("RACESHEET_SERVER_WRITE_TIMEOUT", QStringLiteral("2"));
        Config::reload();
    }

    // SQL as the administrator, in this test's database.
    void exec(const std::string& sql) const { Peers::mariadbExec(peer, sql, name); }
    void admin(const std::string& sql) const { Peers::mariadbExec(peer, sql); }
};

// Forwards between the client and the MariaDB peer until the server has sent more than `limit`
// bytes; then it drops both sides (a server that goes away in the middle of an answer), or with
// `stall` keeps them open and forwards nothing more (a server that stops answering). With a
// `mark`, it notes how much the client had sent when the server's bytes first passed the mark.
class CuttingProxy {
public:
    CuttingProxy(int serverPort, long limit, bool stall = false, long mark = -1)
        : serverPort_(serverPort), limit_(limit), stall_(stall), mark_(mark)
    {
        listenFd_ = listeningSocket(port);
        thread_ = std::thread([this] { run(); });
    }
    ~CuttingProxy()
    {
        stop_ = true;
        thread_.join();
        ::close(listenFd_);
    }
    int port = 0;
    std::atomic<bool> cut{false};
    // Bytes forwarded so far from the server and from the client, over all connections.
    std::atomic<long> fromServerTotal{0}, fromClientTotal{0};
    // fromClientTotal when fromServerTotal first passed the mark; -1 until then.
    std::atomic<long> fromClientAtMark{-1};

private:
    void run()
    {
        while (!stop_) {
            pollfd p{listenFd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(listenFd_, nullptr, nullptr);
            if (client < 0)
                continue;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(serverPort_));
            if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
                pump(client, server);
            ::close(server);
            ::close(client);
        }
    }
    void pump(int client, int server)
    {
        long fromServer = 0;
        char buf[4096];
        while (!stop_) {
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
                if (n <= 0)
                    return;
                (i == 1 ? fromServerTotal : fromClientTotal) += n;
                if (i == 1) {
                    if (mark_ >= 0 && fromClientAtMark < 0 && fromServerTotal > mark_)
                        fromClientAtMark = fromClientTotal.load();
                    fromServer += n;
                    if (fromServer > limit_) {
                        cut = true;
                        while (stall_ && !stop_)
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        return;
                    }
                }
                if (::write(i == 0 ? server : client, buf, static_cast<size_t>(n)) != n)
                    return;
            }
        }
    }

    int serverPort_;
    long limit_;
    bool stall_;
    long mark_;
    int listenFd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}
