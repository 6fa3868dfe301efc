// Printing a view: one line laid out on rows, blocks of lines with numbers, and a whole text
// printed to a PDF file page by page.
#include "editor/GapBuffer.h"
#include "editor/LineManager.h"
#include "editor/PagePainter.h"
#include "editor/PrintGraphics.h"
#include "editor/ZideruVodeVidaz.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"

#include <optional>

using namespace editor;

namespace {

// What a tool wrote to its standard output, once it has ended well within 30 s; nothing when it
// could not start, failed or took longer.
std::optional<QString> printedPdfTool(const char* program, const QStringList& arguments)
{
    childprocess::Options o;
    o.arguments = arguments;
    const childprocess::Result r = childprocess::run(QString::fromLatin1(program), o);
    if (!r.passed())
        return std::nullopt;
    return QString::fromUtf8(r.out);
}

// Every character 8 wide except a space (5); text height 10, ascent 8. Records what is drawn.
class FakeGraphics : public Graphics {
public:
    struct Drawn {
        QString text;
        double x, y;
    };
    std::vector<Drawn> texts;
    std::vector<std::array<double, 4>> lines;
    double pageWidth = 1000, pageHeight = 1000;

    double Width() const override { return pageWidth; }
    double Height() const override { return pageHeight; }
    double TextWidth(const QString& s) override
    {
        double w = 0;
        for (QChar c : s)
            w += c == QLatin1Char(' ') ? 5 : 8;
        return w;
    }
    double TextHeight() override { return 10; }
    double TextAscent() override { return 8; }
    void DrawText(const QString& s, double x, double y) override { texts.push_back({s, x, y}); }
    void DrawLine(double x1, double y1, double x2, double y2) override { lines.push_back({x1, y1, x2, y2}); }
    void DrawRectangle(double, double, double, double) override {}
    void FillRectangle(double, double, double, double) override {}
    void FillRoundRectangle(double, double, double, double, double, double) override {}
    void DrawRoundRectangle(double, double, double, double, double, double) override {}
    bool NextPage() override { return true; }

    QString drawn() const
    {
        QStringList out;
        for (const Drawn& d : texts)
            out << QStringLiteral("%1@%2,%3").arg(d.text).arg(d.x).arg(d.y);
        return out.join(QLatin1Char(' '));
    }
};

struct Text {
    GapBuffer storage;
    LineManager table{storage, 4};
    explicit Text(const QString& text)
    {
        storage.setText(text);
        table.setText(storage.Length());
    }
};

} // namespace

TEST(EditorLinePrinting, WrapsBetweenPiecesAndCountsTheRows)
{
    // hello 40, space 5, world 40, space 5, again 40: from x 10.7 in a row of 100.
    Text t(QStringLiteral("hello world again\n"));
    FakeGraphics g;
    double width = -1;
    EXPECT_EQ(t.table.getLine(0).PrinterPaint(t.storage, g, 10.7, 20, 100, 0, false, true, false, &width), 2);
    EXPECT_EQ(width, 130);
    EXPECT_EQ(g.drawn(), QStringLiteral("hello@10,20 world@55,20 again@10,30"));

    // Without wrap the line stops at the first piece that does not fit.
    FakeGraphics flat;
    EXPECT_EQ(t.table.getLine(0).PrinterPaint(t.storage, flat, 10.7, 20, 100, 0, false, false, false), 1);
    EXPECT_EQ(flat.drawn(), QStringLiteral("hello@10,20 world@55,20"));

    // Shown invisibles: a space that does not fit begins the next row; the pilcrow of a full row
    // takes a row of its own.
    Text full(QStringLiteral("abcde fghij\n"));
    FakeGraphics marks;
    EXPECT_EQ(full.table.getLine(0).PrinterPaint(full.storage, marks, 0, 8, 40, 0, true, true, false), 4);
    EXPECT_EQ(marks.drawn(), QStringLiteral("abcde@0,8 \u00b7@0,18 fghij@0,28 \u00b6@0,38"));
    FakeGraphics hidden;
    EXPECT_EQ(full.table.getLine(0).PrinterPaint(full.storage, hidden, 0, 8, 40, 0, false, true, false), 3);
}

