// The event-data section: the texts of both tables, every marked cell, the date notations and
// the geometry of the season box.
#include "SectionFixture.h"

#include "services/ClassSettings.h"

#include <functional>

using namespace pdftest;

namespace {

// The report set up here and the map from calendar() agree in every compared field, so a run with
// both marks nothing. The tests then change one side and look at which cells become marked.
class EventDataTest : public SectionTest {
protected:
    void SetUp() override
    {
        SectionTest::SetUp();
        set({{"Location", "Wengen"},
             {"Catcode", "WC"},
             {"Nation", "SUI"},
             {"Eventdescription", "Slalom"},
             {"Disciplinecode", "SL"},
             {"Eventname", "Lauberhorn"},
             {"Gender", "M"},
             {"Genderdescription", "Men"},
             {"Racedate", "2026-01-18"},
             {"Nat_code", " 4711 "},
             {"Seasoncode", "2026"},
             {"Racecodex", "0123"}});
    }
    // The date is written day first here and year first in the report, so even the unmarked run
    // has to compare across notations. Each call builds a new map, which a test may edit freely.
    static OrderedMap calendar()
    {
        return {{"Racecodex", "0123"},     {"Seasoncode", "2026"}, {"Disciplinecode", "SL"},
                {"Catcode", "WC"},         {"Gender", "M"},        {"Racedate", "18.01.2026"},
                {"Place", "Wengen"},       {"Nationcode", "SUI"},  {"Procstatuscode", "ok"},
                {"Categorydescription", "World Cup"}};
    }
    Run run(const OrderedMap& raceData) { return make("AL", "WC", "SL", {"PDF_EventData"}, raceData); }
};

} // namespace

TEST_F(EventDataTest, AcceptedReportFillsBothTablesUnmarked)
{
    const Run r = run(calendar());
    ASSERT_TRUE(r.written);
    const auto t = r.of("PDF_EventData");
    // Both tables are read by index below: t[0] holds the event data, t[1] the season box.
    ASSERT_EQ(t.size(), 2u);
    const DrawnTable& data = t[0];
    // The code comes from the report and the description from the calendar's Categorydescription.
    // The two are not matched with each other: a calendar category of EC still prints "WC - World
    // Cup".
    EXPECT_EQ(data.rowTexts(0), (QStringList{"Location", "Wengen", "Category", "WC - World Cup"}));
    EXPECT_EQ(data.rowTexts(1), (QStringList{"Nation", "SUI", "Competition", "Slalom (SL)"}));
    EXPECT_EQ(data.rowTexts(2), (QStringList{"Event name", "Lauberhorn", "Gender", "Men"}));
    // The report's 2026-01-18 is printed day first, and the blanks around " 4711 " are gone.
    EXPECT_EQ(data.rowTexts(3), (QStringList{"Competition Date", "18.01.2026", "National race code", "4711"}));
    // The widths add up to 400, so the table reaches from x 50 to 450, which is where the season
    // box starts.
    EXPECT_EQ(data.widths, (std::vector<double>{50, 100, 80, 170}));
    EXPECT_EQ(data.x, 50);
    EXPECT_EQ(data.y, 105);
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(data.at(row, 0).bold && data.at(row, 2).bold) << row;
        EXPECT_FALSE(data.at(row, 1).bold || data.at(row, 3).bold) << row;
        EXPECT_EQ(data.at(row, 1).border[0], 0.5);
        EXPECT_EQ(data.at(row, 1).border[3], 0.5);
    }
    EXPECT_TRUE(marked(data).isEmpty()) << marked(data).join(' ').toStdString();

    // Season and codex: right of the first table, 95 wide, rows half its height.
    const DrawnTable& box = t[1];
    EXPECT_EQ(box.rowTexts(0), (QStringList{"Season", "2026"}));
    EXPECT_EQ(box.rowTexts(1), (QStringList{"Competition Codex", "0123"}));
    EXPECT_EQ(box.x, 450);
    EXPECT_EQ(box.y, 105);
    EXPECT_NEAR(box.widths[0], 95 / 1.5, 1e-9);
    EXPECT_NEAR(box.widths[1], 95 / 2.5, 1e-9);
    double h = 0;
    for (double rowHeight : data.heights)
        h += rowHeight;
    // The height is cut to whole points before it is halved. With rows adding up to 56.4, for
    // example, H is 56, the box rows are 28 and 27.4 high, and the next section starts at 105 + 56
    // + 5 = 166.
    const qint64 H = qint64(h);
    // Half of a whole number is exact in a double, so this can be compared for equality; the 0.6
    // taken off the second row can't.
    EXPECT_EQ(box.heights[0], double(H) / 2);
    EXPECT_NEAR(box.heights[1], double(H) / 2 - 0.6, 1e-9);
    // The next section's start follows the first table, not the slightly lower box beside it.
    EXPECT_EQ(r.topAfter["PDF_EventData"], 105 + H + 5);
    EXPECT_EQ(box.at(0, 0).vAlign, 2);
    EXPECT_TRUE(box.at(0, 1).bold);
    EXPECT_EQ(box.at(0, 1).fontSize, 12);
    EXPECT_EQ(box.at(1, 0).fontSize, 8);
    EXPECT_EQ(box.at(0, 0).border[0], 0);
    EXPECT_EQ(box.at(0, 0).padding[2], 4.4);
    EXPECT_TRUE(marked(box).isEmpty());
    EXPECT_TRUE(reports.isEmpty()) << reports.join(' ').toStdString();

    // What a reader copies out of the page: the labels of 50 points wrap, the season box's
    // labels are centred in their rows.
    const QStringList text = layoutText(r.file);
    // The first three lines belong to the page above the section. The rest are ordered by height
    // on the page, so the two tables interleave: "Competition Date" wraps, and the box's
    // "Competition 0123" and "Codex" fall between its two halves.
    EXPECT_EQ(text.mid(3, 8), (QStringList{"Location Wengen Category WC - World Cup 2026",
                                           "Season",
                                           "Nation SUI Competition Slalom (SL)",
                                           "Event name Lauberhorn Gender Men",
                                           "Competition 18.01.2026 National race code 4711",
                                           "Competition 0123",
                                           "Codex",
                                           "Date"}));
}

