// The table layer: addressing, widths, heights, wrapping, alignment, colours and lines, and the
// writer's styling helpers on it.
#include "PdfTestSupport.h"

#include "pdf/ClassRacesheetPDF.h"
#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "services/AppResources.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"

#include <array>

using namespace pdftest;

namespace {

// Liberation Sans: line spacing 1.1499 of the font size.
double lines(int n, double size = 8)
{
    // Text height without padding: a row with n lines is 2 points higher than this.
    return n * 1.1499 * size;
}

// Gives each test a document with one imported template page open for drawing, so tables can be
// drawn and read back from a real PDF.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.CreateNewPDF();
        doc.SetPageCoords(1);
        // A failed assertion here keeps the test body from running on a document without a page.
        ASSERT_EQ(doc.OpenImportFile(AppResources::zev_template_p(), 0, QString()), 0);
        ASSERT_EQ(doc.ImportPDFFile(1, 1.0, 1.0), 1);
        doc.EditPage(1);
    }
    // A table with the writer's usual cell set-up: regular 8, padding 1.
    std::unique_ptr<PDFTable> table(int columns, double width)
    {
        // The last argument is the default row height: a row added with 0 and left empty is 8
        // high.
        auto t = doc.CreateTable(1, columns, width, 8);
        // -1 for row and column addresses the whole table, including rows added later, so this can
        // be set before the first AddRow.
        t->SetFont(-1, -1, "Helvetica", 0x19000000, true, 2);
        t->SetFontSize(-1, -1, 8);
        t->SetCellPadding(-1, -1, 1, 1, 1, 1);
        return t;
    }
    // Closes the document, so tables have to be drawn before this is called.
    QString save()
    {
        const QString file = dir.path() + "/table.pdf";
        EXPECT_TRUE(doc.OpenOutputFile(file));
        EXPECT_TRUE(doc.CloseFile());
        return file;
    }
    QTemporaryDir dir;
    ClassLog log{QStringLiteral("Racesheet")};
    PDFDoc doc{nullptr, nullptr};
};

// The writer's styling helpers, reachable for the test.
class Styler : public ClassRacesheetPDF {
public:
    explicit Styler(OrderedMap& report, ClassLog* log = nullptr)
        : ClassRacesheetPDF("AL", "", "", report, nullptr, nullptr, nullptr, withLog(log))
    {
    }
    // Static because it is called for an argument of the base constructor, when the object itself
    // doesn't exist yet.
    static PdfSources withLog(ClassLog* log)
    {
        PdfSources s;
        s.log = log;
        return s;
    }
    using ClassRacesheetPDF::SetFontBold;
    using ClassRacesheetPDF::SetFontRegular;
    using ClassRacesheetPDF::SetLines;
};

using Sides = std::array<double, 4>;
// Copies the four widths into an array, which can be compared in one step. Index 2 is the right
// side and index 3 the bottom.
Sides borders(const PDFTable& t, int row, int column)
{
    const auto& b = t.cell(row, column).border;
    return {b[0], b[1], b[2], b[3]};
}

} // namespace

