// The whole report end to end: a four-run grass-skiing slalom filled on the form, the whole-report
// check over it, then the PDF writer with every section: the text of both pages, the footers,
// the colours of a finding, a conflict and a cell that does not apply, and the outside checks.
#include "PdfTestSupport.h"
#include "report/ReportSession.h"
#include "check/CheckFixture.h"
#include "FourRunReport.h"

#include "pdf/ClassRacesheetPDF.h"
#include "services/AppResources.h"

using namespace pdftest;

namespace {

// The base fixture supplies the form, the whole-report check and the checker that the test below
// uses. This class adds the grass-skiing input and a folder for the PDF. The data goes from form
// to check to writer, and the finished file is then read back as text, word boxes, pixels and by
// two command line tools.
class WholeReportTest : public ReportCheckTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that nothing it prepares can overwrite the sector,
        // discipline and form values written after it.
        ReportCheckTest::SetUp();
        // Other PDF tests can point the resources at a folder of their own. Without this reset,
        // resources cached by an earlier test in the same process could end up in this document.
        AppResources::resetCaches();
        // Grass skiing slalom over four runs, both timers and their start units filled.
        ClassSettings::SetItem(QStringLiteral("sector"), QStringLiteral("GS"));
        // The writer gets the same "GS" and "SL" again as constructor arguments in the test.
        // Change both places together, or the check and the PDF work on different events.
        appState().session->race.competition = QStringLiteral("SL");
        reportform::fourRunReport(form);
    }
    // Deleted together with the fixture, so pages that are to outlast the test have to be saved
    // elsewhere.
    QTemporaryDir dir;
};

