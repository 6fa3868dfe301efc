// The update window without a server: its laid-out state, the three outcomes of a check already
// made, the buttons, the download's events and its progress texts.
#include "UpdateWindowFixture.h"
#include "support/TestDatabase.h"
#include "XmlViewerSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <type_traits>

namespace {

// Both hosts come by constructor: a window without the badge's host would not compile, where an
// install left out used to make hiding the badge and quitting do nothing.
static_assert(!std::is_constructible_v<win_updateprogress, DialogHost&, UserDialogs::Handler&, ProgramVersion,
                                       ClassLog*, ClassDatabaseOperation*>);
// The counterpart to the assertion above, which alone would also hold if the constructor had
// changed in some other way.
static_assert(std::is_constructible_v<win_updateprogress, DialogHost&, UpdateWindowHost&, UserDialogs::Handler&,
                                      ProgramVersion, ClassLog*, ClassDatabaseOperation*, UpdateModule*>);

using UpdateWindow = UpdateWindowFixture;

// %1 takes the server's version; 6.4.3 is the installed version set by the fixture.
const char* kOffer = "A new version is available.\n\nYour version is 6.4.3\nThe new version is %1\n\n"
                     "New version will be downloaded to your desktop folder.\n\nDownload now?";

TEST_F(UpdateWindow, StartsInItsLaidOutState)
{
    // instance() makes the window without showing it, so no check starts and the laid-out state
    // can be read.
    win_updateprogress* w = instance();
    // Only open() stores the window, so it is stored by hand here for the fixture's destructor to
    // delete.
    window = w;
    EXPECT_EQ(instance(), w); // one instance while it is open
    EXPECT_TRUE(shown(w->can_update()));
    EXPECT_TRUE(shown(w->lbl_progress()));
    EXPECT_EQ(w->lbl_progress()->text(), "Connect to ZEV server, please wait...");
    const QList<QWidget*> hidden{w->pgw_check(), w->prg_update(), w->lbl_download(), w->lbl_percent(),
                                 w->btn_cancel(), w->btn_yes(), w->html_info()};
    for (QWidget* c : hidden)
        EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
    EXPECT_EQ(w->btn_yes()->text(), "Yes");
    EXPECT_EQ(w->btn_cancel()->text(), "Cancel");
    // cancelButton() is the button that Escape presses. It is btn_cancel at first and becomes
    // btn_yes once "Close" is the only choice.
    EXPECT_EQ(w->cancelButton(), w->btn_cancel());
    EXPECT_EQ(w->prg_update()->value(), 0);
    EXPECT_EQ(w->prg_update()->maximum(), 100);
    EXPECT_FALSE(w->timer_checkupdates()->isActive());
    EXPECT_FALSE(w->thread_checkupdates()->isRunning());
    EXPECT_EQ(w->size(), QSize(460, 380));
}

TEST_F(UpdateWindow, ShowsTheOutcomeOfTheStartUpCheck)
{
    // Each case is one result of the start-up check against the installed 6.4.3. A positive
    // download with another version gives the offer, the same version gives the notice, and 0 or
    // less with an info text gives the maintenance text. With 2 the info view opens as well: for
    // "6.5.0" it holds the info, and for "6.4.3" with no info but a URL it tries to load the
    // change log. Without that URL it stays hidden.
    struct Case {
        qint64 download;
        const char* server;
        const char* info;
        const char* url;
        QString text;
        const char* yes;    // caption of btn_yes, "" hidden
        const char* cancel; // caption of btn_cancel, "" hidden
        // Follows the info view: 370 with it, 192 without.
        int height;
        QString html; // "" : the view stays hidden
    } cases[] = {
        {1, "6.5.0", "<p>news</p>", "https://u.test/rs/", QString::fromLatin1(kOffer).arg("6.5.0"), "Yes", "No", 192, ""},
        {3, "6.5.0", "<p>news</p>", "https://u.test/rs/", QString::fromLatin1(kOffer).arg("6.5.0"), "Yes", "No", 192, ""},
        {1, "7.10.2", "", "", QString::fromLatin1(kOffer).arg("7.10.2"), "Yes", "No", 192, ""},
        {2, "6.5.0", "<p>news</p>", "", QString::fromLatin1(kOffer).arg("6.5.0"), "Yes", "No", 370, "news"},
        {2, "6.4.3", "", "https://u.test/rs/", "Your version is the current version.", "Close", "", 370,
         "change log could not be loaded"}, // u.test is not the update host
        {2, "6.4.3", "", "", "Your version is the current version.", "Close", "", 192, ""},
        {1, "6.4.3", "<p>news</p>", "", "Your version is the current version.", "Close", "", 192, ""},
        {0, "6.5.0", "<p>Maintenance</p>", "", "At the moment is no download available.\n\nPlease see the information below.",
         "Close", "", 370, "Maintenance"},
        {-1, "6.5.0", "<p>Maintenance</p>", "", "At the moment is no download available.\n\nPlease see the information below.",
         "Close", "", 370, "Maintenance"},
        // Nothing to show: the text stays, and "Close" keeps the window from holding the program.
        {0, "6.5.0", "", "", "Connect to ZEV server, please wait...", "Close", "", 192, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.download) + " " + c.server + " " + c.info);
        // Every value is passed anew, the empty ones too, because the statics still hold those of
        // the case before.
        win_updateprogress* w = openWithResult(c.download, QLatin1String(c.server), QLatin1String(c.info),
                                               QLatin1String(c.url));
        EXPECT_EQ(w->lbl_progress()->text(), c.text);
        // A hidden button counts as an empty caption, so one comparison covers both visibility and
        // text.
        EXPECT_EQ(shown(w->btn_yes()) ? w->btn_yes()->text() : QString(), QLatin1String(c.yes));
        EXPECT_EQ(shown(w->btn_cancel()) ? w->btn_cancel()->text() : QString(), QLatin1String(c.cancel));
        EXPECT_EQ(w->height(), c.height);
        EXPECT_EQ(w->width(), 460);
        EXPECT_EQ(shown(w->html_info()), !c.html.isEmpty());
        if (!c.html.isEmpty()) {
            // The change log's failure text may come only after the opening, so the view is given
            // time to fill.
            EXPECT_TRUE(waitFor([&] { return w->html_info()->toPlainText().contains(c.html); }))
                << w->html_info()->toPlainText().toStdString();
        }
        if (QLatin1String(c.cancel) == QLatin1String("No")) {
            // The focus belongs on "No", so that a stray key press does not start the download.
            // The second half lets the case pass where the platform gives the application no focus
            // at all.
            EXPECT_TRUE(w->btn_cancel()->hasFocus() || QApplication::focusWidget() == nullptr);
            // Making the offer sets the file name of the installer. A test that wants another name
            // must set it after the opening.
            EXPECT_EQ(testUpdateModule().DownloadPath(), "Racesheet_Install.dmg");
        }
        EXPECT_FALSE(shown(w->pgw_check())); // no outcome leaves the wheel turning
        if (QLatin1String(c.yes) == QLatin1String("Close")) {
            // With "Close" as the only button, Escape has to reach it, or the key would press a
            // hidden button.
            EXPECT_EQ(w->cancelButton(), w->btn_yes());
        }
        // Opening uses up the flag, so the next window checks for itself unless the flag is set
        // again.
        EXPECT_EQ(ClassDatabaseOperation::autoupdate(), 0);
        EXPECT_EQ(w->windowTitle(), "Update Racesheet");
        // Without this the next case would get the same window back instead of a fresh one.
        delete w;
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

TEST_F(UpdateWindow, PlacesItselfOverTheMainWindow)
{
    // The odd sizes put the middle on half a pixel, and the negative left edge tells cutting
    // toward zero (-329) from rounding down (-330).
    dialogs.frame = QRect(-500, 100, 801, 601);
    win_updateprogress* w = openWithResult(1, "6.5.0", "");
    // top 100 + 300.5 - 190 = 210.5 -> 210; left -500 + 400.5 - 230 = -329.5 -> -329
    EXPECT_EQ(w->geometry().topLeft(), QPoint(-329, 210));
    // The position comes from the laid-out height of 380, although the window ends up lower: with
    // 192 the top would be 100 + 300.5 - 96 = 304.5.
    EXPECT_EQ(w->height(), 192);
}

TEST_F(UpdateWindow, OwnCheckThatFailsShowsTheErrorAndClose)
{
    // No database service: the check fails and errorinfo says what the last server call left.
    ClassDatabaseOperation::setErrorinfo(QStringLiteral("No data available !"));
    // Cleared before open(), since the window takes the pointer when it is made.
    appState().Databaseoperation = nullptr;
    win_updateprogress* w = open();
    // The timer runs from the opening on and guards the check against waiting without end.
    EXPECT_TRUE(w->timer_checkupdates()->isActive());
    ASSERT_TRUE(waitFor([&] { return shown(w->btn_yes()); }));
    EXPECT_EQ(w->lbl_progress()->text(), "No data available !");
    EXPECT_EQ(w->btn_yes()->text(), "Close");
    EXPECT_FALSE(shown(w->pgw_check()));
    // A timer still running could later replace the error with the time-out text.
    EXPECT_FALSE(w->timer_checkupdates()->isActive());
    // A failed check takes the badge away too.
    EXPECT_EQ(updates.badgeHidden, 1);
    EXPECT_EQ(w->checkupdatecounter, 0);
    EXPECT_EQ(w->updateavailable(), 0);
    const QStringList lines = logOf("win_updateprogress.Opening");
    EXPECT_EQ(lines, QStringList{"[DEBUG] | win_updateprogress.Opening || Connected to ZEV Server..."});

    // Escape presses "Close", the one button shown.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !window; })) << "still open";
    // Closing brings the main window back, once.
    EXPECT_EQ(dialogs.mainShown, 1);
}

TEST_F(UpdateWindow, ButtonsActOnTheirCaption)
{
    // The same version gives a window whose only button is "Close", a state in which all captions
    // can be tried.
    win_updateprogress* w = openWithResult(2, "6.4.3", "");
    // Drops the lines of the opening, so the log checks below see only the presses.
    newLogLines();

    // A caption none of the commands names does nothing.
    w->btn_yes()->setText(QStringLiteral("Later"));
    // The handler chooses its command by the button's current text, which is why changing the
    // caption is enough to pick a branch. Any rewording of a caption has to be made in the handler
    // as well.
    w->btn_yes_Pressed();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(logOf("win_updateprogress.btn_yes.Pressed").isEmpty());

    // "Install now" without a file does nothing.
    w->btn_yes()->setText(QStringLiteral("Install now"));
    // With no file at this path the host must not be asked to open anything, nor the program to
    // quit.
    w->f = QDir::temp().filePath(QStringLiteral("no-such-installer.dmg"));
    w->btn_yes_Pressed();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(updates.quits, 0);
    EXPECT_TRUE(dialogs.opened.isEmpty());

    // Escape presses the cancel button: "Close" after the current-version notice.
    w->btn_yes()->setText(QStringLiteral("Close"));
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !window; }));
    EXPECT_EQ(dialogs.mainShown, 1);
    // Exactly one line: the "Install now" press above has left none.
    EXPECT_EQ(logOf("win_updateprogress.btn_yes.Pressed"),
              QStringList{"[DEBUG] | win_updateprogress.btn_yes.Pressed || Download closed."});

    // A new opening makes a new window with fresh state.
    win_updateprogress* again = instance();
    // Stored by hand, as instance() does not do it, so that the fixture deletes this window as
    // well.
    window = again;
    EXPECT_EQ(again->lbl_progress()->text(), "Connect to ZEV server, please wait...");
    EXPECT_TRUE(again->f.isEmpty());
}