TEST_F(TableTest, SetLinesClosesTheLastListedCellAndModeOneTheBottom)
{
    const double w = 0.5;
    // The listed cells go without a right line except the last one; mode 1 adds the bottom line to
    // each of them.
    const Sides none{0, 0, 0, 0}, open{w, w, 0, 0}, openRight{w, w, w, 0}, box{w, w, 0, w}, closed{w, w, w, w};
    struct Case {
        const char* name;
        // The last entry gets the right line, whatever its column number: for {2, 0} that is
        // column 0.
        QList<qint64> columns;
        // 1 draws the bottom line; 7 behaves like 0.
        qint64 mode;
        std::array<Sides, 3> expected; // columns 0, 1, 2
    } cases[] = {
        {"three, mode 1", {0, 1, 2}, 1, {box, box, closed}},
        {"three, mode 0", {0, 1, 2}, 0, {open, open, openRight}},
        {"any other mode", {0, 1, 2}, 7, {open, open, openRight}},
        {"one column, mode 1", {1}, 1, {none, closed, none}},
        {"one column, mode 0", {1}, 0, {none, openRight, none}},
        {"order 2, 0: column 0 is the last", {2, 0}, 1, {closed, none, box}},
        {"order 2, 0, mode 0", {2, 0}, 0, {openRight, none, open}},
        {"empty list", {}, 1, {none, none, none}},
    };
    OrderedMap report;
    QStringList reports;
    TestErrors errorHandler([&](const std::exception&, const QString& location) { reports << location; });
    ClassLog errorLog(QString(), QString(), nullptr, {}, &errorHandler);
    Styler styler(report, &errorLog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = table(3, 300);
        const int row = t->AddRow(0);
        styler.SetLines(t.get(), row, c.columns, w, c.mode);
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(borders(*t, row, col), c.expected[std::size_t(col)]) << "column " << col;
    }
    // With no columns listed the table isn't touched, so even a null pointer raises no error.
    styler.SetLines(nullptr, 0, {}, w, 1);
    EXPECT_TRUE(reports.isEmpty());
    auto t = table(2, 100);
    t->AddRow(0);
    // Column 4 doesn't exist in a table of two. The error is caught and reported inside SetLines,
    // after column 0 was done and before column 1 is reached.
    styler.SetLines(t.get(), 0, {0, 4, 1}, w, 1);
    EXPECT_EQ(reports, QStringList{"ClassRacesheetPDF.SetLines"});
    EXPECT_EQ(borders(*t, 0, 0), box);
    EXPECT_EQ(borders(*t, 0, 1), none) << "cells after the failing one stay as they were";
}

TEST_F(TableTest, BoldThenRegularLeavesRegularAtTheSecondSize)
{
    OrderedMap report;
    Styler styler(report);
    auto t = table(3, 300);
    const int row = t->AddRow(0);
    styler.SetFontBold(doc, t.get(), row, {0, 2}, 12);
    EXPECT_TRUE(t->cell(row, 0).bold);
    EXPECT_EQ(t->cell(row, 0).fontSize, 12);
    // Column 1 isn't in the list and keeps the size 8 of the whole-table setting.
    EXPECT_FALSE(t->cell(row, 1).bold);
    EXPECT_EQ(t->cell(row, 1).fontSize, 8);
    styler.SetFontRegular(doc, t.get(), row, {0, 2}, 6);
    for (int c : {0, 2}) {
        EXPECT_FALSE(t->cell(row, c).bold);
        EXPECT_EQ(t->cell(row, c).fontSize, 6);
    }
}

TEST_F(TableTest, WholeTableSettingsHoldForLaterRowsAndBadAddressesThrow)
{
    auto t = table(2, 200);
    // Set while the table has no rows yet; the check on r1 shows that it reaches rows added
    // afterwards.
    t->SetBorderWidth(-1, -1, 0.5, 0.5, 0.5, 0.5);
    const int r0 = t->AddRow(0);
    t->SetBackColor(r0, -1, 255, 233, 113);
    t->SetFontSize(-1, 1, 6);
    const int r1 = t->AddRow(0);
    EXPECT_EQ(r0, 0);
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(borders(*t, r1, 0), (Sides{0.5, 0.5, 0.5, 0.5}));
    EXPECT_EQ(t->cell(r1, 1).fontSize, 6) << "a column setting for every row holds for later rows";
    EXPECT_EQ(t->cell(r1, 0).fontSize, 8);
    EXPECT_TRUE(t->cell(r0, 1).background.has_value());
    EXPECT_FALSE(t->cell(r1, 0).background.has_value()) << "a row setting stays in its row";
    // With two rows and two columns the valid indexes are 0 and 1. Of the negative numbers, -1
    // means "all", while -2 is refused.
    EXPECT_THROW(t->SetCellText(2, 0, 0, 0, "x"), std::out_of_range);
    EXPECT_THROW(t->SetCellText(0, 2, 0, 0, "x"), std::out_of_range);
    EXPECT_THROW(t->SetBackColor(-2, 0, 1, 2, 3), std::out_of_range);
    EXPECT_THROW(t->SetColWidth(5, 10, false), std::out_of_range);
    // The document has just the one imported page.
    EXPECT_THROW(doc.EditPage(2), std::out_of_range);
}

