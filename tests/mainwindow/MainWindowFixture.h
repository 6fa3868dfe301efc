#pragma once
// A main window driven as a user would drive it, with dialogs answered by the test and the
// reference lists taken from small tables instead of the local database. ScriptedHost holds the
// script of every outside service; the small classes after it hand each service's calls to it.
#include "data/ClassDatabaseOperation.h"
#include "support/TestDatabase.h"
#include "support/TestErrors.h"
#include "support/TestLists.h"
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/pages/ClosingPage.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/win_mainwindow.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassFormats.h"
#include "services/ClassSettings.h"
#include "services/UserDialogs.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"
#include "xml/XMLOperation.h"
#include "xml/XmlPreview.h"

#include <QApplication>
#include <QRegularExpression>
#include <QThread>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>

struct ScriptedHost : MainWindowDialogs {
    struct Question {
        QString message, explanation, action, alternate;
    };
    std::deque<Answer> answers; // next answers; Cancel when none left
    QList<Question> questions;
    QStringList messages;
    bool internet = false;
    bool server = false;
    bool processing = false;
    QStringList processingTexts;
    int quits = 0;
    int updateWindows = 0;
    QList<QPoint> calendarPlaces;
    QDate calendarPick; // day "clicked" in the calendar; invalid: closed without a pick
    QStringList addWindows;
    QList<EmailWindows::Window> emailWindows; // e-mail windows opened, in order

    Answer ask(QWidget*, const QString& m, const QString& e, const QString& a, const QString& alt) override
    {
        questions.append({m, e, a, alt});
        if (answers.empty())
            return Answer::Cancel;
        const Answer r = answers.front();
        answers.pop_front();
        return r;
    }
    void message(QWidget*, const QString& text) override { messages << text; }
    UserDialogs::Handler* files = nullptr; // answers the save dialog; none: cancelled
    QString saveFile(const QString& title, const QString& folder, const QString& name, const QString& filter) override
    {
        return files ? files->saveFile(title, folder, name, filter) : QString();
    }
    void showProcessing(const QString& text) override
    {
        processing = true;
        processingTexts << text;
    }
    void closeProcessing() override { processing = false; }
    bool processingShown() const override { return processing; }
    QDateTime calendar(QWidget*, const QPoint& at, const QDateTime& date,
                       const std::function<void(const QDate&)>& pick) override
    {
        calendarPlaces << at;
        if (calendarPick.isValid()) {
            pick(calendarPick);
            return QDateTime(calendarPick, QTime(0, 0));
        }
        return date;
    }
    struct Issues {
        OrderedMap issues;
        QString kind;
    };
    QList<Issues> issuesShown;
    std::deque<bool> issueAnswers; // true "Continue"; "Cancel and Check Data" when none left
    std::function<void()> whileIssuesShown;
    bool showIssues(const OrderedMap& issues, const QString& kind) override
    {
        issuesShown.append({issues, kind});
        if (whileIssuesShown)
            whileIssuesShown();
        if (issueAnswers.empty())
            return false;
        const bool r = issueAnswers.front();
        issueAnswers.pop_front();
        return r;
    }
    bool localDatabaseUsable = true;
    std::optional<OrderedMap> competitionData; // the server's answer; none: the request fails
    QString refusedTls; // with no answer: the server's refused certificate or TLS, as the call reports it
    ClassDatabaseOperation* realLists = nullptr; // the local database instead of the tables below
    // The federation's server at start-up: the answers, and the calls in the order they came.
    bool newerVersion = false;
    qint64 rebuildOnCheck = 0;   // the local check rebuilt a table
    QStringList failingLists;    // these downloads fail
    int downloadMilliseconds = 0; // time each download takes
    std::mutex serverLock;
    QStringList serverCalls;
    void serverCall(const QString& call)
    {
        const std::lock_guard<std::mutex> lock(serverLock);
        serverCalls << call;
    }
    QStringList serverCallsOf(const QString& prefix)
    {
        const std::lock_guard<std::mutex> lock(serverLock);
        return serverCalls.filter(QRegularExpression("^" + prefix));
    }
    bool download(const QString& list)
    {
        serverCall(list);
        QThread::msleep(downloadMilliseconds);
        return !failingLists.contains(list);
    }
    bool SQLite_Set_Category(const QString& sector)
    {
        if (realLists)
            return realLists->SQLite_Set_Category(sector);
        OrderedMap m{{"0", "Select ..."}};
        if (sector == "AL") {
            m.insert("WC", "WC - World Cup");
            m.insert("FIS", "FIS - FIS Races");
        } else if (sector == "CC") {
            m.insert("OWG", "OWG - Olympic Winter Games");
            m.insert("ROLSPWQ", "ROLSPWQ - Roller Sprint Qualification");
        }
        testLists().categories = m;
        return true;
    }
    bool SQLite_Set_Discipline(const QString& sector)
    {
        if (realLists)
            return realLists->SQLite_Set_Discipline(sector);
        OrderedMap m{{"0", "Select ..."}};
        if (sector == "AL") {
            m.insert("DH", "Downhill");
            m.insert("SL", "Slalom");
        } else if (sector == "CC") {
            m.insert("SQ", "Sprint Qualification");
            m.insert("MS", "Mass Start");
        } else if (sector == "FS") {
            m.insert("DM", "Dual Moguls");
            m.insert("MO", "Moguls");
        } else if (sector == "SS") {
            m.insert("S1", "Speed One");
        }
        testLists().disciplines = m;
        return true;
    }
};

