// The update window downloading from the HTTPS peer: the completed installer, a failed answer
// and a cancelled transfer, as the user sees them and as they leave the desktop folder.
#include "UpdateWindowFixture.h"
#include "support/Peers.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Points the updater to a local HTTPS peer through environment variables. Each change needs
// Config::reload() to take effect, and the destructor undoes them all, because the environment
// belongs to the whole process and would reach later tests.
class UpdateWindowDownload : public UpdateWindowFixture {
protected:
    UpdateWindowDownload() : peer(Peers::https())
    {
        qputenv("RACESHEET_UPDATE_HOST", "127.0.0.1");
        qputenv("RACESHEET_UPDATE_CA_FILE", Peers::caFile().toUtf8());
        Config::reload();
        base = QStringLiteral("https://127.0.0.1:%1/").arg(peer.port);
        // Removes the folder QStandardPaths names as the desktop, with everything in it, so that
        // desktopFiles() lists only what the test creates. The test process therefore needs a
        // scratch location there.
        QDir(desktop()).removeRecursively();
    }
    ~UpdateWindowDownload() override
    {
        qunsetenv("RACESHEET_UPDATE_HOST");
        qunsetenv("RACESHEET_UPDATE_CA_FILE");
        qunsetenv("RACESHEET_UPDATE_INSTALLER_FILE");
        Config::reload();
    }
    static QString desktop() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }
    // Hidden files are included so that a leftover partial download with a leading dot would be
    // noticed. A missing folder gives an empty list.
    static QStringList desktopFiles() { return QDir(desktop()).entryList(QDir::Files | QDir::Hidden); }
    // The offer for the installer `name` in the folder `folder` of the peer; then "Yes".
    win_updateprogress* download(const QString& folder, const QString& name)
    {
        // The installer's name reaches the window through the configuration, so it has to be set
        // and reloaded before the window opens.
        qputenv("RACESHEET_UPDATE_INSTALLER_FILE", name.toUtf8());
        Config::reload();
        win_updateprogress* w = openWithResult(1, QStringLiteral("6.5.0"), QString(), base + folder);
        EXPECT_EQ(w->btn_yes()->text(), "Yes");
        // The transfer is started here, so the caller gets a window that is already downloading.
        w->btn_yes_Pressed();
        return w;
    }

    Peers::Https peer;
    QString base;
};

TEST_F(UpdateWindowDownload, CompletedDownloadIsTheServersFileAndInstallNowQuits)
{
    // The 17 bytes beyond 2 MiB make the size uneven, so a lost last piece would show in the
    // comparison, though not in the label, which still says 2.00 MB.
    const QByteArray installer = QByteArray(2 * 1024 * 1024 + 17, 'i');
    QDir().mkpath(peer.wwwDir + QStringLiteral("/racesheet"));
    QFile served(peer.wwwDir + QStringLiteral("/racesheet/Racesheet_Install.dmg"));
    ASSERT_TRUE(served.open(QIODevice::WriteOnly));
    served.write(installer);
    served.close();

    win_updateprogress* w = download(QStringLiteral("racesheet/"), QStringLiteral("Racesheet_Install.dmg"));
    // One button carries the whole flow: "Yes" turns into "Cancel" during the transfer and into
    // "Install now" at the end.
    EXPECT_EQ(w->btn_yes()->text(), "Cancel");
    EXPECT_FALSE(shown(w->btn_cancel()));
    EXPECT_TRUE(shown(w->prg_update()));
    EXPECT_EQ(w->lbl_progress()->text(), "Please wait while downloading...\n\nDownload:  Racesheet_Install.dmg");
    ASSERT_TRUE(waitFor([&] { return w->btn_yes()->text() == QLatin1String("Install now"); }));
    EXPECT_EQ(w->lbl_download()->text(), "2.00 of 2.00 MB");
    EXPECT_EQ(w->lbl_percent()->text(), "100%");
    const QString file = QDir(desktop()).filePath(QStringLiteral("Racesheet_Install.dmg"));
    QFile got(file);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), installer);
    // The finished installer must be the only file, with no temporary one beside it.
    EXPECT_EQ(desktopFiles(), QStringList{"Racesheet_Install.dmg"});
    const QStringList lines = newLogLines();
    EXPECT_TRUE(lines.contains("[INFO] | win_updateprogress.FileDownloader.HeadersReceived || URL: " + base
                               + "racesheet/Racesheet_Install.dmg, HTTP Status: 200"));
    EXPECT_TRUE(lines.contains("[DEBUG] | win_updateprogress.btn_yes.Pressed || Download update to: Racesheet_Install.dmg"));

    w->btn_yes_Pressed(); // "Install now"
    ASSERT_EQ(dialogs.opened.size(), 1);
    EXPECT_EQ(dialogs.opened[0], QUrl::fromLocalFile(file));
    EXPECT_EQ(updates.quits, 1);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

