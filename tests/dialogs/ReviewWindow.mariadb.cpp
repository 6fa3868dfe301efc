// The mail-inbox review window against the MariaDB peer: list, filters, previews of hostile
// files, hand-over to the form, a server that fails or never answers, and the window's geometry.
#include "XmlViewerSupport.h"
#include "support/TestDatabase.h"

#include "data/ServerTestDb.h"
#include "dialogs/win_attachement_review.h"
#include "editor/HighlightDefinition.h"
#include "report/ClassRacesheetCheck.h"
#include "services/AppState.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/imSplitter.h"
#include "xml/LoadWindow.h"
#include "xml/XMLOperation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A file that can't be opened gives a null string instead of a failure, so a misspelt fixture name
// shows up later as a report with empty content.
QString fixture(const char* name)
{
    QFile f(QStringLiteral(RACESHEET_TEST_FIXTURES "/xml/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

std::string sqlText(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("''"));
    return "'" + t.toStdString() + "'";
}

// Reads the resident memory of this process from the Linux status file. A line such as "VmRSS:
// 20480 kB" loses its six-character label, is trimmed and split at the blank, giving 20480.
// Without that file the result is 0.
qint64 residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Polls in steps of 10 ms, and qWait runs the event loop meanwhile, so timers and queued answers
// still arrive. The condition is asked once more at the end, so one that turns true just at the
// time limit still counts; it must therefore bear being called repeatedly.
bool waitUntil(const std::function<bool()>& done, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

class ReviewWindow : public ::testing::Test {
protected:
    ReviewWindow() : db(QStringLiteral("mariadb"), false) {}

    // Wires two separate database services from the same sources: one is owned by the check
    // object, the other is published for the inbox query. The error sink goes into the sources
    // before either is built. AppState gets raw pointers only; the fixture keeps the ownership.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DatabaseSources sources = testDatabaseSources();
        sources.errors = &run.errors;
        check = std::make_unique<ClassRacesheetCheck>(std::make_unique<ClassDatabaseOperation>(sources), &run.errors);
        inbox = std::make_unique<ClassDatabaseOperation>(sources);
        appState().RacesheetCheck = check.get();
        xml.sources = {run.log.get(), nullptr, check.get(), &dialogs, {}, {}, {}};
        xml.module.setLoadTarget(&main);
        appState().Databaseoperation = inbox.get();
        // Starts from 0 so that a test can see the window change it; the first test expects 1
        // after its previews.
        main.loaddefault_ = 0;
        // Collects reported exceptions as "where: what", so a test can assert that none came and
        // print them if some did. The lambda holds the fixture's pointer, which is why TearDown
        // removes it.
        run.errors.handler = [this](const std::exception& e, const QString& where) {
            reports << where + QStringLiteral(": ") + QString::fromUtf8(e.what());
        };
        // The file that the external entity in the hostile-files test points to. If its token ever
        // shows up in a preview, a parser has read a local file.
        secret = dir.filePath(QStringLiteral("secret.txt"));
        QFile s(secret);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("SECRET-TOKEN-4711");
    }
    // Closes the window and lets pending events run while the services still exist, then takes
    // down the pointers to them. The other order would let a closing window meet a null service.
    void TearDown() override
    {
        if (review.exists())
            review.instance()->close();
        settle();
        run.errors.handler = nullptr;
        // The load window is declared after the module and so is destroyed first; the module must
        // not keep a pointer to it.
        xml.module.setLoadTarget(nullptr);
        appState().RacesheetCheck = nullptr;
        appState().Databaseoperation = nullptr;
    }

    // Mail and file of one report: recid, mail id, sector, codex, sender, content, comments.
    void addFile(int recid, int mailid, const char* sector, const char* codex, const QString& sender,
                 const std::string& contentSql, const QString& comments)
    {
        // Each mail gets the same date and time, so these can't decide the order of the list. The
        // order the tests expect goes with falling recid: report 3 comes first although its mail
        // id is 0.
        db.exec("INSERT INTO M_inmail_nve VALUES (" + std::to_string(mailid) + ", " + sqlText(sender)
                + ", 'Report', '2026-03-05', '10:15:30')");
        // The server works out the year column from today's date, so the rows don't age: a March
        // date in 2026 gives 2026, an October date gives 2027. The content goes in as raw SQL,
        // which lets a caller pass an expression such as REPEAT; sector and codex are not escaped
        // and must hold no quotes.
        db.exec("INSERT INTO M_inmail_att VALUES (" + std::to_string(recid) + ", " + std::to_string(mailid)
                + ", 1, 'RS', IF(MONTH(CURDATE()) < 7, YEAR(CURDATE()), YEAR(CURDATE()) + 1), '" + sector + "', '"
                + codex + "', " + contentSql + ", " + sqlText(comments) + ")");
    }
    // Three reports that differ in what the tests look at: a plain one, one of another sector with
    // markup in sender and comments, and one with an empty file and mail id 0. Only the last two
    // have comments starting with "Warning:" or "Error:", which the issues filter relies on.
    void seedReports()
    {
        addFile(1, 1, "AL", "123", QStringLiteral("anna@example.test"), sqlText(fixture("al_two_runs.xml")),
                QStringLiteral("all fine"));
        addFile(2, 2, "CC", "2044", QStringLiteral("<a href=\"x\">nils</a>@example.test"),
                sqlText(fixture("cc_sprint_heat_start_gates.xml")), QStringLiteral("Warning: <b>late</b> start"));
        addFile(3, 0, "AL", "77", QStringLiteral("empty@example.test"), "''", QStringLiteral("Error: no file"));
    }
    // Waits until no load runs and the list timer has stopped. Asking for loading alone could
    // return too early, while the timer is still due to start a load. The checks are EXPECT
    // because gtest's ASSERT macros need a function that returns void.
    win_attachement_review* openLoaded()
    {
        win_attachement_review* w = review.instance();
        EXPECT_TRUE(waitUntil([w] { return !w->loading() && !w->timer_list()->isActive(); }));
        QApplication::processEvents();
        return w;
    }
    // Gives column 2 from top to bottom, so comparing the result checks the order of the rows as
    // well as their choice.
    QStringList codexes(win_attachement_review* w)
    {
        QStringList out;
        for (int r = 0; r < w->lst_attachements()->rowCount(); ++r)
            out << w->lst_attachements()->cellText(r, 2);
        return out;
    }
    // The change has to start the timer or the load before it returns; otherwise the wait ends at
    // once and the caller sees the old list.
    void reload(win_attachement_review* w, const std::function<void()>& change)
    {
        change();
        EXPECT_TRUE(waitUntil([w] { return !w->loading() && !w->timer_list()->isActive(); }));
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the test database, declared first, outlives the
    // services and the window that use it.
    servertest::ServerTestDb db;
    QTemporaryDir dir;
    QString secret;
    ViewerRun run;
    std::unique_ptr<ClassDatabaseOperation> inbox; // the service whose sources the inbox query takes
    std::unique_ptr<ClassRacesheetCheck> check;
    FakeXmlViewerHost host;
    ScriptedUserDialogs dialogs;
    NoXmlPreview preview;
    ViewerXml xml{preview};
    // Takes the host and the XML module in its initialiser, so both must stay declared above it.
    ReviewWindowSlot review{host, xml.module, {}};
    LoadWindow main;
    QStringList reports;
};

// Follows one window through three stages: the row selected on opening, a preview of a report from
// another sector, and the hand-over to the form. Only the last may change the current sector.
TEST_F(ReviewWindow, ListsTheInboxNewestFirstAndPreviewsTheFirstRow)
{
    seedReports();
    win_attachement_review* w = openLoaded();
    ListBox* list = w->lst_attachements();
    EXPECT_EQ(codexes(w), QStringList({"77", "2044", "123"}));
    // The stored 2026-03-05 is shown with the day first. The sender two lines below must keep its
    // tags as literal text and not turn into a link.
    EXPECT_EQ(list->cellText(1, 0), QStringLiteral("05.03.2026 10:15:30"));
    EXPECT_EQ(list->cellText(1, 1), QStringLiteral("CC"));
    EXPECT_EQ(list->cellText(1, 3), QStringLiteral("<a href=\"x\">nils</a>@example.test"));
    // The cell's text is empty and its value sits in the tag. For this report the recid and the
    // mail id are both 2.
    EXPECT_EQ(list->cellTag(1, 4).toString(), QStringLiteral("2"));
    EXPECT_TRUE(list->cellText(1, 4).isEmpty());
    EXPECT_EQ(list->selectedRowIndex(), 0);
    EXPECT_TRUE(list->isEnabled() && w->cbo_discipline()->isEnabled() && w->txt_codex()->isEnabled());
    EXPECT_TRUE(w->rec_listloading()->isHidden());
    // Row 0 has no file and mail id 0.
    EXPECT_EQ(w->can_xml()->Text(), QStringLiteral("no data available to show"));
    EXPECT_EQ(w->txt_answer()->text(), QStringLiteral("Error: no file"));
    EXPECT_FALSE(w->btn_loadxml()->isEnabled());

    // A report of another sector: indented XML, comments as plain text, the form untouched.
    list->setSelectedRowIndex(1);
    EXPECT_TRUE(w->can_xml()->Text().contains(QStringLiteral("<Raceheader Sector=\"CC\" Gender=\"M\">")));
    EXPECT_EQ(w->txt_answer()->toPlainText(), QStringLiteral("Warning: <b>late</b> start"));
    EXPECT_TRUE(w->btn_loadxml()->isEnabled());
    EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("sector")), QStringLiteral("AL"));
    EXPECT_TRUE(main.calls.filter(QStringLiteral("clear")).isEmpty());
    // Up from the 0 of SetUp, while the form itself has had no "clear" call.
    EXPECT_EQ(main.loaddefault_, 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The form gets it: the sector switches without a question.
    w->btn_loadxml()->click();
    EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("sector")), QStringLiteral("CC"));
    EXPECT_EQ(main.f.text(QStringLiteral("txt_racecodex")), QStringLiteral("2044"));
    EXPECT_TRUE(main.questions.isEmpty());
    EXPECT_TRUE(host.calls.contains(QStringLiteral("show main")));
    EXPECT_TRUE(w->btn_loadxml()->isEnabled());
    EXPECT_EQ(xml.module.loadxml(), 0);
}