TEST_F(EventDataTest, CellsAreMarkedByChecksCalendarAndIssues)
{
    using Edit = std::function<void(OrderedMap& race)>;
    // Each case starts from the matching report and calendar and makes one change, so a mark can
    // be traced to that change.
    struct Case {
        const char* name;
        // Gets the calendar as its argument and reaches the report and the issues through report()
        // and issues(). Removing a calendar key and emptying its value are different: without
        // Racedate there is no comparison, while an empty Racedate is compared and marks the cell.
        Edit edit;
        // Written as "row,column", counted from 0, and compared as a whole list, so an extra mark
        // fails as well as a missing one.
        QStringList marks;    // first table
        QStringList boxMarks; // season and codex
        // Left out, the text isn't checked. "0,3=" does check it and expects an empty cell.
        QString cell = {};    // "row,column=text" of the first table
    } cases[] = {
        {"no calendar: no comparison, description empty", [](OrderedMap& race) {
             // With the calendar emptied, a category other than its WC has nothing to differ from
             // and stays unmarked, and nothing follows the dash because the description is gone
             // too.
             race = OrderedMap{};
             report().insert("Catcode", "EC");
         }, {}, {}, "0,3=EC - "},
        {"empty location: the place shown, still marked", [](OrderedMap&) { report().insert("Location", ""); },
         {"0,1"}, {}, "0,1=Wengen"},
        {"blank location: shown as it is and marked", [](OrderedMap&) { report().insert("Location", "  "); },
         {"0,1"}, {}, "0,1=  "},
        {"category Select", [](OrderedMap&) { report().insert("Catcode", "Select ..."); },
         {"0,3"}, {}, "0,3="},
        {"category unknown in the sector", [](OrderedMap&) { report().insert("Catcode", "XX"); },
         {"0,3"}, {}, "0,3="},
        {"calendar category in other letter case", [](OrderedMap& race) { race.insert("Catcode", "wc"); }, {}, {}},
        {"calendar category differs", [](OrderedMap& race) { race.insert("Catcode", "EC"); }, {"0,3"}, {},
         "0,3=WC - World Cup"},
        {"category issue", [](OrderedMap&) { issues().insert("Catcode", "x"); }, {"0,3"}, {}},
        {"empty nation: the calendar's shown, marked", [](OrderedMap&) { report().insert("Nation", ""); },
         {"1,1"}, {}, "1,1=SUI"},
        {"nation in lower case is known", [](OrderedMap&) { report().insert("Nation", "sui"); }, {}, {},
         "1,1=sui"},
        {"two-letter nation", [](OrderedMap&) { report().insert("Nation", "SU"); }, {"1,1"}, {}},
        {"nation issue", [](OrderedMap&) { issues().insert("Nation", "x"); }, {"1,1"}, {}},
        {"event with Select", [](OrderedMap&) { report().insert("Eventdescription", "sELECT event"); },
         {"1,3"}, {}, "1,3="},
        {"calendar discipline differs", [](OrderedMap& race) { race.insert("Disciplinecode", "GS"); }, {"1,3"}, {}},
        {"calendar discipline in lower case", [](OrderedMap& race) { race.insert("Disciplinecode", "sl"); }, {}, {}},
        {"no calendar discipline: not derived", [](OrderedMap& race) { race.remove("Disciplinecode"); }, {}, {}},
        {"discipline issue", [](OrderedMap&) { issues().insert("Disciplinecode", "x"); }, {"1,3"}, {}},
        {"gender Select: empty although described", [](OrderedMap&) { report().insert("Gender", "Select"); },
         {"2,3"}, {}, "2,3="},
        {"empty gender", [](OrderedMap&) { report().insert("Gender", ""); }, {"2,3"}, {}},
        {"calendar gender differs", [](OrderedMap& race) { race.insert("Gender", "W"); }, {"2,3"}, {}, "2,3=Men"},
        {"calendar gender in lower case", [](OrderedMap& race) { race.insert("Gender", "m"); }, {}, {}},
        {"no calendar gender: not compared", [](OrderedMap& race) { race.remove("Gender"); }, {}, {}},
        {"gender issue", [](OrderedMap&) { issues().insert("Gender", "x"); }, {"2,3"}, {}},
        {"no report date, calendar has one", [](OrderedMap&) { report().insert("Racedate", ""); },
         {"3,1"}, {}, "3,1="},
        {"empty calendar date", [](OrderedMap& race) { race.insert("Racedate", ""); }, {"3,1"}, {}},
        {"no calendar date: only the date check", [](OrderedMap& race) { race.remove("Racedate"); }, {}, {}},
        {"calendar date differs", [](OrderedMap& race) { race.insert("Racedate", "19.01.2026"); }, {"3,1"}, {}},
        {"same day in the other notation", [](OrderedMap&) { report().insert("Racedate", "18.1.2026"); },
         {}, {}, "3,1=18.01.2026"},
        {"calendar in year-first notation", [](OrderedMap& race) { race.insert("Racedate", "2026-1-18"); }, {}, {}},
        {"report date that can't exist: empty, marked",
         [](OrderedMap&) { report().insert("Racedate", "2026-02-30"); }, {"3,1"}, {}, "3,1="},
        {"report date unreadable, no calendar date",
         [](OrderedMap& race) { race.remove("Racedate"); report().insert("Racedate", "next sunday"); },
         {"3,1"}, {}, "3,1="},
        {"calendar date unreadable", [](OrderedMap& race) { race.insert("Racedate", "18/01/2026"); }, {"3,1"}, {}},
        {"two-digit year refused", [](OrderedMap& race) {
             // Without the calendar date there is no comparison left, so the mark can come from
             // the report's date alone.
             race.remove("Racedate");
             report().insert("Racedate", "18.01.26");
         }, {"3,1"}, {}, "3,1="},
        {"blank national code: no label", [](OrderedMap&) { report().insert("Nat_code", "   "); },
         {}, {}, "3,2="},
        {"season of another year", [](OrderedMap&) { report().insert("Seasoncode", "2025"); }, {},
         {"0,1"}},
        {"season issue", [](OrderedMap&) { issues().insert("Seasoncode", "x"); }, {}, {"0,1"}},
        {"codex of five digits", [](OrderedMap&) { report().insert("Racecodex", "12345"); }, {},
         {"1,1"}},
        {"codex issue", [](OrderedMap&) { issues().insert("Racecodex", "x"); }, {}, {"1,1"}},
    };
    // The edits change the shared report and issues in place. Both are put back before each case,
    // or one case's change would mark cells in the next.
    const OrderedMap saved = report();
    const OrderedMap noIssues = issues();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report() = saved;
        issues() = noIssues;
        // Built anew because the edit may change, empty or replace it.
        OrderedMap race = calendar();
        c.edit(race);
        // The loop at the end looks at this case's reports, not at those of earlier ones.
        reports.clear();
        const Run r = run(race);
        ASSERT_TRUE(r.written);
        const auto t = r.of("PDF_EventData");
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(marked(t[0]), c.marks);
        EXPECT_EQ(marked(t[1]), c.boxMarks);
        if (!QString(c.cell).isEmpty()) {
            const QStringList parts = c.cell.split('=');
            const QStringList at = parts[0].split(',');
            // The part after the first "=" is joined again, so an expected text may contain that
            // sign itself. For "0,1=Wengen" this reads row 0, column 1 and expects "Wengen".
            EXPECT_EQ(t[0].text(at[0].toInt(), at[1].toInt()), parts.mid(1).join('='));
        }
        // Only the date check may log, and only for a date that can't exist.
        for (const QString& rep : reports)
            EXPECT_EQ(rep, "ClassRacesheetCheck.DataCheck_Raceheader_RaceDate");
    }
}

