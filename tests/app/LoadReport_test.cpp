// Loading a report into the real main window: the "Load RS XML" command with its question and
// open dialog, and the mail-inbox review window's hand-over. The window is the loader's host for
// as long as it lives.
#include "app/App.h"
#include "support/TestLists.h"
#include "app/AppMainWindowServices.h"
#include "app/AppUpdateWindow.h"
#include "app/AppXmlViewerHost.h"
#include "app/OpenWindows.h"
#include "app/AuxiliaryWindows.h"
#include "dialogs/FakeDialogHost.h"
#include "dialogs/win_attachement_review.h"
#include "mainwindow/MainWindowFixture.h"
#include "support/PickerDb.h"

#include "report/FormView.h"
#include "services/AppState.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"
#include "services/UserDialogs.h"
#include "xml/XMLOperation.h"
#include "xml/XmlLoadTarget.h"
#include "xml/XmlPreview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

// What the process writes to its standard output and error while run runs.
QByteArray terminalOutput(const std::function<void()>& run)
{
    QTemporaryFile file;
    // The failure is returned as text, so a caller that expects empty output fails instead of
    // passing without a capture.
    if (!file.open())
        return "no file to capture into";
    // Text still buffered from before goes to the real terminal here; otherwise it would be
    // flushed into the file and counted as output of run.
    std::fflush(stdout);
    std::fflush(stderr);
    // Descriptors 1 and 2 themselves are redirected, so output that bypasses stdio is caught too.
    // The copies kept here are what restores them afterwards.
    const int out = ::dup(1), err = ::dup(2);
    ::dup2(file.handle(), 1);
    ::dup2(file.handle(), 2);
    run();
    // This flush has to come before the descriptors are put back, or buffered text from run would
    // reach the terminal and be missing from the result.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::close(out);
    ::close(err);
    // The redirected descriptors share the file's offset, which stands behind the last byte
    // written, so reading must start again from the beginning.
    file.seek(0);
    return file.readAll();
}

// Answers file dialogs at once from the two prepared strings and records messages and open
// dialogs. An answer stays in force until a test changes it; save dialogs are not recorded.
struct ScriptedFiles : UserDialogs::Handler {
    QString saveAnswer, openAnswer; // "" cancels
    struct Asked {
        QString title, folder;
    };
    QList<Asked> opened;
    QStringList messages;
    void message(const QString& text) override { messages << text; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return saveAnswer; }
    QString openFile(const QString& title, const QString& folder, const QString&) override
    {
        opened.append({title, folder});
        return openAnswer;
    }
};

// Values typed into the window that a report carries.
const std::pair<const char*, const char*> kTyped[] = {
    {"txt_tdlastname", "Muster"},
    {"txt_cotlastname", "Keller"},
    {"txt_timekeepercompany", "Timing & Data AG"},
    {"txt_timekeeperlastname", "Meier"},
};