TEST_F(UpdateWindow, InstallNowQuitsOnlyWhenTheDesktopOpenedTheInstaller)
{
    QTemporaryDir dir;
    const QString installer = dir.filePath(QStringLiteral("Racesheet_Install.dmg"));
    // An empty file is enough, since the command only needs one to exist; without it the press
    // would do nothing.
    QFile(installer).open(QIODevice::WriteOnly);
    // Stands for a desktop that does not open the installer: it records the address as the normal
    // fake does, but answers false.
    struct RefusingHost : FakeDialogHost {
        bool openUrl(const QUrl& url) override
        {
            opened << url;
            return false;
        }
    };
    // The refusing round must come first. The quit counter is not reset between rounds, so it
    // reads 0 after the refusal and 1 after the success; the other way round the refusal would see
    // 1.
    for (bool works : {false, true}) {
        SCOPED_TRACE(works);
        // The window keeps a reference to this host, so it is deleted at the end of the round,
        // before the host goes.
        std::unique_ptr<FakeDialogHost> host = works ? std::make_unique<FakeDialogHost>() : std::make_unique<RefusingHost>();
        win_updateprogress* w = openWithResult(1, "6.5.0", "", QString(), host.get());
        // Called directly to bring the window to its "Install now" state without a transfer.
        w->FileDownloader_FileReceived(QString(), 200, installer);
        w->f = installer;
        messages.texts.clear();
        w->btn_yes_Pressed();
        ASSERT_EQ(host->opened.size(), 1);
        EXPECT_EQ(host->opened[0], QUrl::fromLocalFile(installer));
        EXPECT_EQ(updates.quits, works ? 1 : 0);
        // A refusal is told to the user in a message, a success is silent.
        EXPECT_EQ(messages.texts.isEmpty(), works);
        if (!works) {
            EXPECT_TRUE(w->isVisible());
            // The caption stays, so the user can try again.
            EXPECT_EQ(w->btn_yes()->text(), "Install now");
        }
        delete w;
    }
}