TEST_F(TableTest, ColumnsWithoutAWidthShareWhatIsLeft)
{
    // Set widths are taken as they are and never scaled down. The remaining columns share the rest
    // equally: 400 - 100 - 200 leaves 50 for each of two. When the set ones already exceed the
    // table, the share is 0, not negative.
    struct Case {
        const char* name;
        double width;
        std::vector<std::pair<int, double>> set;
        std::vector<double> expected;
    } cases[] = {
        {"none set", 400, {}, {100, 100, 100, 100}},
        {"two set", 400, {{0, 100}, {1, 200}}, {100, 200, 50, 50}},
        {"all set, summing past the table", 400, {{0, 300}, {1, 200}, {2, 50}, {3, 50}}, {300, 200, 50, 50}},
        {"set past the table, the rest gets nothing", 400, {{0, 300}, {1, 200}}, {300, 200, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = table(4, c.width);
        for (const auto& [col, w] : c.set)
            t->SetColWidth(col, w, false);
        for (int col = 0; col < 4; ++col)
            EXPECT_DOUBLE_EQ(t->columnWidth(col), c.expected[std::size_t(col)]) << "column " << col;
    }
    // Extending the table: the others keep their share of the old width.
    auto t = table(2, 300);
    // Both columns start at 150. With true the table grows to 400 and column 1 keeps its 150; with
    // false it would be left with 50.
    t->SetColWidth(0, 250, true);
    EXPECT_DOUBLE_EQ(t->columnWidth(0), 250);
    EXPECT_DOUBLE_EQ(t->columnWidth(1), 150);
    // Text in a column without room draws nothing and does not make the row taller.
    auto z = table(3, 300);
    // 200 and 100 use up the whole width, so column 2 is 0 wide. Its three lines of text must not
    // count, and the row stays at the default 8.
    z->SetColWidth(0, 200, false);
    z->SetColWidth(1, 100, false);
    const int row = z->AddRow(0);
    z->SetCellText(row, 2, 0, 0, "no room\nfor\nthis");
    EXPECT_DOUBLE_EQ(z->rowHeight(row), 8);
}

TEST_F(TableTest, RowHeightsFollowTheirTextAndTheirOwnMinimum)
{
    auto t = table(2, 200);
    const int empty = t->AddRow(0);
    // The row's own minimum replaces the default of 8.
    const int tall = t->AddRow(20);
    const int one = t->AddRow(0);
    t->SetCellText(one, 0, 0, 0, "one line");
    const int three = t->AddRow(0);
    t->SetCellText(three, 1, 0, 0, "a\nb\nc");
    const int fixed = t->AddRow(0);
    t->SetRowHeight(fixed, 30);
    const int grown = t->AddRow(0);
    // SetRowHeight gives a minimum as well, not a fixed height: four lines need 2 + 36.797 =
    // 38.797 and push the row past 30.
    t->SetRowHeight(grown, 30);
    t->SetCellText(grown, 0, 0, 0, "1\n2\n3\n4");
    const int big = t->AddRow(0);
    // The height follows the font size of the cell: 2 + 17.2485 = 19.2485 for one line at 15.
    t->SetFontSize(big, 0, 15);
    t->SetCellText(big, 0, 0, 0, "Title");
    EXPECT_NEAR(t->rowHeight(empty), 8, 1e-9);
    EXPECT_NEAR(t->rowHeight(tall), 20, 1e-9);
    EXPECT_NEAR(t->rowHeight(one), 2 + lines(1), 0.01);
    EXPECT_NEAR(t->rowHeight(three), 2 + lines(3), 0.01);
    EXPECT_NEAR(t->rowHeight(fixed), 30, 1e-9);
    EXPECT_NEAR(t->rowHeight(grown), 2 + lines(4), 0.01);
    EXPECT_NEAR(t->rowHeight(big), 2 + lines(1, 15), 0.01);
    double sum = 0;
    for (int r = 0; r < t->rowCount(); ++r)
        sum += t->rowHeight(r);
    EXPECT_NEAR(t->GetTableHeight(), sum, 1e-9);
    t->DrawTable(50, 105, 0);
    EXPECT_NEAR(t->GetTableHeight(), sum, 1e-9) << "drawn on one page: the same height";
}

TEST_F(TableTest, TextWrapsInsideItsCellAndKeepsItsLineBreaksAndAlignment)
{
    auto t = table(3, 300);
    // Drawn from x 50, the columns start at 50, 110 and 150, and the table ends at 350. The
    // padding of 1 gives the text ranges 51 to 109 and 111 to 149 used below.
    t->SetColWidth(0, 60, false);
    t->SetColWidth(1, 40, false);
    t->SetColWidth(2, 200, false);
    const int row = t->AddRow(0);
    t->SetCellText(row, 0, 0, 0, "alpha beta gamma delta epsilon");
    // There is no blank to break at, so the word has to be split inside to fit the 38 points of
    // its cell.
    t->SetCellText(row, 1, 0, 0, "Supercalifragilistic");
    // The third argument is the horizontal alignment: 0 left, 2 right, and 1 centred as in the
    // next row.
    t->SetCellText(row, 2, 2, 0, "right\nside");
    const int row2 = t->AddRow(0);
    t->SetCellText(row2, 2, 1, 0, "middle");
    t->DrawTable(50, 200, 0);
    const double height = t->rowHeight(row);
    const QString file = save();
    const auto all = words(file);
    // Collects the words lying wholly between two x positions. The y range keeps text elsewhere on
    // the template page out.
    auto in = [&](double from, double to) {
        QStringList l;
        for (const Word& w : all)
            if (w.yMin >= 200 && w.yMax < 300 && w.xMin >= from - 0.01 && w.xMax <= to + 0.01)
                l << w.text;
        return l;
    };
    EXPECT_EQ(in(51, 109), (QStringList{"alpha", "beta", "gamma", "delta", "epsilon"}));
    const QStringList fragments = in(111, 149);
    EXPECT_GE(fragments.size(), 2);
    // Joined without a separator, the pieces give the word back: no letter is lost and no hyphen
    // added.
    EXPECT_EQ(fragments.join(""), "Supercalifragilistic");
    QStringList right;
    for (const Word& w : all)
        if (w.text == "right" || w.text == "side") {
            EXPECT_NEAR(w.xMax, 350 - 1, 0.3) << w.text.toStdString();
            right << w.text;
        } else if (w.text == "middle") {
            // Column 2 starts at 150 and is 200 wide, so its middle is at 250.
            EXPECT_NEAR((w.xMin + w.xMax) / 2, 150 + 100, 0.3);
        }
    EXPECT_EQ(right, (QStringList{"right", "side"}));
    EXPECT_NEAR(height, 2 + lines(3), 0.01) << "the row grew to its longest cell: alpha beta / gamma delta / epsilon";
}

TEST_F(TableTest, BackgroundAndLinesOnThePage)
{
    auto t = table(2, 200);
    t->SetGridHorizontalColor(0, 0, 0);
    t->SetGridVerticalColor(0, 0, 0);
    const int row = t->AddRow(40);
    t->SetBackColor(row, 0, 255, 233, 113);
    t->SetBorderWidth(row, 0, 1, 1, 1, 1);
    t->SetBackColor(row, 1, 232, 232, 232);
    // Overrides the black grid colours for this cell alone; the first cell's lines stay dark.
    t->SetBorderColor(row, 1, 255, 0, 0);
    t->SetBorderWidth(row, 1, 0, 0, 2, 0);
    // The cells cover x 100 to 200 and 200 to 300, y 300 to 340. The points read below are cell
    // centres for the backgrounds and cell edges for the lines.
    t->DrawTable(100, 300, 0);
    const QImage page = render(save(), 1, dir.path());
    EXPECT_EQ(page.pixelColor(150, 320), QColor(255, 233, 113));
    EXPECT_EQ(page.pixelColor(250, 320), QColor(232, 232, 232));
    // A limit instead of exact black, because a thin line may be blended with what lies beside it.
    EXPECT_LT(qGray(page.pixel(100, 320)), 80) << "left line of the first cell";
    EXPECT_LT(qGray(page.pixel(150, 300)), 80) << "top line of the first cell";
    const QColor right = page.pixelColor(300, 320);
    EXPECT_GT(right.red(), 200);
    EXPECT_LT(right.green(), 80) << "red right line of the second cell";
    EXPECT_EQ(page.pixelColor(250, 300), QColor(232, 232, 232)) << "no top line where none is set";
}
