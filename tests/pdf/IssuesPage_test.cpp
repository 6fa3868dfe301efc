// The processing-issues page: which rows it writes for which keys, the received line, the page
// break and a received date that can't be read.
#include "WriterFixture.h"

#include <QLocale>

using namespace pdftest;

namespace {

// Heights as the layer lays them out: padding 1 + 1, line spacing 1.1499 of the font size;
// an empty row takes the default row height 8.
constexpr double heading = 2 + 11.499;
// One line at size 8 between the paddings, 11.1992 in all; a further line in the same row adds
// 9.1992.
constexpr double textRow = 2 + 9.1992;
constexpr double emptyRow = 8;

// Runs the whole writer but looks at the issues section alone: hooks set where it starts and read
// where it ends, and the page's fixed texts are filtered out of the result.
class IssuesTest : public WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        // The received date is expected in the short form 28.02.26 under this locale. The default
        // holds for the whole process, so TearDown goes back to the C locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        WriterTest::TearDown();
    }
    struct Result {
        bool written = false;
        QStringList text; // page 1 from the signature's line on, then further pages
        qint64 top = 0;   // tabletop after the section
        qint64 page = 0;
    };
    // Runs the writer with the section starting at tabletop start.
    Result make(const OrderedMap& issues, const OrderedMap& email, qint64 start = 200)
    {
        Result r;
        const QString file = path("issues.pdf");
        // Every run writes to the same name. Without the removal, a run that writes nothing could
        // be judged by the PDF of the run before.
        QFile::remove(file);
        Writer w("AL", report(), &issues, &email);
        // Stands in the signature's place, before the issues section, and puts the tabletop where
        // the test wants it.
        w.signature = [&](Writer& self, PDFDoc&) { self.tabletop = start; };
        // Called while Process_PDF runs, so top and page are filled in r before it returns. They
        // hold the state right after the section.
        w.afterIssues = [&](Writer& self) {
            r.top = self.tabletop;
            r.page = self.pagenumber;
        };
        r.written = w.Process_PDF(file);
        // The lines left out are the page's own texts. The "<page>" marker of a second page stays
        // in, which the page break test relies on.
        const QStringList all = layoutText(file);
        for (const QString& line : all)
            if (!line.startsWith("Created at ") && line != note1() && line != note2() && line != "Racesheet Alpine")
                r.text << line;
        return r;
    }
    static QString note1()
    {
        return "To accompany the TD report please transmit immediately only as XML and NOT as PDF or NOT in paper format to ZEV.";
    }
    static QString note2() { return "One racesheet required for each codex."; }
};

} // namespace

