// The timing-devices section: which rows a discipline gets, what each row shows and marks, the
// notes of the two finish checks and where the next section starts.
#include "SectionFixture.h"

using namespace pdftest;

namespace {

// Renders the timing-devices section for a chosen sector and discipline and checks its rows,
// texts, marks, borders and end position. Every test starts from a fully equipped downhill, so a
// mark can be traced to the one value a test changed or to the needs of another discipline. The
// checks of timers and finish devices run as part of the section, and their findings come back as
// cell marks and as note texts in the run. The helpers translate row numbers to captions, since
// the same device stands in different rows in different disciplines.
class TimingDevicesTest : public SectionTest {
protected:
    void SetUp() override
    {
        SectionTest::SetUp();
        set(equipped());
        // Kept as a clean copy once the equipment is entered. The checks add findings to the
        // issues while a section is drawn, so a test that renders repeatedly has to put this state
        // back.
        noIssues = issues();
    }
    // A downhill fully equipped: both timers, start device, start clock, finish cells, one photo finish.
    static OrderedMap equipped()
    {
        // Some entries are left out on purpose: no start timers, no second photo finish, and no
        // homologation for the start clock or the photo finish. The blanks around 3001 test
        // trimming.
        return {{"A_brand", "ALGE"},         {"A_model", "Timy3"},       {"A_serial", "1001"},     {"A_homol", "T-1"},
                {"B_brand", "TAG Heuer"},    {"B_model", "CP545"},       {"B_serial", "1002"},     {"B_homol", "T-2"},
                {"A_connect", "Cable"},      {"B_connect", "Cable"},
                {"Start_brand", "ALGE"},     {"Start_model", "SG3"},     {"Start_serial", "2001"}, {"Start_homol", "S-1"},
                {"Startclock_brand", "ALGE"}, {"Startclock_model", "ASC3"}, {"Startclock_serial", " 3001 "},
                {"A_cel_brand", "ALGE"},     {"A_cel_model", "PR1a"},    {"A_cel_serial", "4001"}, {"A_cel_homol", "C-1"},
                {"B_cel_brand", "ALGE"},     {"B_cel_model", "PR1a"},    {"B_cel_serial", "4002"}, {"B_cel_homol", "C-1"},
                {"A_photo_brand", "ALGE"},   {"A_photo_model", "OPTIc3"}, {"A_photo_serial", "5001"}};
    }
    Run run(const QString& sector = QStringLiteral("AL"), const QString& discipline = QStringLiteral("DH"),
            qint64 start = 200)
    {
        // The section runs alone and begins at the given table top, so with the default every
        // expected position counts from 200.
        return make(sector, "WC", discipline, {"PDF_Timing_Devices"}, {}, start);
    }
    // Marked cells as "caption@column".
    static QStringList marks(const DrawnTable& t, const QString& colour = QStringLiteral("#ffe971"))
    {
        // Each mark arrives as "row,column". The row is replaced by its caption, so "6,3" in the
        // downhill table becomes "Start Clock / Beep@3", which stays valid when a discipline has
        // other rows above it.
        QStringList out;
        for (const QString& rc : marked(t, colour)) {
            const QStringList p = rc.split(',');
            out << t.text(p[0].toInt(), 0) + '@' + p[1];
        }
        return out;
    }
    static int rowOf(const DrawnTable& t, const QString& caption)
    {
        for (int r = 0; r < t.rows(); ++r)
            if (t.text(r, 0) == caption)
                return r;
        // The caption is not in the table. Callers that use the result as an index have to rule
        // this out first.
        return -1;
    }
    static double height(const DrawnTable& t)
    {
        // The sum keeps its fractions. The section cuts positions to whole points at certain
        // steps, so the callers do the cutting where the section does.
        double h = 0;
        for (double x : t.heights)
            h += x;
        return h;
    }
    // The issues as they were after SetUp, restored before each case of the marking test.
    OrderedMap noIssues;
};

} // namespace