// Writes nothing; notes the view flag of every Write_XML and answers `saved` as its saved flag.
struct RecordingXmlWriter : UnavailableReportXmlModule {
    QList<bool> writes;
    qint64 saved = 0;
    XMLOperation::XmlWriteResult Write_XML(FormView&, qint64) override
    {
        writes << view();
        return {saved == 1 ? XMLOperation::XmlWriteResult::Saved : XMLOperation::XmlWriteResult::Cancelled, {}, {}, {}};
    }
    // The report module's own loading, over the test program's session, its services and the
    // message boxes the test handed over.
    void loadReport(const QString& text, XmlLoadTarget& host) override
    {
        const AppState& s = appState();
        sources = {s.Log, s.Settings, s.RacesheetCheck, dialogs, {}, {}, {}};
        module.loadReport(text, host);
    }

    UserDialogs::Handler* dialogs = nullptr;
    NoXmlPreview preview;
    XMLOperation::XmlSources sources;
    XMLOperation::Module module{*appState().session, sources, preview};
};

struct ScriptedDatabase : MainWindowDatabase {
    explicit ScriptedDatabase(ScriptedHost& h) : host(h) {}
    bool checkLocalDatabase() override
    {
        return host.realLists ? host.realLists->SQLite_CheckDB() : host.localDatabaseUsable;
    }
    bool tablesRebuilt() override
    {
        return host.rebuildOnCheck > 0 || (host.realLists && host.realLists->rebuildtable() > 0);
    }
    std::optional<OrderedMap> getCompetitionData(const QString&, const QString&, const QString&,
                                                 const ServerCall& call) override
    {
        if (!host.competitionData && call.refusedTls)
            *call.refusedTls = host.refusedTls;
        return host.competitionData;
    }
    bool serverReachable() override { return host.server; }
    bool SQLite_Set_Category(const QString& sector) override { return host.SQLite_Set_Category(sector); }
    bool SQLite_Set_Discipline(const QString& sector) override { return host.SQLite_Set_Discipline(sector); }
    bool SQLite_Set_DeviceCategory() override { return host.realLists && host.realLists->SQLite_Set_DeviceCategory(); }
    bool SQLite_Set_TimingDeviceBrand() override
    {
        return host.realLists && host.realLists->SQLite_Set_TimingDeviceBrand();
    }
    bool SQLite_Set_TimingDeviceModel(const QList<qint64>& typeIds, const QString& companyId) override
    {
        return host.realLists && host.realLists->SQLite_Set_TimingDeviceModel(typeIds, companyId);
    }
    bool SQLite_Set_ResultCompany() override { return host.realLists && host.realLists->SQLite_Set_ResultCompany(); }
    bool MySQL_Check_SoftwareUpdate(const ServerCall&) override
    {
        host.serverCall("version");
        return host.newerVersion;
    }
    bool MySQL_Update_SportParameter(const QString& list, const ServerCall&) override
    {
        return host.download("sport " + list);
    }
    bool MySQL_Update_Timingdevices(const QString& list, const ServerCall&) override
    {
        return host.download("devices " + list);
    }
    void SQLite_Cleanup_TimingCompanies() override { host.serverCall("devices merge"); }
    ScriptedHost& host;
};

struct ScriptedNetwork : NetworkProbe {
    explicit ScriptedNetwork(ScriptedHost& h) : host(h) {}
    bool internetReachable() override { return host.internet; }
    ScriptedHost& host;
};

struct ScriptedUpdateWindow : UpdateWindow {
    explicit ScriptedUpdateWindow(ScriptedHost& h) : host(h) {}
    void show(QWidget*) override { ++host.updateWindows; }
    ScriptedHost& host;
};

struct ScriptedAddWindows : AddWindows {
    explicit ScriptedAddWindows(ScriptedHost& h) : host(h) {}
    void showAddTimingDevice(PopupMenu*, PopupMenu*, const QString& id) override
    {
        host.addWindows << "device " + id;
    }
    void showAddTimingCompany(PopupMenu*) override { host.addWindows << "company"; }
    void showAddResultCompany(PopupMenu*) override { host.addWindows << "result"; }
    ScriptedHost& host;
};

inline void PrintTo(EmailWindows::Window which, std::ostream* os)
{
    using W = EmailWindows::Window;
    *os << (which == W::Email ? "win_email" : which == W::Question ? "win_emailsend" : "win_emailguideline");
}

struct ScriptedEmailWindows : EmailWindows {
    explicit ScriptedEmailWindows(ScriptedHost& h) : host(h) {}
    void open(Window which) override { host.emailWindows << which; }
    ScriptedHost& host;
};