TEST_F(ReviewWindow, FiltersBySectorSearchTextAndIssues)
{
    seedReports();
    win_attachement_review* w = openLoaded();
    EXPECT_EQ(w->cbo_discipline()->rowCount(), 10);
    EXPECT_EQ(w->cbo_discipline()->rowText(0), QStringLiteral("All"));

    struct Case {
        const char* what;
        int sectorRow; // row of cbo_discipline; -1: keep
        const char* search;
        bool issues;
        // The cases share one window, so each starts from the filters the one before it left, and
        // "all sectors again" undoes the sector choice. The search text is expected to be trimmed:
        // " anna@ " finds anna's report, and three blanks count as no search.
        QStringList expected;
    } cases[] = {
        {"sector CC", -2, "", false, {"2044"}},
        {"all sectors again", 0, "", false, {"77", "2044", "123"}},
        {"codex", 0, "123", false, {"123"}},
        {"part of a sender", 0, " anna@ ", false, {"123"}},
        {"blanks search for everything", 0, "   ", false, {"77", "2044", "123"}},
        {"nothing found", 0, "nobody", false, {}},
        {"issues only", 0, "", true, {"77", "2044"}},
    };
    for (const Case& c : cases) {
        reload(w, [&] {
            // The value -2 means finding the CC row by its tag, so the test doesn't depend on
            // where that sector stands in the box.
            if (c.sectorRow == -2) {
                for (int r = 0; r < w->cbo_discipline()->rowCount(); ++r)
                    if (w->cbo_discipline()->rowTag(r).toString() == QLatin1String("CC"))
                        w->cbo_discipline()->setSelectedRowIndex(r);
            } else {
                w->cbo_discipline()->setSelectedRowIndex(c.sectorRow);
            }
            // Lets the sector change be handled before the search text and the check box are
            // touched.
            QApplication::processEvents();
            w->txt_codex()->setText(QString::fromUtf8(c.search));
            if (w->chk_issuesonly()->isChecked() != c.issues)
                w->chk_issuesonly()->setChecked(c.issues);
            // In the "codex" case neither the sector nor the check box changes, so only the new
            // text and this key can set off the load.
            QTest::keyClick(w->txt_codex(), Qt::Key_Return);
        });
        EXPECT_EQ(codexes(w), c.expected) << c.what;
        // A filled list selects its first row; an empty one must have no selection.
        EXPECT_EQ(w->lst_attachements()->selectedRowIndex(), c.expected.isEmpty() ? -1 : 0) << c.what;
    }
}