TEST_F(WholeReportTest, FourRunSlalomFromTheFormToTwoPages)
{
    // True here does not mean that there are no findings: the next expectation reads one from the
    // same check.
    ASSERT_TRUE(whole->Check_Data(QStringLiteral("PDF")));
    // The last bib of run 3 has five characters, one over the limit of four. The same value comes
    // back on page 1, wrapped into "1234" and "5", and once more in the colour test.
    EXPECT_EQ(whole->checkdataissues.value("txt_finish_last3_BIB").toString(),
              "BIB of the last athlete run 3 is too long (maximum length is 4 characters or digits");

    const QString file = dir.path() + QStringLiteral("/GS-SL.pdf");
    // The three null pointers are the race data, the issues and the e-mail data. In the braces,
    // the checker is followed by null value formats, log and dialogs, then the version texts and
    // the clock. The clock is fixed because both footers print it, as "2025-03-05 18:30:00"; with
    // the real time the page texts would differ on every run.
    ClassRacesheetPDF writer(QStringLiteral("GS"), QStringLiteral("EC"), QStringLiteral("SL"),
                             check->Racesheet, nullptr, nullptr, nullptr,
                             {check.get(), nullptr, nullptr, nullptr, appState().versionName, appState().versionNumber,
                              [] { return QDateTime(QDate(2025, 3, 5), QTime(18, 30, 0)); }});
    // Fatal on failure, since everything after it reads this file.
    ASSERT_TRUE(writer.Process_PDF(file));

    const QStringList text = layoutText(file);
    const qsizetype split = text.indexOf("<page>");
    // indexOf gives -1 when there is no page marker. Then mid(0, -1) and mid(0) would both return
    // the whole text, and the comparisons below would report misleading differences.
    ASSERT_GT(split, 0);
    // The marker itself goes into neither list. Everything after the first marker lands in the
    // second list, so a third page would make the comparison of page 2 fail.
    const QStringList first = text.mid(0, split), second = text.mid(split + 1);
    // Page 1: header, event data, devices, synchronisation, runs 1 to 4, the System A question
    // with its list and the comments of runs 1 and 2.
    const QStringList page1{
        "Racesheet Grass Skiing",
        "To accompany the TD report please transmit immediately only as XML and NOT as PDF or NOT in paper format to ZEV.",
        "One racesheet required for each codex.",
        "Location Sölden Category 2025",
        "Season",
        "Nation AUT Competition Slalom (SL)",
        "Event name Coupe d'Europe Gender Men",
        "Competition 05.03.2025 National race code A1",
        "Competition 123",
        "Codex",
        "Date",
        "TIMING DEVICES Brand/Company Model Serial No Homologation No",
        "System A Timer (at finish) ALGE Timy3 101 TIM.123",
        "System B Timer (at finish) ALGE Timy3 102 TIM.123",
        "Timer A Start (if used) ALGE Timy3 103",
        "Timer B Start (if used) ALGE Timy3 104",
        "Start Device ALGE Start gate SG1 5001 SG.1",
        "Finish Cell A ALGE PR1a Delta 1003 PR.11",
        "Finish Cell B ALGE PR1a Delta 1004 PR.11",
        "Result software Software company Software name/version",
        "Vola Vola 12.3",
        "Connection to start System A System B Voice connection",
        "Cable Cable Radio",
        "SYNCHRONIZATION System A System B Hand Timer A Start Timer B Start",
        "(at finish) (at finish)",
        "Syncronization time 09:00:00 08:59:00",
        "Syncronization confirmation 09:30:00.000 09:30:00.002 09:30:00.000 09:30:00.000",
        "TIMIING 1st Run 2nd Run",
        "Time of day (TOD) expressed in precision System A System B Hand System A System B Hand",
        "used for net time calculations equal to the",
        "precision of the timing device.",
        "Start TOD First 10:01:00.000 10:01:00.000 10:01:00.00 11:01:00.000 11:01:00.000 11:01:00.00",
        "Finish TOD First 10:01:50.120 10:01:50.120 10:01:50.10 11:01:50.120 11:01:50.120 11:01:50.10",
        "Net Time System A / BIB First 50.12 1 50.12 1",
        "Start TOD Last 10:50:00.000 10:50:00.000 10:50:00.00 11:50:00.000 11:50:00.000 11:50:00.00",
        "Finish TOD Last 10:50:52.000 10:50:52.000 10:50:52.00 11:50:52.000 11:50:52.000 11:50:52.00",
        "Net Time System A / BIB Last 52.00 60 52.00 60",
        "Net Time System A / BIB Best 49.87 7 49.87 7",
        "3rd Run 4th Run",
        "Start TOD First 12:01:00.000 12:01:00.000 12:01:00.00 13:01:00.000 13:01:00.000 13:01:00.00",
        "Finish TOD First 12:01:50.120 12:01:50.120 12:01:50.10 13:01:50.120 13:01:50.120 13:01:50.10",
        "Net Time System A / BIB First 50.12 1 50.12 1",
        "Start TOD Last 12:50:00.000 12:50:00.000 12:50:00.00 13:50:00.000 13:50:00.000 13:50:00.00",
        "Finish TOD Last 12:50:52.000 12:50:52.000 12:50:52.00 13:50:52.000 13:50:52.000 13:50:52.00",
        "Net Time System A / BIB Last 52.00 1234 52.00 60",
        "5",
        "Net Time System A / BIB Best 49.87 7 49.87 7",
        "Were all results from system A? Yes No X",
        "List any or all bib numbers used in the results timed on any system other than system A in all runs (indicate run).",
        "BIB Run Reason Other Data source for replacement system A",
        "12 run 2 Photo cell Hand timing",
        "34 run 3 Other Timer B reset by the System B",
        "speaker",
        "Comments run 1 Comments run 2",
        "Run 1, remark 1: course and timing as planned. Run 2, remark 1: course and timing as planned.",
        "Run 1, remark 2: course and timing as planned. Run 2, remark 2: course and timing as planned.",
        "Run 1, remark 3: course and timing as planned. Run 2, remark 3: course and timing as planned.",
        "Run 1, remark 4: course and timing as planned. Run 2, remark 4: course and timing as planned.",
        "Run 1, remark 5: course and timing as planned. Run 2, remark 5: course and timing as planned.",
        "Run 1, remark 6: course and timing as planned. Run 2, remark 6: course and timing as planned.",
        "Created at 2025-03-05 18:30:00 (6.4.3) page 1 of 2 Racesheet version used 6.4.3"};
    // Page 2: the comments of runs 3 and 4 after the page-break step, the certification and the
    // signatures.
    const QStringList page2{
        "Comments run 3 Comments run 4",
        "Run 3, remark 1: course and timing as planned. Run 4, remark 1: course and timing as planned.",
        "Run 3, remark 2: course and timing as planned. Run 4, remark 2: course and timing as planned.",
        "Run 3, remark 3: course and timing as planned. Run 4, remark 3: course and timing as planned.",
        "Run 3, remark 4: course and timing as planned. Run 4, remark 4: course and timing as planned.",
        "Run 3, remark 5: course and timing as planned. Run 4, remark 5: course and timing as planned.",
        "Run 3, remark 6: course and timing as planned. Run 4, remark 6: course and timing as planned.",
        "We certify that the timing and calculations of this event adhered to the ZEV rules. Yes X No",
        "Technical Delegate Chief of Timing and Calculation Timing Company",
        "Name/Nation Zoë O'Brien (IRL) Name/Nation Berger Max (AUT) Company Alge Timing",
        "Telephone Name/Nation Huber Anna (AUT)",
        "Email Telephone +43 664 1234567",
        "Email anna@timing.example.at",
        "Signature Signature",
        "Created at 2025-03-05 18:30:00 (6.4.3) page 2 of 2 Racesheet version used 6.4.3"};
    // Whole lists are compared, so a missing, additional or moved line fails too. The expected
    // times agree with each other: 10:01:50.120 less 10:01:00.000 is the 50.12 printed as net time
    // of System A.
    EXPECT_EQ(first, page1);
    EXPECT_EQ(second, page2);

    // Colours: the conflict of the confirmations, the run-3 finding, a cell that does not apply.
    std::vector<Word> ws = words(file);
    // Finds the first word on the page that matches exactly, so for a repeated text the order of
    // the words decides.
    auto at = [&](const QString& word, int page) {
        for (const Word& w : ws)
            if (w.text == word && w.page == page)
                return w;
        // A fatal assertion cannot be used in a lambda that returns a value. The test goes on with
        // an empty Word, so a colour failure right after this message is only its consequence.
        ADD_FAILURE() << "no word " << word.toStdString();
        return Word{};
    };
    // Word boxes serve directly as pixel positions below, so the rendering has to keep the scale
    // and the top-left origin of those boxes.
    const QImage p1 = render(file, 1, dir.path());
    const QImage p2 = render(file, 2, dir.path());
    // The System B confirmation is 2 ms off the 09:30:00.000 of System A. The text occurs once on
    // the page, and the sample point lies just left of it, on the background instead of a glyph.
    const Word conflict = at("09:30:00.002", 1);
    EXPECT_EQ(p1.pixelColor(int(conflict.xMin) - 3, int(conflict.yMin) + 1).name(), "#ffa2a2");
    const Word finding = at("1234", 1); // the five-character bib wraps in its narrow cell
    EXPECT_EQ(p1.pixelColor(int(finding.xMin) + 2, int(finding.yMax) + 3).name(), "#ffe971"); // left of the "5"
    // 49.87 stands on page 1 once for each run; the first match is used. This row has values for
    // System A only, so 40 pixels to the right lies an empty cell.
    const Word best = at("49.87", 1);
    EXPECT_EQ(p1.pixelColor(int(best.xMax) + 40, int(best.yMin) + 1).name(), "#e8e8e8"); // System B column
    const QString shots = qEnvironmentVariable("RACESHEET_PDF_SHOTS");
    // Normally unset, and then no pictures are written. The folder has to exist already, because
    // saving an image does not create it.
    if (!shots.isEmpty()) {
        p1.save(shots + "/whole-report-page1.png");
        p2.save(shots + "/whole-report-page2.png");
    }

    // Outside checks: fonts embedded, structure sound.
    const Tool fonts = run("pdffonts", {file});
    EXPECT_EQ(fonts.exitCode, 0);
    // The first two lines of the tool's output are the column titles and the dashes. The empty
    // piece after the last line break is skipped.
    for (const QString& line : fonts.out.split('\n').mid(2, -1))
        if (!line.trimmed().isEmpty()) {
            // The three columns in a row are embedded, subset and Unicode map. A font with "yes no
            // yes" fails.
            EXPECT_TRUE(line.contains(QRegularExpression(R"(\s+yes\s+yes\s+yes\s+)"))) << line.toStdString();
        }
    const Tool qpdf = run("qpdf", {"--check", file});
    // qpdf also ends with a non-zero code for mere warnings, so these fail the test as well.
    EXPECT_EQ(qpdf.exitCode, 0) << qpdf.out.toStdString() << qpdf.err.toStdString();
}

}