struct ScriptedQuit : ApplicationControl {
    explicit ScriptedQuit(ScriptedHost& h) : host(h) {}
    void quit() override { ++host.quits; }
    ScriptedHost& host;
};

// The session and service objects a test window is made with: those the test put into the
// application state by then (a checker and the value formats are required), over the session given.
inline MainWindowContext testWindowContext(ReportSession& session)
{
    const AppState& s = appState();
    if (!s.RacesheetCheck || !s.Formats)
        throw std::logic_error("a test window needs a checker and the value formats");
    return {session, *s.RacesheetCheck, *s.Formats, testLists(), testPickerState(), testErrors(), s.Log, s.Settings,
            s.Databaseoperation,
            {s.versionName, s.versionNumber, s.nonReleaseVersion, s.stageCode}};
}

// The session the test program put into the application state (its race selection is the one
// the code outside the window reads).
inline ReportSession& testSession()
{
    if (!appState().session)
        throw std::logic_error("the test program has no report session");
    return *appState().session;
}

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!appState().RacesheetCheck)
            appState().RacesheetCheck = new ClassRacesheetCheck(
                std::make_unique<ClassDatabaseOperation>(testDatabaseSources(&testErrors())), &testErrors());
        if (!appState().Formats)
            appState().Formats = new ClassFormats(&testErrors());
        if (!calendarSource)
            calendarSource = new ClassDatabaseOperation(testDatabaseSources(&testErrors()), testLists());
    }

    void SetUp() override
    {
        ClassSettings::ClearItems();
        appState().session->race.selected_sector.clear();
        appState().session->race.category.clear();
        appState().session->race.competition.clear();
        testLists().categories.clear();
        testLists().disciplines.clear();
        // The report check's calendar request fails at once: no network.
        appState().Databaseoperation = calendarSource;
        setTestNetworkCheck([] { return false; });
        makeWindow();
    }

    void TearDown() override
    {
        w->exitprog = 1;
        w.reset();
        setTestNetworkCheck({});
        if (appState().Databaseoperation == calendarSource)
            appState().Databaseoperation = nullptr;
    }

    // A new window answered by a new scripted host; change may replace services before the
    // window is built; context, when given, replaces the one made from the application state.
    void makeWindow(const std::function<void(MainWindowServices&)>& change = {},
                    const MainWindowContext* context = nullptr)
    {
        auto h = std::make_unique<ScriptedHost>();
        host = h.get();
        MainWindowServices services;
        services.database = std::make_unique<ScriptedDatabase>(*host);
        services.network = std::make_unique<ScriptedNetwork>(*host);
        services.update = std::make_unique<ScriptedUpdateWindow>(*host);
        services.add = std::make_unique<ScriptedAddWindows>(*host);
        services.application = std::make_unique<ScriptedQuit>(*host);
        services.email = std::make_unique<ScriptedEmailWindows>(*host);
        h->files = &fileDialogs;
        auto x = std::make_unique<RecordingXmlWriter>();
        x->dialogs = &fileDialogs;
        xml = x.get();
        services.xml = std::move(x);
        services.dialogs = std::move(h);
        if (change) {
            change(services);
            if (services.xml.get() != xml)
                xml = nullptr;
        }
        w = std::make_unique<win_mainwindow>(context ? *context : testWindowContext(testSession()),
                                             std::move(services));
    }

    // A new window over the application state of now (a log or settings object the test set).
    void remakeWindow()
    {
        w->exitprog = 1;
        w.reset();
        makeWindow();
    }

    // Opens the window without network and waits for the start-up initialisation.
    void openWindow()
    {
        w->show();
        w->Opening();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->eventData().cbo_discipline()->rowCount() > 0 && w->loading == 0; }, 30000)); // the local database is built first: slow on a loaded machine
    }

    int rowWithTag(PopupMenu* m, const QString& tag)
    {
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->rowTag(i).toString() == tag)
                return i;
        return -1;
    }
    void choose(PopupMenu* m, const QString& tag)
    {
        const int row = rowWithTag(m, tag);
        ASSERT_GE(row, 0) << tag.toStdString();
        m->setFocus();
        m->setCurrentIndex(row); // as the user's choice in the open menu
    }

    // The message boxes and file dialogs of every window this fixture makes, answered by the
    // test's own (`to`; none: messages dropped, dialogs cancelled).
    struct FileDialogs : UserDialogs::Handler {
        UserDialogs::Handler* to = nullptr;
        void message(const QString& text) override
        {
            if (to)
                to->message(text);
        }
        QString saveFile(const QString& title, const QString& folder, const QString& name, const QString& filter) override
        {
            return to ? to->saveFile(title, folder, name, filter) : QString();
        }
        QString openFile(const QString& title, const QString& folder, const QString& filter) override
        {
            return to ? to->openFile(title, folder, filter) : QString();
        }
    } fileDialogs;
    static inline ClassDatabaseOperation* calendarSource = nullptr;
    ScriptedHost* host = nullptr;
    RecordingXmlWriter* xml = nullptr;
    std::unique_ptr<win_mainwindow> w;
};
