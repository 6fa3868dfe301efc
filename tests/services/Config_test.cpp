#include "services/Config.h"
#include "services/Paths.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Config, EnvironmentOverridesUserFileOverridesDefaults)
{
    QFile f(Paths::appDataDir() + "/racesheet.conf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\nserver_host=db.example.test\nprobe_host=probe.example.test\n");
    f.close();
    Config::reload();
    qputenv("RACESHEET_PROBE_HOST", "env.example.test");
    EXPECT_EQ(Config::value("server_host"), "db.example.test");
    EXPECT_EQ(Config::value("probe_host"), "env.example.test");
    EXPECT_EQ(Config::value("server_database"), "racesheet"); // from the shipped defaults
    EXPECT_EQ(Config::value("no_such_key", "x"), "x");
    EXPECT_EQ(Config::intValue("server_port", 0), 3306);
    qunsetenv("RACESHEET_PROBE_HOST");
}

TEST(Paths, DataFolderIsBelowXdgDataHomeAndResourcesAreFound)
{
    EXPECT_TRUE(Paths::appDataDir().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_TRUE(Paths::appDataDir().endsWith("/Racesheet"));
    EXPECT_TRUE(QFile::exists(Paths::resource("racesheet.conf"))) << Paths::resourcesDir().toStdString();
}
