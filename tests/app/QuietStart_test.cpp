// A normal start prints nothing on the terminal; debug output goes to the log with debug on.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/ChildProcess.h"

namespace {
struct Output {
    QByteArray out, err;
};

// Runs the program once with its home, data and configuration under the given folder, so the
// user's own settings and log play no part. Two calls with the same folder act as a first and a
// later start.
Output start(const QString& home)
{
    childprocess::Options o;
    o.environment["HOME"] = home.toLocal8Bit();
    o.environment["XDG_DATA_HOME"] = (home + "/data").toLocal8Bit();
    o.environment["XDG_CONFIG_HOME"] = (home + "/config").toLocal8Bit();
    // Qt warns on the terminal when this is unset or open to other users; QTemporaryDir makes its
    // folder for the owner only.
    o.environment["XDG_RUNTIME_DIR"] = home.toLocal8Bit();
    o.environment["QT_QPA_PLATFORM"] = "offscreen";
    o.environment["RACESHEET_QUIT_AFTER_SHOW"] = "1";
    o.environment["DBUS_SESSION_BUS_ADDRESS"] = std::nullopt; // no session bus, and none may be launched
    // Rules inherited from the caller's shell would change which Qt messages appear.
    o.environment["QT_LOGGING_RULES"] = std::nullopt;
    const childprocess::Result r = childprocess::run(QCoreApplication::applicationDirPath() + "/racesheet", o);
    EXPECT_TRUE(r.started && r.ended) << "the program did not start or did not end";
    EXPECT_EQ(r.exitCode, 0);
    return {r.out, r.err};
}

// A log that is missing reads as empty, so a check that something is absent also holds without a
// file.
QString logText(const QString& home)
{
    QFile f(home + "/data/Racesheet/racesheet.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}

TEST(QuietStart, FirstAndLaterStartsPrintNothingOnTheTerminal)
{
    QTemporaryDir home;
    // The second run finds the files the first one left, so both paths through the start are
    // covered.
    for (const char* run : {"first start", "second start"}) {
        SCOPED_TRACE(run);
        const Output r = start(home.path());
        EXPECT_EQ(r.out.toStdString(), "");
        EXPECT_EQ(r.err.toStdString(), "");
    }
}

TEST(QuietStart, PlatformNotesReachTheLogOnlyAsDebugEntries)
{
    QTemporaryDir home;
    start(home.path()); // writes the settings file
    const QString settings = home.path() + "/data/Racesheet/racesheet.xml";
    EXPECT_FALSE(logText(home.path()).contains("App.Messages"));

    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    f.close();
    // Without this exact element the replacement would change nothing, and the second start would
    // run with debug still off.
    ASSERT_TRUE(xml.contains("<logdebug>0</logdebug>"));
    xml.replace("<logdebug>0</logdebug>", "<logdebug>1</logdebug>");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml);
    // Closed before the next start, so that the buffered text is on disk when the program reads
    // it.
    f.close();

    const Output r = start(home.path());
    EXPECT_EQ(r.err.toStdString(), "");
    const QString log = logText(home.path());
    // Both starts share this log path; the first left no such entry, so these come from the
    // second.
    EXPECT_TRUE(log.contains("| [DEBUG] | App.Messages || ")) << log.toStdString();
    EXPECT_FALSE(log.contains("[WARNING] | App.Messages")) << log.toStdString();
}
