/*
 * Checks what ClassLog writes and how it behaves when it cannot write: entry format, file place
 * and permissions, switches, threads, pipes, a full disk and a folder that cannot be made. The
 * file path and the switches are shared by all instances, while the clock and the error handler
 * belong to the instance. The fixture therefore clears the shared state and the settings around
 * each test and supplies a temporary path and a fixed clock. Typically a test makes a log, sends
 * entries through LogDispatcher and compares the bytes of the file.
 */
#include "services/ClassLog.h"
#include "support/TestFiles.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/Paths.h"
#include "services/UserDialogs.h"
#include "support/PipeRelease.h"
#include "support/PrintQString.h"
#include "support/TestErrors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <vector>

namespace {

using testfiles::readAll;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Earlier tests in the same process may have left a path, switches or settings behind, and
        // a new instance would take them up.
        ClassLog::resetShared();
        ClassSettings::ClearItems();
        // Only a name so far: the file comes into being with the first entry, which several tests
        // rely on.
        path = dir.filePath("racesheet.log");
    }
    void TearDown() override
    {
        ClassSettings::ClearItems();
        ClassLog::resetShared();
    }
    // Each test gets a new fixture and so a new folder, removed after TearDown has let go of the
    // path.
    QTemporaryDir dir;
    QString path;
    // A fixed time makes whole lines comparable. The milliseconds are not zero, so a stamp that
    // drops them is noticed.
    const LogClock clock{[] { return QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9, 123)); }};
};

} // namespace

TEST_F(LogTest, NewFileStartsWithBomAndCreationLineThenTheEntryWithTheSameStamp)
{
    ClassLog log(QString(), path, nullptr, clock);
    log.LogDispatcher(0, "App.Opening", "hello");
    EXPECT_EQ(log.GetSystemTime(), "2024-03-07 14:05:09.123");
    // The creation line carries no level or source, and both lines must have the stamp of the
    // instance's clock.
    EXPECT_EQ(readAll(path),
              QByteArray("\xEF\xBB\xBF"
                         "2024-03-07 14:05:09.123============================logFile created"
                         "============================\n"
                         "2024-03-07 14:05:09.123 | [INFO] | App.Opening || hello\n"));
}

TEST_F(LogTest, EachInstanceStampsItsEntriesWithItsOwnClock)
{
    ClassLog log(QString(), path, nullptr, clock);
    // With neither name nor path, this instance and the next one write to the file that log has
    // set.
    ClassLog later(QString(), QString(), nullptr, LogClock{[] { return QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)); }});
    ClassLog real;
    later.LogDispatcher(0, "B", "two");
    log.LogDispatcher(0, "A", "one");
    real.LogDispatcher(0, "C", "three");
    const QList<QByteArray> lines = readAll(path).split('\n');
    // Five pieces: the creation line, three entries and the empty rest after the last line break.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1].toStdString(), "2025-01-02 03:04:05.000 | [INFO] | B || two");
    EXPECT_EQ(lines[2].toStdString(), "2024-03-07 14:05:09.123 | [INFO] | A || one");
    EXPECT_FALSE(lines[3].startsWith("2024-03-07")) << lines[3].constData();
    EXPECT_TRUE(lines[3].endsWith(" | [INFO] | C || three"));
}

TEST_F(LogTest, FirstInstanceWritesInitializeEntryIntoTheDataFolderLaterOnesNothing)
{
    // The data folder lies outside the temporary one, so a file from an earlier run could still be
    // there and upset the count. For the same reason the test removes the file at its end.
    QFile::remove(Paths::appDataDir() + "/racesheet.log");
    ClassLog first(QStringLiteral("Racesheet"), QString(), nullptr, clock);
    const QString file = ClassLog::logFile();
    EXPECT_TRUE(file.endsWith("/Racesheet/racesheet.log")) << file.toStdString();
    // A log file is already set, so this one must not write a second initialize entry.
    ClassLog second;
    const QByteArray bytes = readAll(file);
    EXPECT_TRUE(bytes.endsWith("2024-03-07 14:05:09.123 | [INFO] | ClassLog.Constructor || initialize log file\n"));
    EXPECT_EQ(bytes.count("initialize log file"), 1);
    QFile::remove(file);
}

