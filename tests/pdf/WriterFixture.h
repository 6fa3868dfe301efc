#pragma once
// The report writer as the PDF tests drive it: hooks into two sections, its state readable, and
// a fixture with the checker, a fixed clock and the error hook recorded.
#include "PdfTestSupport.h"

#include "pdf/ClassRacesheetPDF.h"
#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/AppResources.h"
#include "services/AppState.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"
#include "services/Paths.h"

#include <QDir>

namespace pdftest {

// A table as it was drawn: where, its cells, widths and row heights.
struct DrawnTable {
    QString section;
    double x = 0, y = 0;
    std::vector<std::vector<PDFTable::Cell>> cells;
    std::vector<double> widths;
    std::vector<double> heights;
    const PDFTable::Cell& at(int row, int column) const { return cells.at(std::size_t(row)).at(std::size_t(column)); }
    int rows() const { return int(cells.size()); }
    QString text(int row, int column) const { return at(row, column).text; }
    // The cell's background as "#rrggbb", "" for none.
    QString back(int row, int column) const
    {
        const auto& b = at(row, column).background;
        return b ? b->name() : QString();
    }
    QStringList rowTexts(int row) const
    {
        QStringList l;
        for (const auto& c : cells.at(std::size_t(row)))
            l << c.text;
        return l;
    }
};


// The writers' clock in these tests.
inline QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
}

// The writer's sources as the application hands them over: its checker, value formats, log and
// version texts, and the scripted dialogs that live; the clock given.
inline PdfSources sources(std::function<QDateTime()> clock = fixedNow)
{
    const AppState& app = appState();
    return {app.RacesheetCheck, app.Formats, app.Log, liveDialogs(), app.versionName, app.versionNumber,
            std::move(clock)};
}

// The writer with hooks for the tests: a section can be given content, the state read back.
class Writer : public ClassRacesheetPDF {
public:
    Writer(const QString& sector, OrderedMap& report, const OrderedMap* issues = nullptr,
           const OrderedMap* emailData = nullptr, std::function<QDateTime()> clock = fixedNow)
        : ClassRacesheetPDF(sector, QStringLiteral("WC"), QStringLiteral("SL"), report, nullptr, issues, emailData,
                            sources(std::move(clock)))
    {
    }
    Writer(const QString& sector, const QString& category, const QString& discipline, OrderedMap& report,
           const OrderedMap* raceData)
        : ClassRacesheetPDF(sector, category, discipline, report, raceData, nullptr, nullptr, sources())
    {
    }
    // The tables the live sections drew, in order.
    std::vector<DrawnTable> drawn;
    // Content sections that draw for real ("PDF_EventData", ...); the others draw nothing, so
    // a test sees only what it looks at.
    QStringList live;
    std::function<void(Writer&, PDFDoc&)> signature;
    void PDF_Signature(PDFDoc& pdf) override
    {
        if (signature)
            signature(*this, pdf);
        else
            section(QStringLiteral("PDF_Signature"), pdf, [&] { ClassRacesheetPDF::PDF_Signature(pdf); });
    }
    // Runs before each live section (a test sets the table top there).
    std::function<void(Writer&, const QString& section)> before;
    // Runs after each live section.
    std::function<void(Writer&, const QString& section)> after;
    void PDF_EventData(PDFDoc& pdf) override
    {
        section(QStringLiteral("PDF_EventData"), pdf, [&] { ClassRacesheetPDF::PDF_EventData(pdf); });
    }
    void PDF_Timing_Devices(PDFDoc& pdf) override
    {
        section(QStringLiteral("PDF_Timing_Devices"), pdf, [&] { ClassRacesheetPDF::PDF_Timing_Devices(pdf); });
    }
    void PDF_Timing_Support_Devices(PDFDoc& pdf) override
    {
        section(QStringLiteral("PDF_Timing_Support_Devices"), pdf,
                [&] { ClassRacesheetPDF::PDF_Timing_Support_Devices(pdf); });
    }
    void PDF_Synchronisation(PDFDoc& pdf) override
    {
        section(QStringLiteral("PDF_Synchronisation"), pdf, [&] { ClassRacesheetPDF::PDF_Synchronisation(pdf); });
    }
    void PDF_Timing1_Run1_2(PDFDoc& pdf) override
    {
        section(QStringLiteral("PDF_Timing1_Run1_2"), pdf, [&] { ClassRacesheetPDF::PDF_Timing1_Run1_2(pdf); });
    }
    void PDF_Timing1_Run3_4(PDFDoc& pdf) override
    {
        section(QStringLiteral("PDF_Timing1_Run3_4"), pdf, [&] { ClassRacesheetPDF::PDF_Timing1_Run3_4(pdf); });
    }
    void PDF_Timing2(PDFDoc& pdf) override
    {
        section(QStringLiteral("PDF_Timing2"), pdf, [&] { ClassRacesheetPDF::PDF_Timing2(pdf); });
    }
    void section(const QString& name, PDFDoc& pdf, const std::function<void()>& draw)
    {
        if (!live.contains(name))
            return;
        if (before)
            before(*this, name);
        pdf.tableDrawn = [this, name](PDFTable& t, double x, double y) {
            DrawnTable d;
            d.section = name;
            d.x = x;
            d.y = y;
            for (int r = 0; r < t.rowCount(); ++r) {
                std::vector<PDFTable::Cell> row;
                for (int c = 0; c < t.columnCount(); ++c)
                    row.push_back(t.cell(r, c));
                d.cells.push_back(row);
                d.heights.push_back(t.rowHeight(r));
            }
            for (int c = 0; c < t.columnCount(); ++c)
                d.widths.push_back(t.columnWidth(c));
            drawn.push_back(d);
        };
        draw();
        pdf.tableDrawn = nullptr;
        if (after)
            after(*this, name);
    }
    // Runs after the processing-issues page.
    std::function<void(Writer&)> afterIssues;
    void PDF_Issues(PDFDoc& pdf) override
    {
        ClassRacesheetPDF::PDF_Issues(pdf);
        if (afterIssues)
            afterIssues(*this);
    }
    using ClassRacesheetPDF::NewPageWhenFull;
    using ClassRacesheetPDF::PdfErrorhandler;
    using ClassRacesheetPDF::SetFontBold;
    using ClassRacesheetPDF::pagenumber;
    using ClassRacesheetPDF::standardfont;
    using ClassRacesheetPDF::table;
    using ClassRacesheetPDF::tableleft;
    using ClassRacesheetPDF::tabletop;
    using ClassRacesheetPDF::pagewidth;
    using ClassRacesheetPDF::tablewidth;
    using ClassRacesheetPDF::tableheight;
    using ClassRacesheetPDF::rowNum;
    using ClassRacesheetPDF::checktimer;
    using ClassRacesheetPDF::checkfinishdevice;
    using ClassRacesheetPDF::raceData;
    using ClassRacesheetPDF::runs_used;

