/*
 * Checks how ClassLog reports its size, rotates, clears its file and adds monitor entries. On
 * LogCheck the size and the creation date are compared with the rule chosen by the interval code;
 * a log that is due is renamed to a dated backup and a new one is begun. The tests supply the time
 * through a LogClock and work in temporary folders. Interval, debug switch and monitor delay are
 * set by static calls, not on one log object, so resetShared runs before each test's log is made.
 */
#include "services/ClassLog.h"
#include "support/TestFiles.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/HandOff.h"
#include "support/TestErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testfiles::readAll;

// The last few kilobytes of a (possibly huge, sparse) file.
QByteArray tail(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    // For a file below 4096 bytes the difference is negative, and qMax then starts at 0. Reading
    // only the end spares loading logs of up to 600,000,000 bytes.
    f.seek(qMax<qint64>(0, f.size() - 4096));
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class RotationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClassLog::resetShared();
        ClassSettings::ClearItems();
        path = dir.filePath("racesheet.log");
        // By default the log is one day old, within the same week, month and year, so only its
        // size can make it due.
        setNow(QDate(2024, 1, 2));
        setCreated(QDate(2024, 1, 1));
    }
    void TearDown() override
    {
        ClassLog::resetShared();
    }
    void setNow(QDate d)
    {
        // The date is captured by value because d is gone once setNow returns.
        clock.now = [d] { return QDateTime(d, QTime(10, 0)); };
    }
    void setCreated(QDate d)
    {
        // Gives the same date for whatever path is asked, including a file that a rotation has
        // just made.
        clock.fileCreated = [d](const QString&) { return QDateTime(d, QTime(9, 0)); };
    }
    // A log file of exactly `bytes` bytes.
    void makeLog(qint64 bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // resize sets the length without writing data, so on file systems with sparse files even
        // the largest case takes little space.
        ASSERT_TRUE(f.resize(bytes));
    }


    QTemporaryDir dir;
    QString path;
    LogClock clock; // the logs' clock: today and the log file's creation date
};

} // namespace

TEST_F(RotationTest, WithoutLogFileNothingHappens)
{
    ClassLog log(QString(), path, nullptr, clock);
    log.LogCheck();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(RotationTest, RulesBySizeWeekMonthYearAndCode)
{
    // The pairs around 52428800 and 20971520 bytes pin the limits for codes -1 and 2: exactly the
    // limit stays, one byte more rotates. Code 0 looks at the week and code 1 at the month, while
    // with code 7 neither size nor age rotates the log.
    struct Case {
        qint64 code;
        qint64 bytes;
        QDate created, now;
        bool rotates;
        // Sizes are cut to two decimals, not rounded, and have no zero before the point: 12949000
        // / 1048576 is 12.349 and gives "12.34", and 524288 gives ".50".
        const char* entry; // expected text in the log after the check (new or old file)
    };
    const Case cases[] = {
        {-1, 52428800, {2024, 1, 1}, {2024, 1, 2}, false, "log file size 50.00 MB"},
        {-1, 52428801, {2024, 1, 1}, {2024, 1, 2}, true, "backup and new log file created"},
        {-1, 100, {2023, 12, 31}, {2024, 1, 2}, true, "backup and new log file created"},
        {1, 100, {2023, 12, 1}, {2024, 1, 2}, false, "log file size .00 MB"},
        {1, 100, {2024, 1, 1}, {2024, 2, 2}, true, "log file creation month 1, current month 2"},
        {0, 100, {2023, 12, 25}, {2023, 12, 26}, false, "log file size .00 MB"}, // both week 52
        {0, 100, {2024, 1, 1}, {2024, 1, 9}, true, "log file creation week 1, current week 2"},
        {2, 20971521, {2024, 1, 1}, {2024, 1, 2}, true, "backup and new log file created"},
        {2, 20971520, {2024, 1, 1}, {2024, 1, 2}, false, "log file size 20.00 MB"},
        {7, 600000000, {2020, 1, 1}, {2024, 1, 2}, false, "log file size 572.20 MB"},
        {-1, 12949000, {2024, 1, 1}, {2024, 1, 2}, false, "log file size 12.34 MB"},
        {-1, 524288, {2024, 1, 1}, {2024, 1, 2}, false, "log file size .50 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " bytes " << c.bytes);
        ClassLog::resetShared();
        setNow(c.now);
        setCreated(c.created);
        ClassLog log(QString(), path, nullptr, clock);
        ClassLog::setLogFileInterval(c.code);
        makeLog(c.bytes);
        log.LogCheck();
        // The backup carries the day of the rotation, not the day the log was created.
        const QString backup = dir.filePath("racesheet_" + c.now.toString("yyyy-MM-dd") + ".log");
        EXPECT_EQ(QFile::exists(backup), c.rotates);
        // Back at 0 whether or not the log rotated; only a failed rename, tested further down,
        // leaves it at 1.
        EXPECT_EQ(ClassLog::newFile(), 0);
        const QByteArray text = c.rotates ? tail(backup) + tail(path) : tail(path);
        EXPECT_TRUE(text.contains(c.entry)) << text.right(300).constData();
        if (c.rotates) { // the new file begins with its creation line and the rotation entry
            EXPECT_TRUE(readAll(path).startsWith("\xEF\xBB\xBF"));
            EXPECT_TRUE(readAll(path).endsWith("backup and new log file created\n"));
        }
        // Several cases share the same current day and so the same backup name. A backup left
        // behind would make a later case look rotated.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }
}

TEST_F(RotationTest, OnlyDatedLogBackupsAreDeletedAndOneBackupRemains)
{
    ClassLog log(QString(), path, nullptr, clock);
    ClassLog::setLogFileInterval(2);
    for (const char* name : {"racesheet_2023-05-01.log", "racesheet_before_import_2023-05-01.xml",
                             "local-db.sqlite-journal", "racesheet.xml"})
        writeFile(dir.filePath(name));
    QDir().mkpath(dir.filePath("sub-folder"));
    makeLog(20971521);
    log.LogCheck();
    // The backup name is already taken by the first rotation, so the second must replace that
    // file. The list below holds the name once.
    makeLog(20971521); // a second rotation on the same day
    log.LogCheck();
    // Folders are listed too, so that a wrongly deleted sub-folder would show.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({"local-db.sqlite-journal", "racesheet.log", "racesheet.xml",
                                 "racesheet_2024-01-02.log", "racesheet_before_import_2023-05-01.xml",
                                 "sub-folder"}));
}