TEST_F(ReviewWindow, AServerThatFailsOrNeverAnswersLeavesAnEmptyListAndAnAnsweringWindow)
{
    seedReports();
    servertest::SilentServer silent;
    // The reports stay in the real database while the configuration now points to the silent
    // server, so an empty list shows that the failed query brought nothing.
    db.pointConfigHere(silent.port);
    LogReader logged;
    // Takes the window without openLoaded, because the probe below has to run during the wait.
    win_attachement_review* w = review.instance();
    // The user-interface thread keeps turning while the query waits.
    qint64 longest = 0;
    QElapsedTimer tick;
    tick.start();
    QTimer probe;
    // Each tick of the 10 ms timer records the time since the tick before. If the user-interface
    // thread were blocked for 500 ms, the next tick would come late and record about 500, well
    // over the limit of 100.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, tick.restart());
    });
    probe.start(10);
    EXPECT_TRUE(waitUntil([w] { return !w->loading() && !w->timer_list()->isActive(); }));
    probe.stop();
    EXPECT_LT(longest, 100);
    EXPECT_EQ(w->lst_attachements()->rowCount(), 0);
    EXPECT_TRUE(w->lst_attachements()->isEnabled() && w->chk_issuesonly()->isEnabled());
    EXPECT_TRUE(w->rec_listloading()->isHidden());
    // Exactly one error line is expected: the failure is logged, not repeated, and the user gets
    // no message box.
    EXPECT_EQ(logged.lines(QStringLiteral("ClassDatabaseOperation.MySQL_Get_Inmail_Attachement_List")).filter(
                  QStringLiteral("[ERROR]")).size(),
              1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ReviewWindow, ClosingDuringALoadDropsItsAnswer)
{
    seedReports();
    servertest::SilentServer silent;
    db.pointConfigHere(silent.port);
    // The timeout is raised so that the quick end expected below comes from closing the window and
    // not from the connection giving up by itself. The setting takes effect through the reload
    // that follows.
    servertest::setEnv("RACESHEET_SERVER_CONNECT_TIMEOUT", QStringLiteral("8"));
    Config::reload();
    win_attachement_review* w = review.instance();
    EXPECT_TRUE(waitUntil([w] { return w->loading(); }, 2000));
    // The query waits for the server's first word.
    EXPECT_TRUE(waitUntil(
        [&silent] {
            // A poll with timeout 0 returns at once, so the event loop keeps turning between the
            // tries. A result of 1 means something has arrived on the server's socket.
            pollfd p{silent.fd, POLLIN, 0};
            return ::poll(&p, 1, 0) == 1;
        },
        5000));
    QElapsedTimer t;
    t.start();
    w->close();
    settle();
    // The window must be gone without waiting for the query.
    EXPECT_FALSE(review.exists());
    // The closing cancels the query, which ends at once as a failed connection; its answer finds
    // no window.
    EXPECT_TRUE(waitUntil([] { return !ClassDatabaseOperation::errorinfo().isEmpty(); }, 5000));
    EXPECT_LT(t.elapsed(), 1000);
    // Gives the late answer a chance to be delivered, so that an error it caused would already be
    // in the reports checked next.
    settle();
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReviewWindow, HostileFilesAreShownRawAndReadNothingElse)
{
    // A parser that resolved the entity would put the content of the secret file where &x; stands.
    const QString xxe = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE Zevresults [<!ENTITY x SYSTEM \"file://")
        + secret + QStringLiteral("\">]><Zevresults><Raceheader Sector=\"AL\">&x;</Raceheader></Zevresults>");
    const QString dtd = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE Zevresults SYSTEM \"http://127.0.0.1:9/x.dtd\">"
                                       "<Zevresults><Raceheader Sector=\"AL\"/></Zevresults>");
    addFile(11, 11, "AL", "11", QStringLiteral("a@x"), sqlText(fixture("unsafe/billion_laughs.xml")), QString());
    addFile(12, 12, "AL", "12", QStringLiteral("b@x"), sqlText(xxe), QString());
    addFile(13, 13, "AL", "13", QStringLiteral("c@x"), sqlText(dtd), QString());
    // This is 11 * 1024 * 1024 bytes, built by the server so that the statement stays short. The
    // report is listed but its content isn't fetched, which the log line checked below confirms.
    addFile(14, 14, "AL", "14", QStringLiteral("d@x"), "REPEAT('a', 11534336)", QString());
    // Ten thousand nested elements in only 70000 bytes: the depth, not the size, is the test,
    // since a recursive parser could run out of stack.
    addFile(15, 15, "AL", "15", QStringLiteral("e@x"), "CONCAT(REPEAT('<a>', 10000), REPEAT('</a>', 10000))", QString());
    addFile(16, 16, "AL", "16", QStringLiteral("<script>alert(1)</script>"), "'<Zevresults/>'",
            QStringLiteral("<h1>Error</h1><img src=x>"));
    LogReader logged;
    // Measured before the window opens, so that fetching the list counts too, not just the
    // previews.
    const qint64 before = residentKiB();
    win_attachement_review* w = openLoaded();
    ListBox* list = w->lst_attachements();
    ASSERT_EQ(codexes(w), QStringList({"16", "15", "14", "13", "12", "11"}));
    EXPECT_EQ(logged.lines(QStringLiteral("ClassDatabaseOperation.MySQL_Get_Inmail_Attachement_List")),
              QStringList{QStringLiteral("[ERROR] | ClassDatabaseOperation.MySQL_Get_Inmail_Attachement_List || "
                                         "Report file 14 not fetched: 11534336 bytes")});
    for (int row = 0; row < list->rowCount(); ++row) {
        list->setSelectedRowIndex(row);
        const QString shown = w->can_xml()->Text();
        // The tag of column 2 carries the fetched content. It is empty for report 14, which stands
        // in row 2.
        const QString content = list->cellTag(row, 2).toString();
        if (content.isEmpty())
            EXPECT_EQ(shown, QStringLiteral("no data available to show")) << row;
        else
            EXPECT_EQ(shown, content) << row; // none of them is a report: shown as it came
        EXPECT_FALSE(shown.contains(QStringLiteral("SECRET-TOKEN-4711"))) << row;
        EXPECT_FALSE(shown.contains(QStringLiteral("lollollol"))) << row;
    }
    list->setSelectedRowIndex(0);
    EXPECT_EQ(w->txt_answer()->toPlainText(), QStringLiteral("<h1>Error</h1><img src=x>"));
    EXPECT_EQ(list->cellText(0, 3), QStringLiteral("<script>alert(1)</script>"));
    // The limit is 50 MiB. Expanding the nested entities of the first file would go far beyond it.
    EXPECT_LT(residentKiB() - before, 50 * 1024);
    // The loader's refusal, once per preview of a file (row 0 twice).
    EXPECT_EQ(dialogs.messages.size(), 7);
}

