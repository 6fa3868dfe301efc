// The start-up chain against a scripted server: the update check, the list downloads in their
// order, the initialisation that presets the form from the settings, the default start-up report,
// and closing the window while the workers run.
#include "MainWindowFixture.h"
#include "support/TestLists.h"
#include "report/ReportSession.h"

#include "data/ClassDatabaseOperation.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/SupportSystemsPage.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "services/ClassLog.h"
#include "services/UserDialogs.h"
#include "support/LogLines.h"
#include "support/PickerDb.h"
#include "support/PipeRelease.h"
#include "xml/XMLOperation.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/stat.h>

namespace {

// Gives the date as day.month.year without leading zeros, so 5 March 2024 becomes "5.3.2024". The
// tests both preset this form as the date of the last download and expect the program to store it
// after a complete one.
QString today()
{
    // The clock is read once, so day, month and year belong to the same day.
    const QDate d = QDate::currentDate();
    return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
}

// Takes the place of the real dialogs: messages are collected in order instead of being shown, and
// both file pickers return an empty string, so no test stops to wait for a user.
struct MessageLog : UserDialogs::Handler {
    QStringList messages;
    void message(const QString& text) override { messages << text; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
};

// Adds a message recorder and a folder for files to the window fixture. SetUp connects the
// recorder and TearDown disconnects it. A test that needs several windows calls makeWindow() for
// each one and then sets the host and the settings before opening it.
class StartupChainTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The error text is held by the class and not by an object, so one left by an earlier test
        // would still be there.
        ClassDatabaseOperation::setErrorinfo(QString());
        // The same version that openOnline() stores by default as the last one used. Only a case
        // that stores another, such as "6.4.2", therefore looks like a changed program.
        appState().versionNumber = "6.4.3";
        fileDialogs.to = &dialogs;
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture. Its address is taken back before the base
        // class clears up, so the pointer does not outlive the object.
        fileDialogs.to = nullptr;
        MainWindowTest::TearDown();
    }
    // Opens the window with the network up and waits until the form is released.
    void openOnline(OrderedMap settings)
    {
        // Writes back the value the caller gave, or the default when the key is missing: a case
        // with version "6.4.2" keeps it, one without gets "6.4.3". The map is a copy, so the
        // tables of the tests stay unchanged.
        settings.insert("sector", settings.value("sector", "AL"));
        settings.insert("version", settings.value("version", "6.4.3"));
        // No default report unless a test names one.
        settings.insert("defaultxmlpath", settings.value("defaultxmlpath", dir.filePath("none.xml")));
        // The settings have to stand before Opening(), because the chain decides from them which
        // lists are due.
        ClassSettings::SetItems(settings);
        host->internet = true;
        w->show();
        w->Opening();
        // The wait keeps the event loop running, which the workers need to hand over their
        // results. All three conditions count: the initialisation has left state 1, nothing is
        // loading and the opening has ended. A failure here leaves only this helper, and the
        // calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->init != 1 && w->loading == 0 && w->open == 0; }, 20000));
    }

    // The folder and what the tests put into it are deleted together with the fixture.
    QTemporaryDir dir;
    MessageLog dialogs;
};

