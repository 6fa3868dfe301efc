/*
 * Checks how errors are turned into log entries: reported with a location, unhandled, or thrown
 * out of guarded code. Each test sends exceptions through AppErrors into a real log file in a
 * temporary folder and compares the lines read back from it. A fixed clock makes the time stamps
 * predictable, so whole lines can be compared. The last two tests deal with threads: reports made
 * at the same time must not mix, and a report raised while another is being written must not
 * block.
 */
#include "app/AppErrors.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The member order matters: members are destroyed in reverse, so AppErrors goes before the log it
// points to, and the log before its error handler and its folder.
class AppErrorsTest : public ::testing::Test {
protected:
    // Also called by hand in the last test to get a working log at the same path, so it must be
    // able to run twice on one fixture.
    void SetUp() override
    {
        ClassLog::resetShared();
        ClassSettings::ClearItems();
        path = dir.filePath("racesheet.log");
        log = std::make_unique<ClassLog>(QString(), path, nullptr,
                                         LogClock{[] { return QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9, 123)); }},
                                         &errorHandler);
        errors.setLog(log.get());
    }
    void TearDown() override { ClassLog::resetShared(); }

    // Gives the log lines without the first one, which the log writes on creation. A file that
    // can't be opened gives an empty list.
    QStringList entries() const
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst(); // creation line
        return lines;
    }

    QTemporaryDir dir;
    QString path;
    TestErrors errorHandler; // the log's error handler
    std::unique_ptr<ClassLog> log;
    AppErrors errors{QStringLiteral("Racesheet")};
};

// The fixed clock time of SetUp() in the log's format; the two must be changed together.
const QString stamp = QStringLiteral("2024-03-07 14:05:09.123");

}

TEST_F(AppErrorsTest, ErrorhandlerWritesVersionLocationNumberMessageAndFullClassName)
{
    // Pairs a throwing function with the text expected after the location, so that the handler
    // gets a really thrown exception through its base class.
    struct Case {
        std::function<void()> raise;
        QString text;
    };
    // The cases differ in number and class: a RuntimeException brings its own number and a class
    // name that is prefixed with the program name, a standard exception gets number 0 and its
    // std:: name.
    const std::vector<Case> cases = {
        {[] { throw RuntimeException("x", 0, "NilObjectException"); },
         "Racesheet/A.B/Exception Error (0): x; Racesheet.NilObjectException"},
        {[] { throw RuntimeException("disk full", 28, "IOException"); },
         "Racesheet/A.B/Exception Error (28): disk full; Racesheet.IOException"},
        {[] { throw std::out_of_range("key not found: Sync_1"); },
         "Racesheet/A.B/Exception Error (0): key not found: Sync_1; std::out_of_range"},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
        } catch (const std::exception& e) {
            errors.Errorhandler(e, "A.B");
        }
    }
    const QStringList lines = entries();
    // An assertion, not an expectation, because the loop below indexes the lines.
    ASSERT_EQ(lines.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(lines[qsizetype(i)], stamp + " | [RUNTIME ERROR] | A.B || " + cases[i].text);
}

TEST_F(AppErrorsTest, UnhandledExceptionIsAnErrorEntryWithTheShortClassNameAndReturnsFalse)
{
    const RuntimeException e("x", 0, "NilObjectException");
    EXPECT_FALSE(errors.Event_UnhandledException(&e));
    const std::out_of_range r("index 7");
    EXPECT_FALSE(errors.Event_UnhandledException(&r));
    // A null exception also returns false but writes nothing, hence two entries for three calls.
    EXPECT_FALSE(errors.Event_UnhandledException(nullptr));
    const QStringList lines = entries();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], stamp + " | [ERROR] | App.UnhandledException || Exception Error 0: x; NilObjectException");
    EXPECT_EQ(lines[1], stamp + " | [ERROR] | App.UnhandledException || Exception Error 0: index 7; out_of_range");
}

