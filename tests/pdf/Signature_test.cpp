// The signature section: the officials' texts, what is shaded, the TD number by sector, the
// borders that make the two signature boxes and how far the table top moves.
#include "SectionFixture.h"

using namespace pdftest;

namespace {

// Draws only the signature section into a PDF and checks its row of three captions and the contact
// table below. SetUp fills the report with valid officials, so no cell is shaded until a test
// changes a value. run() goes through SectionTest::make, which sets the table top, writes the file
// and returns the tables drawn. The tests read texts, colours and positions from those tables, and
// use the written file for its text lines and rendered pixels.
class SignatureTest : public SectionTest {
protected:
    void SetUp() override
    {
        // The base has to go first: it builds the checker, which makes a fresh report, so values
        // set earlier would be lost. The blanks around "Anna" and "1234" show that both are
        // trimmed when drawn.
        SectionTest::SetUp();
        set({{"Tdfirstname", " Anna "},
             {"Tdlastname", "Muster"},
             {"Tdnation", "SUI"},
             {"Tdnumber", " 1234 "},
             {"CTfirstname", "Beat"},
             {"CTlastname", "Keller"},
             {"CTnation", "AUT"},
             {"CTtel", "+41 79 000 00 00"},
             {"CTemail", "beat@example.org"},
             {"Tcompany", "Timing AG"},
             {"Tfirstname", "Carla"},
             {"Tlastname", "Rossi"},
             {"Tnation", "ITA"},
             {"Ttel", "+39 02 1234 567"},
             {"Temail", "carla@example.org"}});
    }
    // Category and discipline stay fixed, as the tests here vary only the sector, the start and
    // the report. A start above 0 replaces the table top left by the frame.
    Run run(const QString& sector = QStringLiteral("AL"), qint64 start = 300)
    {
        return make(sector, "WC", "SL", {"PDF_Signature"}, {}, start);
    }
};

} // namespace