// Each case makes one download fail and compares the exact sequence of server calls. The sport
// lists and the device lists are two separate chains: a failure ends its own chain at that call,
// while the other still runs to its end.
TEST_F(StartupChainTest, DueListsAreDownloadedInOrderAndStopAtTheFirstFailure)
{
    const QStringList sport{"sport category", "sport discipline", "sport nation"};
    const QStringList devices{"devices timingcategory", "devices timingcompany", "devices timingdevices",
                              "devices merge", "devices resultcompany"};
    struct Case {
        // The call that the scripted server lets fail. The empty name of the first case matches no
        // call, so everything succeeds there.
        const char* failing;
        QStringList sportCalls, deviceCalls;
        bool sportDone, devicesDone;
    } cases[] = {
        {"", sport, devices, true, true},
        {"sport category", {"sport category"}, devices, false, true},
        {"sport discipline", {"sport category", "sport discipline"}, devices, false, true},
        {"devices timingcategory", sport, {"devices timingcategory"}, true, false},
        {"devices timingdevices", sport, devices.mid(0, 3), true, false},
        // The merge has run when only the result-software companies fail.
        {"devices resultcompany", sport, devices, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        makeWindow();
        // Set after makeWindow() and before the opening, since the downloads already run while
        // openOnline() waits.
        host->failingLists = QStringList{c.failing};
        // Empty dates make both groups of lists due, so both chains have to call the server.
        openOnline({{"lastsportparameterupdate", ""}, {"lastdeviceupdate", ""}});
        EXPECT_EQ(host->serverCallsOf("version"), QStringList{"version"});
        EXPECT_EQ(host->serverCallsOf("sport"), c.sportCalls);
        EXPECT_EQ(host->serverCallsOf("devices"), c.deviceCalls);
        // The date is stored only after the whole chain has succeeded. After a failure it stays
        // empty, which leaves the lists due at the next start.
        EXPECT_EQ(ClassSettings::ItemText("lastsportparameterupdate"), c.sportDone ? today() : "");
        EXPECT_EQ(ClassSettings::ItemText("lastdeviceupdate"), c.devicesDone ? today() : "");
        // The three progress states must be back at 0 after a failure too, and the watchdog timer
        // must have stopped.
        EXPECT_EQ(w->sportParameterUpdate(), 0);
        EXPECT_EQ(w->timingDeviceUpdate(), 0);
        EXPECT_EQ(w->checkUpdateReports(), 0);
        EXPECT_FALSE(w->timer_checkupdates()->isActive());
        // A failed download does not hold up the initialisation: the discipline list gets its ten
        // rows in each case.
        EXPECT_EQ(w->eventData().cbo_discipline()->rowCount(), 10);
        EXPECT_FALSE(host->processing);
    }
}

// Lists are due when their date is empty, when another program version ran before, or when the
// database check rebuilt a table; the last two override a date of today. A text that does not
// split into three parts by dots, like "2024-03-05", does not make them due, but today's date
// followed by a time does.
TEST_F(StartupChainTest, ListsAreDownloadedOnlyWhenDue)
{
    struct Case {
        const char* name;
        OrderedMap settings;
        // What the database check reports as rebuilt. With 1 both groups are fetched although
        // their dates are of today.
        qint64 rebuilt;
        bool sport, devices;
    } cases[] = {
        {"both in this week", {{"lastsportparameterupdate", today()}, {"lastdeviceupdate", today()}}, 0, false, false},
        {"device lists never", {{"lastsportparameterupdate", today()}, {"lastdeviceupdate", ""}}, 0, false, true},
        {"a date with a time of day", {{"lastsportparameterupdate", today() + " 10:00"}, {"lastdeviceupdate", today()}},
         0, true, false},
        {"not a date of three parts", {{"lastsportparameterupdate", "2024-03-05"}, {"lastdeviceupdate", "x"}}, 0, false,
         false},
        {"another program version", {{"lastsportparameterupdate", today()}, {"lastdeviceupdate", today()},
                                     {"version", "6.4.2"}}, 0, true, true},
        {"a table rebuilt", {{"lastsportparameterupdate", today()}, {"lastdeviceupdate", today()}}, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeWindow();
        host->rebuildOnCheck = c.rebuilt;
        openOnline(c.settings);
        // Only whether a group was asked for matters here; the order inside it is covered by the
        // test above.
        EXPECT_EQ(!host->serverCallsOf("sport").isEmpty(), c.sport);
        EXPECT_EQ(!host->serverCallsOf("devices").isEmpty(), c.devices);
        EXPECT_EQ(w->eventData().cbo_discipline()->rowCount(), 10);
    }
}

// Two ways past the server: with checks off the database is usable and the form is filled, with
// checks on the database check fails and the start ends with a message. In both the initialisation
// has to run without waiting for an update result.
TEST_F(StartupChainTest, UpdateChecksOffOrAFailedDatabaseCheckStartTheInitialisationAtOnce)
{
    for (bool autoupdate : {false, true}) {
        SCOPED_TRACE(autoupdate);
        makeWindow();
        host->localDatabaseUsable = !autoupdate; // with checks on, the database check fails
        // The network is up on purpose, so the empty list of server calls below cannot come from a
        // missing connection.
        host->internet = true;
        ClassSettings::SetItems({{"sector", "AL"}, {"autoupdate", autoupdate ? 1 : 0}, {"version", "6.4.3"},
                                 {"defaultxmlpath", dir.filePath("none.xml")}});
        w->show();
        w->Opening();
        // Unlike openOnline(), this does not wait for open to return to 0, since the second pass
        // ends in the failed state.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->init != 1 && w->loading == 0; }, 20000));
        EXPECT_TRUE(host->serverCalls.isEmpty());
        // The watchdog has nothing to wait for: it switches itself off at its next tick.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->timer_checkupdates()->isActive(); }, 3000));
        // 0 stands for an initialisation that succeeded, 2 for one that could not start the
        // application. In the second case the discipline list also stays empty.
        EXPECT_EQ(w->init, autoupdate ? 2 : 0);
        if (autoupdate) {
            EXPECT_EQ(host->messages, QStringList{"Can not start the application.\n\nThe data structure for the "
                                                  "application could not be created. Please try to restart the "
                                                  "application."});
            EXPECT_EQ(w->eventData().cbo_discipline()->rowCount(), 0);
        }
    }
}

// First a normal start with a newer version on the server, then the same kind of results delivered
// once more by hand. They may change the display, but must not run the initialisation again, since
// that would overwrite what the user has typed meanwhile.
TEST_F(StartupChainTest, UpdateResultsShowTheBadgeAndNeverStartTheInitialisationTwice)
{
    // Both list dates are of today, so the version check is the only one with something to report.
    host->newerVersion = true;
    openOnline({{"lastsportparameterupdate", today()}, {"lastdeviceupdate", today()}});
    // The badge takes the place of the version label: one is shown exactly when the other is
    // hidden.
    EXPECT_FALSE(w->can_updateavailable()->isHidden());
    EXPECT_TRUE(w->can_version()->isHidden());
    // Late results after the chain: applied, but the form is not prepared again.
    w->eventData().txt_season()->setText("2026");
    TextField* preset = w->registry().get<TextField>("txt_timekeeperlastname"); // preset by the initialisation
    // Serves as a probe: a second initialisation would replace this text with the value of the
    // settings.
    preset->setText("typed");
    // Created after the first initialisation has ended, so it counts only starts caused by the
    // results below.
    QSignalSpy initialisations(w->thread_init(), &QThread::started);
    // The handler is called directly on this thread with one map for each of the three checks, all
    // reporting 0.
    w->thread_checkupdate_UserInterfaceUpdate({OrderedMap{{"softwareupdate", qint64(0)}},
                                               OrderedMap{{"sportparameter", qint64(0)}},
                                               OrderedMap{{"timingdevices", qint64(0)}}});
    // An initialisation that they started has ended and its result has been handled.
    ASSERT_TRUE(w->thread_init()->wait(10000));
    // wait() blocks this thread without running its event loop, so a result queued by the worker
    // has to be delivered by hand. wait() also succeeds when the thread was not started, which is
    // the expected course here.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(initialisations.count(), 0);
    EXPECT_EQ(preset->text(), "typed");
    EXPECT_EQ(w->eventData().cbo_discipline()->rowCount(), 10);
    EXPECT_EQ(w->eventData().txt_season()->text(), "2026");
}

// The sector is looked up without regard to case: "ss" selects row 9 and stays stored in small
// letters. An unknown sector falls back to row 0.
TEST_F(StartupChainTest, TheSectorOfTheSettingsIsChosenInTheDisciplineList)
{
    struct Case {
        const char* sector;
        bool online;
        int row;
        // Row 0 carries the sector "0". Online, "XX" selects that row but stays in the settings;
        // offline, the selection overwrites it with "0".
        const char* storedAfter;
    } cases[] = {
        {"AL", true, 3, "AL"}, {"ss", true, 9, "ss"}, {"0", true, 0, "0"},
        // Offline the pop-up's own handler stores what it selected.
        {"XX", true, 0, "XX"}, {"XX", false, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + (c.online ? " online" : " offline"));
        makeWindow();
        if (c.online) {
            openOnline({{"sector", c.sector}, {"lastsportparameterupdate", today()}, {"lastdeviceupdate", today()}});
        } else {
            // No update dates are needed here, because this path opens the window without the
            // server.
            ClassSettings::SetItems({{"sector", c.sector}, {"defaultxmlpath", dir.filePath("none.xml")}});
            openWindow();
        }
        EXPECT_EQ(w->eventData().cbo_discipline()->rowCount(), 10);
        EXPECT_EQ(w->eventData().cbo_discipline()->selectedRowIndex(), c.row);
        EXPECT_EQ(ClassSettings::ItemText("sector"), c.storedAfter);
    }
}

// Writes a different text for each key and looks for it in the field of that key, so two swapped
// fields would show. Nation, software version and connections are checked separately, as they are
// converted or chosen from a list.
TEST_F(StartupChainTest, TimekeeperSerialNumbersSoftwareAndConnectionsComeFromTheSettings)
{
    // Pairs of settings key and field name. They are written out because the names do not follow
    // one pattern: "startdevice_serial" belongs to the field ending in serial1,
    // "startdevice_serial2" to the one ending in serial2.
    const std::pair<const char*, const char*> texts[] = {
        {"timekeepercompany", "txt_timekeepercompany"}, {"timekeeperlastname", "txt_timekeeperlastname"},
        {"timekeeperfirstname", "txt_timekeeperfirstname"}, {"timekeeperphonenbr", "txt_timekeeperphonenbr"},
        {"timekeeperemail", "txt_timekeeperemail"}, {"timerA_serial", "txt_timerA_serial"},
        {"timerB_serial", "txt_timerB_serial"}, {"timerAstart_serial", "txt_timerAstart_serial"},
        {"timerBstart_serial", "txt_timerBstart_serial"}, {"startclock_serial", "txt_startclock_serial"},
        {"startdevice_serial", "txt_startdevice_serial1"}, {"startdevice_serial2", "txt_startdevice_serial2"},
        {"finishcellsA_serial", "txt_finishcellsA_serial1"}, {"finishcellsB_serial", "txt_finishcellsB_serial1"},
        {"finishcellsA_serial2", "txt_finishcellsA_serial2"}, {"finishcellsB_serial2", "txt_finishcellsB_serial2"},
        {"photofinishA_serial", "txt_photofinishA_serial"}, {"photofinishB_serial", "txt_photofinishB_serial"},
    };
    // "sui" has to appear in capitals, while the blank at the end of "v 2.1 " stays. The number 7
    // is used twice because it depends on the pop-up: "No connection" for system B, "USB" for
    // voice communication.
    OrderedMap settings{{"sector", "AL"}, {"timekeepernation", "sui"}, {"software_version", "v 2.1 "},
                        {"connectionA", "1"}, {"connectionB", "7"}, {"connectionvoicecom", "7"},
                        {"defaultxmlpath", dir.filePath("none.xml")}};
    // Blanks kept.
    const auto value = [](const char* key) { return QStringLiteral(" %1 ").arg(qHash(QString(key)) % 10000); };
    for (const auto& [key, field] : texts)
        settings.insert(key, value(key));
    ClassSettings::SetItems(settings);
    openWindow();
    // The expected text is computed again from the key; the hash gives the same number for the
    // same key within one run.
    for (const auto& [key, field] : texts)
        EXPECT_EQ(w->registry().get<TextField>(field)->text(), value(key)) << field;
    EXPECT_EQ(w->registry().get<TextField>("txt_timekeepernation")->text(), "SUI");
    EXPECT_EQ(w->registry().get<TextField>("txt_software_version")->text(), "v 2.1 ");
    EXPECT_EQ(w->timingDevices().cbo_connectionA()->selectedRowText(), "Cable");
    EXPECT_EQ(w->timingDevices().cbo_connectionB()->selectedRowText(), "No connection");
    EXPECT_EQ(w->timingDevices().cbo_connectionVoice()->selectedRowText(), "USB");
}

// A saved brand is found without regard to case, so "timer co" selects "Timer Co". A brand that is
// no longer in the list and an empty one both leave "Select ...".
TEST_F(StartupChainTest, SavedBrandsAreSelectedByName)
{
    auto db = PickerDb::make();
    ASSERT_TRUE(db);
    // Only the bare pointer is handed on. The object stays owned by db in this test, so windows
    // and application state must let go of it before it is destroyed.
    appState().Databaseoperation = db.get();
    testLists().timingdevicebrand.clear();
    host->realLists = db.get();
    struct Case {
        const char* saved;
        const char* selected;
    } cases[] = {{"timer co", "Timer Co"}, {"Gone Ltd", "Select ..."}, {"", "Select ..."}, {"Other", "Other"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        makeWindow();
        // Set again for each window, after makeWindow() and before the brands are read during the
        // opening.
        host->realLists = db.get();
        ClassSettings::SetItems({{"sector", "AL"}, {"timerB_brand", c.saved}, {"heatstartgates_brand", c.saved},
                                 {"defaultxmlpath", dir.filePath("none.xml")}});
        openWindow();
        EXPECT_EQ(w->timingDevices().cbo_timerB_brand()->selectedRowText(), c.selected);
        EXPECT_EQ(w->registry().get<PopupMenu>("cbo_heatstartgates_brand")->selectedRowText(), c.selected);
        EXPECT_TRUE(host->addWindows.isEmpty()); // no "Other" dialog while starting
    }
    makeWindow(); // none over the database any more
    // The order matters: first the window using the database is replaced, then the shared pointer
    // is cleared, then the object is destroyed, and only then is the database removed.
    appState().Databaseoperation = nullptr;
    db.reset();
    PickerDb::remove();
}

// Runs the start with a whole report, a damaged one, none at all and a folder at the same path.
// Only the damaged one may produce a message, and each start must end with the form released and
// the path in the settings unchanged.
TEST_F(StartupChainTest, TheDefaultStartupReportIsLoadedOverTheForm)
{
    const QString report = dir.filePath("start.xml");
    QFile fixture(RACESHEET_TEST_FIXTURES "/xml/al_two_runs.xml");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The damaged case is this text cut off just before its first <Codex>, so its elements are
    // never closed and the codex field must stay empty.
    const QByteArray valid = fixture.readAll();
    struct Case {
        const char* name;
        QByteArray content; // empty: no file
        bool folder;
        const char* codex;  // codex field afterwards
        bool refused;
    } cases[] = {
        {"a valid report", valid, false, "0123", false},
        {"a damaged file", valid.left(valid.indexOf("<Codex>")), false, "", true},
        {"no file", "", false, "", false},
        {"a folder", "", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left a file, a folder or nothing at this path. Both removals are tried
        // and their results ignored, since at most one of them has something to remove.
        QFile::remove(report);
        QDir(dir.path()).rmdir("start.xml");
        if (c.folder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir("start.xml"));
        }
        if (!c.content.isEmpty()) {
            QFile f(report);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The file object ends with this block, which writes out its buffer before the window
            // reads the report.
            f.write(c.content);
        }
        makeWindow();
        dialogs.messages.clear();
        ClassSettings::SetItems({{"sector", "AL"}, {"defaultxmlpath", QDir::toNativeSeparators(report)}});
        openWindow();
        EXPECT_EQ(w->eventData().txt_racecodex()->text(), c.codex);
        EXPECT_EQ(!dialogs.messages.isEmpty(), c.refused) << dialogs.messages.join("|").toStdString();
        // 1 means that a file was found and given to the loader, so the damaged report counts as
        // well. A missing file and a folder give 0.
        EXPECT_EQ(w->loadDefault(), c.content.isEmpty() ? 0 : 1);
        // The loading mark has to be taken back after a refused report too; otherwise later
        // entries would still be treated as coming from a report.
        EXPECT_EQ(appState().session->xml.loadxml, 0);
        EXPECT_EQ(w->open, 0);
        EXPECT_FALSE(host->processing);
        EXPECT_EQ(ClassSettings::ItemText("defaultxmlpath"), QDir::toNativeSeparators(report));
    }
}

// What stands at the start-up report's path but is no file is not read: a pipe does not hold the
// start and a device is not read as a report; the log names the file. A file too large still
// goes to the loader, which refuses it.
TEST_F(StartupChainTest, TheDefaultStartupReportIsReadOnlyFromAFile)
{
    // The shared state of the log is cleared before this test's own log is created, and again at
    // the end before that log is destroyed.
    ClassLog::resetShared();
    ClassLog log(QString(), dir.filePath("racesheet.log"));
    // The expected lines include some marked [DEBUG], which need the debug level switched on.
    ClassLog::setLogDebug(1);
    MainWindowContext context = testWindowContext(testSession());
    // The windows reach the local log through this context, so the last of them has to be replaced
    // before the test returns.
    context.log = &log;
    const QString pipe = dir.filePath("pipe.xml"), zero = dir.filePath("zero.xml"), large = dir.filePath("large.xml");
    // Opening a pipe for reading blocks until somebody opens it for writing. Nobody does here, so
    // a start that simply opened the path would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A link to a device that delivers zero bytes without end, so reading it to the end would
    // never finish.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 10485761 bytes, one more than 10 MiB. The file is only extended and not filled with
        // data.
        ASSERT_TRUE(f.resize(10 * 1024 * 1024 + 1));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.xml"));
    const QString source = "win_mainwindow.thread_init.UserInterfaceUpdate || ";
    // Builds the whole log line for a path, since the check below compares complete lines and not
    // parts of them.
    const auto notRead = [&](const QString& p) { return "[ERROR] | " + source + "could not read default file: " + p; };
    const auto absent = [&](const QString& p) { return "[DEBUG] | " + source + "default XML file (" + p + ") did not exist"; };
    const struct Case {
        QString path;
        QString line; // in the log
        bool refused; // by the loader, with a message
    } cases[] = {
        {pipe, notRead(pipe), false},
        {zero, notRead(zero), false},
        {large, "[DEBUG] | " + source + "read default XML file " + large, true},
        {dir.filePath("none.xml"), absent(dir.filePath("none.xml")), false},
        {dir.filePath("folder.xml"), absent(dir.filePath("folder.xml")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        makeWindow({}, &context);
        // The window opens with a path that does not exist, so the opening itself cannot block.
        // The path of the case is set afterwards, and only the repeated screen update meets it,
        // inside the guarded call.
        ClassSettings::SetItems({{"sector", "AL"}, {"defaultxmlpath", dir.filePath("none.xml")}});
        openWindow();
        dialogs.messages.clear();
        LogLines lines;
        // Takes the lines logged so far, so that the next call returns only those of the screen
        // update.
        lines.next();
        ClassSettings::SetItem("defaultxmlpath", c.path);
        // The screen update of the initialisation, again, on this thread.
        EXPECT_TRUE(piperelease::returnsInTime(
            [&] { w->thread_init_UserInterfaceUpdate({OrderedMap{{"UIProgress", true}}}); }, {pipe}));
        const QStringList logged = lines.next();
        EXPECT_TRUE(logged.contains(c.line)) << logged.join("\n").toStdString();
        EXPECT_EQ(dialogs.messages.size(), c.refused ? 1 : 0) << dialogs.messages.join("|").left(300).toStdString();
        // The check before it does not end the test, so the list may still be empty when its first
        // entry is read.
        if (c.refused && !dialogs.messages.isEmpty()) {
            EXPECT_TRUE(dialogs.messages[0].startsWith("XML syntax error !")) << dialogs.messages[0].left(300).toStdString();
        }
        EXPECT_EQ(w->eventData().txt_racecodex()->text(), "");
        EXPECT_EQ(w->open, 0);
    }
    makeWindow(); // none over this test's log any more
    ClassLog::resetShared();
}

// The path is completed during the start and written back to the settings, whether or not a report
// exists there.
TEST_F(StartupChainTest, AnEmptyReportPathBecomesTheUsersDefaultLocation)
{
    ClassSettings::SetItems({{"sector", "AL"}, {"defaultxmlpath", ""}});
    openWindow();
    const QString expected = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/ZEV_Temp/zev-rs-default.xml");
    EXPECT_EQ(ClassSettings::ItemText("defaultxmlpath"), expected);
}

// The server's version check answers only after the watchdog has given up and the initialisation
// has ended the opening.
struct HeldVersionCheck : ScriptedDatabase {
    using ScriptedDatabase::ScriptedDatabase;
    // Both start with nothing to acquire. The worker releases entered once it has its answer and
    // then blocks on answer until the test lets it go on.
    QSemaphore entered, answer;
    bool MySQL_Check_SoftwareUpdate(const ServerCall& call) override
    {
        // The result is fixed before the worker is held, so later changes to the host do not
        // affect it.
        const bool newer = ScriptedDatabase::MySQL_Check_SoftwareUpdate(call);
        entered.release();
        answer.acquire();
        return newer;
    }
};

TEST_F(StartupChainTest, AnUpdateCheckEndingAfterItsTimeOutLeavesTheOpenedWindowAsItIs)
{
    // Points into the window's services, which own the object, so it is valid only as long as this
    // window exists.
    HeldVersionCheck* server = nullptr;
    makeWindow([&](MainWindowServices& s) {
        auto db = std::make_unique<HeldVersionCheck>(*host);
        server = db.get();
        s.database = std::move(db);
    });
    host->newerVersion = true;
    // Another program version was used before: the check also marks the lists for a refill.
    ClassSettings::SetItems({{"sector", "AL"}, {"autoupdate", 1}, {"version", "6.4.2"},
                             {"lastsportparameterupdate", today()}, {"lastdeviceupdate", today()},
                             {"defaultxmlpath", dir.filePath("none.xml")}});
    host->internet = true;
    w->show();
    w->Opening();
    // Polling with tryAcquire() instead of blocking keeps the event loop running, which the
    // start-up chain needs to get as far as the server call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->entered.tryAcquire(); }, 10000));
    // Lets the worker go even when one of the checks below ends the test early; otherwise it would
    // stay blocked while the window is cleared up. After the regular release a second one does no
    // harm.
    const std::unique_ptr<QSemaphore, void (*)(QSemaphore*)> letGo(&server->answer, [](QSemaphore* s) { s->release(); });

    w->setCheckUpdateTicks(49); // the next tick is the 50th: the initialisation ends the opening
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->init != 1 && w->loading == 0 && w->open == 0; }, 20000));
    ASSERT_EQ(w->eventData().cbo_discipline()->rowCount(), 10);

    server->answer.release();
    // The answer was queued before the worker ended: handled now.
    ASSERT_TRUE(w->thread_checkupdate()->wait(10000));
    QCoreApplication::sendPostedEvents();
    // The late answer still shows the badge; the opening stays ended, so the form's handlers run.
    EXPECT_FALSE(w->can_updateavailable()->isHidden());
    EXPECT_EQ(w->open, 0);
    // The choice reaches the settings only if the handler of the pop-up runs, which shows that the
    // late answer has not put the window back into its opening state.
    choose(w->eventData().cbo_discipline(), "CC");
    EXPECT_EQ(ClassSettings::ItemText("sector"), QStringLiteral("CC"));
}

// Varies the moment of closing, so that it falls into different stages of the chain. After close()
// no worker may run, and results still in the queue must not touch the form.
TEST_F(StartupChainTest, ClosingWhileTheWorkersRunStopsThemAndDropsTheirResults)
{
    // Fifty windows closed while the update check, the downloads or the initialisation run.
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        makeWindow();
        // Downloads take 2 to 6 ms and the wait below 0 to 6 ms. The two cycles of 5 and 7 meet in
        // all 35 combinations within the fifty rounds.
        host->downloadMilliseconds = 2 + i % 5;
        ClassSettings::SetItems({{"sector", "AL"}, {"lastsportparameterupdate", ""}, {"lastdeviceupdate", ""},
                                 {"defaultxmlpath", dir.filePath("none.xml")}});
        host->internet = true;
        w->show();
        w->Opening();
        QTest::qWait(i % 7);
        w->exitprog = 1;
        w->close();
        // Checked straight after close() and without waiting, so close() itself has to wait for
        // the workers.
        for (WorkerThread* t : {w->thread_checkupdate(), w->thread_updatesportparameter(),
                                w->thread_updatetimingdevices(), w->thread_init()})
            EXPECT_FALSE(t->isRunning());
        // How many rows are there depends on how far the initialisation came, so the count is
        // compared with itself and not with a fixed number.
        const int rows = w->eventData().cbo_discipline()->rowCount();
        QCoreApplication::sendPostedEvents(); // results queued before the close arrive now, and are dropped
        EXPECT_EQ(w->eventData().cbo_discipline()->rowCount(), rows);
    }
}

}

