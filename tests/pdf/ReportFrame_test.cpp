// The report PDF's document frame: template page, header, notes, footer, document information,
// page breaks and the failure paths, checked on the written file with the outside PDF tools.
#include "WriterFixture.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace pdftest;
using Answer = PdfDialogs::Answer;

namespace {

// The tests run a writer and judge it from three sides: the written file read back with the
// outside tools, the dialogs recorded by a ScriptedDialogs, and the log text after a LogMark.
// Content of a test's own goes in through the signature callback, which gets the writer and the
// open document during the run. The host and the mark have to exist before the call they watch:
// the mark, for one, takes the log's size when it is made.
class FrameTest : public WriterTest {
protected:
    // The message for a template that can't be had names the resource file with its folder.
    QString templateMessage() const
    {
        return "Input file \"" + QDir::toNativeSeparators(path("Resources/zev_template_p.pdf")) + "\" not found!";
    }
};

// Each note is a single entry in the expected lists, and layoutText gives one entry per printed
// line, so a note that wraps fails the comparison.
const QString note1 = QStringLiteral(
    "To accompany the TD report please transmit immediately only as XML and NOT as PDF or NOT in paper format to ZEV.");
const QString note2 = QStringLiteral("One racesheet required for each codex.");

// Limits instead of one exact colour, because the edge pixels of rendered letters are mixed with
// the white paper. Full red covering 60 % of a pixel gives (255, 102, 102) and counts; at 50 % it
// gives (255, 128, 128) and does not.
bool isRed(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110;
}

} // namespace

