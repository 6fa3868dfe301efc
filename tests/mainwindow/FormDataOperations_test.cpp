// Moving the times of one run into another on the real window: the eighteen fields of each Move
// Times item, the debug line of every move in order, run 4 and the synchronisation left alone.
#include "MainWindowFixture.h"
#include "report/ReportSession.h"

#include "report/FormView.h"
#include "services/SettingsKeys.h"
#include "services/UserDialogs.h"

#include <QDir>
#include <QStandardPaths>
#include "services/ClassLog.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// The eighteen fields of a run, in the order they are moved.
QStringList runFields(int run)
{
    // The loops give 3 x 2 x 5 = 30 names and the two best-time fields follow, 32 in all. The form
    // lacks some of the combinations, so callers ask has() and skip those. The order is the same
    // for each run, so one index means the same field in two runs.
    QStringList out;
    for (const char* part : {"startTOD", "finishTOD", "finish"})
        for (const char* position : {"first", "last"})
            for (const char* column : {"A", "B", "hand", "net", "BIB"}) {
                // The first arg() fills %1 and %2 together, then come the run and the column: run
                // 2 gives names such as txt_finish_first2_BIB.
                const QString name = QStringLiteral("txt_%1_%2%3_%4").arg(QLatin1String(part), QLatin1String(position)).arg(run).arg(QLatin1String(column));
                out << name;
            }
    out << QStringLiteral("txt_bestBIB%1").arg(run) << QStringLiteral("txt_besttime%1").arg(run);
    return out;
}

// A short text naming run and field (the fields are short).
QString value(int run, int field)
{
    // Run 1 and index 31, the best time, give "1.31". No two fields share a text, so a value that
    // lands in the wrong place is noticed.
    return QStringLiteral("%1.%2").arg(run).arg(field);
}