TEST_F(UpdateWindow, DownloadThatCannotStartShowsTheFailedState)
{
    // Set before configured() is called below, so that the options made there know this host.
    qputenv("RACESHEET_UPDATE_HOST", "127.0.0.1");
    // The address is url followed by path, and why is a part of the expected reason. The first
    // case has a foreign host, the second the right host but a blank in the file name, and the
    // third no host at all.
    struct Case {
        const char* url;
        const char* path;
        const char* why;
    } cases[] = {
        {"https://u.test/rs/", "Racesheet_Install.dmg", "update host"},     // not the update host
        {"https://127.0.0.1/rs/", "Racesheet Install.dmg", "names no file"}, // a blank in the last part
        {"/rs/", "Racesheet_Install.dmg", "names no file"},                   // the address begins with "/"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        win_updateprogress* w = openWithResult(1, "6.5.0", "", QLatin1String(c.url));
        // Each case has a new window with its own downloader, so the options are set each time.
        w->FileDownloader()->setOptions(InstallerDownload::configured());
        // Must follow the opening, because the offer puts its own file name there and would undo
        // the one with the blank.
        testUpdateModule().setDownloadPath(QLatin1String(c.path));
        messages.texts.clear();
        // Leaves only the lines of this press, so that one error can be counted.
        newLogLines();
        w->btn_yes_Pressed();
        // Read without waiting: the refusal happens inside the press itself.
        EXPECT_EQ(w->btn_yes()->text(), "Close");
        const QList<QWidget*> display{w->pgw_check(), w->prg_update(), w->lbl_download(), w->lbl_percent(),
                                      w->btn_cancel()};
        for (QWidget* hidden : display)
            EXPECT_FALSE(shown(hidden)) << hidden->objectName().toStdString();
        ASSERT_EQ(messages.texts.size(), 1);
        // The code is 0 because no transfer took place that could have given one.
        EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("Tried to connect to: ") + QLatin1String(c.url)
                                                 + QStringLiteral("\nDownload Error: 0 ")));
        EXPECT_TRUE(messages.texts[0].contains(QLatin1String(c.why))) << messages.texts[0].toStdString();
        const QStringList errors = logOf("win_updateprogress.FileDownloader.Error");
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith("[ERROR]"));
        EXPECT_FALSE(w->FileDownloader()->isRunning());
        delete w;
    }
    // The environment belongs to the whole process, so the value would reach later tests.
    qunsetenv("RACESHEET_UPDATE_HOST");
    // Not even a hidden, partly written file may be left. The check covers the whole folder, so
    // the desktop location used by the tests has to be empty from the start.
    EXPECT_TRUE(QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
                    .entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// After a failed download the window says why, not that it is still downloading, and Escape
// closes it like its "Close" button: when the download cannot start, and when the transfer fails.
TEST_F(UpdateWindow, FailedDownloadShowsTheErrorAndEscapeClosesIt)
{
    qputenv("RACESHEET_UPDATE_HOST", "127.0.0.1");
    // The two ways to fail. The foreign host is refused within the press, so its full text is
    // known; for port 1 on the local machine the failure comes from the network layer, so the
    // expected text stops before the code.
    struct Case {
        const char* what;
        const char* url;
        const char* error;
    } cases[] = {
        {"refused before it starts", "https://u.test/rs/", "Download Error: 0 Downloads come only from the update host"},
        {"transfer fails", "https://127.0.0.1:1/rs/", "Download Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win_updateprogress* w = openWithResult(1, "6.5.0", "", QLatin1String(c.url));
        w->FileDownloader()->setOptions(InstallerDownload::configured());
        testUpdateModule().setDownloadPath(QStringLiteral("Racesheet_Install.dmg"));
        messages.texts.clear();
        w->btn_yes_Pressed();
        // Covers both cases: the first is true at once, the second only after the transfer has
        // reported its error.
        ASSERT_TRUE(waitFor([&] { return w->btn_yes()->text() == QLatin1String("Close"); }));
        const QString text = w->lbl_progress()->text();
        EXPECT_FALSE(text.contains(QLatin1String("Please wait"))) << text.toStdString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Tried to connect to: ") + QLatin1String(c.url)
                                    + QStringLiteral("\n") + QLatin1String(c.error)))
            << text.toStdString();
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts[0], text); // the window keeps what the message said
        EXPECT_TRUE(shown(w->btn_yes()));
        EXPECT_FALSE(shown(w->btn_cancel()));
        // Clears the lines of the download, so only those of the Escape press remain.
        newLogLines();
        // The count runs on through the cases, 0 to 1 and then 1 to 2, so each one compares with
        // its own start.
        const int mainShown = dialogs.mainShown;
        QTest::keyClick(w, Qt::Key_Escape);
        // Closing deletes the window, so this loop needs no delete of its own.
        EXPECT_TRUE(waitFor([&] { return !window; }));
        EXPECT_EQ(dialogs.mainShown, mainShown + 1);
        EXPECT_EQ(logOf("win_updateprogress.btn_yes.Pressed"),
                  QStringList{"[DEBUG] | win_updateprogress.btn_yes.Pressed || Download closed."});
    }
    qunsetenv("RACESHEET_UPDATE_HOST");
}

