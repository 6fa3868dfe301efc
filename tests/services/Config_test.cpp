/*
 * Checks which source a configuration value comes from and which files are refused. The first test
 * writes a file in the data folder and lays an environment variable over it. The second runs a
 * table of cases with pipes, a device and files around the size limit in the configuration's
 * place. Config is used through static calls, so each change of the file is followed by
 * Config::reload before a value is read. Warnings reach a global list through a message handler
 * that is installed only around the read. The last test checks the folders that Paths gives.
 */
#include "services/Config.h"
#include "services/Paths.h"

#include "support/PipeRelease.h"
#include "support/PrintQString.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

TEST(Config, EnvironmentOverridesUserFileOverridesDefaults)
{
    // QFile::open creates no folders, so the data folder must exist by now or the assertion below
    // fails.
    QFile f(Paths::appDataDir() + "/racesheet.conf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\nserver_host=db.example.test\nprobe_host=probe.example.test\n");
    f.close();
    Config::reload();
    // The variable is RACESHEET_ and the key in capitals. It is set after reload and must still
    // win over the probe_host in the file.
    qputenv("RACESHEET_PROBE_HOST", "env.example.test");
    EXPECT_EQ(Config::value("server_host"), "db.example.test");
    EXPECT_EQ(Config::value("probe_host"), "env.example.test");
    EXPECT_EQ(Config::value("server_database"), "racesheet"); // from the shipped defaults
    EXPECT_EQ(Config::value("no_such_key", "x"), "x");
    // The file sets no port, so 3306 shows that the defaults come before the caller's fallback of
    // 0.
    EXPECT_EQ(Config::intValue("server_port", 0), 3306);
    qunsetenv("RACESHEET_PROBE_HOST");
}

namespace {
QStringList configWarnings;
void keepConfigWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        configWarnings << text;
}

// Sets an environment variable, or unsets it for an empty value, until it goes; then the old state.
class ScopedEnv {
public:
    // was_ is needed beside old_ because qgetenv gives an empty array both for an unset variable
    // and for one set to nothing.
    ScopedEnv(const char* name, const QString& value) : name_(name), was_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnv()
    {
        if (was_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps over a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // object, as a literal does.
    const char* name_;
    bool was_;
    QByteArray old_;
};

// A configuration file setting server_database, of exactly size bytes.
bool writeConfig(const QString& path, const QByteArray& database, qint64 size)
{
    // The semicolon opens a comment line that takes the padding. With "limit" these bytes number
    // 33, so 1048576 - 33 = 1048543 times 'x' follow. size must not be smaller than this
    // beginning.
    QByteArray bytes = "[General]\nserver_database=" + database + "\n;";
    bytes += QByteArray(size - bytes.size(), 'x');
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == size;
}
}

// What stands in a configuration file's place but is no file, or a file larger than 1 MiB, is
// not read: the values are those of a missing file, and a warning names the file and why. A
// missing file is no warning.
TEST(Config, OnlyARegularFileOfSensibleSizeIsRead)
{
    QTemporaryDir dir, resources;
    const QString pipe = dir.filePath("pipe.conf"), large = dir.filePath("large.conf"), limit = dir.filePath("limit.conf");
    const QString missing = dir.filePath("missing.conf"), inDataFolder = Paths::appDataDir() + "/racesheet.conf";
    const QString shipped = resources.filePath("racesheet.conf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(shipped).constData(), 0600), 0);
    ASSERT_TRUE(writeConfig(large, "large", 1024 * 1024 + 1));
    ASSERT_TRUE(writeConfig(limit, "limit", 1024 * 1024));
    const QString notRead = QStringLiteral("The configuration file %1 is not read. %2");
    // An empty resources entry unsets the variable, and a refused file then leaves the shipped
    // "racesheet". In the last case the shipped file is a pipe as well, so no source has the key
    // and the caller's "fallback" comes back.
    const struct Case {
        QString config, resources; // RACESHEET_CONFIG (none: the data folder's file), RACESHEET_RESOURCES
        std::function<bool()> place; // what stands in the data folder
        QString database;
        QStringList warnings;
    } cases[] = {
        {pipe, {}, {}, "racesheet", {notRead.arg(pipe, "It is a pipe, not a file.")}},
        {large, {}, {}, "racesheet", {notRead.arg(large, "The file is larger than 1 MiB.")}},
        {limit, {}, {}, "limit", {}},
        {{}, {}, [&] { return QFile::link("/dev/zero", inDataFolder); }, "racesheet",
         {notRead.arg(inDataFolder, "It is a device, not a file.")}},
        {missing, resources.path(), {}, "fallback", {notRead.arg(shipped, "It is a pipe, not a file.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.config + "|" + c.resources).toStdString());
        // QFile::link does not replace an existing name, and a file left by an earlier test or
        // case would be read instead.
        QFile::remove(inDataFolder);
        if (c.place) {
            ASSERT_TRUE(c.place());
        }
        const ScopedEnv config("RACESHEET_CONFIG", c.config), shippedIn("RACESHEET_RESOURCES", c.resources);
        Config::reload();
        configWarnings.clear();
        QString database;
        // The handler goes in after reload, so the expected warnings must come from the call to
        // value itself.
        const QtMessageHandler previous = qInstallMessageHandler(keepConfigWarning);
        // Opening a pipe for reading blocks while nobody writes to it, so the read goes through
        // returnsInTime, which is given both pipes' paths.
        EXPECT_TRUE(piperelease::returnsInTime([&] { database = Config::value("server_database", "fallback"); },
                                               {pipe, shipped}));
        qInstallMessageHandler(previous);
        EXPECT_EQ(database, c.database);
        EXPECT_EQ(configWarnings, c.warnings);
    }
    // The last case's variables are restored by now. Removing the link and reloading keeps its
    // values from later tests.
    QFile::remove(inDataFolder);
    Config::reload();
}

TEST(Paths, DataFolderIsBelowXdgDataHomeAndResourcesAreFound)
{
    EXPECT_TRUE(Paths::appDataDir().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_TRUE(Paths::appDataDir().endsWith("/Racesheet"));
    EXPECT_TRUE(QFile::exists(Paths::resource("racesheet.conf"))) << Paths::resourcesDir().toStdString();
}
