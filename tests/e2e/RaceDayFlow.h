#pragma once
// A race day from the first start to the sent report, driven through the real main window: the
// local database built in a fresh data folder, the competition data from the federation's server
// (MariaDB peer), the report checked, saved, e-mailed (SMTP peer) and printed, and at the next
// start the saved report loaded back into the form.
#include "mainwindow/CleanReportFixture.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"

#include "app/App.h"
#include "app/AppMainWindowServices.h"
#include "app/AppUpdateWindow.h"
#include "app/AppXmlViewerHost.h"
#include "app/OpenWindows.h"
#include "app/AuxiliaryWindows.h"
#include "app/MenuBar_Racesheet.h"
#include "data/ServerTestDb.h"
#include "dialogs/EmailHost.h"
#include "dialogs/EmailNoteWindows.h"
#include "dialogs/FakeDialogHost.h"
#include "dialogs/win_email.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/TimingPage.h"
#include "pdf/PdfTestSupport.h"
#include "services/ClassLog.h"
#include "services/Config.h"
#include "services/Season.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"
#include "services/UserDialogs.h"
#include "settingswindow/SettingsWindowFixture.h"
#include "support/Peers.h"
#include "xml/XMLOperation.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

namespace raceday {

inline QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The save and open dialogs answered with files in the test's folder; messages recorded.
struct RaceDayDialogs : UserDialogs::Handler {
    QString xmlFile, pdfFile;
    QString openAnswer, openFolder; // the file chosen in the open dialog; the folder it opened in
    QStringList shown;
    void message(const QString& text) override { shown << text; }
    QString saveFile(const QString& title, const QString&, const QString&, const QString&) override
    {
        return title == QLatin1String("Save PDF") ? pdfFile : xmlFile;
    }
    QString openFile(const QString&, const QString& folder, const QString&) override
    {
        openFolder = folder;
        return std::exchange(openAnswer, QString());
    }
};

// The e-mail windows as the application opens them (modally, over the main window's codex), with
// the user pressing "Send" as soon as the window is up and a network that resolves to loopback.
struct SendingEmailWindows : EmailWindows, EmailHost {
    SendingEmailWindows(DialogHost& dialogs, UserDialogs::Handler& messages, const OpenWindows& open)
        : windows(*this, dialogs, messages, appState().Log, appState().Settings), openWindows(open)
    {
    }
    EmailNoteWindows windows;
    const OpenWindows& openWindows;
    QList<Window> opened;
    void open(Window which) override
    {
        opened << which;
        if (which != Window::Email)
            return;
        QTimer::singleShot(0, [this] {
            if (win_email* e = windows.findEmail())
                QTest::mouseClick(e->btn_sendemail(), Qt::LeftButton);
        });
        // A transfer that never ends must not hold the test: the window is closed after a minute.
        QTimer::singleShot(60000, [this] {
            if (win_email* e = windows.findEmail())
                e->close();
        });
        windows.showEmail();
    }
    QString raceCodex() const override { return openWindows.requireMain().eventData().txt_racecodex()->text(); }
    QString nationalRaceCodex() const override
    {
        return openWindows.requireMain().eventData().txt_NATracecodex()->text();
    }
    void setContinueCaption(const QString& caption) override
    {
        openWindows.requireMain().btn_wizard_continue_ok()->setText(caption);
    }
    QString savefilename() const override { return appState().session->xml.savefilename; }
    QString emailattachement() const override { return appState().session->xml.emailattachement; }
    bool networkConnected() override { return true; }
    void lookUpHost(const QString&, QObject* context, std::function<void(const QString&)> done) override
    {
        QPointer<QObject> alive(context);
        QTimer::singleShot(0, context, [alive, done] {
            if (alive)
                done(QStringLiteral("127.0.0.1"));
        });
    }
};

// The output of an outside tool run on a file (its exit code must be 0).
inline QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

// The document in canonical form without the blanks between elements: indentation and the
// form of empty elements do not count, names, attributes, order and texts do.
// One element a line, so that a difference shows as a line.
inline std::string canonical(const QString& file)
{
    return run(QStringLiteral("xmllint"), {QStringLiteral("--noblanks"), QStringLiteral("--c14n"), file})
        .replace("><", ">\n<")
        .toStdString();
}

inline QString fixture(const char* name)
{
    return QStringLiteral(RACESHEET_TEST_FIXTURES "/e2e/") + QLatin1String(name);
}

// The lines of a hand-written golden text, blanks between words counted as one, empty lines left out.
inline std::string goldenLines(const char* name)
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(bytesOf(fixture(name))).split(QLatin1Char('\n')))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The text of the PDF as a reader sees it, one line a line, blanks between words counted as one.
// The time of printing in the footer must lie between pressing Save PDF and the file being there;
// it is then written as <time>.
inline std::string pdfText(const QString& pdf, const QDateTime& pressed, const QDateTime& written)
{
    static const QRegularExpression created(QStringLiteral("^Created at (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) "));
    QStringList lines = pdftest::layoutText(pdf);
    int footers = 0;
    for (QString& line : lines) {
        const QRegularExpressionMatch m = created.match(line);
        if (!m.hasMatch())
            continue;
        ++footers;
        const QDateTime at = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_GE(at, pressed.addMSecs(-pressed.time().msec())) << line.toStdString();
        EXPECT_LE(at, written) << line.toStdString();
        line.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("<time>"));
    }
    EXPECT_EQ(footers, 1) << "one footer on the one page";
    return lines.join(QLatin1Char('\n')).toStdString();
}