TEST_F(TimingDevicesTest, EquippedDownhillShowsEveryDeviceUnmarked)
{
    const Run r = run();
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.checktimer, "");
    EXPECT_EQ(r.checkfinishdevice, "");
    const auto t = r.of("PDF_Timing_Devices");
    // Both checks came back empty, so the device table stands alone. Each finding would add one
    // more table below it.
    ASSERT_EQ(t.size(), 1u) << "no note tables";
    const DrawnTable& d = t[0];
    // A device without a brand shows "-" and three blank cells, as for the start timers and Photo
    // Finish B. The start clock's serial appears without its blanks.
    const std::vector<QStringList> rows{
        {"TIMING DEVICES", "Brand/Company", "Model", "Serial No", "Homologation No"},
        {"System A Timer (at finish)", "ALGE", "Timy3", "1001", "T-1"},
        {"System B Timer (at finish)", "TAG Heuer", "CP545", "1002", "T-2"},
        {"Timer A Start (if used)", "-", "", "", ""},
        {"Timer B Start (if used)", "-", "", "", ""},
        {"Start Device", "ALGE", "SG3", "2001", "S-1"},
        {"Start Clock / Beep", "ALGE", "ASC3", "3001", ""},
        {"Finish Cell A", "ALGE", "PR1a", "4001", "C-1"},
        {"Finish Cell B", "ALGE", "PR1a", "4002", "C-1"},
        {"Photo Finish A", "ALGE", "OPTIc3", "5001", ""},
        {"Photo Finish B", "-", "", "", ""},
    };
    ASSERT_EQ(d.rows(), int(rows.size()));
    for (int i = 0; i < d.rows(); ++i)
        EXPECT_EQ(d.rowTexts(i), rows[std::size_t(i)]) << i;
    EXPECT_TRUE(marks(d).isEmpty()) << marks(d).join(' ').toStdString();
    // Row 9 is Photo Finish A and column 4 its homologation, which does not apply to that device.
    // Photo Finish B in row 10 is not entered, so its cell stays white.
    EXPECT_EQ(marked(d, "#e8e8e8"), QStringList{"9,4"}) << "grey homologation of a used photo finish";
    // The widths add up to 115 + 4 x 95 = 495, the same width as the note tables.
    EXPECT_EQ(d.widths, (std::vector<double>{115, 95, 95, 95, 95}));
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(d.at(0, c).hAlign, 1);
    for (int i = 0; i < d.rows(); ++i) {
        // Captions are bold in every row, the other columns just in the heading row.
        EXPECT_TRUE(d.at(i, 0).bold);
        EXPECT_EQ(d.at(i, 1).bold, i == 0);
        EXPECT_EQ(d.at(i, 4).border[2], 0.5);
        // The right-hand line belongs to the last column alone, so the inner columns show no
        // vertical lines.
        EXPECT_EQ(d.at(i, 3).border[2], 0);
        EXPECT_EQ(d.at(i, 2).border[3], i == d.rows() - 1 ? 0.5 : 0) << i;
    }
    EXPECT_EQ(d.y, 200);
    // The fraction of the table's end is cut before the gap of 5 is added.
    EXPECT_EQ(r.topAfter["PDF_Timing_Devices"], qint64(200 + height(d)) + 5);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(' ').toStdString();

    const QStringList text = layoutText(r.file);
    EXPECT_TRUE(text.contains("TIMING DEVICES Brand/Company Model Serial No Homologation No")) << text.join('\n').toStdString();
    EXPECT_TRUE(text.contains("System A Timer (at finish) ALGE Timy3 1001 T-1"));
    EXPECT_TRUE(text.contains("Start Clock / Beep ALGE ASC3 3001"));
}

