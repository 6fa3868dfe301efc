// The timing tables of runs 3 and 4 (times of day, net times or speeds with bibs, best time) and
// the delayed start door question of run 2; a new page when the table top has passed the limit.
// Like runs 1 and 2, every value cell of runs 3 and 4 is also marked where the check recorded an
// issue for its report key.
#include "pdf/ClassRacesheetPDF.h"
#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "pdf/PdfSections.h"
#include "pdf/PdfTimingCells.h"

using namespace PdfSections;

// Two independent parts follow each other: the tables of runs 3 and 4, which need a fitting format
// and a used run 3, and the start door question, which depends on the discipline alone. runs_used
// is not loaded here; PDF_Timing1_Run1_2 takes it from the report. As there, rows and cells work
// on the current table and rowNum.
void ClassRacesheetPDF::PDF_Timing1_Run3_4(PDFDoc& pdf)
{
    try {
        const QString& s = PdfSectorcode;
        const QString& d = PdfDisciplinecode;
        const ClassRacesheetCheck& c = checker();
        // This return also skips the start door question and the page check at the end.
        if (!c.Has_page4(s, d))
            return;
        const OrderedMap& report = *RacesheetData;
        const TimingCells cells(c, formats(), report, s, PdfCategorycode, d);

        // Run 4 counts only if it was used and the format has a fourth run. Texts, grey cells and
        // borders all ask this one test, so they cannot disagree about whether the right half
        // exists.
        auto run4 = [&] { return runUsed(4) && c.Has_4run(s, d); };

        // Times of day; the hand cell of run 4 follows the discipline's hand timing except in
        // the last finish row.
        auto timeRow = [&](const QString& caption, const QString& stem, bool handFollowsRules, bool addNext) {
            cellText(0, caption, 0);
            auto keys = [&](int run) {
                return QStringList{stem + QStringLiteral("A_%1").arg(run), stem + QStringLiteral("B_%1").arg(run),
                                   stem + QStringLiteral("HAND_%1").arg(run)};
            };
            // Covers the two system columns only; the hand column is judged separately because in
            // run 4 it may be greyed instead. The tests receive the report keys, not the trimmed
            // text shown in the cells.
            auto judge = [&](const QStringList& k, int run, int column) {
                markWhen(cells.systemTimeFaulty(k[0], QStringLiteral("A_Timer_notused"), run), column);
                markWhen(cells.systemTimeFaulty(k[1], QStringLiteral("B_Timer_notused"), run), column + 1);
                markWhen(cells.precisionFaulty(k[0], QStringLiteral("A_homol")), column);
                markWhen(cells.precisionFaulty(k[1], QStringLiteral("B_homol")), column + 1);
            };
            const QStringList run3 = keys(3);
            for (int i = 0; i < 3; ++i)
                cellText(1 + i, cells.value(run3[i]).trimmed());
            judge(run3, 3, 1);
            markWhen(cells.handTimeFaulty(run3[2], 3), 3);
            markIssues(run3, 1);
            if (run4()) {
                const QStringList k = keys(4);
                cellText(4, cells.value(k[0]).trimmed());
                cellText(5, cells.value(k[1]).trimmed());
                // When the row follows the rules and the discipline has no hand timing, the cell
                // is blank and grey even if the report holds a value. The same condition is
                // repeated for the marking below, and both must change together, or a grey cell
                // would be tested.
                if (!handFollowsRules || c.Has_hand_timing(s, d))
                    cellText(6, cells.value(k[2]).trimmed());
                else
                    cellText(6, QString(), 0);
                judge(k, 4, 4);
                if (!handFollowsRules || c.Has_hand_timing(s, d))
                    markWhen(cells.handTimeFaulty(k[2], 4), 6);
                else
                    greyCell(6);
                markIssues(k, 4);
            } else {
                for (int column : {4, 5, 6})
                    cellText(column, QString(), 0);
                for (int column : {4, 5, 6})
                    greyCell(column);
            }
            SetFontBold(pdf, table.get(), rowNum, {0}, 8);
            table->SetBorderWidth(int(rowNum), 0, 0.5, 0, 0, 0.5);
            // Without run 4 only columns 0 to 3 get lines, so the right half of the table stays
            // open.
            if (run4())
                SetLines(table.get(), rowNum, {1, 2, 3, 4, 5, 6}, 0.5, 0);
            else
                SetLines(table.get(), rowNum, {0, 1, 2, 3}, 0.5, 0);
            // Pass true only if another time row follows in the same table; otherwise an empty row
            // would be left at its end.
            if (addNext)
                rowNum = table->AddRow(0);
        };

        // Net time, speed or best time of one competitor, one table of its own.
        enum class Who { First, Last, Best };
        // Starts, fills and places a table of one row, so the table before it must be placed
        // first. Run 3 has its time or speed in column 1 and its bib in column 2, run 4 in columns
        // 5 and 6; columns 3, 4, 7 and 8 are always grey.
        auto netRow = [&](Who who) {
            const bool best = who == Who::Best;
            const QString name = who == Who::First ? QStringLiteral("First")
                : who == Who::Last                 ? QStringLiteral("Last")
                                                   : QStringLiteral("Best");
            startTable(pdf, 1, netTimeColumns(tablewidth), who == Who::First);
            rowNum = table->AddRow(0);
            cellText(0,
                 (c.Has_speed(s, d) ? QStringLiteral("Speed System A / BIB ") : QStringLiteral("Net Time System A / BIB "))
                     + name,
                 0);
            auto timeKey = [&](int run) {
                return best ? QStringLiteral("Besttime_%1").arg(run) : name + QStringLiteral("nettime_%1").arg(run);
            };
            auto bibKey = [&](int run) { return name + QStringLiteral("bib_%1").arg(run); };
            // Only marks cells; their text is written before the call. Values of a run without a
            // best time, or with optional net times, are still printed but not tested, while
            // recorded issues are marked in either case.
            auto judge = [&](int run, int column) {
                const bool tested = best ? !c.Has_no_besttime(s, d, run) : !c.Has_nettimes_optional(s, d, run);
                if (tested) {
                    const QString time = cells.value(timeKey(run));
                    markWhen(best ? cells.bestTimeFaulty(time, run, true)
                                : cells.netTimeFaulty(time, run, who == Who::First),
                           column);
                    const QString label =
                        QStringLiteral("BIB of the %1 athlete run %2").arg(name.toLower()).arg(run);
                    markWhen(cells.bibFaulty(run, cells.value(bibKey(run)), time, label, best), column + 1);
                }
                markIssues({timeKey(run), bibKey(run)}, column);
            };
            cellText(1, cells.value(timeKey(3)));
            cellText(2, cells.value(bibKey(3)));
            judge(3, 1);
            for (int column : {3, 4})
                cellText(column, QString(), best ? 0 : 2);
            greyCell(3);
            greyCell(4);
            if (run4()) {
                const QString time = cells.value(timeKey(4));
                const QString bib = cells.value(bibKey(4));
                cellText(5, best ? time.trimmed() : time);
                cellText(6, best ? bib.trimmed() : bib);
                judge(4, 5);
            } else {
                for (int column : {5, 6})
                    cellText(column, QString(), 0);
                greyCell(5);
                greyCell(6);
            }
            for (int column : {7, 8})
                cellText(column, QString(), 0);
            greyCell(7);
            greyCell(8);
            SetFontBold(pdf, table.get(), rowNum, {0}, 8);
            // Only the first competitor's row has mode 0; unlike in the table of runs 1 and 2, the
            // last competitor's mode does not depend on a further run.
            const qint64 mode = who == Who::First ? 0 : 1;
            if (run4())
                SetLines(table.get(), rowNum, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0.5, mode);
            else
                SetLines(table.get(), rowNum, {0, 1, 2, 3, 4}, 0.5, mode);
            placeTable(0);
        };

        // Both conditions are needed: the format must provide a third run, and the run must have
        // been used.
        const bool moreRuns = c.Has_3run(s, d) || c.Has_2Quali_1Final(s, d) || c.Has_4run(s, d)
            || c.Has_1Quali_2Finals(s, d);
        if (moreRuns && runUsed(3)) {
            // Applied only when the tables of run 3 are drawn, so a start door question on its own
            // is not shifted.
            tabletop -= 5;
            startTable(pdf, 5, timingColumns(tablewidth), true);
            rowNum = table->AddRow(0);
            // The default holds for formats with plain third and fourth runs. "Final run 2"
            // continues the "Final run 1" that the section before gives to run 2 in the same
            // format.
            QString run3 = QStringLiteral("3rd Run");
            if (c.Has_2Quali_1Final(s, d))
                run3 = QStringLiteral("Final");
            else if (c.Has_1Quali_2Finals(s, d))
                run3 = QStringLiteral("Final run 2");
            cellText(2, run3, 1);
            cellText(5, run4() ? QStringLiteral("4th Run") : QString(), 1);
            SetFontBold(pdf, table.get(), rowNum, {2, 5}, 8);
            // The third width closes the row on its last column, which is column 6 with run 4 and
            // column 3 without it. Each loop limit has to match the number of entries in its own
            // array.
            if (run4()) {
                const double lines[7][4] = {{0.5, 0, 0, 0}, {0.5, 0, 0, 0}, {0, 0, 0, 0},  {0, 0, 0, 0},
                                            {0.5, 0, 0, 0}, {0, 0, 0, 0},   {0, 0, 0.5, 0}};
                for (int column = 0; column < 7; ++column)
                    table->SetBorderWidth(int(rowNum), column, lines[column][0], lines[column][1], lines[column][2],
                                          lines[column][3]);
            } else {
                const double lines[4][4] = {{0.5, 0, 0, 0}, {0.5, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0.5, 0}};
                for (int column = 0; column < 4; ++column)
                    table->SetBorderWidth(int(rowNum), column, lines[column][0], lines[column][1], lines[column][2],
                                          lines[column][3]);
            }
            // This row is filled by the first timeRow call; that call then adds the row for the
            // second one, which passes false as the last row of the table.
            rowNum = table->AddRow(0);
            timeRow(QStringLiteral("Start TOD First"), QStringLiteral("Firststarttime_"), true, true);
            timeRow(QStringLiteral("Finish TOD First"), QStringLiteral("Firstfinishtime_"), true, false);
            placeTable(0);
            netRow(Who::First);
            startTable(pdf, 2, timingColumns(tablewidth), true);
            rowNum = table->AddRow(0);
            timeRow(QStringLiteral("Start TOD Last"), QStringLiteral("Laststarttime_"), true, true);
            // The one row with handFollowsRules false: the hand time of run 4 is shown and tested
            // here even if the discipline has no hand timing.
            timeRow(QStringLiteral("Finish TOD Last"), QStringLiteral("Lastfinishtime_"), false, false);
            placeTable(0);
            netRow(Who::Last);
            // Run 3 decides whether the table exists; whether the best time of run 4 is tested is
            // settled separately in netRow.
            if (!c.Has_no_besttime(s, d, 3))
                netRow(Who::Best);
        }

        if (c.Has_delayed_startdoor(s, d)) {
            // The fixed columns add up to 150 + 4 * 20 = 230 and the last one takes the rest, so
            // the table fills tablewidth; a width of 500 leaves 270. It has to stay above 230 for
            // the last column to have any width.
            startTable(pdf, 1, {150, 20, 20, 20, 20, double(tablewidth - 230)}, false);
            // Counted from the left edge of the table, column 2 begins at 170 and column 4 at 210,
            // so 175 and 215 each lie 5 inside the column that takes the X. Change the column
            // widths and these offsets together.
            checkBoxes(pdf, 175, 215);
            rowNum = table->AddRow(0);
            const QString answer = text(report, QStringLiteral("Delayedstartdoor"));
            cellText(0, QStringLiteral("Delayed start door used for run 2?"), 0);
            cellText(1, QStringLiteral("Yes"), 0);
            // The comparison is exact and in lower case. Any other text that is not empty ticks
            // neither box and is not marked either.
            if (answer == QLatin1String("yes"))
                cellText(2, QStringLiteral("X"), 1);
            cellText(3, QStringLiteral("No"), 0);
            if (answer == QLatin1String("no"))
                cellText(4, QStringLiteral("X"), 1);
            cellText(5, QString(), 0);
            // With no answer at all both boxes are marked, since either of them could be the one
            // to tick.
            if (answer.isEmpty()) {
                markWhen(true, 2);
                markWhen(true, 4);
            }
            SetFontBold(pdf, table.get(), rowNum, {0, 1, 3}, 8);
            SetLines(table.get(), rowNum, {0, 1, 2, 3, 4, 5}, 0.5, 1);
            placeTable(0);
        }
        // Stands outside both conditions and after the last placeTable, so the check sees the
        // final table top and also runs when neither part has drawn anything.
        NewPageWhenFull(pdf);
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.PDF_Timing1_Run3_4"));
    }
}