// The failed state in the light and the dark appearance: the whole error text fits its label.
// With RACESHEET_SHOTS set the pictures are saved there.
TEST_F(UpdateWindow, FailedStateShowsItsWholeTextInBothAppearances)
{
    const QString shots = qEnvironmentVariable("RACESHEET_SHOTS");
    for (const bool dark : {false, true}) {
        // Set before the window is made and kept until after it is deleted, so the window lives in
        // one appearance throughout.
        ViewerAppearance appearance(dark);
        win_updateprogress* w = openWithResult(1, "6.5.0", "", QStringLiteral("https://updates.example.org/racesheet/"));
        testUpdateModule().setDownloadPath(QStringLiteral("Racesheet_Install.dmg"));
        w->btn_yes()->setText(QStringLiteral("Yes"));
        w->FileDownloader()->setOptions(InstallerDownload::configured());
        w->btn_yes_Pressed(); // no update host configured: refused at once
        ASSERT_EQ(w->btn_yes()->text(), "Close");
        Label* l = w->lbl_progress();
        // heightForWidth() is the height the wrapped text needs at the label's width; if it were
        // more than the label has, the last lines would be cut off.
        EXPECT_LE(l->heightForWidth(l->width()), l->height()) << l->text().toStdString();
        // A label that grew for a long text must still end above the button.
        EXPECT_LE(l->geometry().bottom(), w->btn_yes()->geometry().top());
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(QStringLiteral("dlg-update-failed-%1.png").arg(dark ? "dark" : "light")));
        delete w;
    }
}