TEST_F(UpdateWindowDownload, FailedAnswerKeepsTheOlderInstaller)
{
    QDir().mkpath(desktop());
    // The name serves two purposes: "status/404" makes the peer answer with that status, and the
    // file already on the desktop is the one a download of this name would replace.
    QFile old(QDir(desktop()).filePath(QStringLiteral("404")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older installer");
    old.close();

    win_updateprogress* w = download(QStringLiteral("status/"), QStringLiteral("404"));
    ASSERT_TRUE(waitFor([&] { return w->btn_yes()->text() == QLatin1String("Close"); }));
    EXPECT_FALSE(shown(w->prg_update()));
    EXPECT_FALSE(shown(w->pgw_check()));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], "Tried to connect to: " + base + "status/\nDownload Error: 404 The server answered "
                                 "with HTTP status 404.");
    EXPECT_EQ(logOf("win_updateprogress.FileDownloader.Error").size(), 1);
    EXPECT_EQ(desktopFiles(), QStringList{"404"});
    // The list of names alone would not reveal an emptied or overwritten file, so the content is
    // compared too.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "older installer");
    w->btn_yes_Pressed(); // "Close"
    EXPECT_TRUE(waitFor([&] { return !window; }));
    EXPECT_EQ(dialogs.mainShown, 1);
}

TEST_F(UpdateWindowDownload, CancelDuringTheTransferLeavesNoFile)
{
    // The peer is asked for 1000000 bytes, which is 1000000 / 1048576 = 0.95 MB; the label shows
    // it without the leading zero.
    win_updateprogress* w = download(QStringLiteral("slow/"), QStringLiteral("1000000"));
    // Waits until the total size is shown, so the cancelling hits a running transfer and not the
    // connecting.
    ASSERT_TRUE(waitFor([&] { return w->lbl_download()->text().endsWith(QLatin1String(" of .95 MB")); }));
    EXPECT_EQ(w->lbl_percent()->text(), "0%");
    QElapsedTimer t;
    t.start();
    w->btn_yes_Pressed(); // "Cancel"
    // Cancelling must return without waiting for the rest of the slow answer.
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(waitFor([&] { return !window; }));
    EXPECT_TRUE(desktopFiles().isEmpty()) << desktopFiles().join(' ').toStdString();
    // Cancelling is the user's own choice, so no error message may appear.
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(dialogs.mainShown, 1);
}

TEST_F(UpdateWindowDownload, ChangeLogComesFromBesideTheInstaller)
{
    QDir().mkpath(peer.wwwDir + QStringLiteral("/notes"));
    QFile log(peer.wwwDir + QStringLiteral("/notes/changelog.htm"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("<h3>6.4.3</h3><p>Timing devices of the new season.</p>");
    log.close();
    // Result 2 stands for a version that is already current, unlike the 1 used for an offer. The
    // change log is looked up in the folder of the given address.
    win_updateprogress* w = openWithResult(2, QStringLiteral("6.4.3"), QString(), base + QStringLiteral("notes/"));
    EXPECT_EQ(w->lbl_progress()->text(), "Your version is the current version.");
    // The log arrives after the window has opened, hence the wait. Searching the plain text shows
    // that the page was rendered.
    EXPECT_TRUE(waitFor([&] { return w->html_info()->toPlainText().contains(QLatin1String("new season")); }))
        << w->html_info()->toPlainText().toStdString();
    EXPECT_TRUE(desktopFiles().isEmpty());
}

} // namespace
