// Timing part 2: the System A question with its list of replaced results, the comments of the
// runs captioned by race format, the certification line, the page-break steps between the blocks
// and a section failure that still gives a written document.
#include "SectionFixture.h"

using namespace pdftest;

namespace {




// Draws the second timing section into a PDF and compares the recorded tables, colours and
// positions with what the report values should give. SetUp puts common answers into the report,
// and each test overrides some of them before calling write, which renders the section and returns
// the run to inspect. The section runs after the one for runs 1 and 2, because it needs the runs
// in use which that one takes from the report. Report values stay from one write to the next
// within a test, so cases in a loop build on each other.
class Timing2Test : public SectionTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, and the values below are then added to it. The blanks
        // around the fog comment are deliberate: the caption test expects the text without them.
        SectionTest::SetUp();
        set({{"Runs_used", runs({1, 2})}, {"CertifyZEV", "yes"}, {"Comment_1", "  Fog at the start  "}});
    }
    // Runs 1 and 2 live as well: they take the runs in use from the report.
    Run write(const QString& sector, const QString& discipline, qint64 start = 300)
    {
        // The earlier section moves the table top by the height of its own tables. Resetting it
        // just before PDF_Timing2 gives that section a known start, so expected positions can be
        // plain numbers. The start is captured by value because the callback outlives this call.
        prepare = [start](Writer& w, const QString& section) {
            if (section == QLatin1String("PDF_Timing2"))
                w.tabletop = start;
        };
        return make(sector, "WC", discipline, {"PDF_Timing1_Run1_2", "PDF_Timing2"});
    }
};

TEST_F(Timing2Test, AllFromSystemAShowsNoList)
{
    set({{"All_from_a_1", "yes"}, {"All_from_a_2", ""}});
    const Run r = write("AL", "GS");
    const auto t = r.of("PDF_Timing2");
    // An empty answer for run 2 does not count as a no, so the two tables for replaced results are
    // left out.
    ASSERT_EQ(t.size(), 3u); // question, comments, certification
    // The question starts 5 points below the table top, 300 + 5. Another 5 points follow it, which
    // gives the 310 plus the question's height expected for the comments.
    EXPECT_EQ(t[0].y, 305);
    EXPECT_EQ(t[0].rowTexts(0), (QStringList{"Were all results from system A?", "Yes", "X", "No", "", ""}));
    EXPECT_EQ(marked(t[0], red), QStringList{});
    EXPECT_EQ(marked(t[0], grey), QStringList{"0,5"});
    EXPECT_EQ(t[1].y, 310 + qint64(height(t[0])));
}