TEST_F(ReviewWindow, OpensWhereItWasClosedWithItsSplitterAndLaysOutItsPanes)
{
    // A stored splitter position of 600 is kept, while 700 and 300 both give 365. A value that
    // isn't accepted is thus replaced by 365 and not moved to the nearest limit.
    struct Case {
        qint64 splitter;
        int bar;
    } cases[] = {{600, 600}, {700, 365}, {300, 365}, {365, 365}};
    for (const Case& c : cases) {
        ClassSettings::SetItems(OrderedMap{{"sector", "AL"}, {"WinAttTop", "120"}, {"WinAttLeft", "-640"},
                                           {"WinAttWidth", "1024"}, {"WinAttHeight", "700"},
                                           {"splitterattleft", QString::number(c.splitter)}});
        // Drops the calls of the previous round, because the placing must be the first call and
        // "show main" has to come from this round's closing.
        host.calls.clear();
        win_attachement_review* w = openLoaded();
        // The numbers are top, left, height and width, in that order. The negative left edge must
        // come through unchanged.
        EXPECT_EQ(host.calls.first(), QStringLiteral("place 120 -640 700 1024"));
        EXPECT_EQ(w->imSplitter1()->x(), c.bar) << c.splitter;
        // With the bar at 600 the list ends one pixel before it (599), and the right-hand panes
        // start eight pixels after it (608).
        if (c.bar == 600) {
            EXPECT_EQ(w->lst_attachements()->width(), 599);
            EXPECT_EQ(w->can_xml()->geometry(), QRect(608, 0, 400, 370));
            EXPECT_EQ(w->horizontalSB()->x(), 611);
            EXPECT_EQ(w->txt_answer()->x(), 608);
            EXPECT_EQ(w->txt_answer()->width(), 414);
        }
        // The lower window takes its loss from the preview, which goes from 370 to 270. The answer
        // pane still reaches the bottom edge: 288 + 312 = 600.
        w->resize(1024, 600);
        EXPECT_EQ(w->can_xml()->height(), 270);
        EXPECT_EQ(w->txt_answer()->geometry().top(), 288);
        EXPECT_EQ(w->txt_answer()->height(), 312);
        w->move(-640, 120);
        // Has to be read before closing, as the window is gone afterwards. What gets stored is the
        // outer frame, including any window decoration.
        const QRect frame = w->frameGeometry();
        w->close();
        settle();
        // The position in use is saved, so a stored 700 comes back as 365.
        EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("splitterattleft")), QString::number(c.bar));
        EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("WinAttHeight")), QString::number(frame.height()));
        EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("WinAttLeft")), QString::number(frame.left()));
        EXPECT_TRUE(host.calls.contains(QStringLiteral("show main")));
    }
    // A stored size is taken when the window may have it.
    ClassSettings::SetItems(OrderedMap{{"sector", "AL"}, {"WinAttTop", "10"}, {"WinAttLeft", "10"},
                                       {"WinAttWidth", "1100"}, {"WinAttHeight", "750"}, {"splitterattleft", "365"}});
    EXPECT_EQ(openLoaded()->size(), QSize(1100, 750));
}

} // namespace

