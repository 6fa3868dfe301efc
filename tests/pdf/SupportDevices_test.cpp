// The support-devices section: which blocks a discipline gets, their texts and widths, every
// colour the rows and blocks give, and a failing block.
#include "SectionFixture.h"

using namespace pdftest;

namespace {

// Draws only the support-devices section and checks its blocks, each a separate table known by the
// caption in its cell 0,0. SetUp fills a report in which nothing needs the issue colour or light
// red, and the tests then change single values, the race level, the issue list or the finish
// finding. run() hands over to SectionTest::make, and the static helpers turn the drawn tables
// into captions and coloured cells that can be compared as string lists. Report, issues and level
// last for a whole test, so a test that loops over cases has to reset them itself.
constexpr const char* issueColour = yellow;
constexpr const char* lightRed = red;

class SupportDevicesTest : public SectionTest {
protected:
    void SetUp() override
    {
        // The base makes the checker and with it a fresh report, so it must run before the values
        // are set. B_start_brand is filled because system B is connected by radio, and a radio
        // connection without a start timer would turn light red; system A uses a cable and needs
        // no such entry here.
        SectionTest::SetUp();
        set({{"Transponder_brand", "MyLaps"},
             {"Transponder_model", "ProChip"},
             {"Transponder_category", "100"},
             {"Transponder_decoder_brand", "MyLaps"},
             {"Transponder_decoder_model", "BibTag"},
             {"Transponder_decoder_category", "103"},
             {"Heatstartgates_brand", "ALGE"},
             {"Heatstartgates_model", "HSG 2"},
             {"Heatstartgates_category", "with wand"},
             {"Videostart_brand", "Sony"},
             {"Videostart_model", "FDR-AX700"},
             {"Videostart_resolution", "1080p"},
             {"Videostart_frequency", "60 fps"},
             {"Videofinish_brand", "Sony"},
             {"Videofinish_model", "FDR-AX53"},
             {"Videofinish_resolution", "2160p (4K)"},
             {"Videofinish_frequency", "25 fps"},
             {"Soft_brand", " Vola "},
             {"Soft_version", " Vola Timing 5.2 "},
             {"A_connect", "Cable"},
             {"B_connect", "Radio"},
             {"B_start_brand", "ALGE"},
             {"V_connect", "Radio"},
             {"A_Timer_notused", false},
             {"B_Timer_notused", false}});
        // Taken after the checker exists, so it holds the state that each case of the colour test
        // starts from.
        noIssues = issues();
    }
    Run run(const QString& sector, const QString& discipline, qint64 start = 300)
    {
        return make(sector, "WC", discipline, {"PDF_Timing_Support_Devices"}, {}, start);
    }
    // Coloured cells of all blocks as "first caption r,c", grey left out.
    static QStringList colours(const std::vector<DrawnTable>& blocks, const QString& colour)
    {
        QStringList out;
        for (const auto& b : blocks)
            for (const QString& rc : marked(b, colour))
                out << b.text(0, 0) + ' ' + rc;
        // Sorting makes the result independent of the drawing order, so expected lists have to be
        // sorted as well. The comparison goes by character code: "TIMING SUPPORT DEVICES" comes
        // before "Transponder chips", because "I" is lower than "r".
        out.sort();
        return out;
    }
    static QStringList captions(const std::vector<DrawnTable>& blocks)
    {
        // Unlike colours(), this keeps the drawing order, so comparing captions also checks the
        // sequence of the blocks.
        QStringList out;
        for (const auto& b : blocks)
            out << b.text(0, 0);
        return out;
    }
    // Returns a reference into the vector passed in. That vector has to outlive the reference, or
    // the caller must copy the table in the same statement. With equal captions the first block
    // wins.
    static const DrawnTable& block(const std::vector<DrawnTable>& blocks, const QString& caption)
    {
        for (const auto& b : blocks)
            if (b.text(0, 0) == caption)
                return b;
        // There is no table to refer to here, so the missing caption itself becomes the error
        // text.
        throw std::out_of_range(caption.toStdString());
    }
    static double height(const DrawnTable& t)
    {
        // The fraction is kept; callers cut it themselves at the point where the section does.
        double h = 0;
        for (double x : t.heights)
            h += x;
        return h;
    }
    OrderedMap noIssues;
};

} // namespace