    // One full-width table with one text cell at tabletop; tabletop moves below it.
    void drawText(PDFDoc& pdf, const QString& text)
    {
        table = pdf.CreateTable(1, 1, double(pagewidth), 8);
        table->SetFont(-1, -1, standardfont, 0x19000000, true, 2);
        table->SetFontSize(-1, -1, 8);
        table->SetCellPadding(-1, -1, 1, 1, 1, 1);
        table->SetBorderWidth(-1, -1, 0.5, 0.5, 0.5, 0.5);
        table->SetCellText(table->AddRow(0), 0, 0, 0, text);
        table->DrawTable(double(tableleft), double(tabletop), 0);
        tabletop = qint64(double(tabletop) + table->GetTableHeight());
        table.reset();
    }
};

class WriterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static ClassLog log(QStringLiteral("Racesheet"));
        appState().RacesheetCheck = &writerChecker();
        appState().versionNumber = QStringLiteral("6.4.3");
        appState().versionName = QStringLiteral("Racesheet");
    }
    void SetUp() override
    {
        writerChecker().Define_Racesheet();
        report().insert(QStringLiteral("Prog_version"), QStringLiteral("6.4.1"));
        testErrors().handler = [this](const std::exception&, const QString& location) { reports << location; };
        AppResources::resetCaches();
    }
    void TearDown() override
    {
        // RACESHEET_PDF_KEEP=<folder>: keep the written documents for a look.
        const QString keep = qEnvironmentVariable("RACESHEET_PDF_KEEP");
        if (!keep.isEmpty())
            for (const QString& f : QDir(dir.path()).entryList({"*.pdf"}, QDir::Files))
                QFile::copy(dir.path() + '/' + f, keep + '/' + ::testing::UnitTest::GetInstance()->current_test_info()->name() + '-' + f);
        testErrors().handler = nullptr;
        qunsetenv("RACESHEET_RESOURCES");
        AppResources::resetCaches();
    }
    // The report session of every checker of these tests, and the writer's own checker over it.
    static ReportSession& session()
    {
        static ReportSession s;
        return s;
    }
    static ClassRacesheetCheck& writerChecker()
    {
        static ClassRacesheetCheck c(session(), nullptr, &testErrors());
        return c;
    }
    static OrderedMap& report() { return session().racesheet; }
    static OrderedMap& issues() { return session().checkIssues; }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // A Resources folder of our own: the real files, then the changes (empty bytes: removed).
    void resourcesWith(const QString& name, const QByteArray& bytes)
    {
        const QString own = path(QStringLiteral("Resources"));
        QDir().mkpath(own);
        const QDir real(Paths::resourcesDir());
        for (const QString& f : real.entryList(QDir::Files))
            QFile::copy(real.filePath(f), own + QLatin1Char('/') + f);
        QFile::remove(own + QLatin1Char('/') + name);
        if (!bytes.isEmpty()) {
            QFile f(own + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        qputenv("RACESHEET_RESOURCES", QFile::encodeName(own));
        AppResources::resetCaches();
    }

    QTemporaryDir dir;
    QStringList reports;
};

}