TEST(EditorLinePrinting, CutsWordsWiderThanARowAndAlwaysMakesProgress)
{
    struct Case {
        const char* text;
        qint64 width;
        bool wrap;
        qint64 rows;
        const char* drawn;
    } cases[] = {
        // 24 characters (192) in rows of 64: parts of 7 (56), the longest narrower than the row.
        {"abcdefghijklmnopqrstuvwx", 64, true, 4, "abcdefg@0,8 hijklmn@0,18 opqrstu@0,28 vwx@0,38"},
        // Without wrap the head is laid out and the rest dropped.
        {"abcdefghijklmnopqrstuvwx", 64, false, 1, "abcdefg@0,8"},
        // Rows narrower than one character: one character per row, no endless loop.
        {"abc", 3, true, 3, "a@0,8 b@0,18 c@0,28"},
        {"abc", 0, true, 3, "a@0,8 b@0,18 c@0,28"},
        {"ab cd", 3, true, 5, "a@0,8 b@0,18 c@0,38 d@0,48"},
        {"abc", 3, false, 1, "a@0,8"},
        // A tab (4 spaces, 20) wider than the row is laid out whole on a row of its own.
        {"a\tb", 12, true, 3, "a@0,8 b@0,28"},
    };
    for (const Case& c : cases) {
        Text t(QString::fromUtf8(c.text));
        FakeGraphics g;
        EXPECT_EQ(t.table.getLine(0).PrinterPaint(t.storage, g, 0, 8, c.width, 0, false, c.wrap, false), c.rows) << c.text << " " << c.width;
        EXPECT_EQ(g.drawn(), QString::fromLatin1(c.drawn)) << c.text << " " << c.width;
    }
}

TEST(EditorLinePrinting, PiecesOffThePageAreCountedNotDrawn)
{
    Text t(QStringLiteral("aaaa bbbb cccc dddd"));
    FakeGraphics g;
    g.pageHeight = 15;   // rows at baselines 8, 18, 28, 38: the last two lie below page + one row
    EXPECT_EQ(t.table.getLine(0).PrinterPaint(t.storage, g, 0, 8, 37, 0, false, true, false), 4);
    EXPECT_EQ(g.drawn(), QStringLiteral("aaaa@0,8 bbbb@0,18"));

    // An empty line draws nothing and takes one row.
    Text empty(QString{});
    FakeGraphics none;
    double width = -1;
    EXPECT_EQ(empty.table.getLine(0).PrinterPaint(empty.storage, none, 0, 8, 32, 0, true, true, false, &width), 1);
    EXPECT_TRUE(none.texts.empty());
    EXPECT_EQ(width, 0);
}

TEST(EditorBlockPrinting, RangesGutterAndStops)
{
    Text t(QStringLiteral("l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10 is a line that wraps into rows"));
    FakeGraphics g;
    ZideruVodeVidazPrinter printer(&g, t.storage, t.table, 0, false, false);

    // Lines 0 to 9 with numbers: the gutter is "10." (24) + 4; numbers end 2 left of the text.
    const DataRange all(0, 9);
    EXPECT_EQ(printer.DrawBlock(0, 0, 116, 1000, &all, true, true), 9);
    ASSERT_GE(g.texts.size(), 4u);
    EXPECT_EQ(g.texts[0].text, QStringLiteral("l1"));
    EXPECT_EQ(g.texts[0].x, 28);
    EXPECT_EQ(g.texts[1].text, QStringLiteral("1"));
    EXPECT_EQ(g.texts[1].x, 28 - 16 - 2);
    EXPECT_EQ(g.texts[1].y, 8);
    // The tenth line takes four rows of 88 and its rule spans all four.
    EXPECT_EQ(g.texts.back().text, QStringLiteral("10"));
    EXPECT_EQ(g.texts.back().x, 28 - 24 - 2);
    EXPECT_EQ(g.lines.back()[1], 90);
    EXPECT_EQ(g.lines.back()[3], 130);

    // One line alone; a block too low for one line still takes it; the next baseline below the
    // block ends it; past the text nothing more is drawn.
    const DataRange five(5, 0), two(0, 1), past(8, 5);
    EXPECT_EQ(printer.DrawBlock(0, 0, 100, 100, &five, true, false), 5);
    EXPECT_EQ(printer.DrawBlock(0, 0, 100, 0, &two, true, false), 0);
    EXPECT_EQ(printer.DrawBlock(0, 0, 100, 25, nullptr, true, false), 1);
    EXPECT_EQ(printer.DrawBlock(0, 0, 1000, 1000, &past, true, false), 13);

    // No lines, no graphics.
    Text none(QString{});
    none.table.clear();
    ZideruVodeVidazPrinter empty(&g, none.storage, none.table, 0, false, false);
    const DataRange nothing(0, -1);
    EXPECT_EQ(empty.DrawBlock(0, 0, 100, 100, &nothing, true, true), -1);
    EXPECT_EQ(empty.DrawBlock(0, 0, 100, 100, nullptr, true, true), -1);
    ZideruVodeVidazPrinter blind(nullptr, t.storage, t.table, 0, false, false);
    EXPECT_EQ(blind.DrawBlock(0, 0, 100, 100, nullptr, true, true), -1);
}

