// Qt's messages reach the application's log from any thread, also while the log is being set at
// start and while it goes at the end (run under ThreadSanitizer by scripts/tsan).
#include "app/MessageRoute.h"
#include "services/ClassLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

TEST(MessageRoute, MessagesFromAnotherThreadWhileTheLogComesAndGoesReachItAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("racesheet.log"));
    // What reaches the handler before ours is dropped here rather than printed.
    const QtMessageHandler original = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    MessageRoute::install();
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread worker([&] {
        while (!stop)
            qCritical("from a worker %d", sent++);
    });
    const auto waitForMessages = [&](int count) {
        const int until = sent + count;
        return QTest::qWaitFor([&] { return sent >= until; }, 5000);
    };
    EXPECT_TRUE(waitForMessages(50)); // before there is a log: to the handler before ours
    ClassLog::resetShared(); // a log of the test's own, not one an earlier test left
    auto log = std::make_unique<ClassLog>(QString(), path);
    MessageRoute::setLog(log.get()); // the start
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("App.Messages || from a worker");
        },
        5000));
    MessageRoute::setLog(nullptr); // the end: the log goes at once
    log.reset();
    EXPECT_TRUE(waitForMessages(50));
    stop = true;
    worker.join();
    MessageRoute::uninstall();
    qInstallMessageHandler(original);
}