TEST_F(SupportDevicesTest, HeatStartRaceShowsEveryBlock)
{
    // This flag brings in the block with the reasons. While both flags are false, as SetUp leaves
    // them, that block is not drawn.
    report().insert("A_Timer_notused", true);
    report().insert("A_notused", "  power failure ");
    const Run r = run("CC", "SF");
    ASSERT_TRUE(r.written);
    const auto b = r.of("PDF_Timing_Support_Devices");
    ASSERT_EQ(captions(b), (QStringList{"TIMING SUPPORT DEVICES", "Transponder chips", "Transponder decoder",
                                        "Heat start gates", "Video finish", "Result software", "Connection to start",
                                        "Reasons why system A was not used"}));
    EXPECT_EQ(b[0].rowTexts(0), (QStringList{"TIMING SUPPORT DEVICES", "Brand/Company", "Model", "Specifications", ""}));
    // Stored category codes and category texts both show the text.
    EXPECT_EQ(b[1].rowTexts(0), (QStringList{"Transponder chips", "MyLaps", "ProChip", "active", ""}));
    // The report holds "100" for the chips and "103" for the decoder, which are printed as
    // "active" and "passive"; the gates' "with wand" is already a text and stays.
    EXPECT_EQ(b[2].rowTexts(0), (QStringList{"Transponder decoder", "MyLaps", "BibTag", "passive", ""}));
    EXPECT_EQ(b[3].rowTexts(0), (QStringList{"Heat start gates", "ALGE", "HSG 2", "with wand", ""}));
    EXPECT_EQ(b[4].rowTexts(0), (QStringList{"Video finish", "Sony", "FDR-AX53", "2160p (4K)", "25 fps", ""}));
    EXPECT_EQ(b[5].rowTexts(0), (QStringList{"Result software", "Software company", "Software name/version", ""}));
    // The company is printed with its blanks as stored, while the version is trimmed.
    EXPECT_EQ(b[5].rowTexts(1), (QStringList{"", " Vola ", "Vola Timing 5.2", ""}));
    EXPECT_EQ(b[6].rowTexts(0), (QStringList{"Connection to start", "System A", "System B", "Voice connection"}));
    EXPECT_EQ(b[6].rowTexts(1), (QStringList{"", "Cable", "Radio", "Radio"}));
    EXPECT_EQ(b[7].rowTexts(0), (QStringList{"Reasons why system A was not used", "Reasons why system B was not used"}));
    EXPECT_EQ(b[7].rowTexts(1), (QStringList{"power failure", ""}));

    // Widths: the value columns line up under the header.
    EXPECT_EQ(b[0].widths, (std::vector<double>{115, 95, 95, 95, 95}));
    // Every width list adds up to 495. The video row splits the 95 of the specifications column
    // into 47.5 each for resolution and frequency, which gives it a sixth cell.
    EXPECT_EQ(b[4].widths, (std::vector<double>{115, 95, 95, 47.5, 47.5, 95}));
    EXPECT_EQ(b[5].widths, (std::vector<double>{115, 380.0 / 3, 380.0 / 3, 380.0 / 3}));
    EXPECT_EQ(b[7].widths, (std::vector<double>{247.5, 247.5}));

    // Colours: grey last cells, light red for the system not used, nothing else.
    EXPECT_EQ(colours(b, grey), (QStringList{"Heat start gates 0,4", "Result software 0,3", "Result software 1,3",
                                             "TIMING SUPPORT DEVICES 0,4", "Transponder chips 0,4",
                                             "Transponder decoder 0,4", "Video finish 0,5"}));
    // Cells are named after the first caption of their block, so a colour on system B's reason
    // would also appear under system A's caption, as 1,1.
    EXPECT_EQ(colours(b, lightRed), QStringList{"Reasons why system A was not used 1,0"});
    EXPECT_TRUE(colours(b, issueColour).isEmpty()) << colours(b, issueColour).join(", ").toStdString();

    // Fonts and lines.
    for (int c = 0; c < 5; ++c) {
        EXPECT_TRUE(b[0].at(0, c).bold);
        EXPECT_EQ(b[0].at(0, c).hAlign, c == 0 ? 0 : 1);
    }
    EXPECT_TRUE(b[1].at(0, 0).bold);
    EXPECT_FALSE(b[1].at(0, 1).bold);
    using B = std::array<double, 4>;
    // Copies the four sides into a std::array, which can be compared as a whole. The order is
    // left, top, right, bottom.
    auto border = [](const DrawnTable& t, int r, int c) {
        const auto& x = t.at(r, c).border;
        return B{x[0], x[1], x[2], x[3]};
    };
    EXPECT_EQ(border(b[0], 0, 3), (B{.5, .5, 0, .5}));
    EXPECT_EQ(border(b[0], 0, 4), (B{.5, .5, .5, .5}));
    EXPECT_EQ(border(b[4], 0, 5), (B{.5, .5, .5, .5}));
    // The label cell has no bottom line and the one below it no top line, so the two rows look
    // like a single tall label cell.
    EXPECT_EQ(border(b[5], 0, 0), (B{.5, .5, 0, 0}));
    EXPECT_EQ(border(b[5], 1, 0), (B{.5, 0, 0, .5}));
    EXPECT_EQ(border(b[5], 1, 2), (B{.5, .5, 0, .5}));
    EXPECT_EQ(border(b[6], 0, 3), (B{.5, .5, .5, 0}));
    EXPECT_EQ(border(b[6], 1, 3), (B{.5, .5, .5, .5}));
    EXPECT_EQ(border(b[7], 0, 0), (B{.5, .5, 0, 0}));
    EXPECT_EQ(border(b[7], 1, 1), (B{.5, .5, .5, .5}));
    EXPECT_TRUE(b[5].at(1, 0).bold && !b[5].at(1, 1).bold && b[5].at(0, 3).bold);
    EXPECT_TRUE(!b[6].at(1, 1).bold && !b[7].at(1, 0).bold);

    // Positions: each block at the truncated bottom of the one before; 5 after the device rows
    // and after each of the last three blocks.
    qint64 top = 300;
    // Index 4 is the video finish, the last device row, so the gap of 5 applies from there on; the
    // header and the rows before it follow each other without space.
    for (std::size_t i = 0; i < b.size(); ++i) {
        EXPECT_EQ(b[i].x, 50);
        EXPECT_EQ(b[i].y, top) << b[i].text(0, 0).toStdString();
        // The fraction is cut once per block. A block of height 14.6 at 300 puts the next one at
        // 314, or at 319 if the gap follows.
        top = qint64(double(top) + height(b[i]) + (i >= 4 ? 5 : 0));
    }
    // The gap after the last block counts too, so whatever comes next starts 5 below it.
    EXPECT_EQ(r.topAfter["PDF_Timing_Support_Devices"], top);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(' ').toStdString();

    const QStringList text = layoutText(r.file);
    // These are complete lines of the written file. The blanks stored around "Vola" do not show up
    // here, although the drawn cell has them.
    for (const char* line : {"TIMING SUPPORT DEVICES Brand/Company Model Specifications",
                             "Transponder chips MyLaps ProChip active", "Heat start gates ALGE HSG 2 with wand",
                             "Video finish Sony FDR-AX53 2160p (4K) 25 fps",
                             "Result software Software company Software name/version", "Vola Vola Timing 5.2",
                             "Connection to start System A System B Voice connection", "Cable Radio Radio",
                             "Reasons why system A was not used Reasons why system B was not used", "power failure"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.join('\n').toStdString();
}

TEST_F(SupportDevicesTest, BlocksFollowTheDiscipline)
{
    struct Case {
        const char* sector;
        const char* discipline;
        QStringList blocks;
        // A fixed position is only known when no device row precedes the software block, because
        // the row heights come from the drawing. The other cases add up the drawn heights further
        // down.
        qint64 topOfSoftware; // -1: not checked
    } cases[] = {
        // No support device: the software block starts where the section starts.
        {"FS", "MO", {"Result software", "Connection to start"}, 300},
        {"AL", "DH", {"TIMING SUPPORT DEVICES", "Video finish", "Result software", "Connection to start"}, -1},
        {"NK", "GU", {"TIMING SUPPORT DEVICES", "Transponder chips", "Transponder decoder", "Video start", "Video finish",
                      "Result software"}, -1},
        {"NK", "MS", {"TIMING SUPPORT DEVICES", "Transponder chips", "Transponder decoder", "Video finish",
                      "Result software", "Connection to start"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + " " + c.discipline);
        const Run r = run(c.sector, c.discipline);
        const auto b = r.of("PDF_Timing_Support_Devices");
        EXPECT_EQ(captions(b), c.blocks);
        if (c.topOfSoftware >= 0) {
            EXPECT_EQ(block(b, "Result software").y, c.topOfSoftware);
        }
        // The device rows follow the header without space, the software block 5 below them.
        if (b.size() > 2 && c.blocks.first() == "TIMING SUPPORT DEVICES") {
            // Has to match the default start of run().
            qint64 top = 300;
            std::size_t i = 0;
            for (; b[i].text(0, 0) != "Result software"; ++i) {
                EXPECT_EQ(b[i].y, top);
                top = qint64(double(top) + height(b[i]));
            }
            // The gap is added once, after the last device row, whichever device that is for the
            // discipline.
            EXPECT_EQ(b[i].y, top + 5);
        }
    }
}

TEST_F(SupportDevicesTest, CellsTakeTheirColours)
{
    // Each case names only what differs from the complete report of SetUp. Both colour lists must
    // be exhaustive, since a coloured cell that is not listed fails the case.
    struct Case {
        const char* name;
        const char* sector;
        const char* discipline;
        // A blank brand or "select..." is printed as "-", and a blank one also leaves the model
        // cell empty. "Others Ltd" and "OTHER chip" are both marked, so neither case nor further
        // text hides the word. The placeholders "n/a" and "N/A" are marked and not printed.
        OrderedMap values;
        // An issue takes precedence over light red, cell by cell: with the gates' brand blank and
        // an issue on it, 0,1 has the issue colour while 0,2 and 0,3 stay light red.
        QStringList issues;    // issue colour, "caption r,c"
        QStringList lightRed;  // light red
        // Optional; without it only the colours are checked.
        QString cell = {};     // "caption r,c=text"
        // What a level requires depends on the device. Unused heat start gates are light red at 0
        // and plain at 1, an unused video start is marked at 0 and plain at 2, and an unused video
        // finish is marked at 1 but not at 0, and only after a finding.
        qint64 level = 0;
        // Without a finding an unused video finish stays plain even at level 1, where the same
        // blank brand is marked once a finding is present.
        QString finding = {};  // the finish checks' finding before the section
        // Report keys entered in the issue list. They colour a cell even if its device is not
        // used, as with the decoder's model and category while the decoder's brand is blank.
        QStringList issueKeys = {};
    } cases[] = {
        {"chip brand blank: '-' and nothing printed", "CC", "SF", {{"Transponder_brand", " "}}, {}, {},
         "Transponder chips 0,2="},
        {"chip brand Select", "CC", "SF", {{"Transponder_brand", "select..."}}, {}, {}, "Transponder chips 0,1=-"},
        {"chip brand Other", "CC", "SF", {{"Transponder_brand", "Others Ltd"}}, {"Transponder chips 0,1"}, {}},
        {"chip brand with blanks printed as stored", "CC", "SF", {{"Transponder_brand", " MyLaps "}}, {}, {},
         "Transponder chips 0,1= MyLaps "},
        {"chip model placeholder", "CC", "SF", {{"Transponder_model", "n/a"}}, {"Transponder chips 0,2"}, {},
         "Transponder chips 0,2="},
        {"chip model Other", "CC", "SF", {{"Transponder_model", "OTHER chip"}}, {"Transponder chips 0,2"}, {}},
        {"empty chip category", "CC", "SF", {{"Transponder_category", ""}}, {"Transponder chips 0,3"}, {}},
        {"chip category as text", "CC", "SF", {{"Transponder_category", "Passive"}}, {}, {},
         "Transponder chips 0,3=passive"},
        {"decoder category of the chips", "CC", "SF", {{"Transponder_decoder_category", "100"}}, {}, {},
         "Transponder decoder 0,3="},
        {"category that is no code and no text", "CC", "SF", {{"Heatstartgates_category", "fast"}}, {}, {},
         "Heat start gates 0,3="},
        {"heat start gate code", "CC", "SF", {{"Heatstartgates_category", "111"}}, {}, {},
         "Heat start gates 0,3=with photo cell"},
        {"required heat start gates not used", "CC", "SF", {{"Heatstartgates_brand", ""}}, {},
         {"Heat start gates 0,1", "Heat start gates 0,2", "Heat start gates 0,3"}},
        {"issue replaces light red", "CC", "SF", {{"Heatstartgates_brand", ""}}, {"Heat start gates 0,1"},
         {"Heat start gates 0,2", "Heat start gates 0,3"}, {}, 0, {}, {"Heatstartgates_brand"}},
        {"heat start gates not required", "CC", "SF", {{"Heatstartgates_brand", ""}}, {}, {}, {}, 1},
        {"issue on a model of a device not used", "CC", "SF", {{"Transponder_decoder_brand", ""}},
         {"Transponder decoder 0,2", "Transponder decoder 0,3"}, {}, {}, 0, {},
         {"Transponder_decoder_model", "Transponder_decoder_category"}},
        {"required video start not used", "NK", "GU", {{"Videostart_brand", "Select ..."}}, {"Video start 0,1"}, {}},
        {"video start not required", "NK", "GU", {{"Videostart_brand", ""}}, {}, {}, {}, 2},
        {"resolution Select, frequency Other", "NK", "GU",
         {{"Videostart_resolution", "Select ..."}, {"Videostart_frequency", "Other"}}, {"Video start 0,3"}, {},
         "Video start 0,4=Other"},
        {"issue on the frequency of a video not used", "NK", "GU", {{"Videostart_brand", ""}},
         {"Video start 0,1", "Video start 0,4"}, {}, {}, 0, {}, {"Videostart_frequency"}},
        {"video finish not used, no finding", "CC", "SF", {{"Videofinish_brand", ""}}, {}, {}, {}, 1},
        {"video finish not used after a finding where required", "CC", "SF", {{"Videofinish_brand", ""}},
         {"Video finish 0,1"}, {}, {}, 1, "Finish device check: Photo Finish or Video Finish must be used"},
        {"video finish not used after a finding where not required", "CC", "SF", {{"Videofinish_brand", ""}}, {}, {},
         {}, 0, "Finish device check: x"},
        {"empty software company", "FS", "MO", {{"Soft_brand", ""}}, {"Result software 1,1"}, {},
         "Result software 1,1= "},
        {"software company Other", "FS", "MO", {{"Soft_brand", "Other"}}, {"Result software 1,1"}, {}},
        {"software version placeholder", "FS", "MO", {{"Soft_version", "N/A"}}, {"Result software 1,2"}, {},
         "Result software 1,2= "},
        {"issue on the software version", "FS", "MO", {}, {"Result software 1,2"}, {}, {}, 0, {}, {"Soft_version"}},
        {"radio without a start timer where timing is needed", "FS", "MO", {{"B_start_brand", ""}}, {},
         {"Connection to start 1,2"}},
        {"radio without a start timer, no timing needed", "FS", "SXF", {{"B_start_brand", ""}}, {}, {}},
        {"issue replaces light red on a connection", "FS", "MO", {{"B_start_brand", ""}}, {"Connection to start 1,2"},
         {}, {}, 0, {}, {"B_connect"}},
        {"no connection and no start timer", "FS", "MO", {{"A_connect", ""}}, {"Connection to start 1,1"}, {},
         "Connection to start 1,1=-"},
        {"no connection with a start timer", "FS", "MO", {{"A_connect", ""}, {"A_start_brand", "ALGE"}}, {}, {}},
        {"blank B connection counts as none", "FS", "MO", {{"B_connect", "  "}, {"B_start_brand", ""}},
         {"Connection to start 1,2"}, {}, "Connection to start 1,2=-"},
        {"blank A connection printed as it is", "FS", "MO", {{"A_connect", "  "}}, {}, {}, "Connection to start 1,1=  "},
        {"no voice connection", "FS", "MO", {{"V_connect", ""}}, {"Connection to start 1,3"}, {},
         "Connection to start 1,3= "},
        {"voice not used", "FS", "MO", {{"V_connect", "Not used"}}, {}, {}},
        {"system B not used", "FS", "MO", {{"B_Timer_notused", true}, {"B_notused", "broken"}}, {},
         {"Reasons why system A was not used 1,1"}, "Reasons why system A was not used 1,1=broken"},
        {"both not used, A without reason", "FS", "MO", {{"A_Timer_notused", true}, {"B_Timer_notused", true}},
         {"Reasons why system A was not used 1,0"}, {"Reasons why system A was not used 1,1"}, {}, 0, {},
         {"A_notused"}},
    };
    const OrderedMap saved = report();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The report goes back to the full set first and takes the case's values after that; the
        // other way round they would be overwritten.
        report() = saved;
        // Drops the keys that issue() entered for the case before, which would otherwise colour
        // cells in this one.
        issues() = noIssues;
        set(c.values);
        for (const QString& key : c.issueKeys)
            issue(key, "issue");
        // The checker owns the lookups object, and this plain pointer is valid as long as the
        // checker lives. The level must be set before run(), as the section is drawn in there.
        lookups->level = c.level;
        const QString finding = c.finding;
        // The writer is created inside make(), so this hook is the way to reach it before the
        // section is drawn. The finding is captured by value and does not depend on the loop's
        // variables.
        prepare = [finding](Writer& w, const QString&) { w.checkfinishdevice = finding; };
        reports.clear();
        const Run r = run(c.sector, c.discipline);
        ASSERT_TRUE(r.written);
        const auto b = r.of("PDF_Timing_Support_Devices");
        QStringList want = c.issues;
        // colours() returns its list sorted, so the cases may name their cells in any order.
        want.sort();
        QStringList wantRed = c.lightRed;
        wantRed.sort();
        EXPECT_EQ(colours(b, issueColour), want);
        EXPECT_EQ(colours(b, lightRed), wantRed);
        if (!c.cell.isEmpty()) {
            // "Transponder chips 0,2=" is cut at the first "=", leaving an empty expected text.
            // The last blank before it, at index 17, separates the caption from "0,2", as captions
            // contain blanks themselves. Anything after the first "=" belongs to the text, leading
            // blanks included.
            const qsizetype eq = c.cell.indexOf('=');
            const QString where = c.cell.left(eq);
            const qsizetype sp = where.lastIndexOf(' ');
            const QStringList rc = where.mid(sp + 1).split(',');
            EXPECT_EQ(block(b, where.left(sp)).text(rc[0].toInt(), rc[1].toInt()), c.cell.mid(eq + 1));
        }
        EXPECT_TRUE(reports.isEmpty()) << reports.join(' ').toStdString();
    }
    // With no function set, make() skips the call again.
    prepare = nullptr;
}

TEST_F(SupportDevicesTest, MissingReportKeyEndsTheSectionWithTheBlocksSoFar)
{
    // The software block needs this key, so it is the first one missing from the page, along with
    // the connection block after it.
    report().remove("Soft_version");
    const Run r = run("AL", "DH");
    EXPECT_TRUE(r.written);
    const auto b = r.of("PDF_Timing_Support_Devices");
    EXPECT_EQ(captions(b), (QStringList{"TIMING SUPPORT DEVICES", "Video finish"}));
    // The 5 below the video finish is already added when the section stops. It is a whole number,
    // so adding it after the cut gives the same top as before it.
    EXPECT_EQ(r.topAfter["PDF_Timing_Support_Devices"],
              qint64(double(qint64(300 + height(b[0]))) + height(b[1])) + 5);
    // The failure is reported once under the section's name, and the PDF is still written.
    EXPECT_EQ(reports, QStringList{"ClassRacesheetPDF.PDF_Timing_Support_Devices"});
}

TEST_F(SupportDevicesTest, MarkedCellIsPaintedInTheIssueColour)
{
    // "Select ..." stands for no choice made, so the resolution is marked while the frequency
    // beside it stays valid.
    report().insert("Videofinish_resolution", "Select ...");
    const Run r = run("AL", "DH");
    // A copy, because the vector returned by of() is gone at the end of the statement and block()
    // only refers into it.
    const DrawnTable v = block(r.of("PDF_Timing_Support_Devices"), "Video finish");
    const QImage page = render(r.file, 1, dir.path());
    keepShot(page, "support-devices-marked-video-resolution.png");
    const int y = int(v.y + v.heights[0] / 2);
    // Resolution column x 355 .. 402.5, frequency 402.5 .. 450, last cell grey.
    EXPECT_EQ(page.pixelColor(400, y), QColor(255, 233, 113));
    // Both x values lie 3 or less from the right edge of their cells, clear of the printed text
    // and still inside the lines.
    EXPECT_EQ(page.pixelColor(447, y), QColor(Qt::white));
    // The last column runs from 450 to 545; its grey is #e8e8e8 in decimal.
    EXPECT_EQ(page.pixelColor(540, y), QColor(232, 232, 232));
}