// Category and event must come back from the report although an earlier window has already worked
// with the same sector. The pop-ups and the race data of the session have to agree afterwards.
TEST_F(StartupChainTest, TheDefaultStartupReportRestoresCategoryAndEvent)
{
    QFile fixture(RACESHEET_TEST_FIXTURES "/xml/al_two_runs.xml");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray content = fixture.readAll();
    // The event is changed from the one in the fixture, so "Slalom" below can only come from the
    // file written here.
    content.replace("<Discipline>GS</Discipline>", "<Discipline>SL</Discipline>");
    const QString report = dir.filePath("start.xml");
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closed before the window starts, because data still in the buffer would be missing from the
    // report it reads.
    f.close();
    // A window of this run chose the sector before; the next window starts with the report.
    ClassSettings::SetItems({{"sector", "AL"}, {"defaultxmlpath", dir.filePath("none.xml")}});
    openWindow();
    // Makes sure that the earlier window has really chosen the sector; without that the second
    // start would not test what is meant.
    ASSERT_EQ(w->eventData().cbo_discipline()->selectedRowTag().toString(), QStringLiteral("AL"));
    makeWindow();
    ClassSettings::SetItems({{"sector", "AL"}, {"defaultxmlpath", QDir::toNativeSeparators(report)}});
    openWindow();
    EXPECT_EQ(w->open, 0);
    EXPECT_EQ(w->eventData().cbo_category()->selectedRowText(), QStringLiteral("FIS - FIS Races"));
    EXPECT_EQ(w->eventData().cbo_event()->selectedRowText(), QStringLiteral("Slalom"));
    EXPECT_EQ(appState().session->race.category, QStringLiteral("FIS"));
    EXPECT_EQ(appState().session->race.competition, QStringLiteral("SL"));
    EXPECT_EQ(w->eventData().cbo_gender()->selectedRowText(), QStringLiteral("Women"));
}
