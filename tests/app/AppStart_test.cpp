// Runs the real program and reads its log.
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/ChildProcess.h"

#include <QDir>
#include <sys/stat.h>

namespace {
// Starts the program in home until its window is shown, then lets it quit.
void runOnce(const QString& home, const QList<std::pair<QString, QString>>& extraEnv = {})
{
    childprocess::Options o;
    for (const auto& [name, value] : extraEnv)
        o.environment[name.toLocal8Bit()] = value.toLocal8Bit();
    o.environment["HOME"] = home.toLocal8Bit();
    o.environment["XDG_DATA_HOME"] = (home + "/data").toLocal8Bit();
    o.environment["QT_QPA_PLATFORM"] = "offscreen";
    o.environment["RACESHEET_QUIT_AFTER_SHOW"] = "1";
    const childprocess::Result r = childprocess::run(QCoreApplication::applicationDirPath() + "/racesheet", o);
    ASSERT_TRUE(r.started && r.ended) << "the program did not start or did not end";
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// Type, source and text of each log entry.
QStringList logEntries(const QString& home)
{
    QFile f(home + "/data/Racesheet/racesheet.log");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QString& l : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
        if (l.contains(" | ["))
            texts << l.section(" | [", 1);
    return texts;
}
}

TEST(AppStart, StartAndClosingEntriesFrameARun)
{
    QTemporaryDir home;
    runOnce(home.path());
    const QStringList texts = logEntries(home.path());
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], "INFO] | ClassLog.Constructor || initialize log file");
    const QString start = "INFO] | App.Opening || " + QString(40, '-') + "Start Racesheet 6.4.3 (";
    const auto opening = std::find_if(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(start); });
    ASSERT_NE(opening, texts.end()) << texts.join('\n').toStdString();
    EXPECT_TRUE(opening->endsWith(")" + QString(46, '-')));
    EXPECT_GT(opening->size(), start.size() + 47); // the system text is in the parentheses
    const QString closing = "INFO] | App.CancelClosing || " + QString(40, '-') + "Shot down" + QString(46, '-');
    EXPECT_TRUE(texts.contains(closing)) << texts.join('\n').toStdString();
    EXPECT_FALSE(texts.join('\n').contains("RUNTIME ERROR"));
}

TEST(AppStart, TheProgramsFilesAndTheirFolderAreOwnerOnly)
{
    const mode_t previous = ::umask(022); // what most desktops give a program
    QTemporaryDir home;
    runOnce(home.path());
    ::umask(previous);
    const QString folder = home.path() + "/data/Racesheet";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // The local database may or may not be there yet when the program quits this early.
    for (const char* name : {"racesheet.log", "racesheet.xml"})
        EXPECT_TRUE(files.contains(name)) << files.join(", ").toStdString();
    for (const QString& name : files) {
        ASSERT_EQ(::stat(QFile::encodeName(folder + "/" + name).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name.toStdString();
    }
}

TEST(AppStart, WithFileLoggingOffOnlyTheLogsOwnFirstEntryIsWritten)
{
    QTemporaryDir home;
    runOnce(home.path()); // writes the default settings
    const QString settings = home.path() + "/data/Racesheet/racesheet.xml";
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    f.close();
    ASSERT_TRUE(xml.contains("<writelogfile>1</writelogfile>"));
    xml.replace("<writelogfile>1</writelogfile>", "<writelogfile>0</writelogfile>");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml);
    f.close();
    QFile::remove(home.path() + "/data/Racesheet/racesheet.log");

    runOnce(home.path());
    EXPECT_EQ(logEntries(home.path()), QStringList({"INFO] | ClassLog.Constructor || initialize log file"}));
}

// The network, database, XSLT and PDF libraries (and those they drag in) are opened when first
// used, so none of them is among the libraries loaded with the program.
TEST(AppStart, LibrariesOpenedOnFirstUseAreNotLoadedWithTheProgram)
{
    QTemporaryDir home;
    runOnce(home.path(), {{"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", home.path() + "/ld"}});
    QString trace;
    for (const QString& name : QDir(home.path()).entryList({"ld.*"}, QDir::Files)) {
        QFile f(home.path() + "/" + name);
        if (f.open(QIODevice::ReadOnly))
            trace += QString::fromUtf8(f.readAll());
    }
    ASSERT_TRUE(trace.contains(QRegularExpression(R"(file=libQt6Widgets\.so\S* \[0\];\s+needed by)")))
        << "no loader trace";
    for (const char* lib : {"libcurl", "libmariadb", "libpodofo", "libsqlite3", "libxslt", "libQt6Network"}) {
        const QRegularExpression atStart(QStringLiteral(R"(file=%1\.so\S* \[0\];\s+needed by)").arg(lib));
        EXPECT_FALSE(trace.contains(atStart)) << lib;
    }
}
