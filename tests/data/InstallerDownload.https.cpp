// The installer download against the HTTPS peer: only a complete 200 answer from the update host
// over a verified connection becomes the target file; everything else leaves no file behind and
// an older installer as it was.
#include "data/InstallerDownload.h"

#include "SilentServer.h"
#include "support/Peers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Filled in by the handlers that run connects. If received and failed are both false, neither end
// event came before the wait ran out. A refused start counts as failed and leaves number at 0.
struct Outcome {
    bool received = false;
    bool failed = false;
    int number = 0;
    QString message;
    QList<int> statuses;
    QList<QPair<qint64, qint64>> progress;
};

class InstallerDownloadPeer : public ::testing::Test {
protected:
    InstallerDownloadPeer() : peer(Peers::https())
    {
        // The peer is addressed by the same text that allowedHost gets, because the host is
        // compared as a name: another test shows localhost on this very port being refused.
        base = QStringLiteral("https://127.0.0.1:%1/").arg(peer.port);
        options.allowedHost = QStringLiteral("127.0.0.1");
        options.caFile = Peers::caFile();
        options.connectTimeout = 5;
        options.stallTimeout = 5;
        // 307203 bytes in all, 300 * 1024 of filler and a three-byte tail that differs from it, so
        // a lost end shows in the comparison of contents.
        payload = QByteArray(300 * 1024, 'x') + "end";
        serve(QStringLiteral("Racesheet_Install.dmg"), payload);
    }
    // Replaced whole: tests running beside this one download the same file from the shared peer.
    void serve(const QString& name, const QByteArray& bytes)
    {
        QSaveFile f(peer.wwwDir + QLatin1Char('/') + name);
        // A fatal assertion leaves just the function it stands in, and that function has to return
        // void. The constructor goes on after a failure here.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        ASSERT_TRUE(f.commit());
    }
    // Turns the signals of one download into a plain return value by spinning a local event loop
    // until an end event or waitMs. It can be called repeatedly on the same object.
    Outcome run(InstallerDownload& d, const QString& url, int waitMs = 20000)
    {
        Outcome o;
        QEventLoop loop;
        // The loop is the context object of each connection, so the connections end with it. It is
        // declared after o and destroyed first, so no handler of an earlier run can write to an
        // Outcome that is gone.
        QObject::connect(&d, &InstallerDownload::headersReceived, &loop, [&](const QString&, int s) { o.statuses << s; });
        QObject::connect(&d, &InstallerDownload::receivingProgressed, &loop,
                         [&](qint64 r, qint64 t) { o.progress << qMakePair(r, t); });
        QObject::connect(&d, &InstallerDownload::fileReceived, &loop, [&] {
            o.received = true;
            loop.quit();
        });
        QObject::connect(&d, &InstallerDownload::error, &loop, [&](int n, const QString& m) {
            o.failed = true;
            o.number = n;
            o.message = m;
            loop.quit();
        });
        // A refused start brings no end event to wait for, so the reason comes from errorString
        // and the loop is not entered.
        if (!d.start(url, target())) {
            o.failed = true;
            o.message = d.errorString();
            return o;
        }
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        loop.exec();
        return o;
    }
    QString target() const { return dir.filePath(QStringLiteral("Racesheet_Install.dmg")); }
    // Hidden files are listed as well, so a temporary file whose name begins with a dot would be
    // noticed.
    QStringList leftovers() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    Peers::Https peer;
    QString base;
    InstallerDownload::Options options;
    QByteArray payload;
    QTemporaryDir dir;
};