TEST_F(FrameTest, EverySectorGivesHeaderNotesAndFooterOnTheTemplate)
{
    struct Case {
        QString sector;
        QStringList text; // pdftotext -layout, blanks runs made one
    } cases[] = {
        {"AL", {"Racesheet Alpine"}},
        {"CC", {"Racesheet Cross-Country"}},
        {"NK", {"Racesheet Nordic Combined"}},
        {"FS", {"Racesheet Freestyle"}},
        {"SB", {"Racesheet Snowboard"}},
        {"TM", {"Racesheet Telemark"}},
        {"MA", {"Racesheet Masters"}},
        {"GS", {"Racesheet Grass Skiing"}},
        {"SS", {"Racesheet Speed Skiing"}},
    };
    // Two different versions stand in the footer on purpose, so a mix-up shows: 6.4.3 belongs to
    // the running program, 6.4.1 comes from the report's Prog_version.
    const QStringList tail = {note1, note2,
                              "Created at 2026-03-07 14:05:09 (6.4.3) page 1 of 1 Racesheet version used 6.4.1"};
    // One host serves all nine sectors, so the checks after the loop cover every run. It is needed
    // although no dialog is expected: without it, an unwanted one would not be recorded.
    ScriptedDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector.toStdString());
        const QString file = path(c.sector + QStringLiteral("RS.pdf"));
        Writer w(c.sector, report());
        ASSERT_TRUE(w.Process_PDF(file));
        EXPECT_EQ(layoutText(file), c.text + tail);

        const Tool info = run("pdfinfo", {file});
        // MultilineOption lets ^ and $ match at each line of the pdfinfo output. A field that is
        // absent gives an empty string, which then fails the comparison.
        auto field = [&](const QString& name) {
            const auto m = QRegularExpression("^" + name + ": +(.*)$", QRegularExpression::MultilineOption).match(info.out);
            return m.captured(1);
        };
        EXPECT_EQ(field("Title"), c.text[0]);
        // The subject is the bare file name without its folder: ALRS.pdf for the sector AL.
        EXPECT_EQ(field("Subject"), c.sector + "RS.pdf");
        EXPECT_EQ(field("Author"), "Racesheet");
        EXPECT_EQ(field("Producer"), "Racesheet 6.4.1");
        EXPECT_EQ(field("Pages"), "1");
        const Tool fonts = run("pdffonts", {file});
        // pdffonts prints two heading lines, the column names and a row of dashes; mid(2) drops
        // them.
        const QStringList rows = fonts.out.split('\n', Qt::SkipEmptyParts).mid(2);
        ASSERT_EQ(rows.size(), 2) << fonts.out.toStdString(); // regular (notes, footer) and bold (title)
        // Six capitals and a plus sign mark a font subset. The three yes columns say that the font
        // is embedded, is a subset and has a Unicode map; without that map the text could not be
        // copied out properly.
        for (const QString& row : rows)
            EXPECT_TRUE(row.contains(QRegularExpression(
                R"(^[A-Z]{6}\+LiberationSans(-Bold)? +CID TrueType +Identity-H +yes yes yes )")))
                << row.toStdString();
        // qpdf also returns a code other than 0 for mere warnings, so 0 demands a file it has
        // nothing to say about.
        const Tool check = run("qpdf", {"--check", file});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        // Again two heading lines are taken off. pdfimages lists a soft mask as a row of its own,
        // so a count of 2 also means that neither picture brings one along.
        const Tool images = run("pdfimages", {"-list", file});
        EXPECT_EQ(images.out.split('\n', Qt::SkipEmptyParts).size() - 2, 2) << "logo and pictogram";
    }
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FrameTest, NotesAndFooterStandWhereThePageGeometrySays)
{
    const QString file = path("AL.pdf");
    Writer w("AL", report());
    ASSERT_TRUE(w.Process_PDF(file));
    const auto all = words(file);
    // The words of the line whose box starts at y top (8-point text from the top of its box).
    auto line = [&](double top) {
        // The notes start only 8 points apart, at 77 and 85, so a tolerance of 0.5 can't pick up
        // the neighbouring line. The order of the words is kept, because the checks below take the
        // first and the last word as the two ends of the line.
        std::vector<Word> l;
        for (const Word& wd : all)
            if (std::abs(wd.yMin - top) < 0.5 && wd.yMax <= top + 9.2)
                l.push_back(wd);
        return l;
    };
    // Notes: boxes from y 77 and 85, centred on the page (width 595).
    const auto n1 = line(77);
    const auto n2 = line(85);
    ASSERT_FALSE(n1.empty());
    ASSERT_FALSE(n2.empty());
    EXPECT_EQ(n1.front().text, "To");
    EXPECT_EQ(n2.front().text, "One");
    EXPECT_NEAR((n1.front().xMin + n1.back().xMax) / 2, 297.5, 1.0);
    EXPECT_NEAR((n2.front().xMin + n2.back().xMax) / 2, 297.5, 1.0);
    // Footer: one line from y 820, left part from x 13, right part ending 13 before the edge.
    const auto f = line(820);
    // Stops the test before front() and back() are used on an empty line.
    ASSERT_GE(f.size(), 8u);
    EXPECT_EQ(f.front().text, "Created");
    EXPECT_NEAR(f.front().xMin, 13, 0.5);
    EXPECT_EQ(f.back().text, "6.4.1");
    EXPECT_NEAR(f.back().xMax, 582, 0.5);
    // The centred part is four words, "page 1 of 1", so it reaches from word i to word i + 3; the
    // loop bound keeps that index inside the line. If "page" is not found, the value stays 0 and
    // the check fails.
    double pageMid = 0;
    for (std::size_t i = 0; i + 3 < f.size(); ++i)
        if (f[i].text == "page")
            pageMid = (f[i].xMin + f[i + 3].xMax) / 2;
    EXPECT_NEAR(pageMid, 297.5, 1.0);
    // Title in the header's middle column, between y 10 and the notes.
    std::vector<Word> title;
    for (const Word& wd : all)
        if (wd.yMin > 10 && wd.yMax < 70)
            title.push_back(wd);
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[0].text + " " + title[1].text, "Racesheet Alpine");
    // The column starts at 50 + 55 = 105 and is 495 - 115 = 380 wide, so its middle is 105 + 190 =
    // 295. That is not the page's middle: a title centred at 297.5 would be outside the tolerance
    // of 1.5.
    EXPECT_NEAR((title[0].xMin + title[1].xMax) / 2, 50 + 55 + (495 - 115) / 2.0, 1.5);
}

