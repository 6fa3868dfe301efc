// The update window's own check against the MariaDB peer: every outcome of the program's record,
// a server that cannot be reached, and one that never answers (the watchdog's time-out).
#include "UpdateWindowFixture.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "data/ServerTestDb.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Runs the window's own check through a ClassDatabaseOperation that this class owns and publishes
// in appState(), where instance() picks it up for each new window.
class UpdateWindowCheck : public UpdateWindowFixture {
protected:
    UpdateWindowCheck()
    {
        // Published before a test opens a window, because the window gets the pointer at
        // construction.
        op = std::make_unique<ClassDatabaseOperation>(testDatabaseSources(), testLists());
        appState().Databaseoperation = op.get();
    }
    // Cleared in the body, before the member op is destroyed, so appState() does not keep a
    // pointer to a dead object.
    ~UpdateWindowCheck() override { appState().Databaseoperation = nullptr; }

    // Opens the window from the menu and waits until the check has been shown.
    win_updateprogress* checked()
    {
        // With 0 the window asks the server itself; openWithResult() sets 1 to make it show values
        // already there.
        ClassDatabaseOperation::setAutoupdate(0);
        win_updateprogress* w = open();
        // btn_yes starts hidden, so its appearance marks the end of the check. EXPECT is used
        // because ASSERT needs a function returning void.
        EXPECT_TRUE(waitFor([&] { return shown(w->btn_yes()); }, 20000));
        return w;
    }

    // Declared before op and so destroyed after it.
    servertest::ServerTestDb db;
    std::unique_ptr<ClassDatabaseOperation> op;
};