TEST_F(Timing2Test, ReplacedResultsOneRowEach)
{
    struct Case {
        // The lists are comma separated and belong together by position. Bib 34 is the second
        // entry, so it takes run 2, reason Other and Video. Reason_other starts with a comma,
        // which leaves the first result's text empty. With an empty bib list one blank row is
        // drawn, although the run list still holds a 1.
        const char* name;
        OrderedMap lists;
        QList<QStringList> rows;
    } cases[] = {
        {"two results, one without other reason",
         {{"Bib_not_from_A", "12,34"}, {"Run_not_from_A", "1,2"}, {"Reason_missed", "DNF,Other"},
          {"Reason_other", ",Photo cell failed before the finish line of the second run"}, {"Time_from", "Hand,Video"}},
         {{"12", "1", "DNF", "", "Hand"},
          {"34", "2", "Other", "Photo cell failed before the finish line of the second run", "Video"}}},
        {"no result listed", {{"Bib_not_from_A", ""}, {"Run_not_from_A", "1"}}, {{"", "", "", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set({{"All_from_a_2", "no"}});
        set(c.lists);
        const Run r = write("AL", "GS");
        const auto t = r.of("PDF_Timing2");
        // A no in one run is enough to add two tables: question, instruction, list, comments,
        // certification.
        ASSERT_EQ(t.size(), 5u);
        EXPECT_EQ(t[0].rowTexts(0), (QStringList{"Were all results from system A?", "Yes", "", "No", "X", ""}));
        EXPECT_EQ(t[0].back(0, 4), red);
        EXPECT_EQ(t[1].text(0, 0), "List any or all bib numbers used in the results timed on any system other than "
                                   "system A in all runs (indicate run).");
        EXPECT_EQ(t[1].at(0, 0).fontSize, 6);
        EXPECT_EQ(t[2].rowTexts(0),
                  (QStringList{"BIB", "Run", "Reason", "Other", "Data source for replacement system A"}));
        ASSERT_EQ(t[2].rows(), int(c.rows.size()) + 1);
        for (int i = 0; i < int(c.rows.size()); ++i)
            EXPECT_EQ(t[2].rowTexts(i + 1), c.rows[i]);
        // The fraction is cut once, after the height and the gap of 5 are added to the list's top.
        EXPECT_EQ(t[3].y, qint64(t[2].y + height(t[2]) + 5));
    }
}

TEST_F(Timing2Test, CommentCaptionsFollowTheRaceFormat)
{
    struct Case {
        const char* sector;
        const char* discipline;
        QVariantList used;
        QStringList first, second; // second empty: no table for runs 3 and 4
    } cases[] = {
        {"AL", "GS", runs({1, 2}), {"Comments run 1", "Comments run 2"}, {}},
        {"AL", "GS", runs({1}), {"Comments run 1", ""}, {}},
        {"AL", "PGS", runs({1}), {"Comments Finals all heats", ""}, {}},
        {"FS", "MO", runs({1, 2, 3}), {"Comments Qualification 1st Run", "Comments Qualification 2nd Run"},
         {"Comments Finals", ""}},
        {"TM", "TSP", runs({1, 2, 3}), {"Comments Qualification", "Comments Final run 1"}, {"Comments Final run 2", ""}},
        {"GS", "SL", runs({1, 2, 3, 4}), {"Comments run 1", "Comments run 2"}, {"Comments run 3", "Comments run 4"}},
    };
    set({{"Comment_2", " two "}, {"Comment_3", "three"}, {"Comment_4", "four "}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + " " + c.discipline);
        set({{"Runs_used", c.used}});
        const auto t = write(c.sector, c.discipline).of("PDF_Timing2");
        ASSERT_EQ(t.size(), c.second.isEmpty() ? 3u : 4u);
        EXPECT_EQ(t[1].rowTexts(0), c.first);
        // Comment_2 is filled in every case, so an empty right-hand cell shows that the missing
        // caption suppresses the text.
        EXPECT_EQ(t[1].rowTexts(1), (QStringList{"Fog at the start", c.first[1].isEmpty() ? "" : "two"}));
        // Without a run-2 caption the right-hand column still gets its borders.
        EXPECT_EQ(t[1].at(1, 1).border[2], 0.5);
        if (!c.second.isEmpty()) {
            EXPECT_EQ(t[2].rowTexts(0), c.second);
            EXPECT_EQ(t[2].rowTexts(1), (QStringList{"three", c.second[1].isEmpty() ? "" : "four"}));
            // Border sides are numbered left, top, right, bottom. Unlike the table for runs 1 and
            // 2, this one drops the left line of the right-hand column when there is no fourth
            // run.
            EXPECT_EQ(t[2].at(1, 1).border[0], c.second[1].isEmpty() ? 0.0 : 0.5);
        }
    }
}

TEST_F(Timing2Test, CertificationAnswers)
{
    struct Case {
        const char* answer;
        // Column 2 is the Yes box and column 4 the No box. A no turns the No caption and its box
        // red, while a missing answer turns both boxes yellow.
        QStringList texts, yellow, red;
    } cases[] = {
        {"yes", {"Yes", "X", "No", "", ""}, {}, {}},
        {"no", {"Yes", "", "No", "X", ""}, {}, {"0,3", "0,4"}},
        {"", {"Yes", "", "No", "", ""}, {"0,2", "0,4"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        set({{"CertifyZEV", QLatin1String(c.answer)}});
        const auto t = write("AL", "GS").of("PDF_Timing2");
        // The certification is the last block of the section, so it is found from the end however
        // many comment tables precede it.
        const DrawnTable& cert = t.back();
        EXPECT_EQ(cert.text(0, 0), "We certify that the timing and calculations of this event adhered to the ZEV rules.");
        EXPECT_EQ(cert.rowTexts(0).mid(1), c.texts);
        EXPECT_EQ(marked(cert, yellow), c.yellow);
        EXPECT_EQ(marked(cert, red), c.red);
        EXPECT_EQ(cert.back(0, 5), grey);
    }
}

TEST_F(Timing2Test, NewPagesBetweenTheBlocks)
{
    // The question block ends past the limit: the comments start the next page at the body top.
    const Run r = write("AL", "GS", 670);
    const auto t = r.of("PDF_Timing2");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].y, ClassRacesheetPDF::bodyTop);
    const QStringList text = layoutText(r.file);
    const qsizetype pageBreak = text.indexOf("<page>");
    ASSERT_GT(pageBreak, 0);
    // A caption that is not found gives -1, so this also fails when the comments are not printed
    // at all.
    EXPECT_GT(text.indexOf("Comments run 1 Comments run 2"), pageBreak);

    // A comment too long for the page goes on on the next one.
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("line %1 of the comment").arg(i);
    set({{"Comment_1", lines.join('\n')}});
    const Run longComment = write("AL", "GS", 500);
    const QStringList pages = layoutText(longComment.file);
    const qsizetype second = pages.indexOf("<page>");
    ASSERT_GT(second, 0);
    EXPECT_LT(pages.indexOf(QRegularExpression("^line 1 of the comment")), second);
    // Qt matches the expression against a whole list entry here. That is why the certification
    // pattern below needs its trailing wildcard.
    EXPECT_GT(pages.indexOf(QRegularExpression("^line 40 of the comment")), second);
    EXPECT_GT(pages.indexOf(QRegularExpression("We certify.*")), second);
}

TEST_F(Timing2Test, AFailedPartIsToldButTheDocumentIsWritten)
{
    ScriptedDialogs dialogs;
    // The key is removed, not emptied: an empty answer is a valid case that gives yellow boxes,
    // whereas a missing key stops the section when it reaches the certification.
    report().remove(QStringLiteral("CertifyZEV"));
    const Run r = write("AL", "GS");
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(QFile::exists(r.file));
    EXPECT_EQ(reports, QStringList{"ClassRacesheetPDF.PDF_Timing2"});
    EXPECT_EQ(r.of("PDF_Timing2").size(), 2u); // the question and the comments stay
    EXPECT_EQ(dialogs.messages,
              QStringList{"The PDF was written, but a part of it could not be completed; see the log file."});
}

}
