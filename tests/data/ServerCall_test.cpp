// Server operations against a server that takes the connection and never answers: a cancelled
// call ends at once, its name look-up included, and a latch makes one connect time-out the last
// one its later calls wait for.
#include "SilentServer.h"
#include "support/InsideWait.h"
#include "support/LogLines.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"

#include "data/ClassDatabaseOperation.h"
#include "data/MariaDbConnection.h"
#include "services/ClassLog.h"
#include "services/Config.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <memory>
#include <thread>

namespace {

// The text stops after the host, so the tests compare it with startsWith and check the cause at
// the end of the line separately.
const QString kConnectionError = QStringLiteral(
    "[ERROR] | ClassDatabaseOperation.MySQL_DB_Connect || Connection error: There is no connection to ZEV Database "
    "Server available. Please check your network/internet connection or firewall settings of your computer. "
    "connection data: 127.0.0.1, ");

// Sends the operations to the silent server through environment variables and replaces the network
// check, so the outcome depends on neither a real server nor the machine's network. Both are
// process-wide, which is why TearDown has to undo them.
class ServerCallTest : public ::testing::Test {
protected:
    // The listening socket is made non-blocking because connections() accepts until accept fails;
    // on a blocking socket that loop would hang once the queue is empty.
    void SetUp() override
    {
        ::fcntl(silent.fd, F_SETFL, ::fcntl(silent.fd, F_GETFL) | O_NONBLOCK);
        // Eight seconds here, and 30 for reading, lie far above the 1000 ms the cancel test
        // allows, so a call ended by a time-out cannot pass for a cancelled one.
        configure(8);
        setTestNetworkCheck([] { return true; });
        ClassLog::setWriteToLogFile(1);
        ClassDatabaseOperation::setErrorinfo(QString());
    }
    void TearDown() override
    {
        setTestNetworkCheck({});
        for (const char* key : {"RACESHEET_SERVER_HOST", "RACESHEET_SERVER_PORT", "RACESHEET_PROBE_HOST",
                                "RACESHEET_SERVER_CONNECT_TIMEOUT", "RACESHEET_SERVER_READ_TIMEOUT"})
            qunsetenv(key);
        // Has to follow the unsetting, otherwise the configuration would keep pointing at this
        // test's server.
        Config::reload();
    }
    // May be called again within a test to change the time-out; the reload at the end makes the
    // new values count.
    void configure(int connectSeconds)
    {
        qputenv("RACESHEET_SERVER_HOST", "127.0.0.1");
        qputenv("RACESHEET_SERVER_PORT", QByteArray::number(silent.port));
        qputenv("RACESHEET_PROBE_HOST", "localhost");
        qputenv("RACESHEET_SERVER_CONNECT_TIMEOUT", QByteArray::number(connectSeconds));
        qputenv("RACESHEET_SERVER_READ_TIMEOUT", "30");
        Config::reload();
    }
    // The connections the silent server was asked for since the last call.
    int connections()
    {
        int n = 0;
        // The kernel completes connections in the listen queue without the server accepting them,
        // so they can be counted afterwards. Counting also empties the queue: with two waiting the
        // result is 2, and the next call gives 0.
        for (int c; (c = ::accept(silent.fd, nullptr, nullptr)) >= 0; ++n)
            ::close(c);
        return n;
    }
    // Cancels c while the thread waiter is blocked in a wait, once the call has reached the step
    // the test names (reached() returns); inside tells whether the cancel came during that wait.
    std::thread cancelInsideWait(Cancellation& c, pid_t waiter, std::function<void()> reached, std::atomic<bool>& inside)
    {
        // c and inside are captured by reference, so the caller must join the thread before either
        // goes out of scope.
        return std::thread([&c, &inside, waiter, reached = std::move(reached)] {
            reached();
            // The cancel follows even if the wait was not seen; the call then still ends early,
            // and inside tells the test that the timing was missed.
            inside = insidewait::untilInPoll(waiter);
            c.cancel();
        });
    }
    // Returns once the silent server has been asked for a connection.
    std::function<void()> connectionAsked()
    {
        // Polling only looks at the queue and leaves the connection there for connections() to
        // count. It gives up after 10 seconds without reporting it.
        return [fd = silent.fd] {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 10000);
        };
    }

    servertest::SilentServer silent;
    LogLines log;
};