// Puts a settings file in a temporary folder, a small reference database and a report module of
// its own under the main window. A typical test calls type(), saveReport() and clearTyped(), loads
// the file and compares typed() with expected().
class LoadReport : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The settings file is set before the ClassSettings object is made and before anything is
        // stored, so the values and SavePrefs() below work on the temporary folder.
        ClassSettings::setSettingsfile(dir.filePath("racesheet.xml"));
        settings = std::make_unique<ClassSettings>(appState().Log, &files, ProgramVersion{appState().versionName, appState().versionNumber});
        appState().Settings = settings.get();
        ClassSettings::SetItem(QStringLiteral("sector"), QStringLiteral("AL"));
        ClassSettings::SetItem(QStringLiteral("xmlsavepath"), QString());
        settings->SavePrefs(4);
        // The module xml was constructed with sources while it was still empty; it is filled here,
        // before the new window or a test uses the module.
        sources = {appState().Log, settings.get(), appState().RacesheetCheck, &files, appState().versionNumber,
                   appState().osversion, appState().xmlversion};
        // The window over the report module's own loading flags, as in the program.
        w->exitprog = 1;
        // The window made by the base class goes first; its replacement gets services that lead to
        // this fixture's xml module, so a load and the window work on the same state.
        w.reset();
        makeWindow([this](MainWindowServices& s) { s.xml = AppMainWindowServices::xmlModule(xml); });
        // The device pop-ups filled from a small reference database, as the reports need them.
        lists = PickerDb::make();
        ASSERT_TRUE(lists);
        PickerDb::exec("INSERT INTO category (Sectorcode, Catcode, Description) VALUES ('AL', 'FIS', 'FIS - FIS Races');"
                       "INSERT INTO discipline (Sectorcode, Disciplinecode, Description) VALUES ('AL', 'SL', 'Slalom')");
        // The database is installed before openWindow(), because the window's pop-ups are filled
        // from it.
        appState().Databaseoperation = lists.get();
        testLists().timingdevicebrand.clear();
        host->realLists = lists.get();
        openWindow();
        xml.state().loadxml = 0;
        // The handler captures this fixture, so TearDown() must remove it before the fixture is
        // destroyed. Tests expect errors to stay empty and print its entries when it is not.
        testErrors().handler = [this](const std::exception& e, const QString& where) {
            errors << where + ": " + QString::fromUtf8(e.what());
        };
    }
    void TearDown() override
    {
        testErrors().handler = nullptr;
        MainWindowTest::TearDown();
        // Only the fixture's own pointer is taken back; a database that something else has
        // installed meanwhile stays in place.
        if (appState().Databaseoperation == lists.get())
            appState().Databaseoperation = nullptr;
        testLists().timingdevicebrand.clear();
        lists.reset();
        // The global pointer is cleared before the object behind it is deleted, so nothing can
        // reach a destroyed ClassSettings through appState().
        appState().Settings = nullptr;
        settings.reset();
        ClassSettings::setSettingsfile(QString());
    }

    // "FIS" and "SL" can be chosen because SetUp() inserted these rows for sector AL. The pop-ups
    // are set here too, but typed() compares only the text fields of kTyped.
    void type()
    {
        choose(w->eventData().cbo_category(), "FIS");
        choose(w->eventData().cbo_event(), "SL");
        w->eventData().cbo_gender()->setSelectedRowIndex(1);
        for (const auto& [name, value] : kTyped)
            w->form().setText(name, value);
    }
    // Reads the fields in the order of kTyped, the same order expected() uses, so the two lists
    // can be compared directly.
    QStringList typed() const
    {
        QStringList out;
        for (const auto& [name, value] : kTyped)
            out << w->form().text(name);
        return out;
    }
    static QStringList expected()
    {
        QStringList out;
        for (const auto& [name, value] : kTyped)
            out << value;
        return out;
    }
    // The form written by the report writer as a draft into the test's folder.
    QString saveReport()
    {
        // The save dialog is answered with this path. Its folder is created before the writer
        // runs, since the temporary directory starts without it.
        files.saveAnswer = dir.filePath("saved/report.xml");
        QDir().mkpath(dir.filePath("saved"));
        xml.Write_XML(w->form(), 1);
        EXPECT_TRUE(QFile::exists(files.saveAnswer)) << errors.join(" | ").toStdString();
        return files.saveAnswer;
    }
    void clearTyped()
    {
        for (const auto& [name, value] : kTyped)
            w->form().setText(name, QString());
    }

    QTemporaryDir dir;
    std::unique_ptr<ClassSettings> settings;
    std::unique_ptr<ClassDatabaseOperation> lists;
    ScriptedFiles files;
    NoXmlPreview preview;
    XMLOperation::XmlSources sources;
    // Members are constructed in the order of declaration, so sources and preview must stay above
    // the module that receives them.
    XMLOperation::Module xml{*appState().session, sources, preview};
    QStringList errors; // run-time errors handed to the error handler
};

TEST_F(LoadReport, TheWindowIsTheLoadersHostWhileItLives)
{
    XmlLoadTarget* installed = xml.loadTarget();
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(&installed->form(), &w->form());
    w->form().setText("txt_tdlastname", "Muster");
    // The call goes through the installed target, not through w, and the emptied field shows that
    // it arrives at this window.
    installed->ClearFormDataOnPage(0); // the window's own clearing of the event-data page
    EXPECT_EQ(w->form().text("txt_tdlastname"), "");
    w->exitprog = 1;
    w.reset();
    EXPECT_EQ(xml.loadTarget(), nullptr);
    // The test has destroyed the window, so another is made and w is not null when TearDown()
    // runs.
    makeWindow();
}

