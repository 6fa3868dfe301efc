// A save of the settings or an export killed at any moment leaves the previous file or the
// complete new one, owner-only, never a part of one. The test runs itself again as the program
// being killed: with RACESHEET_KILL_FOLDER set, the same test saves in a loop until it dies.
#include "services/ClassSettings.h"
#include "support/TestFiles.h"
#include "services/UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

const char* const folderVariable = "RACESHEET_KILL_FOLDER";
const char* const modeVariable = "RACESHEET_KILL_MODE";

// Two values large enough that one save takes a while.
QString value(char c)
{
    return QString(100000, QLatin1Char(c));
}

// Every export goes to a new file: export-1.xml, export-2.xml, ...
struct NumberedExports : UserDialogs::Handler {
    QString folder;
    int next = 0;
    void message(const QString&) override {}
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override
    {
        return folder + QStringLiteral("/export-%1.xml").arg(++next);
    }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
};

[[noreturn]] void saveUntilKilled(const QString& folder, bool exporting)
{
    qputenv("RACESHEET_CIPHER_KEY", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    ClassSettings::setSettingsfile(folder + QStringLiteral("/racesheet.xml"));
    NumberedExports dialogs;
    dialogs.folder = folder;
    ClassSettings store(nullptr, &dialogs, {QStringLiteral("Racesheet"), QStringLiteral("6.4.3")});
    if (exporting)
        store.Export_Settings(); // one whole export before the kill can come
    std::printf("ready %s\n", qPrintable(qEnvironmentVariable("HOME")));
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        ClassSettings::SetItem(QStringLiteral("timekeeperlastname"), value(i % 2 ? 'b' : 'a'));
        if (exporting)
            store.Export_Settings();
        else
            store.SavePrefs(3);
    }
}

using testfiles::modeOf;

// A whole settings file: the first one, or one with either value.
::testing::AssertionResult complete(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "cannot read " << path.toStdString();
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF<?xml") || !bytes.endsWith("</Settings>\n"))
        return ::testing::AssertionFailure() << path.toStdString() << " is cut: " << bytes.size() << " bytes";
    if (bytes.contains(value('a').toUtf8()) && bytes.contains(value('b').toUtf8()))
        return ::testing::AssertionFailure() << path.toStdString() << " mixes two saves";
    if (modeOf(path) != 0600)
        return ::testing::AssertionFailure() << path.toStdString() << " has mode " << std::oct << modeOf(path);
    return ::testing::AssertionSuccess();
}

// Starts this test again as the saving program, kills it at a random moment after it is ready.
void killOnce(const QString& folder, const char* mode)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(folderVariable), folder);
    env.insert(QString::fromLatin1(modeVariable), QString::fromLatin1(mode));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
    struct Killer {
        QProcess& p;
        ~Killer()
        {
            p.kill();
            p.waitForFinished(10000);
        }
    } killer{child};
    ASSERT_TRUE(child.waitForStarted(10000));
    // Google Test's own lines come first.
    QByteArray line;
    while (!line.startsWith("ready ") || !line.endsWith('\n')) {
        if (line.endsWith('\n'))
            line.clear();
        if (!child.canReadLine() && !child.waitForReadyRead(30000))
            break;
        line += child.readLine();
    }
    ASSERT_TRUE(line.startsWith("ready ")) << line.constData();
    QThread::msleep(QRandomGenerator::global()->bounded(1, 80));
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit); // killed while saving, not ended
    // The child's private home stays behind when it is killed.
    const QString home = QString::fromLocal8Bit(line.mid(6).trimmed());
    if (home.startsWith(QStringLiteral("/tmp/racesheet-test-")))
        QDir(home).removeRecursively();
}

} // namespace

TEST(KillDuringSave, SettingsFileIsTheOldOrTheNewOne)
{
    const QString target = qEnvironmentVariable(folderVariable);
    if (!target.isEmpty())
        saveUntilKilled(target, qEnvironmentVariable(modeVariable) == QLatin1String("export"));

    QTemporaryDir dir;
    for (int trial = 0; trial < 15; ++trial) {
        SCOPED_TRACE(trial);
        killOnce(dir.path(), "save");
        EXPECT_TRUE(complete(dir.filePath("racesheet.xml")));
    }
}

TEST(KillDuringSave, ExportedFilesAreCompleteOrAbsent)
{
    const QString target = qEnvironmentVariable(folderVariable);
    if (!target.isEmpty())
        saveUntilKilled(target, qEnvironmentVariable(modeVariable) == QLatin1String("export"));

    for (int trial = 0; trial < 15; ++trial) {
        SCOPED_TRACE(trial);
        QTemporaryDir dir;
        killOnce(dir.path(), "export");
        const QStringList files = QDir(dir.path()).entryList({QStringLiteral("export-*.xml")}, QDir::Files);
        EXPECT_TRUE(files.contains(QStringLiteral("export-1.xml")));
        for (const QString& name : files)
            EXPECT_TRUE(complete(dir.filePath(name)));
    }
}
