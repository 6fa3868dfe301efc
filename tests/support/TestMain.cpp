// Every test process runs in a private home: nothing touches the user's files.
#include "report/ReportSession.h"
#include "services/AppState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#ifdef RACESHEET_TEST_WIDGETS
#include <QApplication>
using TestApp = QApplication;
#else
#include <QGuiApplication>
using TestApp = QGuiApplication;
#endif

// A test program may make an application object of its own for a run (the program's own, for
// instance); when it defines none or makes none, the plain one is used.
std::unique_ptr<QCoreApplication> makeTestApplication(int& argc, char** argv) __attribute__((weak));

int main(int argc, char** argv)
{
    char tmpl[] = "/tmp/racesheet-test-XXXXXX";
    const char* home = mkdtemp(tmpl);
    if (!home) {
        perror("mkdtemp");
        return 1;
    }
    const std::string h(home);
    for (const char* sub : {"/data", "/config", "/cache", "/runtime", "/Documents"})
        ::mkdir((h + sub).c_str(), 0700);
    setenv("HOME", home, 1);
    setenv("XDG_DATA_HOME", (h + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (h + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (h + "/runtime").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (h + "/Documents").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    unsetenv("RACESHEET_CONFIG");

    ::testing::InitGoogleTest(&argc, argv);
    // The report session of the run, as the application object hands it out.
    ReportSession session;
    appState().session = &session;
    int rc;
    {
        std::unique_ptr<QCoreApplication> app;
        if (makeTestApplication)
            app = makeTestApplication(argc, argv);
        if (!app)
            app = std::make_unique<TestApp>(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (!getenv("RACESHEET_KEEP_TEST_HOME"))
        QDir(QString::fromLocal8Bit(home)).removeRecursively();
    return rc;
}