TEST_F(LoadReport, ASavedReportLoadedThroughTheMenuFillsTheWindow)
{
    type();
    const QString file = saveReport();
    // With the fields emptied, the values found after loading can only come from the file.
    clearTyped();
    // Starting on page 2 makes the later check for page 0 meaningful: the load itself has to turn
    // back to the first page.
    w->page_Racesheet()->setCurrentIndex(2);

    host->answers = {MainWindowDialogs::Answer::Action};
    files.openAnswer = QDir::toNativeSeparators(file);
    EXPECT_TRUE(App::_mnu_loadXML_Action(xml));

    ASSERT_EQ(host->questions.size(), 1);
    EXPECT_EQ(host->questions[0].message, "Load a Racesheet XML file?");
    EXPECT_EQ(host->questions[0].explanation, "All entered data will be deleted.\nDo you want to continue?");
    EXPECT_EQ(host->questions[0].action, "Continue");
    EXPECT_EQ(host->questions[0].alternate, "Cancel");
    ASSERT_EQ(files.opened.size(), 1);
    EXPECT_EQ(files.opened[0].title, "Open Racesheet XML file");
    EXPECT_TRUE(files.messages.isEmpty()) << files.messages.join(" | ").toStdString();
    EXPECT_EQ(typed(), expected());
    EXPECT_EQ(w->page_Racesheet()->currentIndex(), 0);
    // The folder of the opened file is remembered, without the file name: for saved/report.xml it
    // is the path ending in "saved".
    EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("xmlsavepath")),
              QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
    // The flag is read twice, from the module and through the window's services, and both must
    // show that loading is over.
    EXPECT_EQ(xml.state().loadxml, 0);
    EXPECT_EQ(w->services().xml->loadxml(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(" | ").toStdString();
}

// A report of another sector switches the window's sector; nothing of it reaches the terminal.
TEST_F(LoadReport, LoadingAReportOfAnotherSectorWritesNothingToTheTerminal)
{
    type();
    const QString file = saveReport();
    clearTyped();
    ClassSettings::SetItem(QStringLiteral("sector"), QStringLiteral("CC"));
    // The load command reads the settings back from the file, so CC has to be saved; a value held
    // only in memory would be lost and the sector would not differ.
    settings->SavePrefs(4);
    w->Set_DisciplineParameter();
    ASSERT_EQ(w->eventData().cbo_discipline()->selectedRowTag().toString(), QStringLiteral("CC"));

    // The answers are used in order: the first confirms the load, the second the change from CC to
    // AL.
    host->answers = {MainWindowDialogs::Answer::Action, MainWindowDialogs::Answer::Action}; // load, switch the sector
    files.openAnswer = file;
    // Only the command itself runs inside the capture, so output from preparing the window is not
    // counted.
    const QByteArray output = terminalOutput([&] { EXPECT_TRUE(App::_mnu_loadXML_Action(xml)); });
    EXPECT_EQ(w->eventData().cbo_discipline()->selectedRowTag().toString(), QStringLiteral("AL"));
    EXPECT_EQ(typed(), expected());
    EXPECT_EQ(output.toStdString(), "");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(" | ").toStdString();
}

TEST_F(LoadReport, CancelAtTheQuestionOrInTheFileDialogChangesNothingButReadsTheSettingsAgain)
{
    type();
    saveReport();
    // saveReport() may have changed settings in memory. Saving them makes stored equal to what the
    // command will read back.
    settings->SavePrefs(4);
    const QString stored = ClassSettings::ItemText(QStringLiteral("xmlsavepath"));
    const struct Case {
        const char* name;
        MainWindowDialogs::Answer answer;
        // How many open dialogs are expected: cancelling at the question must prevent the dialog,
        // while Action leads to exactly one, which then returns "".
        int fileDialogs;
    } cases[] = {
        {"Cancel at the question", MainWindowDialogs::Answer::Cancel, 0},
        {"Cancel in the file dialog", MainWindowDialogs::Answer::Action, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type();
        host->questions.clear();
        files.opened.clear();
        host->answers = {c.answer};
        files.openAnswer.clear();
        // Held in memory only: the command reads the file's value back.
        ClassSettings::SetItem(QStringLiteral("xmlsavepath"), QStringLiteral("/not/saved"));
        // The command returns true although the user cancelled, so its result does not tell
        // whether a report was loaded.
        EXPECT_TRUE(App::_mnu_loadXML_Action(xml));
        EXPECT_EQ(host->questions.size(), 1);
        EXPECT_EQ(files.opened.size(), c.fileDialogs);
        EXPECT_EQ(typed(), expected());
        EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("xmlsavepath")), stored);
        EXPECT_EQ(xml.state().loadxml, 0);
    }
}