// Whether the control sits in a run's group box that is hidden (a run the race does not have).
inline bool inHiddenRun(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->objectName().startsWith(QLatin1String("grp_run")) && p->isHidden())
            return true;
    return false;
}

// What every control of the window holds, as the loader gives it back: texts trimmed and without
// quotation marks and apostrophes (its clean-up), pop-up choices and check marks by name.
// Controls of runs the race does not have are not written, so they are left out.
inline QMap<QString, QString> controlValues(QWidget* window)
{
    QMap<QString, QString> out;
    for (QLineEdit* t : window->findChildren<QLineEdit*>())
        if (!t->objectName().isEmpty() && !t->objectName().startsWith(QLatin1String("qt_")) && !inHiddenRun(t))
            out.insert(t->objectName(), t->text().trimmed().remove(QLatin1Char('\'')).remove(QLatin1Char('"')));
    for (PopupMenu* m : window->findChildren<PopupMenu*>())
        out.insert(m->objectName(), m->selectedRowText());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isCheckable() && !b->objectName().isEmpty() && !inHiddenRun(b))
            out.insert(b->objectName(), b->isChecked() ? QStringLiteral("checked") : QString());
    return out;
}

}

using namespace raceday;

class RaceDay : public CleanReportTest {
public:
    void SetUp() override
    {
        // The data folder of this test process holds nothing yet: the first start builds it.
        dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Racesheet");
        MainWindowTest::SetUp();
        // The application's checker works on the session the window's services are made over.
        checker = std::make_unique<ClassRacesheetCheck>(session, std::make_unique<ClassDatabaseOperation>(testDatabaseSources()));
        suiteChecker = std::exchange(appState().RacesheetCheck, checker.get());
        ASSERT_TRUE(QDir(dataFolder).entryList({QStringLiteral("*.sqlite")}, QDir::Files).isEmpty());
        setTestNetworkCheck([] { return true; }); // server calls reach the peer
        testLists().timingdevicebrand.clear();
        appState().RacesheetCheck->Now = [] { return QDateTime(QDate(2025, 3, 5), QTime(12, 0)); };
        // The program is as new as the server's: no update offered.
        appState().versionNumber = QStringLiteral("6.5.0");
        appState().majorVersion = 6;
        appState().minorVersion = 5;
        appState().bugVersion = 0;
        appState().osversion = QStringLiteral("Race day test system");
        appState().xmlversion = QStringLiteral("1.16"); // as the application sets it at start
        // The local database is built in the fresh folder from the program's own lists; they count
        // as current, so the start-up downloads nothing and the devices come from those lists.
        ASSERT_TRUE(lists.SQLite_CheckDB());
        ASSERT_FALSE(QDir(dataFolder).entryList({QStringLiteral("*.sqlite")}, QDir::Files).isEmpty());
        lists.setRebuildtable(0);

        ASSERT_TRUE(dir.isValid());
        ClassLog::resetShared();
        log = std::make_unique<ClassLog>(QString(), dir.filePath(QStringLiteral("racesheet.log")), nullptr, LogClock{},
                                         &testErrors());
        appState().Log = log.get();
        ClassLog::setLogDebug(1);
        ClassSettings::setSettingsfile(dir.filePath(QStringLiteral("racesheet.xml")));
        qputenv("RACESHEET_CIPHER_KEY", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
        settings = std::make_unique<ClassSettings>(appState().Log, &dialogs, ProgramVersion{appState().versionName, appState().versionNumber});
        appState().Settings = settings.get();
        xmlSources = {log.get(), settings.get(), checker.get(), &dialogs, appState().versionNumber,
                      appState().osversion, appState().xmlversion};
        qputenv("RACESHEET_SMTP_CA_FILE", Peers::caFile().toLocal8Bit());
        qputenv("RACESHEET_SMTP_TIMEOUT", "5");
        qputenv("RACESHEET_SMTP_CONNECT_TIMEOUT", "5");
        Config::reload();
        dialogs.xmlFile = dir.filePath(QStringLiteral("2025ALRS123RS.xml"));
        dialogs.pdfFile = dir.filePath(QStringLiteral("2025ALRS123RS.pdf"));
        testErrors().handler = [this](const std::exception& e, const QString& where) {
            errors << where + QStringLiteral(": ") + QString::fromUtf8(e.what());
        };
        // The menu items the day uses, bound as the application binds them; the settings window
        // opens modally over the scripted host of its own tests.
        menuBar.bind(QStringLiteral("mnu_loadXML"), [this] { return App::_mnu_loadXML_Action(xml); });
        menuBar.bind(QStringLiteral("mnu_Settings"), [this] {
            QTimer::singleShot(0, [this] { checkSettingsWindow(); });
            const AppState& s = appState();
            open.refuseSecondSettings();
            win_settings window(settingsHost, SettingsWindowServices{s.Log, s.Settings, s.Databaseoperation, s.Formats,
                                                                     s.RacesheetCheck, testPickerState(),
                                                                     s.session->race, testErrors()});
            const OpenWindows::SettingsHold held = open.holdSettings(window);
            window.exec();
            return true;
        });

        const QDate d = QDate::currentDate();
        const QString today = QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
        ClassSettings::SetItems({{"sector", "AL"},
                                 {"version", "6.5.0"},
                                 {"lastsportparameterupdate", today}, // the reference lists are current
                                 {"lastdeviceupdate", today},
                                 {"defaultxmlpath", dir.filePath(QStringLiteral("none.xml"))},
                                 {"emailadress", "official@club.example"},
                                 {"emailsmtpserver", smtp.host},
                                 {"emailsmtpport", QString::number(smtp.plainPort)},
                                 {"emailautentification", qint64(0)},
                                 {"emailconnectionsecurity", qint64(0)},
                                 {"emailconnectiontype", qint64(1)},
                                 {"emailcc", cc},
                                 {"emailsend", qint64(1)},
                                 {"emailsettings", qint64(1)},
                                 {"showpdf", qint64(0)}});
        ASSERT_TRUE(settings->SavePrefs(3));
        startWindow();
    }
    void TearDown() override
    {
        CleanReportTest::TearDown();
        appState().RacesheetCheck = suiteChecker;
        for (const char* item : {"mnu_loadXML", "mnu_Settings"})
            menuBar.bind(QLatin1String(item), nullptr);
        testErrors().handler = nullptr;
        appState().Settings = nullptr;
        appState().Log = nullptr;
        settings.reset();
        log.reset();
        ClassSettings::setSettingsfile(QString());
        for (const char* v : {"RACESHEET_SMTP_CA_FILE", "RACESHEET_SMTP_TIMEOUT", "RACESHEET_SMTP_CONNECT_TIMEOUT"})
            qunsetenv(v);
        Config::reload();
    }

    // The window as the application builds it, over the real database service, XML module and PDF
    // writer; its message boxes and the network are the test's.
    void startWindow()
    {
        w.reset();
        auto h = std::make_unique<ScriptedHost>();
        host = h.get();
        host->internet = true;
        host->files = &dialogs;
        MainWindowServices services = AppMainWindowServices::make(nullptr, &sameVersionDb, session, xml, auxiliary, nullptr, open);
        services.menu.reset();
        services.update.reset();
        services.add.reset();
        services.dialogs = std::move(h);
        services.network = std::make_unique<ScriptedNetwork>(*host);
        services.application = std::make_unique<ScriptedQuit>(*host);
        auto e = std::make_unique<SendingEmailWindows>(windowPlace, dialogs, open);
        email = e.get();
        services.email = std::move(e);
        w = std::make_unique<win_mainwindow>(testWindowContext(testSession()), std::move(services));
        open.setMain(w.get());
    }

    // The settings window as it opens: the defaults the day ran with and saved. Closed with Cancel.
    void checkSettingsWindow()
    {
        win_settings* s = open.settings();
        if (!s) {
            ADD_FAILURE() << "no settings window";
            return;
        }
        settingsShown = true;
        EXPECT_TRUE(QTest::qWaitFor([s] { return s->open() == 0; }, 30000));
        EXPECT_EQ(s->cbo_discipline()->selectedRowTag().toString(), QStringLiteral("AL"));
        EXPECT_FALSE(s->chk_showpdf()->isChecked());
        EXPECT_EQ(s->txt_defaultxmlpath()->text(), dir.filePath(QStringLiteral("none.xml")));
        EXPECT_TRUE(s->chk_emailsettings()->isChecked());
        EXPECT_EQ(s->txt_emailsender()->text(), QStringLiteral("official@club.example"));
        EXPECT_EQ(s->txt_smtpserver()->text(), smtp.host);
        EXPECT_EQ(s->cbo_smtpport()->selectedRowText(), QString::number(smtp.plainPort));
        EXPECT_EQ(s->cbo_connectionsecurity()->selectedRowIndex(), 0);
        EXPECT_EQ(s->cbo_connectionmode()->selectedRowIndex(), 1);
        EXPECT_FALSE(s->chk_emailauthentification()->isChecked());
        EXPECT_EQ(s->chk_emailsend()->checkState(), Qt::Checked);
        EXPECT_EQ(s->txt_cc()->text(), cc);
        s->btn_cancel()->click();
    }

    void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
    }