TEST_F(TimingDevicesTest, RowsFollowTheDiscipline)
{
    // These four rows open the table in every discipline tested here, even where no timer is
    // entered, so the cases list just what follows them.
    const QStringList timers{"System A Timer (at finish)", "System B Timer (at finish)", "Timer A Start (if used)",
                             "Timer B Start (if used)"};
    struct Case {
        const char* sector;
        const char* discipline;
        QStringList rows; // after the timers
    } cases[] = {
        {"NK", "HS", {"Finish Cell A", "Finish Cell B"}},
        {"AL", "DH", {"Start Device", "Start Clock / Beep", "Finish Cell A", "Finish Cell B", "Photo Finish A", "Photo Finish B"}},
        {"CC", "MS", {"Start Device", "Finish Cell A", "Finish Cell B", "Photo Finish A", "Photo Finish B"}},
        {"NK", "MS", {"Start Device", "Finish Cell A", "Finish Cell B", "Photo Finish A", "Photo Finish B"}},
        {"FS", "MO", {"Start Device A", "Start Device B", "Finish Cell A", "Finish Cell B"}},
        {"AL", "PGS", {"Start device blue course", "Start device red course", "Finish Cell A", "Finish Cell B",
                       "Finish Cell A2", "Finish Cell B2", "Photo Finish A", "Photo Finish B"}},
        {"FS", "SXQF", {"Start Device Qualification", "Start Device Finals", "Start Clock / Beep", "Finish Cell A",
                        "Finish Cell B", "Photo Finish A", "Photo Finish B"}},
        // Two courses with one start device: the second row gets a plain caption.
        {"FS", "DM", {"Start Device", "Start Device 2", "Finish Cell A", "Finish Cell B", "Finish Cell A2",
                      "Finish Cell B2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + " " + c.discipline);
        const Run r = run(c.sector, c.discipline);
        const DrawnTable d = r.of("PDF_Timing_Devices").at(0);
        QStringList captions;
        // Row 0 is the heading and has no device caption.
        for (int i = 1; i < d.rows(); ++i)
            captions << d.text(i, 0);
        EXPECT_EQ(captions, timers + c.rows);
        // Only the last row carries the bottom lines.
        for (int i = 0; i < d.rows(); ++i)
            for (int col = 0; col < 5; ++col)
                EXPECT_EQ(d.at(i, col).border[3], i == d.rows() - 1 ? 0.5 : 0) << i << "," << col;
    }
}

TEST_F(TimingDevicesTest, RowsMarkWhatTheChecksReject)
{
    // The fields after the marks have defaults for the alpine downhill. They are filled by
    // position, so a case that names another discipline has to pass an empty cell first, and one
    // with notes has to give everything before them.
    struct Case {
        const char* name;
        // These values are laid over the equipped downhill, so whatever a case does not name stays
        // filled in. Changing the discipline can therefore bring marks of its own: on the PGS the
        // second start device and the second pair of finish cells are missing unless a case enters
        // them.
        OrderedMap values;
        // Duplicates are compared on brand, model and serial, ignoring case and outer blanks: "
        // alge", "TIMY3" and "1001 " equal the timer of System A, and both serials in column 3 are
        // marked. Two empty serials are marked as missing, each for itself. A model of just
        // "other" marks columns 2 and 4, but "Other Timy" marks column 2 alone.
        QStringList marks; // "caption@column" in the issue colour
        // Text after the equals sign is the expected content. Nothing after it means that the cell
        // must be blank, which is how rejected placeholders such as "unknown" or "N/A" in a model
        // are expected to appear.
        QString cell = {}; // "caption@column=text"
        const char* discipline = "DH";
        const char* sector = "AL";
        // Used for a hint and not an error: a wireless finish timer without a start timer colours
        // the start timer's brand. The same entry on the SXF, which needs no timing, gives no
        // note.
        QStringList notes = {}; // in the note colour
    } cases[] = {
        // Timers at the finish.
        // The checks find B enough here: without a finding the '-' stays white.
        {"timer brand blank: '-' and nothing else", {{"A_brand", "  "}, {"A_model", "N/A"}}, {},
         "System A Timer (at finish)@2="},
        {"timer B missing on radio", {{"B_brand", "Select ..."}, {"B_connect", "Radio"}},
         {"System B Timer (at finish)@1", "Photo Finish B@1"}, {}, "DH", "AL", {"Timer B Start (if used)@1"}},
        {"optional timer B missing on cable", {{"B_brand", ""}},
         {"Start device red course@1", "Finish Cell A2@1", "Finish Cell B2@1"}, {}, "PGS"},
        {"timer brand Other", {{"A_brand", "Other company"}}, {"System A Timer (at finish)@1"}},
        {"timer model placeholder, timing needed", {{"A_model", "unknown"}}, {"System A Timer (at finish)@2"},
         "System A Timer (at finish)@2="},
        {"timer model names a photo finish", {{"B_model", "Photo 3"}}, {"System B Timer (at finish)@2"}},
        {"timer model Other also marks the homologation", {{"A_model", "other"}},
         {"System A Timer (at finish)@2", "System A Timer (at finish)@4"}},
        {"timer model containing Other leaves the homologation", {{"A_model", "Other Timy"}},
         {"System A Timer (at finish)@2"}},
        {"serial placeholder shown trimmed", {{"A_serial", " 0 "}}, {"System A Timer (at finish)@3"},
         "System A Timer (at finish)@3=0"},
        {"same timer for A and B", {{"B_brand", " alge"}, {"B_model", "TIMY3"}, {"B_serial", "1001 "}},
         {"System A Timer (at finish)@3", "System B Timer (at finish)@3"}},
        {"two empty serials are no duplicate", {{"B_brand", "ALGE"}, {"B_model", "Timy3"}, {"A_serial", ""}, {"B_serial", ""}},
         {"System A Timer (at finish)@3", "System B Timer (at finish)@3"}},
        {"finish timer entered again at the start",
         {{"A_start_brand", "ALGE"}, {"A_start_model", "Timy3"}, {"A_start_serial", "1001"}, {"A_start_homol", "T-1"}},
         {"System A Timer (at finish)@3", "Timer A Start (if used)@3"}},
        {"missing homologation where timing is needed", {{"A_homol", " "}}, {"System A Timer (at finish)@4"},
         "System A Timer (at finish)@4="},
        {"issue on the timer brand", {{"A_brand", "ALGE"}}, {"System A Timer (at finish)@1"}},
        // Timers at the start.
        {"no start timer on a wireless connection: note colour", {{"A_connect", "WLAN"}}, {}, {}, "DH", "AL",
         {"Timer A Start (if used)@1"}},
        {"no start timer on a wireless connection, no timing needed", {{"A_connect", "WLAN"}}, {}, {}, "SXF", "FS"},
        {"start timer brand N/A counts as entered", {{"B_start_brand", "N/A"}, {"B_start_model", "Timy3"},
                                                     {"B_start_serial", "9"}, {"B_start_homol", "T"}},
         {}, "Timer B Start (if used)@1=N/A"},
        {"start timer with empty model and homologation",
         {{"A_start_brand", "ALGE"}, {"A_start_model", ""}, {"A_start_serial", "77"}},
         {"Timer A Start (if used)@2", "Timer A Start (if used)@4"}},
        {"two start timers alike", {{"A_start_brand", "ALGE"}, {"A_start_model", "Timy3"}, {"A_start_serial", "88"},
                                    {"A_start_homol", "T"}, {"B_start_brand", "ALGE"}, {"B_start_model", "timy3"},
                                    {"B_start_serial", "88"}, {"B_start_homol", "T"}},
         {"Timer A Start (if used)@3", "Timer B Start (if used)@3"}},
        // Start devices.
        {"start device missing where required", {{"Start_brand", ""}}, {"Start Device@1"}},
        {"start device model Other", {{"Start_model", "Other"}}, {"Start Device@2", "Start Device@4"}},
        {"start device without homologation", {{"Start_homol", ""}}, {"Start Device@4"}},
        {"same start device twice where not allowed",
         {{"Start2_brand", "ALGE"}, {"Start2_model", "SG3"}, {"Start2_serial", "2001"}, {"Start2_homol", "S-1"}},
         {"Start device red course@3", "Finish Cell A2@1", "Finish Cell B2@1"}, {}, "PGS"},
        {"same start device twice where allowed",
         {{"Start2_brand", "ALGE"}, {"Start2_model", "SG3"}, {"Start2_serial", "2001"}, {"Start2_homol", "S-1"},
          {"Startclock_brand", ""}},
         {}, {}, "SXQF", "FS"},
        {"second start device missing on two courses", {{"Start2_brand", ""}},
         {"Start device red course@1", "Finish Cell A2@1", "Finish Cell B2@1"}, {}, "PGS"},
        {"start gate on a heat-start-gate course",
         {{"Start_category", 10}, {"Start_homol", ""}, {"Startclock_brand", ""}, {"B_photo_brand", "ALGE"},
          {"B_photo_model", "OPTIc3"}, {"B_photo_serial", "5002"}},
         {"Start Device@2"}, {}, "SF", "CC"},
        // Start clock.
        {"start clock missing where required", {{"Startclock_brand", "select"}}, {"Start Clock / Beep@1"},
         "Start Clock / Beep@2="},
        {"start clock homologation never shown", {{"Startclock_homol", "X"}}, {}, "Start Clock / Beep@4="},
        {"start clock serial NONE", {{"Startclock_serial", "NONE"}}, {"Start Clock / Beep@3"}},
        // Finish cells.
        {"finish cells B missing where both are required", {{"B_cel_brand", ""}},
         {"Finish Cell B@1", "Photo Finish B@1"}},
        {"finish cell model N/A", {{"A_cel_model", "n/a"}}, {"Finish Cell A@2"}, "Finish Cell A@2="},
        {"same finish cells for A and B", {{"B_cel_serial", "4001"}}, {"Finish Cell A@3", "Finish Cell B@3"}},
        {"second course cells equal to the first", {{"A2_cel_brand", "ALGE"}, {"A2_cel_model", "PR1a"},
                                                    {"A2_cel_serial", "4001"}, {"A2_cel_homol", "C-1"},
                                                    {"B2_cel_brand", "ALGE"}, {"B2_cel_model", "PR1a"},
                                                    {"B2_cel_serial", "4009"}, {"B2_cel_homol", "C-1"},
                                                    {"Start2_brand", "ALGE"}, {"Start2_model", "SG3"},
                                                    {"Start2_serial", "2002"}, {"Start2_homol", "S-1"}},
         {"Finish Cell A@3", "Finish Cell A2@3"}, {}, "PGS"},
        {"second course cells missing", {{"Start2_brand", "ALGE"}, {"Start2_model", "SG3"}, {"Start2_serial", "2002"},
                                         {"Start2_homol", "S-1"}},
         {"Finish Cell A2@1", "Finish Cell B2@1"}, {}, "PGS"},
        {"second course cell without homologation",
         {{"A2_cel_brand", "ALGE"}, {"A2_cel_model", "PR1a"}, {"A2_cel_serial", "4003"}, {"B2_cel_brand", "ALGE"},
          {"B2_cel_model", "PR1a"}, {"B2_cel_serial", "4004"}, {"B2_cel_homol", "C"}, {"Start2_brand", "ALGE"},
          {"Start2_model", "SG3"}, {"Start2_serial", "2002"}, {"Start2_homol", "S-1"}},
         {"Finish Cell A2@4"}, {}, "PGS"},
        // Homologation in a sector without it.
        {"no homologation needed: only an empty model marks it",
         {{"A_homol", ""}, {"A_cel_homol", ""}, {"B_cel_homol", ""}, {"B_cel_model", ""}, {"B_photo_brand", "ALGE"},
          {"B_photo_model", "OPTIc3"}, {"B_photo_serial", "5002"}},
         {"Finish Cell B@2", "Finish Cell B@4"}, {}, "MS", "NK"},
        // Photo finish.
        {"photo finish model empty", {{"A_photo_model", ""}}, {"Photo Finish A@2"}},
        {"same photo finish twice", {{"B_photo_brand", "ALGE"}, {"B_photo_model", "OPTIc3"}, {"B_photo_serial", " 5001"}},
         {"Photo Finish A@3", "Photo Finish B@3"}},
    };
    // Each case must start from the same report. Without this copy, a brand emptied in one case
    // would still be missing in the next and add marks there.
    const OrderedMap saved = report();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report() = saved;
        // Findings recorded while the previous case was drawn would otherwise colour cells of this
        // one.
        issues() = noIssues;
        set(c.values);
        // The brand in this case is the valid one already entered, so the mark can come from
        // nothing but the recorded issue. That cannot be written as a report value, hence the
        // special step.
        if (QString(c.name) == "issue on the timer brand")
            issue("A_brand", "Timer A brand not valid");
        reports.clear();
        const Run r = run(c.sector, c.discipline);
        ASSERT_TRUE(r.written);
        const auto t = r.of("PDF_Timing_Devices");
        ASSERT_FALSE(t.empty());
        QStringList got = marks(t[0]);
        // Marks come in drawing order, row by row, while the cases list them in any order, so both
        // sides are sorted. Notes are compared as they come.
        got.sort();
        QStringList want = c.marks;
        want.sort();
        EXPECT_EQ(got, want) << "timing: " << r.checktimer.toStdString() << " / finish: " << r.checkfinishdevice.toStdString();
        EXPECT_EQ(marks(t[0], "#ffa2a2"), c.notes);
        if (!c.cell.isEmpty()) {
            // "Finish Cell A@2=" splits into the place and an empty text. The empty part is kept
            // by the split, so there is a second entry to compare with.
            const QStringList p = c.cell.split('=');
            const QStringList at = p[0].split('@');
            const int row = rowOf(t[0], at[0]);
            ASSERT_GE(row, 0);
            EXPECT_EQ(t[0].text(row, at[1].toInt()), p[1]);
        }
        // An error while drawing could leave cells unmarked and look like a correct result, so
        // each case also requires that no section failure was reported.
        EXPECT_TRUE(reports.isEmpty()) << reports.join(' ').toStdString();
    }
}

TEST_F(TimingDevicesTest, FindingsOfTheFinishChecksStandBelowAsNotes)
{
    // Emptying timer B, both finish cells and the photo finish gives each of the two checks
    // something to report.
    report().insert("B_brand", "");
    report().insert("A_cel_brand", "");
    report().insert("B_cel_brand", "");
    report().insert("A_photo_brand", "");
    const Run r = run();
    ASSERT_TRUE(r.written);
    // The note tables are compared with these texts further down, so empty ones must stop the test
    // here.
    ASSERT_FALSE(r.checktimer.isEmpty());
    ASSERT_FALSE(r.checkfinishdevice.isEmpty());
    EXPECT_TRUE(r.checktimer.startsWith("Timing device check: ")) << r.checktimer.toStdString();
    EXPECT_TRUE(r.checkfinishdevice.startsWith("Finish device check: ")) << r.checkfinishdevice.toStdString();
    const auto t = r.of("PDF_Timing_Devices");
    ASSERT_EQ(t.size(), 3u);
    // The checks record the missing devices, so their brand cells are marked.
    EXPECT_TRUE(marks(t[0]).contains("Finish Cell A@1")) << marks(t[0]).join(' ').toStdString();
    EXPECT_TRUE(marks(t[0]).contains("Finish Cell B@1"));
    EXPECT_TRUE(marks(t[0]).contains("Photo Finish A@1"));
    for (std::size_t i = 1; i < 3; ++i) {
        // The timer finding comes first and the finish finding second, each as a table of a single
        // cell.
        EXPECT_EQ(t[i].rowTexts(0), QStringList{i == 1 ? r.checktimer : r.checkfinishdevice});
        EXPECT_EQ(t[i].back(0, 0), "#ffa2a2");
        EXPECT_TRUE(t[i].at(0, 0).bold);
        // One column as wide as the whole device table.
        EXPECT_EQ(t[i].widths, std::vector<double>{495});
        const auto& b = t[i].at(0, 0).border;
        EXPECT_TRUE(b[0] == 0.5 && b[1] == 0.5 && b[2] == 0.5 && b[3] == 0.5);
    }
    // Each table's fraction is dropped on its own; 5 points follow.
    const qint64 afterTable = qint64(200 + height(t[0]));
    EXPECT_EQ(t[1].y, afterTable);
    // The cut position is the base for the next table, so lost fractions do not add up. With
    // heights of 100.6 and 20.6 the first note would start at 300 and the second at 320, where a
    // single cut at the end would give 321.
    const qint64 afterFirst = qint64(double(afterTable) + height(t[1]));
    EXPECT_EQ(t[2].y, afterFirst);
    EXPECT_EQ(r.topAfter["PDF_Timing_Devices"], qint64(double(afterFirst) + height(t[2])) + 5);
    const QStringList text = layoutText(r.file);
    EXPECT_TRUE(text.contains(r.checktimer)) << text.join('\n').toStdString();
    EXPECT_TRUE(text.contains(r.checkfinishdevice));
}

TEST_F(TimingDevicesTest, MissingConnectionKeyEndsTheSectionBeforeTheChecks)
{
    // The key itself is taken away, which differs from an empty connection. Reading it fails
    // before the checks and before the table, so both texts stay empty and nothing is drawn.
    report().remove("B_connect");
    const Run r = run();
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(r.of("PDF_Timing_Devices").empty());
    // A section that fails before drawing leaves the table top where it was, without the usual gap
    // of 5.
    EXPECT_EQ(r.topAfter["PDF_Timing_Devices"], 200);
    EXPECT_EQ(r.checktimer, "");
    EXPECT_EQ(r.checkfinishdevice, "");
    EXPECT_EQ(reports, QStringList{"ClassRacesheetPDF.PDF_Timing_Devices"});
}

TEST_F(TimingDevicesTest, MarkedCellIsPaintedInTheIssueColour)
{
    report().insert("Startclock_serial", "N/A");
    const Run r = run();
    const DrawnTable d = r.of("PDF_Timing_Devices").at(0);
    // The recorded table tells which colour was asked for. Rendering the page shows that the
    // colour really reaches the paper and is not covered by something drawn later.
    const QImage page = render(r.file, 1, dir.path());
    keepShot(page, "timing-devices-marked-startclock-serial.png");
    const int row = rowOf(d, "Start Clock / Beep");
    double y = d.y;
    // Adds the heights of the rows above, which gives the top edge of the start clock row.
    for (int i = 0; i < row; ++i)
        y += d.heights[std::size_t(i)];
    // Right end of the serial column (x 355 .. 450).
    EXPECT_EQ(page.pixelColor(447, int(y + d.heights[std::size_t(row)] / 2)), QColor(255, 233, 113));
    // Half a row height above the top edge lies in the middle of the Start Device row. Its serial
    // is valid, so white there shows that the mark does not spill over.
    EXPECT_EQ(page.pixelColor(447, int(y - d.heights[std::size_t(row) - 1] / 2)), QColor(Qt::white));
}