TEST_F(UpdateWindow, ProgressTexts)
{
    // One MB is 1048576 bytes. Sizes are cut to two decimals and percentages rounded: 1048575
    // bytes are 0.999999 MB, shown as ".99", while 1048575 of 52428800 is 1.99 percent, shown as
    // "2%". Sizes below one MB have no leading zero. More than the announced total is not capped
    // here, so 3 of 2 MB gives 150. A total of 0 or less gives the value -1, no percentage and a
    // size without "of".
    struct Case {
        qint64 received, total, value;
        const char* size;
        const char* percent;
    } cases[] = {
        {524288, 1048576, 50, ".50 of 1.00 MB", "50%"},
        {1048575, 52428800, 2, ".99 of 50.00 MB", "2%"},
        {0, 52428800, 0, ".00 of 50.00 MB", "0%"},
        {300LL * 1048576, 400LL * 1048576, 75, "300.00 of 400.00 MB", "75%"},
        {2, 3, 67, ".00 of .00 MB", "67%"},
        {3 * 1048576, 2 * 1048576, 150, "3.00 of 2.00 MB", "150%"},
        // No size announced: a busy bar, no division.
        {1048576, 0, -1, "1.00 MB", ""},
        {5, -1, -1, ".00 MB", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.received) + " of " + std::to_string(c.total));
        // Static, so the texts can be checked without a window.
        const auto p = win_updateprogress::ProgressTexts(c.received, c.total);
        EXPECT_EQ(p.value, c.value);
        EXPECT_EQ(p.sizeText, QLatin1String(c.size));
        EXPECT_EQ(p.percentText, QLatin1String(c.percent));
    }
    win_updateprogress* w = openWithResult(1, "6.5.0", "");
    // The same 150 percent through the window: the label tells the true figure, while the bar is
    // limited to its maximum.
    w->FileDownloader_ReceivingProgressed(3 * 1048576, 2 * 1048576);
    EXPECT_EQ(w->prg_update()->value(), 100); // the bar stops at its end
    EXPECT_EQ(w->lbl_percent()->text(), "150%");
    w->FileDownloader_ReceivingProgressed(10, 0);
    // Qt draws a progress bar whose minimum and maximum are both 0 as busy, without a percentage.
    EXPECT_EQ(w->prg_update()->maximum(), 0); // busy
    EXPECT_EQ(w->lbl_download()->text(), ".00 MB");
}