TEST_F(IssuesTest, AllSixKeysAndTheReceivedLineGiveTheFullLayout)
{
    // The keys are given out of order on purpose of the check below: the page lists errors, then
    // warnings, then information, whatever order the map has.
    const OrderedMap issues{{"processinginfo", "info text"},     {"xmlwarning", "xml warn"},
                            {"homologationerror", "homol err"}, {"processingwarning", "proc warn"},
                            {"xmlerror", "xml err"},             {"processingerror", "proc err"}};
    const OrderedMap email{{"Datereceived", "2026-02-28 08:15:00"}, {"Timereceived", "08:15"}};
    const Result r = make(issues, email);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.text, (QStringList{"Information about processing issues",
                                   "Racesheet received: 28.02.26 08:15",
                                   "Errors",
                                   "The Racesheet XML file had following errors, issues or missing elements:",
                                   "xml err",
                                   "Following issues have occurred while processing the data:",
                                   "proc err",
                                   "Timing device homologation issues:",
                                   "homol err",
                                   "Warnings",
                                   "Folling minor Racesheet XML file issues have occurred:",
                                   "xml warn",
                                   "Following minor issues have occurred while processing the data:",
                                   "proc warn",
                                   "Information",
                                   "info text"}));
    // 25 rows: the heading, 9 empty rows and 15 rows of text, drawn 5 below the start.
    EXPECT_EQ(r.top, qint64(205 + heading + 9 * emptyRow + 15 * textRow));
    // The table ends at 205 + 13.499 + 72 + 167.988 = 458.487, cut to 458, and so is well above
    // the limit of 680.
    EXPECT_EQ(r.page, 1);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(IssuesTest, RowsFollowTheKeysPresent)
{
    struct Case {
        const char* name;
        // The presence of a key decides about its rows, not its value: an empty xmlwarning keeps
        // both headings, and its own row shrinks to the empty height of 8.
        OrderedMap issues;
        // The received line needs both keys. An empty date stands for today, which has to be 7
        // March 2026 under this fixture.
        OrderedMap email;
        QStringList text;
        // Summed from the row heights above. For the two-line information it is 13.499 + 8 +
        // 11.1992 + 20.3984 = 53.0966, so the section ends at 258.
        double height; // of the table
    } cases[] = {
        {"no issues: nothing, tabletop unchanged", {}, {{"Datereceived", ""}, {"Timereceived", "1"}}, {}, 0},
        {"only other keys: the heading", {{"other", "x"}}, {}, {"Information about processing issues"}, heading},
        {"received date without time key: no received line",
         {{"other", "x"}}, {{"Datereceived", "2026-02-28"}}, {"Information about processing issues"}, heading},
        {"empty received date: today",
         {{"other", "x"}}, {{"Datereceived", ""}, {"Timereceived", "14:05"}},
         {"Information about processing issues", "Racesheet received: 07.03.26 14:05"},
         heading + emptyRow + textRow},
        {"only the homologation error",
         {{"homologationerror", "device X"}}, {},
         {"Information about processing issues", "Errors", "Timing device homologation issues:", "device X"},
         heading + 2 * emptyRow + 3 * textRow},
        {"a key with an empty value keeps its rows",
         {{"xmlwarning", ""}}, {},
         {"Information about processing issues", "Warnings", "Folling minor Racesheet XML file issues have occurred:"},
         heading + 3 * emptyRow + 2 * textRow},
        {"information: value right under its heading",
         {{"processinginfo", "line 1\nline 2"}}, {},
         {"Information about processing issues", "Information", "line 1", "line 2"},
         heading + emptyRow + textRow + textRow + 9.1992},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = make(c.issues, c.email);
        ASSERT_TRUE(r.written);
        EXPECT_EQ(r.text, c.text);
        if (c.issues.isEmpty()) {
            // Without issues the section leaves at once, and not even the 5 points before the
            // table are added.
            EXPECT_EQ(r.top, 200);
            continue;
        }
        EXPECT_EQ(r.top, qint64(205 + c.height));
    }
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(IssuesTest, BreaksWhenTheTableWouldPass680)
{
    // The heading alone is 13.499 high; the section adds 5 first.
    struct Case {
        qint64 start;
        qint64 page;
        qint64 top;
    } cases[] = {
        {661, 1, qint64(666 + heading)}, // 679.499: stays
        {662, 2, qint64(105 + heading)}, // 680.499: new page at 105
        {690, 2, qint64(105 + heading)}, // already past 680
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // A key the section doesn't know gives the heading row alone, so the table's height is
        // known and the start alone decides about the break.
        const Result r = make({{"other", "x"}}, {}, c.start);
        ASSERT_TRUE(r.written);
        EXPECT_EQ(r.page, c.page);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.text.contains("<page>"), c.page == 2);
        EXPECT_EQ(r.text.last(), "Information about processing issues");
    }
}

TEST_F(IssuesTest, UnreadableReceivedDateDropsTheSection)
{
    // A day-first date, a day that doesn't exist and plain words are all refused, unlike the empty
    // date, which reads as today.
    for (const char* date : {"07.03.2026", "2026-02-30", "yesterday"}) {
        SCOPED_TRACE(date);
        reports.clear();
        const Result r = make({{"xmlerror", "x"}}, {{"Datereceived", date}, {"Timereceived", "1"}});
        ASSERT_TRUE(r.written);
        // The section is lost as a whole, its error text included, but the PDF is still written.
        EXPECT_TRUE(r.text.isEmpty());
        EXPECT_EQ(r.top, 205) << "the 5 points already added stay";
        EXPECT_EQ(reports, QStringList{"ClassRacesheetPDF.PDF_Issues"});
    }
}