TEST_F(SignatureTest, OfficialsFillHeaderAndContactTable)
{
    const Run r = run();
    ASSERT_TRUE(r.written);
    const auto t = r.of("PDF_Signature");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].rowTexts(0), (QStringList{"Technical Delegate", "Chief of Timing and Calculation", "Timing Company"}));
    EXPECT_EQ(t[0].widths, (std::vector<double>{495.0 / 3, 495.0 / 3, 495.0 / 3}));
    const DrawnTable& c = t[1];
    ASSERT_EQ(c.rows(), 6);
    const QStringList blank8{"", "", "", "", "", "", "", ""};
    // The delegate is printed first name first, the chief of timing and the timekeeper last name
    // first.
    EXPECT_EQ(c.rowTexts(0), (QStringList{"Name/Nation", "Anna Muster (SUI)", "Name/Nation", "Keller Beat (AUT)",
                                          "Company", "Timing AG", "", ""}));
    EXPECT_EQ(c.rowTexts(1), (QStringList{"TD Number", "1234", "Telephone", "+41 79 000 00 00", "Name/Nation",
                                          "Rossi Carla (ITA)", "", ""}));
    EXPECT_EQ(c.rowTexts(2), (QStringList{"", "", "Email", "beat@example.org", "Telephone", "+39 02 1234 567", "", ""}));
    EXPECT_EQ(c.rowTexts(3), (QStringList{"", "", "", "", "Email", "carla@example.org", "", ""}));
    EXPECT_EQ(c.rowTexts(4), (QStringList{"Signature", "", "Signature", "", "", "", "", ""}));
    EXPECT_EQ(c.rowTexts(5), (QStringList{" ", "", " ", "", "", "", "", ""}));
    // A label of 57.5 and a value of 107.5 make 165, a third of 495, so each pair sits exactly
    // under one header caption.
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(c.widths[std::size_t(col)], col % 2 == 0 ? 57.5 : 107.5) << col;
    EXPECT_TRUE(marked(c).isEmpty()) << marked(c).join(' ').toStdString();

    // Bold labels, all at 8.
    const QList<QList<int>> bold{{0, 2, 4}, {0, 2, 4}, {2, 4}, {2, 4}, {0, 2}, {}};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            EXPECT_EQ(c.at(row, col).bold, bold[row].contains(col)) << row << "," << col;
            EXPECT_EQ(c.at(row, col).fontSize, 8);
        }

    // Borders: left, top, right, bottom; rows 1-4 one box, rows 5-6 two signature boxes.
    using B = std::array<double, 4>;
    const B o{0, 0, 0, 0}, L{.5, 0, 0, 0}, LT{.5, .5, 0, 0}, T{0, .5, 0, 0}, TR{0, .5, .5, 0}, R{0, 0, .5, 0},
        LB{.5, 0, 0, .5}, Bo{0, 0, 0, .5}, RB{0, 0, .5, .5};
    // A line shared by two rows belongs to one of them only: the fourth row's bottom line is also
    // the top of the signature boxes, so the fifth row has none. In the last two rows column 4 has
    // just a left line, which closes the second box.
    const std::vector<std::vector<B>> borders{
        {LT, T, LT, T, LT, TR}, {L, o, L, o, L, R}, {L, o, L, o, L, R},
        {LB, Bo, LB, Bo, LB, RB}, {L, o, L, o, L, o}, {LB, Bo, LB, Bo, L, o}};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            const auto& b = c.at(row, col).border;
            EXPECT_EQ((B{b[0], b[1], b[2], b[3]}), borders[std::size_t(row)][std::size_t(col)]) << row << "," << col;
        }
    // The header leaves its bottom open because the contact table draws that line as the top of
    // its first row.
    const auto& h = t[0].at(0, 2).border;
    EXPECT_EQ((B{h[0], h[1], h[2], h[3]}), (B{.5, .5, .5, 0}));

    // Each table moves the top by its height, the fraction dropped each time.
    double h0 = 0, h1 = 0;
    for (double x : t[0].heights)
        h0 += x;
    for (double x : c.heights)
        h1 += x;
    EXPECT_EQ(t[0].y, 300);
    // If the heights were 14.6 and 60.7, the contact table would start at 314 and the top end at
    // 374; adding both before cutting would give 375.
    EXPECT_EQ(c.y, double(qint64(300 + h0)));
    EXPECT_EQ(r.topAfter["PDF_Signature"], qint64(double(qint64(300 + h0)) + h1));
    EXPECT_TRUE(reports.isEmpty());

    // contains() on a string list matches a whole entry, so each table row has to come out of the
    // file as one complete line.
    const QStringList text = layoutText(r.file);
    EXPECT_TRUE(text.contains("Technical Delegate Chief of Timing and Calculation Timing Company")) << text.join('\n').toStdString();
    EXPECT_TRUE(text.contains("Name/Nation Anna Muster (SUI) Name/Nation Keller Beat (AUT) Company Timing AG"));
}