TEST_F(LogTest, LogFileAndDataFolderAreOwnerOnlyAlsoWhenTheyExisted)
{
    // The mask keeps the set-id and sticky bits too, so a stray one fails the comparison. A path
    // that cannot be read gives -1, which matches no expected mode.
    const auto mode = [](const QString& p) {
        struct stat st {};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const QString folder = Paths::appDataDir();
    const QString file = folder + "/racesheet.log";
    QFile::remove(file);
    // Opened up first, to show that a folder which already exists is narrowed and not just created
    // narrow.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    {
        // No entry is sent here: the initialize entry of the constructor is what creates the file
        // checked below.
        ClassLog created(QStringLiteral("Racesheet"));
        EXPECT_EQ(mode(folder), 0700);
        EXPECT_EQ(mode(file), 0600);
    }
    // Stands for the next start of the program: without it the second instance would find the log
    // already set up.
    ClassLog::resetShared();
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ClassLog again(QStringLiteral("Racesheet"));
    again.LogDispatcher(ClassLog::INFO, "Test", "next run");
    EXPECT_EQ(mode(file), 0600);

    // A rotated log starts a new file, owner-only as well.
    ASSERT_TRUE(again.RenameFileOrFolder(file, "racesheet_2024-03-07.log"));
    // The rename left nothing at the old path, so this entry has to create the file again, and
    // with the same mode.
    again.LogDispatcher(ClassLog::INFO, "Test", "after rotation");
    EXPECT_EQ(mode(file), 0600);
}

TEST_F(LogTest, LogWithoutNameOrFileWritesOnceTheProgramNamesItsLog)
{
    const QString file = Paths::appDataDir() + "/racesheet.log";
    QFile::remove(file);
    ClassLog early;
    early.LogDispatcher(ClassLog::INFO, "Early", "before any name");
    EXPECT_TRUE(ClassLog::logFile().isEmpty());
    EXPECT_FALSE(QFile::exists(file));

    // Naming the log sets the shared path. The instance made earlier looks it up when it writes,
    // so its next entry arrives without further set-up.
    ClassLog program(QStringLiteral("Racesheet"));
    EXPECT_EQ(ClassLog::logFile(), file);
    early.LogDispatcher(ClassLog::INFO, "Early", "after the name");
    const QByteArray bytes = readAll(file);
    // An entry sent before there is a file is dropped, not kept for later.
    EXPECT_FALSE(bytes.contains("before any name"));
    EXPECT_TRUE(bytes.endsWith("| [INFO] | Early || after the name\n"));
    QFile::remove(file);
}

TEST_F(LogTest, TypeTextsAndUnknownCodesAsInfo)
{
    const std::vector<std::pair<qint64, const char*>> table = {
        {0, "INFO"}, {1, "ERROR"}, {2, "SUCCESS"}, {3, "WARNING"}, {4, "SEND"}, {5, "RECEIVED"},
        {10, "RUNTIME ERROR"}, {20, "NONE EXECUTION ERROR"}, {99, "DEBUG"}, {7, "INFO"}, {-1, "INFO"}};
    for (const auto& [code, text] : table)
        EXPECT_EQ(ClassLog::GetLogTypeText(code), text) << code;
}

TEST_F(LogTest, DebugEntriesOnlyWithDebugSwitchAndLineBreaksContinueWithoutStamp)
{
    ClassLog log(QString(), path);
    // The debug switch is off after the reset, so this entry must vanish.
    log.LogDispatcher(99, "X.Y", "dropped");
    ClassLog::setLogDebug(1);
    log.LogDispatcher(99, "X.Y", "kept");
    // Covers two rules at once: the unknown code 7 is written as INFO, and the second line follows
    // without a stamp of its own.
    log.LogDispatcher(7, "X.Z", "line one\nline two");
    const QByteArray bytes = readAll(path);
    EXPECT_FALSE(bytes.contains("dropped"));
    EXPECT_TRUE(bytes.contains("| [DEBUG] | X.Y || kept\n"));
    EXPECT_TRUE(bytes.endsWith("| [INFO] | X.Z || line one\nline two\n"));
}

TEST_F(LogTest, SwitchesComeFromTheSettingsOnceTheyExist)
{
    ClassLog log(QString(), path);
    // One value is text and the other a number; both must be read as numbers.
    ClassSettings::SetItems(OrderedMap{{"writelogfile", QStringLiteral("0")}, {"logdebug", qint64(1)}});
    log.LoadSettings();
    EXPECT_EQ(ClassLog::writeToLogFile(), 0);
    EXPECT_EQ(ClassLog::logDebug(), 1);
    EXPECT_EQ(ClassLog::logFileInterval(), -1); // the store does not define it
    log.LogDispatcher(0, "A.B", "not written");
    // With writing switched off not even the creation line is written, so there is no file at all.
    EXPECT_FALSE(QFile::exists(path));

    ClassSettings::SetItem("writelogfile", qint64(1));
    log.LoadSettings();
    log.LogDispatcher(0, "A.B", "written");
    EXPECT_TRUE(readAll(path).contains("written"));
}