TEST_F(RotationTest, FailedRenameIsReportedAndNotCountedAsBackup)
{
    QString where;
    TestErrors errors([&](const std::exception&, const QString& w) { where = w; });
    ClassLog log(QString(), path, nullptr, clock, &errors);
    // A non-empty folder with the backup's name: the rename cannot replace it.
    QDir().mkpath(dir.filePath("racesheet_2024-01-02.log/inside"));
    // No interval code is set here. The size is one byte above the limit that code -1 has in the
    // table, so a rename is attempted.
    makeLog(52428801);
    log.LogCheck();
    EXPECT_EQ(where, "ClassLog.RenameFileOrFolder");
    EXPECT_EQ(ClassLog::newFile(), 1);
    EXPECT_FALSE(tail(path).contains("backup and new log file created"));
}

TEST_F(RotationTest, EmptyLogFile)
{
    ClassLog log(QString(), path, nullptr, clock);
    EXPECT_EQ(log.EmptyLogFile(), "No log file available to clear.");
    EXPECT_FALSE(QFile::exists(path));
    log.LogDispatcher(0, "A", "old entry");
    // The line written after clearing is a debug entry, so debug must be on before EmptyLogFile is
    // called.
    ClassLog::setLogDebug(1);
    EXPECT_EQ(log.EmptyLogFile(), "Log file cleared");
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\n\n2024-01-02 10:00:00.000 | [DEBUG] | ClassLog.EmptyLogFile || "
                                 "======================log file cleared 2024-01-02 10:00:00========================="));
    EXPECT_FALSE(bytes.contains("old entry"));
    EXPECT_TRUE(bytes.contains(" OS information:\n"));
    EXPECT_FALSE(bytes.contains("PATH=")); // never the environment
}

TEST(LogMonitor, OnePairAfterADebugEntryOnlyWithDebugOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m.log");
    ClassLog::resetShared();
    // Declared before the log, so it is destroyed after it and the log's pointer stays valid
    // throughout.
    HandOff monitorThread;
    ClassLog log(QString(), path, nullptr, LogClock{[] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); }},
                 nullptr, &monitorThread);
    ClassLog::setMonitorDelay(30);
    // Runs the event loop for the full 250 ms without stopping early, because the test must also
    // see that no further entries arrive. It has to outlast the monitor delay set above.
    auto settle = [] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 250)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    log.LogDispatcher(99, "A", "off");
    settle();
    EXPECT_FALSE(readAll(path).contains("memory used"));

    ClassLog::setLogDebug(1);
    log.LogDispatcher(99, "A", "one");
    // A second entry straight after the first must not bring a second pair: the counts below stay
    // at 1.
    log.LogDispatcher(99, "A", "two");
    settle();
    QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes.count("2024-05-06 07:08:09.000 | [DEBUG] | ClassLog.GetMemoryUsed || memory used: "), 1)
        << "the monitor's entries carry the clock of the log that armed it";
    EXPECT_EQ(bytes.count("2024-05-06 07:08:09.000 | [DEBUG] | ClassLog.GetCPUusage || CPU usage: "), 1);
    EXPECT_TRUE(QRegularExpression(R"(memory used: \d+\.\d\d? MB\n)").match(QString::fromUtf8(bytes)).hasMatch());
    // With the first pair written, a new debug entry brings another, so the count rises to 2.
    log.LogDispatcher(99, "A", "three");
    settle();
    EXPECT_EQ(readAll(path).count("memory used: "), 2);
    // With false the amount is returned but not logged, so the count stays at 2.
    EXPECT_EQ(log.GetMemoryUsed(false).endsWith(" MB"), true);
    EXPECT_EQ(readAll(path).count("memory used: "), 2);
    const QString os = log.GetOSversion();
    EXPECT_TRUE(os.contains("-")) << os.toStdString();
    EXPECT_TRUE(os.endsWith("(Intel)") || os.endsWith("(Apple Silicon)") || os.endsWith("(unknown)")) << os.toStdString();
    // This test has no fixture to tidy up, and the debug switch and delay would otherwise carry
    // over into later tests.
    ClassLog::resetShared();
}
