/*
 * Builds the update window over fakes that record what it asks of its surroundings, and puts the
 * shared update state back to known values for each test. That state lives in statics of
 * ClassDatabaseOperation, in testUpdateModule() and in appState(), so it must be set before a
 * window opens. Tests get the window from instance(), open() or openWithResult(), let it work
 * inside waitFor(), and then read the counters, texts, reports and log lines. Reading the log uses
 * it up: newLogLines() and logOf() share one position.
 */
#pragma once
// The update window's surroundings for a test: the main window and desktop (FakeDialogHost), the
// badge and quit (FakeUpdateHost), message boxes, the error handler's reports and the log.
#include "FakeDialogHost.h"
#include "support/TestDatabase.h"
#include "support/LogLines.h"

#include "data/ClassDatabaseOperation.h"
#include "data/InstallerDownload.h"
#include "data/UpdateModule.h"
#include "dialogs/OneWindow.h"
#include "dialogs/UpdateWindowHost.h"
#include "dialogs/win_updateprogress.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/Config.h"
#include "services/ErrorHook.h"
#include "services/UserDialogs.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Counts the requests instead of acting on them, so a test can see a quit without ending the
// program.
struct FakeUpdateHost : UpdateWindowHost {
    int badgeHidden = 0;
    int quits = 0;
    void hideUpdateBadge() override { ++badgeHidden; }
    void quitForInstall() override { ++quits; }
};

// Keeps message texts where a real box would block the test; the file dialogs answer with an empty
// path.
struct UpdateMessages : UserDialogs::Handler {
    QStringList texts;
    void message(const QString& text) override { texts << text; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
};

class UpdateWindowFixture : public ::testing::Test {
protected:
    UpdateWindowFixture()
    {
        // Set before the log is made, since the log reports to the same error hook.
        dialogs.errors.handler = [this](const std::exception& e, const QString& where) {
            reports << where + QStringLiteral(": ") + QString::fromUtf8(e.what());
        };
        log = std::make_unique<ClassLog>(QStringLiteral("Racesheet"), QString(), nullptr, LogClock{}, &dialogs.errors);
        ClassLog::setWriteToLogFile(1);
        // Debug lines must be on, as tests compare "[DEBUG]" entries.
        ClassLog::setLogDebug(1);
        appState().Log = log.get();
        newLogLines();
        ClassDatabaseOperation::setAutoupdate(0);
        ClassDatabaseOperation::setErrorinfo(QString());
        ClassDatabaseOperation::setDownloadavailable(0);
        ClassDatabaseOperation::setUpdateinfo(QString());
        testUpdateModule().setProgVersion(QString());
        testUpdateModule().setDownloadURL(QString());
        testUpdateModule().setDownloadPath(QString());
        appState().versionNumber = QStringLiteral("6.4.3");
    }
    ~UpdateWindowFixture() override
    {
        // The window holds references to the fakes, so it goes here, while the members still live.
        // The pointer is already null if the test deleted it.
        if (window)
            delete window.data();
        appState().Log = nullptr;
        dialogs.errors.handler = nullptr;
    }

    // The open window, else a new one over host (the fixture's main window when none).
    win_updateprogress* instance(DialogHost* host = nullptr)
    {
        // An open window is returned as it is and host is then ignored. Services are read from
        // appState() only when a window is made.
        return windows.get([&] {
            return new win_updateprogress(host ? *host : dialogs, updates, messages, version, appState().Log,
                                          appState().Databaseoperation, &testUpdateModule());
        });
    }
    // The window after its opening (shown, not modal: the test drives it).
    win_updateprogress* open(DialogHost* host = nullptr)
    {
        window = instance(host);
        window->show();
        return window;
    }
    // The start-up check's values, then the window opened from the badge.
    win_updateprogress* openWithResult(qint64 download, const QString& serverVersion, const QString& info,
                                       const QString& url = QString(), DialogHost* host = nullptr)
    {
        // All values are in place before open(), because showing the window evaluates them.
        ClassDatabaseOperation::setDownloadavailable(download);
        ClassDatabaseOperation::setUpdateinfo(info);
        testUpdateModule().setProgVersion(serverVersion);
        testUpdateModule().setDownloadURL(url);
        ClassDatabaseOperation::setAutoupdate(1);
        return open(host);
    }
    static bool waitFor(const std::function<bool()>& done, int ms = 15000)
    {
        QElapsedTimer t;
        t.start();
        // Timers and queued signals of the window run only in here, so a plain sleep would wait in
        // vain.
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asked once more, so a condition met in the last slice still counts.
        return done();
    }
    QStringList newLogLines() { return logLines.next(); }
    QStringList logOf(const QString& source)
    {
        // Takes all new lines and drops those of other sources; a later call cannot find them.
        QStringList out;
        for (const QString& l : newLogLines())
            if (l.contains(QStringLiteral("| ") + source + QStringLiteral(" ||")))
                out << l;
        return out;
    }
    // Visible controls as the user sees them: own flags, not the window's state.
    static bool shown(QWidget* w) { return !w->isHidden(); }

    // The fakes and the log come before windows, so they are destroyed after it.
    FakeDialogHost dialogs;
    FakeUpdateHost updates;
    UpdateMessages messages;
    QStringList reports;
    std::unique_ptr<ClassLog> log;
    LogLines logLines;
    ProgramVersion version{QStringLiteral("Racesheet"), QStringLiteral("6.4.3"), 491, 3};
    OneWindow<win_updateprogress> windows;
    // Turns null when the window is deleted, which is how tests see that it has closed.
    QPointer<win_updateprogress> window;
};