TEST_F(LogTest, DeletedFileIsCreatedAnewAndTwoInstancesShareIt)
{
    ClassLog a(QString(), path);
    ClassLog b;
    a.LogDispatcher(0, "A", "one");
    // Removed between two entries: the next one, from the other instance, must start a complete
    // new file with BOM instead of writing to the deleted one.
    QFile::remove(path);
    b.LogDispatcher(0, "B", "two");
    a.LogDispatcher(0, "A", "three");
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.contains("one"));
    EXPECT_LT(bytes.indexOf("| B || two"), bytes.indexOf("| A || three"));
}

TEST_F(LogTest, ManyThreadsNeverInterleaveLines)
{
    ClassLog log(QString(), path);
    constexpr int threads = 8, perThread = 200;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        // Each thread has an instance of its own, so the lines stay whole only if writes are kept
        // apart across instances and not just within one.
        workers.emplace_back(QThread::create([t] {
            ClassLog own;
            for (int i = 0; i < perThread; ++i)
                own.LogDispatcher(0, QString("T%1").arg(t), QString(300, QChar('a' + t)));
        }));
        workers.back()->start();
    }
    // A QThread must have finished before it is destroyed, and the file is complete only after the
    // last one.
    for (auto& w : workers)
        w->wait();
    const QList<QByteArray> lines = readAll(path).split('\n');
    // The second group takes one letter and the back reference demands 299 more of the same, 300
    // in all. A line mixed from two threads breaks the run or the length.
    const QRegularExpression entry(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \| \[INFO\] \| T(\d) \|\| ([a-h])\2{299}$)");
    int count = 0;
    // Skips the creation line at the front and the empty piece after the last line break.
    for (qsizetype i = 1; i < lines.size() - 1; ++i) {
        EXPECT_TRUE(entry.match(QString::fromUtf8(lines[i])).hasMatch()) << lines[i].left(80).constData();
        ++count;
    }
    // Whole lines are not enough: all 8 * 200 = 1600 entries must be there, so a lost one is
    // noticed too.
    EXPECT_EQ(count, threads * perThread);
}

TEST_F(LogTest, FailedWriteIsReportedOnceWithoutDeadlockAndTriedAgainAtTheNextEntry)
{
    // The "file" is a folder: every open fails.
    QDir().mkpath(path);
    TestErrors errors;
    ClassLog log(QString(), path, nullptr, clock, &errors);
    QStringList reports;
    // Runs in the middle of a failing write and logs again. If the log still held its lock while
    // reporting, this would hang; if the nested failure were reported as well, it would call
    // itself without end.
    errors.handler = [&](const std::exception& e, const QString& where) {
        reports << where + ": " + e.what();
        log.LogDispatcher(10, where, "nested"); // what the application's handler does; it fails too
    };
    log.LogDispatcher(0, "A.B", "lost");
    log.LogDispatcher(0, "A.B", "lost too");
    // Two failed entries and the nested one make a single report.
    EXPECT_EQ(reports, QStringList{"ClassLog.WriteLogFile: Could not open log file " + path + ": "
                                   + QString::fromLocal8Bit(strerror(EISDIR))});
    // A failed write leaves the switch on, otherwise the entry after the folder is gone would not
    // be tried.
    EXPECT_EQ(ClassLog::writeToLogFile(), 1);

    QDir(path).removeRecursively();
    log.LogDispatcher(0, "A.B", "written");
    EXPECT_TRUE(readAll(path).endsWith(" | [INFO] | A.B || written\n"));
    EXPECT_FALSE(readAll(path).contains("lost"));
    EXPECT_EQ(reports.size(), 1);
}