namespace {

// Opens a new window for each appearance, since the definition is the one that fits at opening.
// The two expected names differ only in a slash and a hyphen.
TEST_F(ReviewWindow, TheViewTakesTheDefinitionOfTheAppearanceItOpensIn)
{
    // With RACESHEET_XMLVIEW_SHOTS set the window's pictures are also saved there.
    const QString shots = qEnvironmentVariable("RACESHEET_XMLVIEW_SHOTS");
    seedReports();
    for (const bool dark : {false, true}) {
        // Lives for one round of the loop; the window is closed and settled before it goes out of
        // scope.
        ViewerAppearance appearance(dark);
        win_attachement_review* w = openLoaded();
        ASSERT_TRUE(w->SyntaxDefinition);
        EXPECT_EQ(w->SyntaxDefinition->Name(), dark ? QStringLiteral("XML/XHTML") : QStringLiteral("XML-XHTML"));
        EXPECT_TRUE(w->can_xml()->EnableLineFoldings());
        // Filling the preview must not count as an edit by the user.
        EXPECT_FALSE(w->isWindowModified());
        w->lst_attachements()->setSelectedRowIndex(1);
        // Colouring may finish after the selection, so a picture taken without this wait could
        // show plain text.
        waitForColouring(*w->can_xml());
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(dark ? QStringLiteral("review-dark.png") : QStringLiteral("review-light.png")));
        w->close();
        settle();
    }
}

} // namespace