    servertest::ServerTestDb server;
    ReportSession session;
    std::unique_ptr<ClassRacesheetCheck> checker; // over session
    ClassRacesheetCheck* suiteChecker = nullptr;
    Peers::Smtp smtp = Peers::smtp();
    QString cc = QStringLiteral("e2e-") + QUuid::createUuid().toString(QUuid::Id128).left(10)
        + QStringLiteral("@club.example");
    QString dataFolder;
    QTemporaryDir dir;
    std::unique_ptr<ClassLog> log;
    std::unique_ptr<ClassSettings> settings;
    RaceDayDialogs dialogs;
    FakeDialogHost windowPlace; // where the auxiliary windows open
    OpenWindows open; // the day's main window and settings window
    MenuBar_Racesheet menuBar; // the application's menu bar, its items bound as the application binds them
    AppUpdateWindowHost updateHost{open};
    UpdateModule sameAsServer{6, 5, 0}; // the program is as new as the server's
    ClassDatabaseOperation sameVersionDb{testDatabaseSources(appState().session->race, sameAsServer), testLists()};
    AppXmlViewerHost viewers{windowPlace, open};
    AuxiliaryServices auxiliaryServices; // none: the day opens no update window
    AuxiliaryWindows auxiliary{windowPlace, dialogs, updateHost, viewers, ProgramVersion{"Racesheet", "6.4.3", 491, 3},
                               auxiliaryServices};
    XMLOperation::XmlSources xmlSources; // filled in SetUp
    XMLOperation::Module xml{testSession(), xmlSources, auxiliary.preview()};
    QStringList errors;
    SendingEmailWindows* email = nullptr;
    ScriptedSettingsHost settingsHost;
    bool settingsShown = false;