// A pipe in the log file's place with no reader: an entry does not wait for one; the failure to
// open it is reported once, with the system's reason.
TEST_F(LogTest, APipeWithoutReaderInTheLogsPlaceIsAnOpenFailureNotAWait)
{
    // Opening a pipe for writing normally blocks until someone reads from it, which would freeze
    // the program at its next entry.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TestErrors errors;
    QStringList reports;
    errors.handler = [&](const std::exception& e, const QString& where) { reports << where + ": " + e.what(); };
    ClassLog log(QString(), path, nullptr, clock, &errors);
    EXPECT_TRUE(piperelease::returnsInTime(
        [&] {
            log.LogDispatcher(0, "A.B", "first");
            log.LogDispatcher(2, "A.B", "second");
        },
        {path}));
    // ENXIO is what the system answers to a non-blocking open for writing when the pipe has no
    // reader. The second entry fails the same way and adds no report.
    EXPECT_EQ(reports, QStringList{"ClassLog.WriteLogFile: Could not open log file " + path + ": "
                                   + QString::fromLocal8Bit(strerror(ENXIO))});
    EXPECT_EQ(ClassLog::writeToLogFile(), 1);
}

// Clearing the log opens no pipe in its place: it is not cleared, and nothing waits.
TEST_F(LogTest, ClearingALogThatIsAPipeFailsAtOnce)
{
    ClassLog log(QString(), path, nullptr, clock);
    // Makes a proper log file first, so the pipe takes the place of one already in use.
    log.LogDispatcher(ClassLog::INFO, "A.B", "before");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QString said;
    EXPECT_TRUE(piperelease::returnsInTime([&] { said = log.EmptyLogFile(); }, {path}));
    EXPECT_EQ(said, "an error occured, log file not cleared");
}

// A full disk, made with the file size limit: the write that passes it writes part of the entry
// and the next one fails.
TEST_F(LogTest, EntryOnAFullDiskIsCutBackItsReasonNamedAndTheLogGoesOnOnceThereIsSpace)
{
    QStringList handled;
    TestErrors errors([&](const std::exception& e, const QString& where) { handled << where + ": " + e.what(); });
    ClassLog log(QString(), path, nullptr, clock, &errors);
    log.LogDispatcher(ClassLog::INFO, "A.B", "before");
    const QByteArray before = readAll(path);

    // Passing the size limit raises SIGXFSZ, which by default ends the process. Ignored, the write
    // fails with EFBIG instead, as the log can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit full = old;
    // Twenty bytes are less than the 23 characters of the stamp, so the entry breaks off inside
    // it. Only the soft limit is lowered, which lets the test raise it again.
    full.rlim_cur = rlim_t(before.size() + 20); // room for part of the next entry
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    log.LogDispatcher(ClassLog::INFO, "A.B", "torn without the cut " + QString(100, 'x'));
    const QByteArray afterFailure = readAll(path);
    log.LogDispatcher(ClassLog::INFO, "A.B", "still no space " + QString(100, 'y'));
    const QByteArray whileFull = readAll(path);
    // The limit holds for every file the process writes, so it is lifted before the checks, whose
    // output may go to a file as well.
    setrlimit(RLIMIT_FSIZE, &old);
    log.LogDispatcher(ClassLog::INFO, "A.B", "space again");

    // The part that did fit must be cut off again, or the next entry would continue a torn line.
    EXPECT_EQ(afterFailure.toStdString(), before.toStdString());
    EXPECT_EQ(whileFull.toStdString(), before.toStdString());
    EXPECT_EQ(handled, QStringList{"ClassLog.WriteLogFile: Could not write log file " + path + ": "
                                   + QString::fromLocal8Bit(strerror(EFBIG))});
    EXPECT_EQ(ClassLog::writeToLogFile(), 1);
    EXPECT_EQ(readAll(path).toStdString(), (before + "2024-03-07 14:05:09.123 | [INFO] | A.B || space again\n").toStdString());
}

namespace {
// Kept outside the test because a Qt message handler is a plain function and cannot capture a
// local variable.
QStringList warnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings << text;
}
}

TEST_F(LogTest, ErrorsGoToTheHandlerTheLogWasMadeWithElseIntoTheFileAndOutAsWarning)
{
    QStringList handled;
    TestErrors errors([&](const std::exception& e, const QString& where) { handled << where + ": " + e.what(); });
    ClassLog withHandler(QString(), path, nullptr, clock, &errors);
    ClassLog without(QString(), QString(), nullptr, clock);
    warnings.clear();
    // The handler is process-wide, so the previous one is put back before the checks below.
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    withHandler.reportError(RuntimeException("disk full", 28, "IOException"), "A.One");
    without.reportError(std::out_of_range("index 3"), "B.Two");
    // Even without an error hook the report reaches the shared log file and goes out as a warning.
    reportError(nullptr, RuntimeException("no log at hand", 5), "C.Three");
    qInstallMessageHandler(previous);

    EXPECT_EQ(handled, QStringList{"A.One: disk full"});
    // A standard exception has no code of its own and is shown with 0; a RuntimeException shows
    // the one it was given.
    EXPECT_EQ(warnings, (QStringList{"B.Two/Exception Error (0): index 3; std::out_of_range",
                                     "C.Three/Exception Error (5): no log at hand; Racesheet.RuntimeException"}));
    const QList<QByteArray> lines = readAll(path).split('\n');
    // Creation line, two errors and the empty rest: the error passed to the handler is not in the
    // file as well.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1].toStdString(),
              "2024-03-07 14:05:09.123 | [RUNTIME ERROR] | B.Two || B.Two/Exception Error (0): index 3; std::out_of_range");
    EXPECT_TRUE(lines[2].endsWith(" | [RUNTIME ERROR] | C.Three || C.Three/Exception Error (5): no log at hand; "
                                  "Racesheet.RuntimeException"))
        << lines[2].constData();
}

