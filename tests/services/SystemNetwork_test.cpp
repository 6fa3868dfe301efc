/*
 * Resolves host names directly through firstAddress and asynchronously through lookUp, using only
 * a loopback address and unusable names, so no network is needed.
 */
#include "services/SystemNetwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

TEST(SystemNetwork, AddressesAndNamesThatCannotResolve)
{
    EXPECT_EQ(SystemNetwork::firstAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(SystemNetwork::firstAddress(" 127.0.0.1 "), "127.0.0.1");
    // Not a host name at all: no resolver is asked.
    for (const char* bad : {"", "   ", "two words", "a..b"})
        EXPECT_EQ(SystemNetwork::firstAddress(bad), "") << bad;
}

TEST(SystemNetwork, ALookUpAnswersOnItsContextsThreadOrNotAtAll)
{
    QObject context;
    QString answer = "none";
    Qt::HANDLE answeredOn = nullptr;
    SystemNetwork::lookUp("127.0.0.1", &context, [&](const QString& a) {
        answer = a;
        answeredOn = QThread::currentThreadId();
    });
    QElapsedTimer t;
    t.start();
    // The answer is delivered through this thread's event loop, so waiting without processing
    // events would run into the ten seconds.
    while (answer == "none" && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(answer, "127.0.0.1");
    EXPECT_EQ(answeredOn, QThread::currentThreadId());

    bool called = false;
    auto gone = std::make_unique<QObject>();
    SystemNetwork::lookUp("127.0.0.1", gone.get(), [&](const QString&) { called = true; });
    // The context dies before any event is processed, so an answer already on its way must be
    // dropped; the 300 ms give it time to show up.
    gone.reset();
    t.restart();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(called);
}