TEST_F(UpdateWindowCheck, ShowsWhatTheServerOffers)
{
    // The installed version is 6.4.3, so 6.5.0 gives the offer and 6.4.3 the current-version
    // notice. A download value of 2 shows the info beside the offer, 1 leaves it out, and 0 shows
    // it in place of a download. An empty cancel means that the button is hidden.
    struct Case {
        const char* version;
        int download;
        const char* info;
        QString text;
        const char* cancel;
        bool html;
        int badgeHidden;
    } cases[] = {
        {"6.5.0", 1, "<p>new</p>",
         "A new version is available.\n\nYour version is 6.4.3\nThe new version is 6.5.0\n\nNew version will be "
         "downloaded to your desktop folder.\n\nDownload now?",
         "No", false, 0},
        {"6.5.0", 2, "<p>What is new</p>",
         "A new version is available.\n\nYour version is 6.4.3\nThe new version is 6.5.0\n\nNew version will be "
         "downloaded to your desktop folder.\n\nDownload now?",
         "No", true, 0},
        {"6.4.3", 1, "", "Your version is the current version.", "", false, 1},
        {"6.4.3", 0, "<p>Maintenance until Friday</p>",
         "At the moment is no download available.\n\nPlease see the information below.", "", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version + std::string(" ") + std::to_string(c.download));
        // The info is static and outlives a window; without this a case could pass with the text
        // of the one before.
        ClassDatabaseOperation::setUpdateinfo(QString());
        // The texts go into the statement as they are, so a new case must not contain a single
        // quote.
        db.exec("UPDATE Sys_prog SET Sys_ver = '" + std::string(c.version) + "', Sys_download = "
                + std::to_string(c.download) + ", Sys_proginfo = '" + c.info + "' WHERE Sys_progname = 'Racesheet'");
        // The counter runs on through all cases, so it starts again for each.
        updates.badgeHidden = 0;
        win_updateprogress* w = checked();
        EXPECT_EQ(w->lbl_progress()->text(), c.text);
        EXPECT_EQ(shown(w->btn_cancel()) ? w->btn_cancel()->text() : QString(), QLatin1String(c.cancel));
        EXPECT_EQ(shown(w->html_info()), c.html);
        if (c.html) {
            // Both sides pass through Qt's HTML reader, so only the readable text is compared, not
            // the markup.
            EXPECT_EQ(w->html_info()->toPlainText(), QTextDocumentFragment::fromHtml(QLatin1String(c.info)).toPlainText());
        }
        EXPECT_EQ(updates.badgeHidden, c.badgeHidden);
        EXPECT_FALSE(shown(w->pgw_check()));
        delete w;
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

TEST_F(UpdateWindowCheck, UnreachableServerShowsTheConnectionText)
{
    // Taking a listening port and closing it at once gives a port where the connection is refused
    // instead of left waiting.
    int port = 0;
    ::close(servertest::listeningSocket(port)); // nothing listens there any more
    db.pointConfigHere(port);
    win_updateprogress* w = checked();
    EXPECT_EQ(w->lbl_progress()->text(),
              "Connection failed !\nConnection error:\n\nThere is no connection to ZEV Server for update check "
              "available.\nPlease check your network/internet connection of your computer.");
    EXPECT_EQ(w->btn_yes()->text(), "Close");
    EXPECT_EQ(updates.badgeHidden, 1);
}

TEST_F(UpdateWindowCheck, ARefusedServerCertificateIsShownAsSuch)
{
    servertest::setEnv("RACESHEET_SERVER_CA_FILE", Peers::untrustedCaFile());
    // The variable is set first so that the reload can take it in.
    Config::reload();
    win_updateprogress* w = checked();
    const QString text = w->lbl_progress()->text();
    EXPECT_TRUE(text.startsWith("Connection failed !\nConnection error:\n\nThe certificate or TLS connection of ZEV "
                                "Database Server was refused.\nReason: "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("certificate chain")) << text.toStdString();
    // The text for an unreachable server contains "network", so this keeps the two failures apart.
    EXPECT_FALSE(text.contains("network")) << text.toStdString();
    EXPECT_EQ(w->btn_yes()->text(), "Close");
}

TEST_F(UpdateWindowCheck, SilentServerEndsInTheTimeOut)
{
    servertest::SilentServer silent;
    // These limits are meant to lie beyond the window's own time-out, which has to be the first to
    // end the wait.
    servertest::setEnv("RACESHEET_SERVER_CONNECT_TIMEOUT", QStringLiteral("8"));
    servertest::setEnv("RACESHEET_SERVER_READ_TIMEOUT", QStringLiteral("8"));
    db.pointConfigHere(silent.port);
    // Set again after pointConfigHere() so that the reload below finds these values, whatever that
    // call has set.
    servertest::setEnv("RACESHEET_SERVER_CONNECT_TIMEOUT", QStringLiteral("8"));
    servertest::setEnv("RACESHEET_SERVER_READ_TIMEOUT", QStringLiteral("8"));
    Config::reload();
    newLogLines();
    QElapsedTimer t;
    t.start();
    ClassDatabaseOperation::setAutoupdate(0);
    win_updateprogress* w = open();
    // Taken before the wait, while the window still names this worker; the pointer turns null when
    // the worker is deleted.
    QPointer<WorkerThread> call = w->thread_checkupdates(); // given up at the time-out
    ASSERT_TRUE(waitFor([&] { return shown(w->btn_yes()); }, 20000));
    // The lower bound shows that the window really waited and did not stop at an early connection
    // error.
    EXPECT_GE(t.elapsed(), 4500);
    EXPECT_EQ(w->lbl_progress()->text(), "Timeout while checking for updates. Please check your connection to internet "
                                         "and firewall settings.");
    EXPECT_EQ(w->btn_yes()->text(), "Close");
    EXPECT_EQ(updates.badgeHidden, 1);
    EXPECT_EQ(logOf("win_updateprogress.thread_checkupdates.UserInterfaceUpdate"),
              QStringList{"[ERROR] | win_updateprogress.thread_checkupdates.UserInterfaceUpdate || timeout while "
                          "checking for updates"});
    // The call given up was cancelled: it ends at once, as a failed connection.
    t.restart();
    EXPECT_TRUE(waitFor([] { return !ClassDatabaseOperation::errorinfo().isEmpty(); }, 20000));
    // A call that had not been cancelled would go on waiting for the silent server and miss this
    // bound.
    EXPECT_LT(t.elapsed(), 1000);
    // Closing does not wait for the server call.
    t.restart();
    w->btn_yes_Pressed();
    EXPECT_LT(t.elapsed(), 1000);
    // The given-up call's worker ends and goes by itself, before the database service it uses.
    EXPECT_TRUE(waitFor([&] { return call.isNull(); }, 1000)) << "the given-up call's worker is still there";
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

} // namespace