TEST_F(EventDataTest, BlankNationalCodeLeavesOnlyTheDateLabelBold)
{
    report().insert("Nat_code", " ");
    const DrawnTable t = run(calendar()).of("PDF_EventData").at(0);
    EXPECT_TRUE(t.at(3, 0).bold);
    // The label is left out together with the code, and its cell loses the bold font that column 2
    // has in the other rows.
    EXPECT_FALSE(t.at(3, 2).bold);
    EXPECT_EQ(t.text(3, 3), "");
}

TEST_F(EventDataTest, CalendarLineGoesToTheDebugLogAndMissingEntriesReadEmpty)
{
    // Each writer's log reads the debug switch from the settings.
    ClassSettings::SetItems(OrderedMap{{"logdebug", 1}, {"writelogfile", 1}});
    // The line lists codex, discipline, category, gender, season, date and status in that order.
    // With the category alone, the other six places stay empty between their commas; with an empty
    // calendar no line is written.
    struct Case {
        OrderedMap race;
        QString line; // "" when none is written
    } cases[] = {
        {calendar(), "competition data: 0123, SL, WC, M, 2026, 18.01.2026, ok"},
        {{{"Catcode", "WC"}}, "competition data: , , WC, , , , "},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        reports.clear();
        const LogMark mark;
        const Run r = run(c.race);
        ASSERT_TRUE(r.written);
        // The debug line is an extra: both tables are drawn with a full, a partial and an empty
        // calendar.
        EXPECT_EQ(r.of("PDF_EventData").size(), 2u);
        const QString log = mark.since();
        if (c.line.isEmpty())
            EXPECT_FALSE(log.contains("competition data:"));
        else
            EXPECT_TRUE(log.contains("] | ClassRacesheetPDF.PDF_EventData || " + c.line + "\n")) << log.toStdString();
        EXPECT_TRUE(reports.isEmpty());
    }
    // Settings and debug switch are static and outlive this test, so both are reset for the tests
    // that follow.
    ClassSettings::ClearItems();
    ClassLog::setLogDebug(0);
}