TEST_F(InstallerDownloadPeer, CompleteAnswerBecomesTheFile)
{
    InstallerDownload d;
    d.setOptions(options);
    for (const QString& path : {QStringLiteral("Racesheet_Install.dmg"),
                                QStringLiteral("redirect/https/Racesheet_Install.dmg")}) {
        SCOPED_TRACE(path.toStdString());
        // Without this the second pass could read the file of the first and succeed without having
        // written anything.
        QFile::remove(target());
        const Outcome o = run(d, base + path);
        ASSERT_TRUE(o.received) << o.message.toStdString();
        // The list holds a single 200 for the redirect path too, so the answer that redirects must
        // not reach headersReceived.
        EXPECT_EQ(o.statuses, QList<int>{200});
        ASSERT_FALSE(o.progress.isEmpty());
        // The last report has to show received equal to total, here 307203 of 307203.
        EXPECT_EQ(o.progress.last(), qMakePair(qint64(payload.size()), qint64(payload.size())));
        QFile f(target());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), payload);
        EXPECT_EQ(leftovers(), QStringList{QStringLiteral("Racesheet_Install.dmg")});
    }
}

// Once fileReceived or error has arrived the download has ended: a new one starts at once, even
// while its thread is still winding down.
TEST_F(InstallerDownloadPeer, NextDownloadStartsFromTheLastOnesEndEvent)
{
    InstallerDownload d;
    d.setOptions(options);
    int ended = 0;
    QString refused;
    QEventLoop loop;
    // Runs inside the end signal itself and starts the next download from there. The first event
    // makes ended 1, which is odd, so status/404 follows; 2 fetches the file, and so on up to 19.
    // Both kinds of ending are thus followed by a new start.
    const auto next = [&] {
        if (++ended == 20)
            return loop.quit();
        if (!d.start(base + (ended % 2 ? QStringLiteral("status/404") : QStringLiteral("Racesheet_Install.dmg")), target()))
            refused += d.errorString();
        // After a refused start no further event would come, so the loop is left here instead of
        // running into the 60 second limit.
        if (!d.isRunning())
            loop.quit();
    };
    QObject::connect(&d, &InstallerDownload::fileReceived, &loop, next);
    QObject::connect(&d, &InstallerDownload::error, &loop, next);
    ASSERT_TRUE(d.start(base + QStringLiteral("status/404"), target()));
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(refused.toStdString(), "");
    EXPECT_EQ(ended, 20);
}

TEST_F(InstallerDownloadPeer, FailuresLeaveNoFileAndKeepTheOlderInstaller)
{
    struct Case {
        const char* path;
        bool untrusted;
        // An empty text matches whatever message arrives, which is why the message is separately
        // required not to be empty.
        const char* message; // part of the error text
    } cases[] = {
        {"status/404", false, "HTTP status 404"},
        {"status/500", false, "HTTP status 500"},
        {"empty", false, "empty file"},
        {"redirect/http/Racesheet_Install.dmg", false, "Only https"},
        {"redirect/loop/0", false, "redirect"},
        {"truncated/200000", false, ""},
        {"Racesheet_Install.dmg", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        {
            // The block closes the file before the download starts, so its text is on disk by the
            // time it may be replaced.
            QFile old(target());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("older installer");
        }
        InstallerDownload d;
        // A copy per case keeps the other CA file from reaching the cases after it.
        InstallerDownload::Options o = options;
        if (c.untrusted)
            o.caFile = Peers::untrustedCaFile();
        d.setOptions(o);
        const Outcome out = run(d, base + QLatin1String(c.path));
        EXPECT_TRUE(out.failed);
        EXPECT_FALSE(out.received);
        EXPECT_TRUE(out.message.contains(QLatin1String(c.message), Qt::CaseInsensitive)) << out.message.toStdString();
        EXPECT_FALSE(out.message.isEmpty());
        // One entry means the older installer alone; a partial file beside it would make two.
        EXPECT_EQ(leftovers(), QStringList{QStringLiteral("Racesheet_Install.dmg")});
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("older installer"));
    }
}