TEST_F(LogTest, FolderThatCannotBeCreatedIsShownAndSwitchesLoggingOff)
{
    // Answers in place of real windows, keeping the messages so that the test can compare them.
    struct Dialogs : UserDialogs::Handler {
        QStringList messages;
        void message(const QString& text) override { messages << text; }
        QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
        QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    } dialogs;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // /dev/null is a device, so no folder can be made beneath it, whatever rights the test runs
    // with.
    qputenv("XDG_DATA_HOME", "/dev/null/cannot-be-a-folder");
    ClassLog log(QStringLiteral("Racesheet"), QString(), &dialogs);
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(dialogs.messages, QStringList{"Could not create new folder 'Racesheet' for log file"});
    EXPECT_TRUE(ClassLog::logFile().isEmpty());
    log.LogDispatcher(0, "A.B", "no file");
    // Unlike a failed write, which leaves the switch on, a missing folder turns logging off.
    EXPECT_EQ(ClassLog::writeToLogFile(), 0);
}

namespace {
// Runs call on a thread of its own on which statx(2) fails as on a system without it: birth
// times are then unknown there, as on file systems that keep none.
void withoutBirthTimes(const std::function<void()>& call)
{
    // A seccomp filter cannot be taken off again and holds for the thread that installs it, so
    // that thread must end with the call.
    std::thread t([&] {
        // Loads the number of the system call and compares it with statx: on a match the next line
        // answers ENOSYS, otherwise one instruction is skipped and the call is allowed.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_statx, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        // Without this flag the kernel refuses a filter from an unprivileged process, so it has to
        // come first.
        ASSERT_EQ(::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
        ASSERT_EQ(::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
        call();
    });
    // Waiting here keeps the caller's variables alive while the thread uses them by reference, and
    // its results are ready on return.
    t.join();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// Where the file system keeps no birth time, a log file's creation is the stamp its first line
// begins with (after a BOM), else its last change. A pipe in the log's place is not opened: it
// would wait for a writer.
TEST_F(LogTest, CreationWithoutBirthTimeIsTheFirstLinesStampAndAPipeIsNotOpened)
{
    const QString pipe = dir.filePath("pipe.log");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QDateTime stamp(QDate(2024, 3, 7), QTime(14, 5, 9, 123));
    const struct Case {
        const char* name;
        QByteArray firstLine; // none for the pipe
        bool stamped;
    } cases[] = {
        {"bom.log", "\xEF\xBB\xBF" "2024-03-07 14:05:09.123============================logFile created", true},
        {"plain.log", "2024-03-07 14:05:09.123 | [INFO] | A || B", true},
        {"other.log", "not a stamp at all, and a line longer than the sixty-four bytes read", false},
        {"pipe.log", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(c.name);
        // The second line bears another date, so a stamp taken from the wrong line would show.
        if (!c.firstLine.isEmpty())
            writeBytes(file, c.firstLine + "\n2025-01-01 00:00:00.000 | [INFO] | A || later\n");
        QDateTime created;
        withoutBirthTimes([&] {
            // Traces belong to one thread, so the one set outside does not reach the messages from
            // this thread.
            SCOPED_TRACE(c.name);
            ASSERT_FALSE(QFileInfo(file).birthTime().isValid()); // the first line is what tells
            EXPECT_TRUE(piperelease::returnsInTime([&] { created = LogClock::createdOnDisk(file); }, {pipe}));
        });
        // Without a stamp, the last change is expected, and that goes for the pipe too, whose
        // contents must not be read to find out.
        EXPECT_EQ(created, c.stamped ? stamp : QFileInfo(file).lastModified());
    }
}