TEST_F(FrameTest, RenderedPageShowsBandRedNotesBlackFooterAndBothPictures)
{
    const QString file = path("AL.pdf");
    Writer w("AL", report());
    // A section leaves the check-box grey as fill colour; the footer stays black.
    w.signature = [](Writer&, PDFDoc& pdf) { pdf.SetFillColor(0xE2E2E2); };
    ASSERT_TRUE(w.Process_PDF(file));
    const QImage page = render(file, 1, dir.path());
    // A picture that could not be loaded is null and has another size, so the test ends here
    // before a pixel is read from it.
    ASSERT_EQ(page.size(), QSize(595, 842));
    // Template band along the bottom edge.
    EXPECT_EQ(page.pixelColor(300, 837), QColor(0x00, 0x3C, 0x8F));
    int redInNotes = 0, redElsewhere = 0, darkInFooter = 0;
    // The rows from 828 on are left out because of the band: its colour 003C8F has a grey value of
    // 52, which would pass the limit of 90 below and count as footer text.
    for (int y = 0; y < 828; ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            const bool notes = y >= 77 && y < 96;
            if (isRed(p))
                (notes ? redInNotes : redElsewhere) += 1;
            // The grey left behind by the section, E2E2E2, has a grey value of 226. A footer
            // printed in it would add nothing to this count.
            if (y >= 820 && qGray(p) < 90)
                ++darkInFooter;
        }
    EXPECT_GT(redInNotes, 500);
    EXPECT_GT(darkInFooter, 100);
    // Logo (blue with a red stripe) in the left header cell; the pictogram's own colour right.
    int logoBlue = 0;
    // The area stays just inside the logo's cell, which reaches from x 50 to 105, so its edges are
    // not counted. Each comparison adds 0 or 1.
    for (int y = 10; y < 70; ++y)
        for (int x = 51; x < 104; ++x)
            logoBlue += page.pixelColor(x, y).blue() > 100 && page.pixelColor(x, y).red() < 60;
    EXPECT_GT(logoBlue, 300);
    EXPECT_EQ(redElsewhere < 120, true) << redElsewhere << " red pixels outside the notes (logo stripe only)";
    // The tile is scaled down for the page, so its colour is compared with a tolerance of 30 per
    // channel.
    const QColor tile = page.pixelColor(490, 50);
    EXPECT_NEAR(tile.red(), 0x1F, 30); // the AL tile
    EXPECT_NEAR(tile.blue(), 0xBF, 30);
    EXPECT_GT(qGray(page.pixel(487, 12)), 200) << "transparent corners print white";
}

TEST_F(FrameTest, NewPageRuleBreaksPast680AndPagesCarryTemplateAndFooterOnly)
{
    // The two values stand on either side of the limit: 680 still fits on the page, 681 is the
    // first to break.
    for (qint64 top : {680, 681}) {
        SCOPED_TRACE(top);
        const QString file = path(QString("break%1.pdf").arg(top));
        Writer w("AL", report());
        qint64 page = 0, after = 0;
        w.signature = [&](Writer& self, PDFDoc& pdf) {
            self.tabletop = top;
            self.NewPageWhenFull(pdf);
            // Both values are taken before drawText, which moves tabletop on below the text it
            // draws.
            page = self.pagenumber;
            after = self.tabletop;
            self.drawText(pdf, "Signature block");
        };
        ASSERT_TRUE(w.Process_PDF(file));
        if (top == 680) {
            EXPECT_EQ(page, 1);
            EXPECT_EQ(after, 680);
            // Title, two notes, the block and one footer make 5 entries; a second page would add
            // at least its "<page>" line.
            EXPECT_EQ(layoutText(file).size(), 5);
        } else {
            EXPECT_EQ(page, 2);
            EXPECT_EQ(after, 105);
            const QStringList text = layoutText(file);
            // Everything from the page mark on is compared, so a title or notes repeated on the
            // second page would fail.
            EXPECT_EQ(text.mid(text.indexOf("<page>")),
                      (QStringList{"<page>", "Signature block",
                                   "Created at 2026-03-07 14:05:09 (6.4.3) page 2 of 2 Racesheet version used 6.4.1"}));
            // The total is known only when the last page exists, so page 1 has to get its "of 2"
            // after the break was made.
            EXPECT_TRUE(text.contains("Created at 2026-03-07 14:05:09 (6.4.3) page 1 of 2 Racesheet version used 6.4.1"));
            const QImage second = render(file, 2, dir.path());
            EXPECT_EQ(second.pixelColor(300, 837), QColor(0x00, 0x3C, 0x8F));
            for (const Word& wd : words(file)) {
                if (wd.text == "Signature") {
                    EXPECT_EQ(wd.page, 2);
                    EXPECT_NEAR(wd.yMin, 105 + 1, 2.5);
                }
            }
        }
    }
}