TEST_F(InstallerDownloadPeer, RefusesAddressesOffTheUpdateHostBeforeAnyRequest)
{
    InstallerDownload d;
    d.setOptions(options);
    // In turn: the wrong scheme, another name for the same machine, a foreign scheme, and an empty
    // address.
    for (const QString& url : {QStringLiteral("http://127.0.0.1:%1/Racesheet_Install.dmg").arg(peer.port),
                               QStringLiteral("https://localhost:%1/Racesheet_Install.dmg").arg(peer.port),
                               QStringLiteral("ftp://127.0.0.1/Racesheet_Install.dmg"), QString()}) {
        SCOPED_TRACE(url.toStdString());
        // The refusal comes back from start itself, so no event loop is needed to see it.
        EXPECT_FALSE(d.start(url, target()));
        EXPECT_FALSE(d.errorString().isEmpty());
        EXPECT_FALSE(d.isRunning());
    }
    InstallerDownload::Options none = options;
    // With no allowed host set, even the address that downloads in the other tests is refused:
    // empty does not mean any host.
    none.allowedHost.clear();
    d.setOptions(none);
    EXPECT_FALSE(d.start(base + QStringLiteral("Racesheet_Install.dmg"), target()));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(InstallerDownloadPeer, ACancelEndsTheTransferAtOnceWhateverItWaitsFor)
{
    // A server that takes the connection and never answers the TLS handshake: whenever the
    // cancel comes during the wait, it ends the transfer at once.
    servertest::SilentServer silent;
    InstallerDownload d;
    d.setOptions(options);
    bool ended = false;
    QObject::connect(&d, &InstallerDownload::fileReceived, [&] { ended = true; });
    QObject::connect(&d, &InstallerDownload::error, [&] { ended = true; });
    // The delays spread the cancel over different moments of the wait. All stay well below the
    // connect timeout of 5 seconds, so the timeout cannot end the transfer first.
    for (int delay : {100, 300, 500, 700, 900}) {
        SCOPED_TRACE(delay);
        ASSERT_TRUE(d.start(QStringLiteral("https://127.0.0.1:%1/Racesheet_Install.dmg").arg(silent.port), target()));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < delay)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Restarted so that the time measured is that of cancel alone.
        t.restart();
        d.cancel();
        EXPECT_LT(t.elapsed(), 300);
        // The download has to be over when cancel returns, since the next pass starts the same
        // object again.
        EXPECT_FALSE(d.isRunning());
    }
    // Delivers what may still be queued; without it a late end event would go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended); // no event after cancel
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(InstallerDownloadPeer, CancelAndStallLeaveNoPartialFile)
{
    // Cancel while the server holds the rest of the body back.
    InstallerDownload d;
    d.setOptions(options);
    bool progressed = false, ended = false;
    // A report of zero bytes does not count: the cancel below is meant to hit a transfer that has
    // already received part of the body.
    QObject::connect(&d, &InstallerDownload::receivingProgressed, [&](qint64 r, qint64) { progressed = r > 0; });
    QObject::connect(&d, &InstallerDownload::fileReceived, [&] { ended = true; });
    QObject::connect(&d, &InstallerDownload::error, [&] { ended = true; });
    ASSERT_TRUE(d.start(base + QStringLiteral("slow/1000000"), target()));
    QElapsedTimer t;
    t.start();
    // The 10 second limit keeps a server that sends nothing from hanging the test; the assertion
    // after the loop then fails.
    while (!progressed && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(progressed);
    t.restart();
    d.cancel();
    EXPECT_LT(t.elapsed(), 300);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended); // no event after cancel
    EXPECT_TRUE(leftovers().isEmpty());

    // A server that stops sending fails after the stall time, not after a total limit.
    InstallerDownload::Options quick = options;
    // The connect timeout stays at 5 seconds, so the two limits differ. The new options apply to
    // the next start of the object that was just cancelled.
    quick.stallTimeout = 1;
    d.setOptions(quick);
    t.restart();
    const Outcome o = run(d, base + QStringLiteral("slow/1000000"));
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.number, 28); // operation timed out
    // Half of the 20 seconds run would wait, so the end must have come from the stall limit.
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_TRUE(leftovers().isEmpty());
}

} // namespace
