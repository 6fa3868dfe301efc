// The timing table of runs 1 and 2: two head rows with the run captions, the times of day of the
// first and last competitor, their net times or speeds with bibs and the best time, drawn as up
// to five tables one below the other.
#include "pdf/ClassRacesheetPDF.h"
#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "pdf/PdfSections.h"
#include "pdf/PdfTimingCells.h"

using namespace PdfSections;

namespace {

// A value that cannot be read as a list gives an empty result, and an entry that is not a number
// becomes 0 instead of being skipped.
QList<qint64> runList(const QVariant& v)
{
    QList<qint64> runs;
    for (const QVariant& run : v.toList())
        runs << run.toLongLong();
    return runs;
}

}

// Each table runs through the same cycle: startTable, rows added with AddRow, cells filled, marked
// and lined, then placeTable. The cell helpers take no row argument and work on the current table,
// so rowNum has to point at the newest row before any of them is called. The order of the calls at
// the end is the order of the tables on the page.
void ClassRacesheetPDF::PDF_Timing1_Run1_2(PDFDoc& pdf)
{
    try {
        const QString& s = PdfSectorcode;
        const QString& d = PdfDisciplinecode;
        const ClassRacesheetCheck& c = checker();
        // Leaves before runs_used is touched or any table is started.
        if (!c.Has_page4(s, d))
            return;
        const OrderedMap& report = *RacesheetData;
        const QString runsKey = QStringLiteral("Runs_used");
        // runs_used changes only when the report holds a non-null entry; otherwise the earlier
        // list stays in force. This has to happen before the first runUsed call below, because
        // those calls decide which halves of the tables are filled or greyed.
        if (report.contains(runsKey) && !report.at(runsKey).isNull())
            runs_used = runList(report.at(runsKey));
        const TimingCells cells(c, formats(), report, s, PdfCategorycode, d);

        const bool speed = c.Has_speed(s, d);

        // Table 1: head rows.
        startTable(pdf, 5, timingColumns(tablewidth), true);
        rowNum = table->AddRow(0);
        cellText(0, QStringLiteral("TIMIING"), 0);
        QString run1 = QStringLiteral("1st Run");
        // The first matching format wins, so a qualification caption takes precedence over "Finals
        // All Heats". A discipline that matches none of the tests keeps "1st Run".
        if (c.Has_1Quali_1Final(s, d) || c.Has_1Quali(s, d) || c.Has_1Quali_2Finals(s, d))
            run1 = QStringLiteral("Qualification");
        else if (c.Has_2Quali(s, d) || c.Has_2Quali_1Final(s, d))
            run1 = QStringLiteral("Qualification 1st Run");
        else if (c.Has_Finals(s, d))
            run1 = QStringLiteral("Finals All Heats");
        cellText(2, run1, 1);
        QString run2;
        // The caption stays empty when run 2 is not used or when no format matches, and the empty
        // string is then what selects the grey cells below. With a format of two qualification
        // runs, for example, run 1 reads "Qualification 1st Run" and run 2 "Qualification 2nd
        // Run".
        if (runUsed(2)) {
            if (c.Has_1Quali_1Final(s, d))
                run2 = QStringLiteral("Finals All Heats");
            else if (c.Has_2Quali(s, d) || c.Has_2Quali_1Final(s, d))
                run2 = QStringLiteral("Qualification 2nd Run");
            else if (c.Has_1Quali_2Finals(s, d))
                run2 = QStringLiteral("Final run 1");
            else if (c.Has_2run(s, d) || c.Has_2run_optional(s, PdfCategorycode, d))
                run2 = QStringLiteral("2nd Run");
        }
        if (!run2.isEmpty()) {
            cellText(5, run2, 1);
        } else {
            for (int column : {4, 5, 6}) {
                cellText(column, QString(), 1);
                greyCell(column);
            }
        }
        SetFontBold(pdf, table.get(), rowNum, {0, 2, 5}, 8);
        // One entry for each of the seven columns, holding the four widths in the order
        // SetBorderWidth takes them. Columns 0, 1 and 4 carry the first width, which sets off the
        // caption, run 1 (1 to 3) and run 2 (4 to 6); the third width on column 6 closes the row.
        // A change in the number of columns needs a matching change here and in the loop.
        const double headLines[7][4] = {{0.5, 0.5, 0, 0}, {0.5, 0.5, 0, 0}, {0, 0.5, 0, 0}, {0, 0.5, 0, 0},
                                        {0.5, 0.5, 0, 0}, {0, 0.5, 0, 0},   {0, 0.5, 0.5, 0}};
        for (int column = 0; column < 7; ++column) {
            const double* b = headLines[column];
            table->SetBorderWidth(int(rowNum), column, b[0], b[1], b[2], b[3]);
        }

        rowNum = table->AddRow(0);
        cellText(0,
             QStringLiteral("Time of day (TOD) expressed in precision used for net time calculations equal to the "
                            "precision of the timing device."),
             0);
        cellText(1, QStringLiteral("System A"), 1);
        cellText(2, QStringLiteral("System B"), 1);
        const bool hand = c.Has_hand_timing(s, d);
        // A hand column without hand timing keeps its place as an empty grey cell, so the columns
        // after it do not shift.
        auto handCaption = [&](int column, bool shown) {
            if (shown) {
                cellText(column, QStringLiteral("Hand"), 1);
            } else {
                cellText(column, QString(), 1);
                greyCell(column);
            }
        };
        handCaption(3, hand);
        // The same runUsed(2) test governs the run 2 half in the head rows, the time rows and the
        // result rows, which keeps the grey area in line from table to table.
        if (runUsed(2)) {
            cellText(4, QStringLiteral("System A"), 1);
            cellText(5, QStringLiteral("System B"), 1);
            handCaption(6, hand && !c.Has_no_hand_timing(s, d, 1));
        } else {
            for (int column : {4, 5, 6}) {
                cellText(column, QString(), 1);
                greyCell(column);
            }
        }
        table->SetFontSize(int(rowNum), 0, 6);
        SetFontBold(pdf, table.get(), rowNum, {1, 2, 3, 4, 5, 6}, 8);
        table->SetBorderWidth(int(rowNum), 0, 0.5, 0, 0, 0);
        SetLines(table.get(), rowNum, {1, 2, 3, 4, 5, 6}, 0.5, 0);

        // Times of day; the start rows of run 1 compare first and last start where the
        // discipline starts everyone at once.
        auto timeRow = [&](const QString& caption, const QString& stem, bool compareStarts) {
            rowNum = table->AddRow(0);
            cellText(0, caption, 0);
            // Builds the report key from stem, system and run: "Firststarttime_" with "A_" and 1
            // gives "Firststarttime_A_1".
            auto key = [&](const char* system, int run) { return stem + QLatin1String(system) + QString::number(run); };
            const QStringList run1Keys{key("A_", 1), key("B_", 1), key("HAND_", 1)};
            const QStringList run2Keys{key("A_", 2), key("B_", 2), key("HAND_", 2)};
            // An unused run 1 gets blank cells and none of the fault tests, but issues recorded
            // for its keys are still marked after this branch.
            if (!runUsed(1)) {
                for (int column : {1, 2, 3})
                    cellText(column, QString());
                if (c.Has_no_hand_timing(s, d, 1))
                    greyCell(3);
            } else {
                for (int i = 0; i < 3; ++i)
                    cellText(1 + i, cells.value(run1Keys[i]));
                markWhen(cells.systemTimeFaulty(run1Keys[0], QStringLiteral("A_Timer_notused"), 1), 1);
                markWhen(cells.systemTimeFaulty(run1Keys[1], QStringLiteral("B_Timer_notused"), 1), 2);
                // With a common start the first and last start times must be equal. Each timer is
                // compared on its own and left out when flagged as not used. As both start rows
                // pass compareStarts, one mismatch is marked twice, in the row of the first start
                // and in that of the last. If system A holds 10:00:00 for the first and 10:00:30
                // for the last start, the difference is not 0 and column 1 is marked in both rows.
                if (compareStarts && c.Has_same_start_time_first_last(s, d)) {
                    for (const char* system : {"A", "B"}) {
                        if (report.at(QLatin1String(system) + QLatin1String("_Timer_notused")).toBool())
                            continue;
                        const QString first = cells.value(QStringLiteral("Firststarttime_%1_1").arg(QLatin1String(system)));
                        const QString last = cells.value(QStringLiteral("Laststarttime_%1_1").arg(QLatin1String(system)));
                        // The blank tests come first, so the difference is only calculated from
                        // two filled-in times; a missing time counts as a mismatch.
                        if (first.trimmed().isEmpty() || last.trimmed().isEmpty()
                            || formats().Get_TODDiffAsSeconds(first, last, true) != 0)
                            markWhen(true, *system == 'A' ? 1 : 2);
                    }
                }
                markWhen(cells.precisionFaulty(run1Keys[0], QStringLiteral("A_homol")), 1);
                markWhen(cells.precisionFaulty(run1Keys[1], QStringLiteral("B_homol")), 2);
                markWhen(cells.handTimeFaulty(run1Keys[2], 1), 3);
            }
            // The keys stand in column order, so the list and the first column given here must
            // stay in step with the cells filled above.
            markIssues(run1Keys, 1);

            if (!runUsed(2)) {
                for (int column : {4, 5, 6}) {
                    cellText(column, QString());
                    greyCell(column);
                }
            } else {
                // An optional second run that was not held leaves its cells blank but not grey,
                // unlike an unused run, and skips the fault tests because no times are expected.
                if (cells.optionalRun2NotRun()) {
                    for (int column : {4, 5, 6})
                        cellText(column, QString());
                } else {
                    for (int i = 0; i < 3; ++i)
                        cellText(4 + i, cells.value(run2Keys[i]));
                    markWhen(cells.systemTimeFaulty(run2Keys[0], QStringLiteral("A_Timer_notused"), 2), 4);
                    markWhen(cells.systemTimeFaulty(run2Keys[1], QStringLiteral("B_Timer_notused"), 2), 5);
                    markWhen(cells.precisionFaulty(run2Keys[0], QStringLiteral("A_homol")), 4);
                    markWhen(cells.precisionFaulty(run2Keys[1], QStringLiteral("B_homol")), 5);
                    markWhen(cells.handTimeFaulty(run2Keys[2], 2), 6);
                }
                markIssues(run2Keys, 4);
            }
            SetFontBold(pdf, table.get(), rowNum, {0}, 8);
            SetLines(table.get(), rowNum, {0, 1, 2, 3, 4, 5, 6}, 0.5, 0);
        };

        // Net time or speed of the first or last competitor, or the best time: one table each.
        enum class Who { First, Last, Best };
        // Builds and places a complete table of one row, so the table before it must already be
        // placed. After the caption each run takes four columns, 1 to 4 and 5 to 8: time or speed,
        // bib, and two cells that stay empty and grey.
        auto resultRow = [&](Who who) {
            const bool best = who == Who::Best;
            const QString name = who == Who::First ? QStringLiteral("First")
                : who == Who::Last                 ? QStringLiteral("Last")
                                                   : QStringLiteral("Best");
            startTable(pdf, 1, netTimeColumns(tablewidth), who == Who::First);
            rowNum = table->AddRow(0);
            cellText(0, (speed ? QStringLiteral("Speed System A / BIB ") : QStringLiteral("Net Time System A / BIB ")) + name,
                 0);
            // The best time has a key pattern of its own: First and run 1 give "Firstnettime_1",
            // while Best and run 2 give "Besttime_2". The bib key has the same form for all three,
            // as in "Bestbib_2".
            auto timeKey = [&](qint64 run) {
                return best ? QStringLiteral("Besttime_%1").arg(run) : name + QStringLiteral("nettime_%1").arg(run);
            };
            auto bibKey = [&](qint64 run) { return name + QStringLiteral("bib_%1").arg(run); };
            // Values of a run present, judged unless the run has no best time.
            auto judge = [&](qint64 run, int column) {
                const QString time = cells.value(timeKey(run));
                const QString bib = cells.value(bibKey(run));
                // Only the best time can be left out for a run. Run 1 needs no test here because
                // the table of the best time is drawn only if run 1 has one; run 2 may still lack
                // it, and its two cells are then blank and grey.
                const bool judged = !best || run == 1 || !c.Has_no_besttime(s, d, run);
                if (judged) {
                    cellText(column, time);
                    cellText(column + 1, bib);
                } else {
                    cellText(column, QString());
                    cellText(column + 1, QString());
                    greyCell(column);
                    greyCell(column + 1);
                }
                cellText(column + 2, QString());
                cellText(column + 3, QString());
                // Greyed cells must not be marked as faulty for being empty, so the tests are
                // skipped for them.
                if (!judged)
                    return;
                markWhen(best ? cells.bestTimeFaulty(time, run, false) : cells.netTimeFaulty(time, run, false), column);
                const QString label = QStringLiteral("BIB of the %1 athlete run %2").arg(name.toLower()).arg(run);
                // The bib is checked together with its time, and the label names the entry in
                // words, for example "BIB of the first athlete run 1".
                markWhen(cells.bibFaulty(run, bib, time, label, best), column + 1);
            };
            auto issues = [&](qint64 run, int column) { markIssues({timeKey(run), bibKey(run)}, column); };
            if (runUsed(1)) {
                judge(1, 1);
            } else {
                for (int column : {1, 2, 3, 4})
                    cellText(column, QString());
            }
            // Greyed outside the branch, because these two cells carry no value whether run 1 is
            // used or not.
            greyCell(3);
            greyCell(4);
            issues(1, 1);
            if (!runUsed(2)) {
                for (int column : {5, 6, 7, 8})
                    cellText(column, QString());
                greyCell(5);
                // Must be asked after runUsed(2): here the run is used but was not held, so
                // columns 5 and 6 stay white and are not tested.
                greyCell(6);
            } else if (cells.optionalRun2NotRun()) {
                for (int column : {5, 6, 7, 8})
                    cellText(column, QString());
                if (who != Who::First)
                    issues(2, 5);
            } else {
                judge(2, 5);
                issues(2, 5);
            }
            greyCell(7);
            greyCell(8);
            SetFontBold(pdf, table.get(), rowNum, {0}, 8);
            // The row of the last competitor gets mode 1 only when run 3 is not used; the first
            // competitor always has 0 and the best time always 1.
            const qint64 mode = who == Who::First || (who == Who::Last && runUsed(3)) ? 0 : 1;
            SetLines(table.get(), rowNum, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0.5, mode);
            placeTable(best ? 5 : 0);
        };

        // These two rows go into the table that already holds the head rows, which is why no
        // startTable comes before them; the rows of the last competitor further down need a table
        // of their own.
        timeRow(QStringLiteral("Start TOD First"), QStringLiteral("Firststarttime_"), true);
        timeRow(QStringLiteral("Finish TOD First"), QStringLiteral("Firstfinishtime_"), false);
        placeTable(0);
        resultRow(Who::First);
        startTable(pdf, 2, timingColumns(tablewidth), true);
        timeRow(QStringLiteral("Start TOD Last"), QStringLiteral("Laststarttime_"), true);
        timeRow(QStringLiteral("Finish TOD Last"), QStringLiteral("Lastfinishtime_"), false);
        placeTable(0);
        resultRow(Who::Last);
        // Run 1 alone decides about this table, so the section ends after four tables when run 1
        // has no best time and after five otherwise.
        if (!c.Has_no_besttime(s, d, 1))
            resultRow(Who::Best);
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.PDF_Timing1_Run1_2"));
    }
}