TEST_F(ServerCallTest, ACancelledCallEndsAtOnceAsAFailedConnection)
{
    struct Case {
        const char* during;
        bool hangingLookUp;
    } cases[] = {{"the wait for the server's first word", false}, {"the probe's name look-up", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.during);
        // The look-up is still blocked when the cancelled call returns, so the lambda shares
        // ownership of both semaphores instead of referring to locals of this loop.
        auto letGo = std::make_shared<QSemaphore>();
        auto lookingUp = std::make_shared<QSemaphore>();
        DatabaseSources sources = testDatabaseSources();
        if (k.hangingLookUp)
            sources.resolveHost = [letGo, lookingUp](const QString&) {
                lookingUp->release();
                letGo->acquire();
                return QStringLiteral("127.0.0.1");
            };
        ClassDatabaseOperation op{sources, testLists()};
        // Discards earlier lines, so the later log.next() holds only those of this case.
        log.next();
        Cancellation c;
        std::atomic<bool> inside{false};
        // With a hanging look-up no connection is ever asked for, so that case waits for the
        // look-up to begin instead. thisThread() is evaluated here because this is the thread that
        // makes the call.
        std::thread canceller = cancelInsideWait(
            c, insidewait::thisThread(),
            k.hangingLookUp ? std::function<void()>([lookingUp] { lookingUp->tryAcquire(1, 10000); }) : connectionAsked(),
            inside);
        QElapsedTimer t;
        t.start();
        MariaDbConnection db;
        EXPECT_FALSE(op.MySQL_DB_Connect(db, {&c}));
        EXPECT_LT(t.elapsed(), 1000);
        canceller.join();
        EXPECT_TRUE(inside) << "the cancel came before the wait";
        // Released only after the call has returned, which proves that the cancel, not a finished
        // look-up, ended it.
        letGo->release();
        EXPECT_FALSE(db.isOpen());
        EXPECT_TRUE(ClassDatabaseOperation::errorinfo().startsWith("Connection error:\n\n"))
            << ClassDatabaseOperation::errorinfo().toStdString();
        const QStringList lines = log.next().filter(QStringLiteral("| ClassDatabaseOperation."));
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(kConnectionError)) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(", the request was cancelled")) << lines[0].toStdString();
        // The host is looked up before connecting, so a call cancelled during the look-up never
        // reaches the server.
        EXPECT_EQ(connections(), k.hangingLookUp ? 0 : 1);
    }
}

TEST_F(ServerCallTest, AfterAConnectTimeOutTheLatchsLaterCallsFailAtOnce)
{
    configure(1);
    ClassDatabaseOperation op{testDatabaseSources(), testLists()};
    ConnectTimeoutLatch latch;

    // A cancelled call is no time-out.
    Cancellation c;
    // The latch is passed along with the cancellation, to show that a call given up by the user
    // leaves it untripped.
    std::atomic<bool> inside{false};
    std::thread canceller = cancelInsideWait(c, insidewait::thisThread(), connectionAsked(), inside);
    EXPECT_FALSE(op.MySQL_Check_SoftwareUpdate({&c, &latch}));
    canceller.join();
    EXPECT_TRUE(inside) << "the cancel came before the wait";
    EXPECT_FALSE(latch.tripped());
    // Also empties the queue, so the count after the next call covers that call alone.
    EXPECT_EQ(connections(), 1);

    QElapsedTimer t;
    t.start();
    // Without a cancellation only the one-second time-out can end this call. The lower bound of
    // 900 ms leaves some room for coarse timing.
    EXPECT_FALSE(op.MySQL_Check_SoftwareUpdate({nullptr, &latch}));
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_TRUE(latch.tripped());
    EXPECT_EQ(connections(), 1);
    log.next();

    // The later calls of the latch: no connection, the failure of a server that cannot be reached.
    t.restart();
    // Different operations share the latch, so one time-out covers them all. Had each tried again,
    // the three would take about 3 seconds instead of under 500 ms.
    EXPECT_FALSE(op.MySQL_Update_SportParameter("category", {nullptr, &latch}));
    EXPECT_FALSE(op.MySQL_Update_Timingdevices("timingcategory", {nullptr, &latch}));
    MariaDbConnection db;
    EXPECT_FALSE(op.MySQL_DB_Connect(db, {nullptr, &latch}));
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_EQ(connections(), 0);
    // The user sees the ordinary text for an unreachable server; that the call was not tried again
    // stands only in the log.
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(),
              "Connection error:\n\nThere is no connection to ZEV Database Server available.\nPlease check your "
              "network/internet connection or firewall settings of your computer.");
    const QStringList lines = log.next().filter(QStringLiteral("| ClassDatabaseOperation."));
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(kConnectionError)) << line.toStdString();
        EXPECT_TRUE(line.contains(", not tried again after a connection timed out: " + latch.reason()))
            << line.toStdString();
    }

    // Another run of work, or none, tries again.
    EXPECT_FALSE(op.MySQL_DB_Connect(db));
    // The time-out is remembered by the latch and not by op: the same object, called without a
    // latch, asks the server again.
    EXPECT_EQ(connections(), 1);
}

} // namespace