TEST(EditorBlockPrinting, AThreePageXmlPrintsToPdfWithNumbersAndWrapping)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Raceresults>\n");
    for (int i = 0; i < 90; ++i)
        xml += QStringLiteral("  <Competitor id=\"%1\" bib=\"%1\">A long comment that is wider than the page, so that it "
                              "wraps onto a second row inside the block of the page</Competitor>\n")
                   .arg(i + 1);
    xml += QStringLiteral("</Raceresults>");
    ZideruVodeVidaz view;
    view.setTextFont(QStringLiteral("System"));
    view.setFontSize(10);
    view.setTextColor(0x202020);
    view.setText(xml);
    view.setDisplayLineNumbers(true);

    const QString pdf = dir.filePath(QStringLiteral("view.pdf"));
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&printer);
    PainterGraphics g(painter, &printer);
    auto lines = view.ZideruVodeVidazPrinter(&g);
    const qint64 last = view.LineCount() - 1;
    DataRange range(0, last);
    qint64 printed = lines->DrawBlock(0, 0, qint64(g.Width()), qint64(g.Height()), &range, true, true);
    while (printed < last && printed >= range.Offset()) {
        range.setOffset(printed + 1);
        range.setLength(last - range.Offset());
        ASSERT_TRUE(g.NextPage());
        printed = lines->DrawBlock(0, 0, qint64(g.Width()), qint64(g.Height()), &range, true, true);
    }
    EXPECT_EQ(printed, last);
    painter.end();

    const std::optional<QString> pages = printedPdfTool("pdfinfo", {pdf});
    ASSERT_TRUE(pages);
    EXPECT_TRUE(pages->contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << pages->toStdString();
    const std::optional<QString> page1 =
        printedPdfTool("pdftotext", {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(page1);
    EXPECT_TRUE(page1->contains(QStringLiteral("<Raceresults>")));
    EXPECT_TRUE(page1->contains(QStringLiteral("Competitor")));

    // Page 1 as a picture for looking at.
    if (const QByteArray shots = qgetenv("RACESHEET_SHOTS"); !shots.isEmpty())
        printedPdfTool("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"), QStringLiteral("1"),
                                    QStringLiteral("-l"), QStringLiteral("1"), pdf, QString::fromLocal8Bit(shots) + QStringLiteral("/editor-print-page1")});
}

TEST(EditorBlockPrinting, EachLineIsPreparedJustBeforeItIsDrawn)
{
    Text t(QStringLiteral("a\nb\nc\nd"));
    FakeGraphics g;
    QStringList events;
    const auto prepare = [&](const TextLine& line) { events << QStringLiteral("prepare %1 after %2").arg(line.index()).arg(g.texts.size()); };
    // Baselines 8, 18, 28 in a block 25 high: the third line is neither drawn nor prepared.
    const DataRange all(0, 3);
    EXPECT_EQ(PagePainter(g, t.storage, {}).paintBlock(t.table, &all, 0, 0, 100, 25, false, prepare), 1);
    EXPECT_EQ(events.join(QStringLiteral(", ")).toStdString(), "prepare 0 after 0, prepare 1 after 1");
}