TEST_F(UpdateWindow, DownloadEventsEndInTheQuestionOrTheFailure)
{
    testUpdateModule().setDownloadURL(QStringLiteral("https://u.test/rs/"));
    win_updateprogress* w = openWithResult(1, "6.5.0", "", QStringLiteral("https://u.test/rs/"));
    // The download's handlers are called directly from here on, in the order of a real transfer,
    // so no network is needed.
    w->FileDownloader_HeadersReceived(QStringLiteral("https://u.test/rs/Racesheet_Install.dmg"), 200);
    w->FileDownloader_FileReceived(QString(), 200, QStringLiteral("/home/u/Desktop/Racesheet_Install.dmg"));
    EXPECT_EQ(w->btn_yes()->text(), "Install now");
    EXPECT_TRUE(shown(w->btn_cancel()));
    EXPECT_EQ(w->btn_cancel()->text(), "No");
    // The bar is full although no progress was reported, so it does not depend on a last progress
    // event.
    EXPECT_EQ(w->prg_update()->value(), 100);
    const QList<QWidget*> display{w->pgw_check(), w->prg_update(), w->lbl_download(), w->lbl_percent()};
    for (QWidget* hidden : display)
        EXPECT_FALSE(shown(hidden));
    EXPECT_EQ(w->lbl_progress()->text(),
              "Download completed.\n\nDo you want install the update now?\n\nInstall now: Program will be closed,"
              "entered data get lost and update starts.\nNo: Return to the program. Update can be installed later.");
    // All lines are taken at once, because logOf() for the first source would use up those of the
    // second.
    const QStringList lines = newLogLines();
    EXPECT_TRUE(lines.contains("[INFO] | win_updateprogress.FileDownloader.HeadersReceived || URL: "
                               "https://u.test/rs/Racesheet_Install.dmg, HTTP Status: 200"));
    EXPECT_TRUE(lines.contains("[INFO] | win_updateprogress.FileDownloader.FileReceived || Download completed. The "
                               "file is located here: /home/u/Desktop/Racesheet_Install.dmg"));

    // Hidden beforehand, so the check below shows that the failure does not bring the button back.
    w->btn_cancel()->setVisible(false);
    w->FileDownloader_Error(28, QStringLiteral("Operation timed out"));
    EXPECT_EQ(w->btn_yes()->text(), "Close");
    EXPECT_FALSE(shown(w->btn_cancel()));
    // The list holds one text only, so the completed download before it showed no message.
    EXPECT_EQ(messages.texts,
              QStringList{"Tried to connect to: https://u.test/rs/\nDownload Error: 28 Operation timed out"});
    // The log entry has a comma where the message has a line break, which keeps it on one line of
    // the log.
    EXPECT_EQ(logOf("win_updateprogress.FileDownloader.Error"),
              QStringList{"[ERROR] | win_updateprogress.FileDownloader.Error || Tried to connect to: "
                          "https://u.test/rs/, Download Error: 28 Operation timed out"});
}

} // namespace