TEST_F(EventDataTest, MissingReportKeyEndsTheSectionAndThePdfIsWritten)
{
    // Removed, not emptied. A missing report key ends the section with an error, whereas the
    // missing calendar keys in the test above simply read as empty.
    report().remove("Eventname");
    const Run r = run(calendar());
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(r.of("PDF_EventData").empty());
    // The section began at 105 and failed before moving on, so the next one starts at the same
    // height.
    EXPECT_EQ(r.topAfter["PDF_EventData"], 105);
    EXPECT_EQ(reports, QStringList{"ClassRacesheetPDF.PDF_EventData"});
}

TEST_F(EventDataTest, MarkedCellIsPaintedInTheIssueColour)
{
    report().insert("Location", "");
    const Run r = run(calendar());
    const QImage page = render(r.file, 1, dir.path());
    keepShot(page, "event-data-marked-location.png");
    // Right end of the location value cell (x 50+50 .. 200), first row.
    const auto rows = r.of("PDF_EventData").at(0).heights;
    // One pixel of the rendered page stands for one point, so table coordinates serve as pixel
    // positions. The middle of the row and x 195 keep clear of the lines and of the left-aligned
    // text.
    const int y = int(105 + rows[0] / 2);
    EXPECT_EQ(page.pixelColor(195, y), QColor(255, 233, 113));
    // The nation cell right below is unmarked and shows that the colour stays within its own cell.
    EXPECT_EQ(page.pixelColor(195, int(105 + rows[0] + rows[1] / 2)), QColor(Qt::white));
}