TEST_F(LoadReport, ADamagedFileShowsTheLoadersMessageAndTheFormStaysUsable)
{
    type();
    const QString file = dir.filePath("damaged.xml");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Codex is still open when Zevresults is closed, so the parser meets a mismatched end tag
    // after a valid beginning.
    f.write("<?xml version=\"1.0\"?>\n<Zevresults><Raceheader Sector=\"AL\"><Codex>1</Zevresults>\n");
    f.close();
    host->answers = {MainWindowDialogs::Answer::Action};
    files.openAnswer = file;
    EXPECT_TRUE(App::_mnu_loadXML_Action(xml));

    ASSERT_EQ(files.messages.size(), 1);
    // Only the start and the end of the message are compared; the parser's own description stands
    // between them and is left open.
    EXPECT_TRUE(files.messages[0].startsWith("XML syntax error !\n\nFollowing error happened while parsing the XML:\n"))
        << files.messages[0].toStdString();
    EXPECT_TRUE(files.messages[0].endsWith("\nThe file can not be imported because is not a valid Racesheet XML"));
    // The values typed before the attempt are still there, so a file that cannot be parsed must be
    // rejected before the form is cleared.
    EXPECT_EQ(typed(), expected());
    EXPECT_EQ(xml.state().loadxml, 0);
    EXPECT_TRUE(w->content()->isEnabled());
    w->form().setText("txt_tdlastname", "Neu");
    EXPECT_EQ(w->form().text("txt_tdlastname"), "Neu");
}

TEST_F(LoadReport, TheReviewWindowsHandOverFillsTheWindowAndSwitchesTheSector)
{
    FakeDialogHost desktop;
    OpenWindows open;
    open.setMain(w.get());
    AppXmlViewerHost viewers(desktop, open);
    AppUpdateWindowHost updates(open);
    const AuxiliaryServices services{appState().Log, appState().Settings, appState().Databaseoperation};
    AuxiliaryWindows windows(desktop, files, updates, viewers,
                             ProgramVersion{"Racesheet", "6.4.3", 491, 3}, services);
    type();
    QFile saved(saveReport());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(saved.readAll());
    clearTyped();
    ClassSettings::SetItem(QStringLiteral("sector"), QStringLiteral("CC")); // the program's sector is another

    win_attachement_review* review = windows.review(xml, appState().Settings, appState().RacesheetCheck);
    // No server here: the window's own list request fails and leaves the list empty.
    ASSERT_TRUE(QTest::qWaitFor([review] { return !review->loading() && !review->timer_list()->isActive(); }, 30000));
    // One mail as the list delivers it. Content holds the whole report written by saveReport(),
    // and its sector AL differs from the CC set above.
    const OrderedMap row{{"Mailid", "7"},         {"Recid", "1"},         {"Datereceived", "05.03.2026"},
                         {"Timereceived", "10:15:30"}, {"Sectorcode", "AL"}, {"Racecodex", "0123"},
                         {"Content", report},    {"Returnpath", "anna@example.test"},
                         {"Comments", "all fine"}, {"Status", "1"}};
    review->Load_Attachement_List(true, OrderedMap{{"0", QVariant::fromValue(row)}});
    review->lst_attachements()->setSelectedRowIndex(0);
    EXPECT_EQ(typed(), QStringList({"", "", "", ""})); // the preview leaves the form alone
    ASSERT_TRUE(review->btn_loadxml()->isEnabled());
    // The click hands the report over without any question to the user, even though the sector
    // changes from CC to AL; the checks below rely on both.
    review->btn_loadxml()->click();

    EXPECT_EQ(typed(), expected());
    EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("sector")), QStringLiteral("AL"));
    EXPECT_EQ(w->eventData().cbo_discipline()->selectedRowTag().toString(), QStringLiteral("AL"));
    EXPECT_EQ(w->eventData().cbo_category()->selectedRowTag().toString(), QStringLiteral("FIS"));
    EXPECT_TRUE(host->questions.isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(" | ").toStdString();
    EXPECT_EQ(xml.state().loadxml, 0);
    review->close();
}

} // namespace