    // The whole day, as the user goes through it.
    void raceDay()
    {
        // First start: the local database is built, the report typed in, devices chosen through the pickers.
        cleanReportOnLastPage();

        // The codex typed again and the competition data fetched from the federation's server.
        w->page_Racesheet()->setSelectedPanelIndex(0);
        typeInto(w->eventData().txt_season(), QStringLiteral("2025"));
        typeInto(w->eventData().txt_racecodex(), QStringLiteral("123"));
        ASSERT_TRUE(w->eventData().btn_getcompetitiondata()->isEnabled());
        w->eventData().btn_getcompetitiondata()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->getcompetitiondata != 0 && w->loading == 0; }, 30000));
        EXPECT_EQ(w->getcompetitiondata, 1);
        EXPECT_TRUE(host->questions.isEmpty()) << host->questions.value(0).message.toStdString();
        const OrderedMap race = session.competitionData();
        EXPECT_EQ(race.value("Raceid").toString(), QStringLiteral("1001"));
        EXPECT_EQ(race.value("Place").toString(), QStringLiteral("Sölden"));
        // The page shows what the server sent.
        const EventDataPage& page = w->eventData();
        EXPECT_EQ(page.cbo_category()->selectedRowText(), QStringLiteral("EC - European Cup"));
        EXPECT_EQ(page.cbo_event()->selectedRowTag().toString(), QStringLiteral("SL"));
        EXPECT_EQ(page.cbo_gender()->selectedRowTag().toString(), QStringLiteral("M"));
        EXPECT_EQ(page.txt_date()->text(), QStringLiteral("05.03.2025"));
        EXPECT_EQ(page.txt_location()->text(), QStringLiteral("Sölden"));
        EXPECT_EQ(page.txt_eventname()->text(), QStringLiteral("Coupe d'Europe – Sölden"));
        EXPECT_EQ(page.txt_nation()->text(), QStringLiteral("AUT"));
        EXPECT_EQ(page.txt_tdlastname()->text(), QStringLiteral("O'Brien"));
        EXPECT_EQ(page.txt_tdfirstname()->text(), QStringLiteral("Zoë"));
        EXPECT_EQ(page.txt_tdnation()->text(), QStringLiteral("IRL"));
        EXPECT_EQ(page.txt_tdnumber()->text(), QStringLiteral("T123"));

        // One fault planted: the main timer's serial number left out. Next on the last page shows it.
        w->page_Racesheet()->setSelectedPanelIndex(4);
        w->form().setText("txt_timerA_serial", "");
        w->btn_wizard_continue_ok()->click(); // "Cancel and Check Data"
        ASSERT_EQ(host->issuesShown.size(), 1);
        EXPECT_EQ(shownKeys(), QStringList{"txt_timerA_serial"});
        EXPECT_FALSE(QFile::exists(dialogs.xmlFile));
        EXPECT_TRUE(email->opened.isEmpty());

        // Fixed: Next saves the XML and the e-mail window sends it.
        typeInto(w->timingDevices().txt_timerA_serial(), QStringLiteral("1001"));
        w->page_Racesheet()->setSelectedPanelIndex(4);
        w->btn_wizard_continue_ok()->click();
        EXPECT_EQ(host->issuesShown.size(), 1) << shownKeys(host->issuesShown.size() - 1).join(", ").toStdString();
        const QByteArray xml = bytesOf(dialogs.xmlFile);
        ASSERT_TRUE(xml.startsWith("\xEF\xBB\xBF<?xml")) << xml.left(60).toStdString();
        EXPECT_EQ(canonical(dialogs.xmlFile), canonical(fixture("race_day.xml")));
        EXPECT_EQ(email->opened, QList<EmailWindows::Window>{EmailWindows::Window::Email});
        EXPECT_TRUE(dialogs.shown.contains(QStringLiteral("Your Racesheet XML was sent."))) << dialogs.shown.join("\n").toStdString();
        const Peers::StoredMail mail = Peers::storedMail(cc);
        ASSERT_FALSE(mail.mime.isEmpty()) << "not delivered; log:\n" << bytesOf(dir.filePath("racesheet.log")).right(5000).toStdString() << dialogs.shown.join("\n").toStdString();
        EXPECT_TRUE(mail.mime.contains("Subject: Racesheet AL 123\r\n"));
        EXPECT_EQ(Peers::base64Part(mail.mime), xml) << "the saved file's bytes, unchanged";

        // Save PDF from the outputs menu: a sound file whose text is the report's, word for word.
        const QDateTime pressed = QDateTime::currentDateTime();
        w->btn_outputs_MenuSelected(QStringLiteral("Save PDF"));
        const QDateTime written = QDateTime::currentDateTime();
        ASSERT_TRUE(QFile::exists(dialogs.pdfFile));
        run(QStringLiteral("qpdf"), {QStringLiteral("--check"), dialogs.pdfFile});
        EXPECT_EQ(pdfText(dialogs.pdfFile, pressed, written), goldenLines("race_day_pdf.txt"));

        // Quit with Close.
        const QMap<QString, QString> typed = controlValues(w.get());
        EXPECT_EQ(typed.value("cbo_category"), QStringLiteral("EC - European Cup"));
        EXPECT_FALSE(typed.value("cbo_event").isEmpty());
        host->answers = {MainWindowDialogs::Answer::Action}; // "Close"
        w->btn_discard()->click();
        EXPECT_EQ(host->quits, 1);
        w.reset();
        // The settings file holds what was saved on the way: the folders of the XML and the PDF.
        ClassSettings::ClearItems();
        settings->Define_Settings();
        settings->LoadPrefs();
        const QString folder = QDir::toNativeSeparators(QFileInfo(dialogs.xmlFile).absolutePath());
        EXPECT_EQ(ClassSettings::Get(SettingsKey::xmlsavepath), folder);
        EXPECT_EQ(ClassSettings::Get(SettingsKey::savepdfpath), folder);
        EXPECT_EQ(ClassSettings::Get(SettingsKey::emailcc), cc);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("racesheet.xml.bad")))) << "the file was never refused";

        // Start again and load the saved file with File › Load RS XML: every control holds what was typed.
        startWindow();
        openWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->init != 1 && w->loading == 0 && w->open == 0; }, 30000));
        EXPECT_NE(controlValues(w.get()), typed) << "the new window starts empty";
        host->questions.clear();
        // "Continue"; and "Yes" to keep the report's season when today lies in a later one.
        host->answers = {MainWindowDialogs::Answer::Action, MainWindowDialogs::Answer::Action};
        dialogs.openFolder.clear();
        dialogs.openAnswer = dialogs.xmlFile;
        menuBar.item(QStringLiteral("mnu_loadXML"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->loading == 0 && w->open == 0; }, 30000));
        QStringList asked, expected{QStringLiteral("Load a Racesheet XML file?")};
        for (const ScriptedHost::Question& q : host->questions)
            asked << q.message;
        if (Season::forDate(QDate::currentDate(), QStringLiteral("AL")) != QLatin1String("2025"))
            expected << QStringLiteral("You have entered an other season (2025) than the current season.");
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(dialogs.openFolder, folder) << "the dialog opens in the folder the XML was saved in";
        const QMap<QString, QString> loaded = controlValues(w.get());
        QStringList differ;
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            if (loaded.value(it.key()) != it.value())
                differ << it.key() + QStringLiteral(": typed '") + it.value() + QStringLiteral("', loaded '")
                        + loaded.value(it.key()) + QLatin1Char('\'');
        EXPECT_TRUE(differ.isEmpty()) << differ.join("\n").toStdString();

        // Options › Settings: the window shows the defaults the day ran with and saved.
        settingsShown = false;
        menuBar.item(QStringLiteral("mnu_Settings"))->trigger();
        EXPECT_TRUE(settingsShown);
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    }
};