TEST_F(FrameTest, LongCellContinuesOnNewTemplatePagesNeverBelowTheFooterLine)
{
    QString text;
    // Each word takes 9 characters with its blank, so the loop ends at 556 words and 5004
    // characters. The cut to 5000 leaves "word0" as the last word, which still starts with "word"
    // and is collected below. The running numbers make a lost, doubled or swapped word visible.
    for (int i = 0; text.size() < 5000; ++i)
        text += QString("word%1 ").arg(i, 4, 10, QChar('0'));
    text = text.left(5000);
    const QString file = path("long.pdf");
    Writer w("AL", report());
    qint64 endPage = 0, endTop = 0;
    w.signature = [&](Writer& self, PDFDoc& pdf) {
        // 700 is already past the limit of 680, but this section does not call NewPageWhenFull:
        // the cell has to start on page 1 and go on from page to page by itself.
        self.tabletop = 700;
        self.drawText(pdf, text);
        endPage = self.pagenumber;
        // Taken between the two cells, so it can be held against both the bottom of the long text
        // and the top of NEXT.
        endTop = self.tabletop;
        self.drawText(pdf, "NEXT");
    };
    ASSERT_TRUE(w.Process_PDF(file));
    const auto all = words(file);
    int lastPage = 0;
    double lastBottom = 0, nextTop = 0;
    QStringList seen;
    for (const Word& wd : all) {
        if (wd.yMin >= 819)
            continue; // footer
        EXPECT_LE(wd.yMax, 812.0) << wd.text.toStdString() << " on page " << wd.page;
        if (wd.text.startsWith("word")) {
            seen << wd.text;
            // Only the last page counts for the bottom edge. Without the reset, the full first
            // page would keep its larger value, and the comparison with endTop would fail.
            if (wd.page > lastPage)
                lastBottom = 0;
            lastPage = std::max(lastPage, wd.page);
            lastBottom = std::max(lastBottom, wd.yMax);
        }
        if (wd.text == "NEXT")
            nextTop = wd.yMin;
    }
    // Every word once, in order, over several pages.
    QStringList expected = text.split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(seen, expected);
    EXPECT_GE(lastPage, 2);
    EXPECT_EQ(endPage, lastPage);
    const auto first = std::find_if(all.begin(), all.end(), [](const Word& wd) { return wd.text == "word0000"; });
    ASSERT_NE(first, all.end());
    EXPECT_EQ(first->page, 1) << "the cell starts where the table starts";
    EXPECT_NEAR(first->yMin, 700 + 1, 1.0);
    EXPECT_GT(endTop, 105);
    EXPECT_NEAR(endTop, lastBottom + 2, 3.0);
    EXPECT_NEAR(nextTop, double(endTop) + 1, 2.5);
    const QStringList lines = layoutText(file);
    // One arg() call fills both %1 marks: with three pages the line reads "page 3 of 3".
    EXPECT_TRUE(lines.contains(QString("Created at 2026-03-07 14:05:09 (6.4.3) page %1 of %1 Racesheet version used 6.4.1")
                                   .arg(lastPage)));
    for (int p = 2; p <= lastPage; ++p)
        EXPECT_EQ(render(file, p, dir.path()).pixelColor(300, 837), QColor(0x00, 0x3C, 0x8F)) << "page " << p;
}