TEST_F(MainWindowTest, MoveTimesMovesEighteenFieldsAndNothingElse)
{
    QTemporaryDir dir;
    ClassLog::resetShared();
    // The log is a local object that the application state only points to, so the pointer has to
    // be cleared before this test ends.
    ClassLog log(QString(), dir.filePath("racesheet.log"));
    ClassLog::setLogDebug(1);
    appState().Log = &log;
    // The window is made anew with the log in place, and once more after the log is taken away, so
    // that no window from this time outlives it.
    remakeWindow();
    FormView& f = w->form();
    const QStringList sync{"txt_synctime1", "txt_synctime1_hand", "txt_syncconfirm1_A", "txt_syncconfirm1_B"};
    // These are all six ordered pairs of the runs 1 to 3.
    const struct Case {
        int from, to;
    } cases[] = {{1, 2}, {2, 1}, {1, 3}, {2, 3}, {3, 1}, {3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(c.from).arg(c.to).toStdString());
        // The log grows from case to case; its size before the move marks where this case's lines
        // begin.
        const qint64 logged = QFileInfo(dir.filePath("racesheet.log")).size();
        // Every run filled with texts that name their field; the target's old values are lost.
        for (int run = 1; run <= 4; ++run)
            for (int i = 0; i < runFields(run).size(); ++i)
                if (f.has(runFields(run)[i]))
                    f.setText(runFields(run)[i], value(run, i));
        for (const QString& n : sync)
            f.setText(n, "s");
        w->CopyTimes(QString::number(c.from), QString::number(c.to));

        const QStringList from = runFields(c.from), to = runFields(c.to);
        int moved = 0;
        QStringList lines;
        for (int i = 0; i < from.size(); ++i) {
            // Skipped names still use up their index, so value(c.from, i) stays the text the field
            // was filled with.
            if (!f.has(from[i]) || !f.has(to[i]))
                continue;
            ++moved;
            EXPECT_EQ(f.text(to[i]), value(c.from, i));
            EXPECT_EQ(f.text(from[i]), "");
            // For 1 to 2 and index 31 the line ends in "copy from txt_besttime1 to txt_besttime2:
            // 1.31".
            lines << "| win_mainwindow.CopyTimes || copy from " + from[i] + " to " + to[i] + ": " + value(c.from, i) + "\n";
        }
        // Without this count, a form that knew none of the names would pass the loop above
        // unchecked.
        EXPECT_EQ(moved, 18);
        // The runs 1, 2 and 3 add up to 6, so the difference is the run not taking part: for 1 to
        // 3 it is 6 - 1 - 3 = 2.
        for (const int run : {4, 6 - c.from - c.to}) {
            for (int i = 0; i < runFields(run).size(); ++i) {
                if (f.has(runFields(run)[i])) {
                    EXPECT_EQ(f.text(runFields(run)[i]), value(run, i));
                }
            }
        }
        for (const QString& n : sync)
            EXPECT_EQ(f.text(n), "s");

        QFile file(dir.filePath("racesheet.log"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The size was taken in bytes, so the old part is cut off before the bytes are decoded.
        const QString text = QString::fromUtf8(file.readAll().mid(logged));
        qsizetype at = 0;
        for (const QString& line : lines) {
            // Each search starts at the previous find, so a line logged too early is not found and
            // gives -1. The position then stays where it was and the remaining lines are still
            // checked.
            const qsizetype next = text.indexOf(line, at);
            EXPECT_GE(next, at) << line.toStdString();
            at = next < 0 ? at : next;
        }
        // The search above would overlook additional lines; the exact count rules them out.
        EXPECT_EQ(text.count(QLatin1String("win_mainwindow.CopyTimes")), 18);
    }
    appState().Log = nullptr;
    remakeWindow();
    ClassLog::resetShared();
}

TEST_F(MainWindowTest, MoveTimesOfAnEmptyRunEmptiesTheTarget)
{
    FormView& f = w->form();
    f.setText("txt_startTOD_first2_A", "10:00:00.000");
    f.setText("txt_besttime2", "1:00.00");
    // Run 1 was never filled. Its empty fields are moved like any others and replace the two
    // values instead of being passed over.
    w->CopyTimes("1", "2");
    EXPECT_EQ(f.text("txt_startTOD_first2_A"), "");
    EXPECT_EQ(f.text("txt_besttime2"), "");
}

// A value longer than the target field's limit (read from a report, where the limit grew to hold
// it) arrives whole; the check judges its format later.
TEST_F(MainWindowTest, MoveTimesNeverCutsAValueLongerThanTheTargetsLimit)
{
    FormView& f = w->form();
    const struct Case {
        const char* from;
        const char* to;
        const char* text;
    } cases[] = {
        {"txt_finish_first1_BIB", "txt_finish_first2_BIB", "12345"},
        {"txt_bestBIB1", "txt_bestBIB2", "123456789"},
        {"txt_besttime1", "txt_besttime2", "1:23:45.678"},
        {"txt_startTOD_last1_hand", "txt_startTOD_last2_hand", "10:15:02.123456789012"},
    };
    for (const Case& c : cases)
        f.setText(c.from, c.text);
    // One call moves all four values, which is why they are set before it in one loop and checked
    // after it in another.
    w->CopyTimes("1", "2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        EXPECT_EQ(f.text(c.to).toStdString(), c.text);
        EXPECT_EQ(f.text(c.from), "");
    }
}

} // namespace

namespace {

// Writes no file: it notes each request and reports `answer` as the outcome, so a test can play a
// failed write by setting it to false.
struct ScriptedPdf : ReportPdfWriter {
    bool answer = true;
    QStringList written; // "sector|category|discipline|file"
    QStringList opened;
    bool Process_PDF(const QString& sector, const QString& category, const QString& discipline,
                     const QString& file) override
    {
        written << sector + '|' + category + '|' + discipline + '|' + file;
        return answer;
    }
    void open(const QString& file) override { opened << file; }
};

// An empty `answer`, the default, counts as a cancelled dialog. Each question is kept as one text,
// whose parts the tests take out with section('|', n, n): 0 is the title, 1 the folder, 2 the
// name, 3 the filter.
struct ScriptedSaveDialog : UserDialogs::Handler {
    QString answer;
    QStringList asked; // "title|folder|name|filter"
    void message(const QString&) override {}
    QString saveFile(const QString& t, const QString& folder, const QString& name, const QString& filter) override
    {
        asked << t + '|' + folder + '|' + name + '|' + filter;
        return answer;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
};

// Replaces the base fixture's window by one whose PDF writer and file dialog are scripted. The
// services are moved into the window, so `pdf` and `host` are mere observers, while `dialog`
// belongs to the fixture.
class SavePdfTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        w->exitprog = 1;
        w.reset();
        auto h = std::make_unique<ScriptedHost>();
        // `host` must point to the new object before the database, network and quit services below
        // take their references to it.
        host = h.get();
        MainWindowServices services;
        services.database = std::make_unique<ScriptedDatabase>(*host);
        services.network = std::make_unique<ScriptedNetwork>(*host);
        services.application = std::make_unique<ScriptedQuit>(*host);
        auto p = std::make_unique<ScriptedPdf>();
        // The pointer is taken before the move, after which `p` is empty.
        pdf = p.get();
        services.pdf = std::move(p);
        h->files = &dialog;
        services.dialogs = std::move(h);
        w = std::make_unique<win_mainwindow>(testWindowContext(testSession()), std::move(services));
        ClassSettings::SetItems(OrderedMap{{"sector", "AL"}, {"savepdfpath", ""}, {"showpdf", 0}});
        appState().session->race.category = "FIS";
        appState().session->race.competition = "GS";
        report("2025", "", "");
    }
    // Sets the three report values that go into the suggested file name; all three are written
    // each time, so none remains from an earlier case.
    static void report(const QString& season, const QString& codex, const QString& national)
    {
        appState().RacesheetCheck->Racesheet.insert("Seasoncode", season);
        appState().RacesheetCheck->Racesheet.insert("Racecodex", codex);
        appState().RacesheetCheck->Racesheet.insert("Nat_code", national);
    }
    QString documents() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

    ScriptedPdf* pdf = nullptr;
    ScriptedSaveDialog dialog;
};

TEST_F(SavePdfTest, SuggestedNameTakesTheCodexOrTheNationalCodex)
{
    // The name is season, sector, code and "RS.pdf". The codex is trimmed and wins over the
    // national code, which steps in when the codex is blank; with both blank the code is left out.
    // In "12/../34" each of the four characters between the numbers becomes an underscore, giving
    // "12____34".
    const struct Case {
        const char* codex;
        const char* national;
        const char* name;
    } cases[] = {
        {" 1234 ", "X99", "2025AL1234RS.pdf"},
        {"  ", "ITA1", "2025ALITA1RS.pdf"},
        {"", " ", "2025ALRS.pdf"},
        {"12/../34", "", "2025AL12____34RS.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the size of 1 below proves one question per save.
        dialog.asked.clear();
        report("2025", c.codex, c.national);
        w->SavePDF();
        ASSERT_EQ(dialog.asked.size(), 1);
        EXPECT_EQ(dialog.asked[0].section('|', 0, 0), "Save PDF");
        EXPECT_EQ(dialog.asked[0].section('|', 2, 2), c.name);
        EXPECT_TRUE(dialog.asked[0].section('|', 3, 3).contains("*.pdf"));
    }
    EXPECT_TRUE(pdf->written.isEmpty()); // every dialog cancelled
    EXPECT_EQ(ClassSettings::Get(SettingsKey::savepdfpath), "");
}

TEST_F(SavePdfTest, WrittenFileRemembersItsFolderAndOpensWhenAsked)
{
    QTemporaryDir dir;
    // This folder is never created, so the dialog has to start in the documents folder instead.
    const QString gone = QDir::toNativeSeparators(dir.filePath("gone"));
    const QString target = QDir::toNativeSeparators(dir.filePath("2025ALRS.pdf"));
    ClassSettings::SetItem("savepdfpath", gone);
    dialog.answer = target;

    pdf->answer = false; // the writer failed and told the user
    w->SavePDF();
    EXPECT_EQ(dialog.asked.last().section('|', 1, 1), documents());
    EXPECT_EQ(pdf->written, QStringList{"AL|FIS|GS|" + target});
    // A failed write leaves the remembered folder alone, even one that does not exist.
    EXPECT_EQ(ClassSettings::Get(SettingsKey::savepdfpath), gone);
    EXPECT_TRUE(pdf->opened.isEmpty());

    pdf->answer = true;
    w->SavePDF();
    EXPECT_EQ(ClassSettings::Get(SettingsKey::savepdfpath), QDir::toNativeSeparators(dir.path()));
    EXPECT_TRUE(pdf->opened.isEmpty()); // showpdf 0

    ClassSettings::SetItem("showpdf", 1);
    w->SavePDF();
    // The folder remembered by the save before exists, so this time the dialog starts there.
    EXPECT_EQ(dialog.asked.last().section('|', 1, 1), QDir::toNativeSeparators(dir.path()));
    // Three saves were made, but only the last had both a successful write and showpdf 1.
    EXPECT_EQ(pdf->opened, QStringList{target});
}

} // namespace