TEST_F(SignatureTest, ShadingFollowsTheValidators)
{
    // List marks row by row, left to right: marked() scans in that order and the lists are
    // compared unsorted. In the first case the chief's empty names and nation leave only the
    // joining characters, which is why the text is two blanks and "()".
    struct Case {
        const char* name;
        OrderedMap values;
        QString sector;
        QStringList marks; // contact table cells
        QString cell = {}; // "row,column=text"
    } cases[] = {
        {"three empty persons: delegate and timekeeper shaded",
         {{"Tdfirstname", ""}, {"Tdlastname", ""}, {"Tdnation", ""}, {"CTfirstname", ""}, {"CTlastname", ""},
          {"CTnation", ""}, {"Tfirstname", ""}, {"Tlastname", ""}, {"Tnation", ""}},
         "AL", {"0,1", "1,5"}, "0,3=  ()"},
        {"one-letter name is a name", {{"Tdfirstname", " A "}}, "AL", {}, "0,1=A Muster (SUI)"},
        {"'none' as a name", {{"Tlastname", "None"}}, "AL", {"1,5"}},
        {"'no' as a delegate's name", {{"Tdlastname", "no"}}, "AL", {"0,1"}},
        {"chief of timing never shaded", {{"CTlastname", "none"}, {"CTnation", "X"}, {"CTtel", ""}}, "AL", {}},
        {"nation in lower case", {{"Tdnation", "sui"}}, "AL", {}, "0,1=Anna Muster (sui)"},
        {"unknown nation", {{"Tnation", "XYZ"}}, "AL", {"1,5"}},
        {"empty TD number in a TD sector", {{"Tdnumber", ""}}, "FS", {"1,1"}, "1,1="},
        {"TD number '-'", {{"Tdnumber", "-"}}, "MA", {"1,1"}, "1,1=-"},
        {"no TD number outside the TD sectors", {{"Tdnumber", ""}}, "CC", {}, "1,0= "},
        {"TD number not shown outside the TD sectors", {}, "NK", {}, "1,1= "},
        {"telemark: no TD number", {{"Tdnumber", "-"}}, "TM", {}, "1,0= "},
        // The checker's e-mail rule for the chief of timing takes an empty address.
        {"empty chief's e-mail", {{"CTemail", ""}}, "AL", {}},
        {"chief's e-mail without domain", {{"CTemail", "beat@"}}, "AL", {"2,3"}},
        {"empty timekeeper's telephone", {{"Ttel", ""}}, "AL", {"2,5"}},
        {"timekeeper's telephone without prefix", {{"Ttel", "079 000"}}, "AL", {"2,5"}},
        {"empty timekeeper's e-mail", {{"Temail", " "}}, "AL", {"3,5"}, "3,5="},
        {"empty company never shaded", {{"Tcompany", ""}}, "AL", {}},
    };
    // This copy is put back before each case, so the values of one case do not reach the next.
    const OrderedMap saved = report();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report() = saved;
        set(c.values);
        reports.clear();
        const Run r = run(c.sector);
        ASSERT_TRUE(r.written);
        const auto t = r.of("PDF_Signature");
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(marked(t[1]), c.marks);
        EXPECT_TRUE(marked(t[0]).isEmpty());
        if (!c.cell.isEmpty()) {
            // "1,1=-" gives cell 1,1 and the text "-"; "1,1=" gives an empty text, since split
            // keeps empty parts. An expected text must not contain "=" itself.
            const QStringList parts = c.cell.split('=');
            const QStringList at = parts[0].split(',');
            EXPECT_EQ(t[1].text(at[0].toInt(), at[1].toInt()), parts[1]);
        }
        EXPECT_TRUE(reports.isEmpty()) << reports.join(' ').toStdString();
    }
}

TEST_F(SignatureTest, DrawnWhereThePreviousSectionEndedWithoutAPageBreak)
{
    const Run r = run("AL", 700);
    const auto t = r.of("PDF_Signature");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].y, 700);
    EXPECT_EQ(layoutText(r.file).contains("<page>"), false);
}

TEST_F(SignatureTest, MissingReportKeyEndsTheSectionAfterTheHeader)
{
    // Removing the key differs from blanking the address: a blank one is drawn and shaded, a
    // missing one stops the section.
    report().remove("Temail");
    const Run r = run();
    EXPECT_TRUE(r.written);
    const auto t = r.of("PDF_Signature");
    ASSERT_EQ(t.size(), 1u) << "the header is drawn, the contact table is not";
    double h = 0;
    for (double x : t[0].heights)
        h += x;
    // The top keeps the header's move although the contact table was not drawn. The after hook
    // must have run too, or this lookup would return 0.
    EXPECT_EQ(r.topAfter["PDF_Signature"], qint64(300 + h));
    EXPECT_EQ(reports, QStringList{"ClassRacesheetPDF.PDF_Signature"});
}

TEST_F(SignatureTest, ShadedCellIsPaintedInTheIssueColour)
{
    report().insert("Temail", "");
    const Run r = run();
    // Copied by value, because of() returns a temporary vector that is gone after this statement.
    const DrawnTable c = r.of("PDF_Signature").at(1);
    const QImage page = render(r.file, 1, dir.path());
    keepShot(page, "signature-shaded-timekeeper-email.png");
    // Right end of the timekeeper's value column, row 4 of the contact table.
    double y = c.y;
    for (int row = 0; row < 3; ++row)
        y += c.heights[std::size_t(row)];
    y += c.heights[3] / 2;
    // With the table's left edge at 50, the sixth column spans 437.5 to 545, so x 540 is near its
    // right end, away from the text. The colour is #ffe971 in decimal.
    EXPECT_EQ(page.pixelColor(540, int(y)), QColor(255, 233, 113));
    // One row height further up is the timekeeper's valid telephone, which has to stay white.
    EXPECT_EQ(page.pixelColor(540, int(y - c.heights[2])), QColor(Qt::white));
}