TEST_F(FrameTest, NoFileGivesFalseWithALogLineAndNoDialog)
{
    ScriptedDialogs dialogs;
    const LogMark mark;
    Writer w("AL", report());
    EXPECT_FALSE(w.Process_PDF(QString()));
    EXPECT_TRUE(mark.since().contains("| [ERROR] | ClassRacesheetPDF.Process_PDF || no PDF selected to created\n"));
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(FrameTest, DamagedOrMissingTemplateEndsWithTheInputFileMessage)
{
    // The intact template is read first, because the loop replaces the resource. Its first 40
    // bytes make the third case: a file that starts like a PDF but has lost its objects and its
    // cross-reference table.
    QByteArray good = AppResources::zev_template_p();
    ASSERT_FALSE(good.isEmpty());
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"missing", QByteArray()},
        {"not a PDF", QByteArray("this is no PDF at all\n")},
        {"cut short", good.left(40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resourcesWith("zev_template_p.pdf", c.bytes);
        ScriptedDialogs dialogs;
        const LogMark mark;
        const QString file = path("t.pdf");
        Writer w("AL", report());
        EXPECT_FALSE(w.Process_PDF(file));
        // Joining the messages checks their number and their text at once: a second message would
        // add another part after a "|".
        EXPECT_EQ(dialogs.messages.join('|').toStdString(), templateMessage().toStdString());
        // The library's own report came first: logged and asked as an error.
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_EQ(dialogs.questions[0].message, "An error occurred while processing your PDF code.");
        EXPECT_TRUE(mark.since().contains("| [ERROR] | PDFDoc.Error || PDFDoc: 2: "));
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST_F(FrameTest, TheWriterAsksTheCheckerAndDialogsItWasHanded)
{
    resourcesWith("zev_template_p.pdf", QByteArray());
    // Has to be made before the other host. In the reverse order this one would be the latest
    // made, and a writer that ignores what it was handed would still pass.
    ScriptedDialogs handed;
    ScriptedDialogs live; // the latest made: what a writer of the fixture would ask
    // The global checker is taken away for the run, so the writer has only the one it was handed.
    // It is put back right after the call, since the state is shared with the other tests.
    appState().RacesheetCheck = nullptr;
    ClassRacesheetPDF w("AL", "WC", "SL", report(), nullptr, nullptr, nullptr,
                        {&writerChecker(), nullptr, nullptr, &handed, "Racesheet", "6.4.3"});
    EXPECT_FALSE(w.Process_PDF(path("t.pdf")));
    appState().RacesheetCheck = &writerChecker();
    EXPECT_EQ(handed.messages.join('|').toStdString(), templateMessage().toStdString());
    EXPECT_EQ(handed.questions.size(), 1u); // the document's own error event
    EXPECT_TRUE(live.messages.isEmpty());
    EXPECT_TRUE(live.questions.empty());
    EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

TEST_F(FrameTest, MissingLogoLeavesItsCellEmptyAndTheRunGoesOn)
{
    resourcesWith("ZEV_Logo.png", QByteArray());
    const LogMark mark;
    const QString file = path("nologo.pdf");
    Writer w("NK", report());
    ASSERT_TRUE(w.Process_PDF(file));
    const QString log = mark.since();
    // Just one load failure in the whole run: the pictogram must still be found when the logo is
    // missing.
    EXPECT_EQ(log.count("could not load"), 1);
    EXPECT_TRUE(log.contains("| [ERROR] | ClassRacesheetPDF.Process_PDF || could not load ZEV logo\n"));
    const Tool images = run("pdfimages", {"-list", file});
    EXPECT_EQ(images.out.split('\n', Qt::SkipEmptyParts).size() - 2, 1) << "pictogram only";
    EXPECT_EQ(layoutText(file).value(0), "Racesheet Nordic Combined");
}

TEST_F(FrameTest, MissingPictogramIsLoggedWithTheSectorCode)
{
    resourcesWith("GS.png", QByteArray());
    const LogMark mark;
    Writer w("GS", report());
    ASSERT_TRUE(w.Process_PDF(path("gs.pdf")));
    EXPECT_TRUE(mark.since().contains("| [ERROR] | ClassRacesheetPDF.Process_PDF || could not load discipline icon for GS\n"));
}

TEST_F(FrameTest, UnknownSectorEndsThroughTheRunsErrorHandler)
{
    // The lower-case code shows that the look-up respects case: "al" is as unknown as "XX".
    for (const char* sector : {"XX", "al"}) {
        SCOPED_TRACE(sector);
        ScriptedDialogs dialogs;
        const LogMark mark;
        const QString file = path("x.pdf");
        Writer w(sector, report());
        EXPECT_FALSE(w.Process_PDF(file));
        ASSERT_EQ(dialogs.questions.size(), 1u);
        // A standard exception carries no error number, so 0 is shown. The type name goes to the
        // log line only, not into the dialog.
        EXPECT_EQ(dialogs.questions[0].message, "Exception Error: 0; table has no such key");
        EXPECT_EQ(dialogs.questions[0].action, "Ok");
        EXPECT_TRUE(dialogs.questions[0].cancel.isEmpty());
        EXPECT_TRUE(dialogs.questions[0].explanation.isEmpty());
        EXPECT_TRUE(mark.since().contains(
            "| [ERROR] | ClassRacesheetPDF.PdfErrorhandler || Exception Error PDF: 0; table has no such key; std::out_of_range\n"));
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST_F(FrameTest, RunErrorNumber32AddsTheOpenFileExplanation)
{
    ScriptedDialogs dialogs;
    Writer w("AL", report());
    // The handler is called directly, without a run. Both errors have the same type name, so only
    // the number can decide about the explanation: 32 gets it, 5 does not.
    w.PdfErrorhandler(RuntimeException("file in use", 32, "IOException"));
    w.PdfErrorhandler(RuntimeException("other", 5, "IOException"));
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[0].message, "Exception Error: 32; file in use");
    EXPECT_EQ(dialogs.questions[0].explanation, "May the PDF file is still opened in the background.");
    EXPECT_EQ(dialogs.questions[1].message, "Exception Error: 5; other");
    EXPECT_TRUE(dialogs.questions[1].explanation.isEmpty());
}

TEST_F(FrameTest, TargetThatCannotBeOpenedGivesTheCantWriteMessage)
{
    // A folder that bears the target's name makes opening it for writing fail with EISDIR; the
    // other case lacks the parent folder and fails with ENOENT.
    QDir().mkpath(path("folder.pdf"));
    const struct {
        QString file;
        int error;
    } cases[] = {{path("no/such/folder/x.pdf"), ENOENT}, {path("folder.pdf"), EISDIR}};
    for (const auto& [file, error] : cases) {
        SCOPED_TRACE(file.toStdString());
        ScriptedDialogs dialogs;
        Writer w("AL", report());
        EXPECT_FALSE(w.Process_PDF(file));
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_EQ(dialogs.questions[0].message, "An error occurred while processing your PDF code.");
        EXPECT_TRUE(dialogs.questions[0].explanation.startsWith("Error: 6; "));
        EXPECT_TRUE(dialogs.questions[0].explanation.endsWith("\nMay the PDF file is still opened in the background."));
        // The cause is built with strerror from the expected number, so the check follows the
        // system's wording.
        EXPECT_EQ(dialogs.messages.join('|').toStdString(),
                  ("Can't write file to " + file + ": " + QString::fromLocal8Bit(strerror(error))
                   + "\n\nMay the file is still opened in the background. Please close the PDF file and try again.")
                      .toStdString());
    }
}

TEST_F(FrameTest, FailedWriteKeepsTheOldFile)
{
    const QString file = path("old.pdf");
    {
        // The inner block closes the file, so the old text is on disk before the run starts.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old report");
    }
    ScriptedDialogs dialogs;
    Writer w("AL", report());
    // Files may not grow past 1 KiB for the write: the new document does not fit.
    struct rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    // A write past the limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with EFBIG instead, the "File too large" checked below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only stored here and checked after the limit and the signal handler are
    // restored. The limit holds for the whole process, so it must not outlast this call.
    const bool ok = w.Process_PDF(file);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "the old report");
    EXPECT_EQ(dialogs.messages.size(), 1);
    // The last message names the cause too, not only the question before it.
    EXPECT_TRUE(dialogs.messages.value(0).startsWith("Can't write file to " + file + ": File too large\n\n"))
        << dialogs.messages.value(0).toStdString();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].explanation.contains(": File too large\n"))
        << dialogs.questions[0].explanation.toStdString();
    // Hidden files are listed too, so a leftover temporary file is found even if its name starts
    // with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.pdf"}) << "no temporary file left";
}

TEST_F(FrameTest, CancelInTheLibrarysDialogEndsTheRunWithNothingWritten)
{
    // Output error: Cancel ends the run without the second message.
    {
        ScriptedDialogs dialogs;
        // The scripted Cancel makes the difference: with an empty script the host answers Closed,
        // and the same failure goes on to the "Can't write file" message.
        dialogs.answers = {Answer::Cancel};
        Writer w("AL", report());
        EXPECT_FALSE(w.Process_PDF(path("no/such/folder/x.pdf")));
        EXPECT_EQ(dialogs.questions.size(), 1u);
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    // A warning during a section (a character no font has): Cancel, Continue, Ignore.
    struct Case {
        Answer answer;
        bool written;
    } cases[] = {{Answer::Cancel, false}, {Answer::Action, true}, {Answer::Alternate, true}, {Answer::Closed, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        ScriptedDialogs dialogs;
        dialogs.answers = {c.answer};
        const LogMark mark;
        const QString file = path(QString("warn%1.pdf").arg(int(c.answer)));
        Writer w("AL", report());
        // Becomes true only if the section runs to its end. With Cancel, the first drawText does
        // not return to it, so the second text and this flag are not reached.
        bool after = false;
        w.signature = [&](Writer& self, PDFDoc& pdf) {
            self.tabletop = 105;
            // Two characters are missing here and a third one in the next text, yet only one
            // warning may come. It names the first of them, U+4E2D.
            self.drawText(pdf, QString::fromUtf8("Zoë 中文 Łódź"));
            self.drawText(pdf, QString::fromUtf8("再"));
            after = true;
        };
        EXPECT_EQ(w.Process_PDF(file), c.written);
        EXPECT_EQ(QFile::exists(file), c.written);
        EXPECT_EQ(after, c.written);
        ASSERT_EQ(dialogs.questions.size(), 1u) << "one warning per document";
        EXPECT_EQ(dialogs.questions[0].message, "A warning occurred while processing your PDF code.");
        EXPECT_EQ(dialogs.questions[0].alternate, "Ignore warnings");
        EXPECT_EQ(mark.since().count("PDFDoc.Error"), 1);
        EXPECT_TRUE(mark.since().contains("PDFDoc: 101: The font has no character U+4E2D; it is printed as \"?\"."));
        if (c.written) {
            // Entries 0 to 2 are the title and the notes, so the two drawn texts are entries 3 and
            // 4. Each missing character is printed as its own question mark.
            EXPECT_EQ(layoutText(file).mid(3, 2), (QStringList{QString::fromUtf8("Zoë ?? Łódź"), "?"}));
        }
    }
}

TEST_F(FrameTest, NamesInLatinGreekAndCyrillicCanBeCopiedOut)
{
    const QString names = QString::fromUtf8("Zoë Ångström Øster Łukasz Šťastný Ğüneş Αλέξανδρος Παπαδόπουλος "
                                            "Дмитрий Шевченко Їжак");
    const QString file = path("names.pdf");
    Writer w("AL", report());
    w.signature = [&](Writer& self, PDFDoc& pdf) {
        self.tabletop = 105;
        self.drawText(pdf, names);
    };
    ScriptedDialogs dialogs;
    // The line with the run's duration is written at debug level. The setting belongs to the log
    // class and not to this writer, so it is set back after the run.
    ClassLog::setLogDebug(1);
    const LogMark mark;
    ASSERT_TRUE(w.Process_PDF(file));
    ClassLog::setLogDebug(0);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(layoutText(file).value(3), names);
    // The pattern allows no digit before the point, so both ".0312" and "0.0312" pass.
    EXPECT_TRUE(mark.since().contains(QRegularExpression(
        R"(\| \[DEBUG\] \| ClassRacesheetPDF\.Process_PDF \|\| PDF created in: \d*\.\d{4}\n)")))
        << mark.since().toStdString();
}

TEST_F(FrameTest, StylingHelperFailureIsReportedAndTheSectionGoesOn)
{
    const QString file = path("style.pdf");
    Writer w("AL", report());
    bool continued = false;
    w.signature = [&](Writer& self, PDFDoc& pdf) {
        self.table = pdf.CreateTable(1, 2, 100, 8);
        self.table->AddRow(0);
        // Column 5 does not exist in a table of two columns. Column 0 is done before the failure,
        // and column 1 is no longer reached.
        self.SetFontBold(pdf, self.table.get(), 0, {0, 5, 1}, 9);
        EXPECT_TRUE(self.table->cell(0, 0).bold);
        EXPECT_FALSE(self.table->cell(0, 1).bold) << "cells after the failing one stay as they were";
        // A null table fails as soon as a column is to be styled. With the empty list in the next
        // call there is no column, so the table is not touched.
        self.SetFontBold(pdf, nullptr, 0, {0}, 8);
        self.SetFontBold(pdf, nullptr, 0, {}, 8); // nothing to do, nothing reported
        self.table.reset();
        continued = true;
    };
    ASSERT_TRUE(w.Process_PDF(file));
    EXPECT_TRUE(continued);
    // One entry per failing call: the bad column and the null table.
    EXPECT_EQ(reports, (QStringList{"ClassRacesheetPDF.SetFontBold", "ClassRacesheetPDF.SetFontBold"}));
}

TEST_F(FrameTest, OneCreationTimeForAllPagesAndAnEmptyProgramVersion)
{
    int calls = 0;
    report().insert("Prog_version", "");
    const QString file = path("two.pdf");
    // Each call of this clock is a second later than the one before: 14:05:09, then 14:05:10. Both
    // footers must show :09, so a second reading for page 2 would be noticed.
    Writer w("AL", report(), nullptr, nullptr, [&] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9 + calls++)); });
    w.signature = [](Writer& self, PDFDoc& pdf) {
        self.tabletop = 681;
        self.NewPageWhenFull(pdf);
    };
    ASSERT_TRUE(w.Process_PDF(file));
    const QStringList text = layoutText(file);
    // The line ends at "used" because layoutText trims the blank left by the empty version.
    EXPECT_TRUE(text.contains("Created at 2026-03-07 14:05:09 (6.4.3) page 1 of 2 Racesheet version used"));
    EXPECT_TRUE(text.contains("Created at 2026-03-07 14:05:09 (6.4.3) page 2 of 2 Racesheet version used"));
    const Tool info = run("pdfinfo", {file});
    // This output is not trimmed, so the blank between the name and the empty version is part of
    // the match.
    EXPECT_TRUE(info.out.contains(QRegularExpression("(^|\n)Producer: +Racesheet \n"))) << info.out.toStdString();
}