TEST_F(AppErrorsTest, ExceptionsEscapingDeliveryAreLoggedAsUnhandled)
{
    EXPECT_TRUE(errors.guarded([] { return true; }));
    EXPECT_FALSE(errors.guarded([]() -> bool { throw std::runtime_error("boom"); }));
    // A thrown value that is no std::exception has no text of its own, so the entry uses fixed
    // words for message and class.
    EXPECT_FALSE(errors.guarded([]() -> bool { throw 42; }));
    const QStringList lines = entries();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("[ERROR] | App.UnhandledException || Exception Error 0: boom; runtime_error"));
    EXPECT_TRUE(lines[1].endsWith("|| Exception Error 0: unknown exception; UnknownException"))
        << lines[1].toStdString();
}

TEST_F(AppErrorsTest, WithoutLogNothingIsWrittenAndTheHandlerStaysFree)
{
    errors.setLog(nullptr);
    const std::runtime_error e("x");
    errors.Errorhandler(e, "A.B");
    EXPECT_FALSE(errors.Event_UnhandledException(&e));
    errors.Errorhandler(e, "A.B"); // would block if the first call had kept errorsem
    EXPECT_TRUE(entries().isEmpty());
}

// Eight threads with 40 reports each must give exactly 320 lines, each one whole.
TEST_F(AppErrorsTest, ConcurrentReportsGiveCompleteEntriesOneAfterTheOther)
{
    constexpr int threads = 8, perThread = 40;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([this, t] {
            for (int i = 0; i < perThread; ++i)
                errors.Errorhandler(RuntimeException(QStringLiteral("t%1 i%2").arg(t).arg(i), t), "Worker.Run");
        });
    for (auto& th : pool)
        th.join();
    const QStringList lines = entries();
    ASSERT_EQ(lines.size(), threads * perThread);
    // The thread number is sent both as error number and in the message, and \1 demands that they
    // agree: "(3): t3 i17" matches, a mix of two reports does not. One \d is enough as long as
    // there are fewer than ten threads.
    const QRegularExpression re(
        "^2024-03-07 14:05:09\\.123 \\| \\[RUNTIME ERROR\\] \\| Worker\\.Run \\|\\| Racesheet/Worker\\.Run/"
        "Exception Error \\((\\d)\\): t\\1 i\\d+; Racesheet\\.RuntimeException$");
    for (const QString& l : lines)
        EXPECT_TRUE(re.match(l).hasMatch()) << l.toStdString();
}

TEST_F(AppErrorsTest, AReportRaisedWhileReportingOnTheSameThreadIsDropped)
{
    // A log failure hands itself back to the handler, which is still reporting: that nested report
    // is dropped (waiting for the handler's own lock would never end), and the next one is written.
    QStringList handed;
    // Stands in for a program whose log reports its own failures to the same handler, and records
    // each location handed over.
    errorHandler.handler = [&](const std::exception& e, const QString& loc) {
        handed << loc;
        errors.Errorhandler(e, loc);
    };
    QFile::remove(path);
    QDir().mkpath(path); // the log file is now a folder: every write fails
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    // The reports run on a thread of their own, so a handler that blocks shows up as a timeout
    // after ten seconds instead of hanging the test run.
    std::thread reporter([&] {
        errors.Errorhandler(std::runtime_error("first"), "A.B");
        // A working log again (the failed one has stopped writing): this thread reports as before.
        QDir().rmdir(path);
        SetUp();
        errors.Errorhandler(std::runtime_error("second"), "C.D");
        done.set_value();
    });
    if (returned.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the handler waits for itself";
        // _Exit() runs no destructors and flushes no streams, so the failure text has to be
        // flushed first.
        std::fflush(stdout);
        std::_Exit(1); // the reporting thread can't be ended
    }
    reporter.join();
    // The lambda refers to the local list, which is gone after the test while the fixture's
    // handler lives on.
    errorHandler.handler = nullptr;
    // Exactly one entry: the failed write was handed over once, and the nested report did not
    // cause another.
    EXPECT_EQ(handed, QStringList({"ClassLog.WriteLogFile"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reads the file directly and keeps the report lines only. "first" is absent because its write
    // failed, so "second" must be the single one.
    const QStringList reports = QString::fromUtf8(f.readAll()).split('\n').filter("RUNTIME ERROR");
    EXPECT_EQ(reports, QStringList({stamp + " | [RUNTIME ERROR] | C.D || Racesheet/C.D/Exception Error (0): second; "
                                            "std::runtime_error"}));
}
