// Timing part 2: whether all results came from System A with the list of the results taken from
// another system, the comments of the runs and the certification line, with a new page where
// the table top has passed the limit between the blocks.
#include "pdf/ClassRacesheetPDF.h"
#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "pdf/PdfSections.h"

using namespace PdfSections;

// Each block is a table of its own, begun with startTable and finished with placeTable.
// NewPageWhenFull is called only between blocks, when no table is being filled, so a page change
// cannot fall between the rows of one block.
void ClassRacesheetPDF::PDF_Timing2(PDFDoc& pdf)
{
    try {
        const QString& s = PdfSectorcode;
        const QString& d = PdfDisciplinecode;
        const ClassRacesheetCheck& c = checker();
        const OrderedMap& report = *RacesheetData;
        auto value = [&](const QString& key) { return text(report, key); };
        const QList<qint64> yesNoColumns{0, 1, 2, 3, 4, 5};

        // All results from System A?
        const QList<double> questionWidths{150, 20, 20, 20, 20, double(tablewidth - 230)};
        startTable(pdf, 1, questionWidths, false);
        tabletop += 5;
        // The boxes sit 5 units inside the columns that take the X. Columns 0 and 1 are 150 and 20
        // wide, so column 2 starts at 170 and its box at 175; column 4 starts at 210 and its box
        // at 215. Changed widths need changed box positions.
        checkBoxes(pdf, 175, 215);
        // One "no" is enough to turn the answer; an empty value counts as yes. With "yes", "",
        // "no", "" the third run sets the flag to false, and the fourth value is no longer read.
        bool allFromA = true;
        for (int run = 1; run <= 4; ++run)
            allFromA = allFromA && value(QStringLiteral("All_from_a_%1").arg(run)) != QLatin1String("no");
        rowNum = table->AddRow(0);
        cellText(0, QStringLiteral("Were all results from system A?"), 0);
        cellText(1, QStringLiteral("Yes"), 0);
        if (allFromA)
            cellText(2, QStringLiteral("X"), 1);
        cellText(3, QStringLiteral("No"), 0);
        // "No" is a permitted answer, but it is coloured to draw attention to the list that
        // follows.
        if (!allFromA) {
            cellText(4, QStringLiteral("X"), 1);
            markNote(*table, rowNum, 4);
        }
        cellText(5, QString(), 1);
        greyCell(5);
        SetFontBold(pdf, table.get(), rowNum, {0, 1, 3}, 8);
        SetLines(table.get(), rowNum, yesNoColumns, 0.5, 1);
        placeTable(0);

        if (allFromA) {
            tabletop += 5;
        } else {
            startTable(pdf, 1, {double(pagewidth)}, false);
            rowNum = table->AddRow(0);
            cellText(0,
                     QStringLiteral("List any or all bib numbers used in the results timed on any system other than "
                                    "system A in all runs (indicate run)."),
                     0);
            SetFontRegular(pdf, table.get(), rowNum, {0}, 6);
            SetLines(table.get(), rowNum, {0}, 0.5, 0);
            placeTable(0);

            // One row per replaced result: the n-th element of each list belongs to the n-th result.
            const QList<qint64> listColumns{0, 1, 2, 3, 4};
            // The four fixed columns take 40 + 30 + 100 + 100 = 270, and the last column gets the
            // rest of the table width.
            startTable(pdf, 2, {40, 30, 100, 100, double(tablewidth - 270)}, false);
            rowNum = table->AddRow(0);
            const char* heads[] = {"BIB", "Run", "Reason", "Other", "Data source for replacement system A"};
            for (int column = 0; column < 5; ++column)
                cellText(column, QLatin1String(heads[column]), 1);
            SetFontBold(pdf, table.get(), rowNum, listColumns, 8);
            SetLines(table.get(), rowNum, listColumns, 0.5, 0);
            const QString bibs = value(QStringLiteral("Bib_not_from_A"));
            // Splitting keeps empty parts, which keeps the lists aligned. Bibs "12,7" with reasons
            // ",fog" give bib 12 an empty reason and bib 7 the reason "fog".
            QList<QStringList> lists;
            for (const char* key : {"Bib_not_from_A", "Run_not_from_A", "Reason_missed", "Reason_other", "Time_from"})
                lists << value(QLatin1String(key)).split(QLatin1Char(','));
            // The bib list alone sets the number of rows. Without bibs a single empty row is
            // drawn, so the table still shows its columns, and the contents of the other lists are
            // not printed.
            const qsizetype results = bibs.isEmpty() ? 1 : lists[0].size();
            for (qsizetype n = 0; n < results; ++n) {
                rowNum = table->AddRow(0);
                // QStringList::value returns an empty string past the end, so a list shorter than
                // the bib list leaves its cells empty instead of failing.
                for (int column = 0; column < 5; ++column)
                    cellText(column, bibs.isEmpty() ? QString() : lists[column].value(n), 0);
                SetLines(table.get(), rowNum, listColumns, 0.5, 1);
            }
            placeTable(5);
        }
        NewPageWhenFull(pdf);

        // Comments of runs 1 and 2.
        const double half = double(tablewidth) / 2;
        // Two things are needed to show run 2: a discipline format that has a second run, and a
        // run 2 that was used. Otherwise the right half of the table is still drawn, but empty.
        const bool run2Shown = (c.Has_1Quali_1Final(s, d) || c.Has_2Quali(s, d) || c.Has_3run(s, d)
                                || c.Has_2Quali_1Final(s, d) || c.Has_4run(s, d) || c.Has_2run(s, d)
                                || c.Has_1Quali_2Finals(s, d) || c.Has_2run_optional(s, PdfCategorycode, d))
            && runUsed(2);
        startTable(pdf, 2, {half, half}, false);
        rowNum = table->AddRow(0);
        QString first = QStringLiteral("Comments run 1");
        // The first matching format decides the caption, so the order of the tests matters;
        // formats that match none keep "Comments run 1".
        if (c.Has_1Quali_1Final(s, d) || c.Has_1Quali(s, d) || c.Has_1Quali_2Finals(s, d))
            first = QStringLiteral("Comments Qualification");
        else if (c.Has_2Quali(s, d) || c.Has_2Quali_1Final(s, d))
            first = QStringLiteral("Comments Qualification 1st Run");
        else if (c.Has_Finals(s, d))
            first = QStringLiteral("Comments Finals all heats");
        cellText(0, first, 0);
        if (!run2Shown) {
            cellText(1, QString(), 0);
        } else if (c.Has_1Quali_1Final(s, d)) {
            cellText(1, QStringLiteral("Comments Qualification Finals"), 0);
        } else if (c.Has_2Quali(s, d) || c.Has_2Quali_1Final(s, d)) {
            cellText(1, QStringLiteral("Comments Qualification 2nd Run"), 0);
        } else if (c.Has_1Quali_2Finals(s, d)) {
            cellText(1, QStringLiteral("Comments Final run 1"), 0);
        } else if (c.Has_2run(s, d) || c.Has_2run_optional(s, PdfCategorycode, d)) {
            cellText(1, QStringLiteral("Comments run 2"), 0);
        }
        SetFontBold(pdf, table.get(), rowNum, {0, 1}, 8);
        SetLines(table.get(), rowNum, {0, 1}, 0.5, 0);
        rowNum = table->AddRow(0);
        cellText(0, value(QStringLiteral("Comment_1")).trimmed(), 0);
        // A comment stored for run 2 is not printed when the run is not shown, since it would
        // stand under an empty caption.
        cellText(1, run2Shown ? value(QStringLiteral("Comment_2")).trimmed() : QString(), 0);
        SetLines(table.get(), rowNum, {0, 1}, 0.5, 1);
        placeTable(5);
        NewPageWhenFull(pdf);

        // Comments of runs 3 and 4.
        if ((c.Has_3run(s, d) || c.Has_2Quali_1Final(s, d) || c.Has_4run(s, d) || c.Has_1Quali_2Finals(s, d))
            && runUsed(3)) {
            // Run 4 is looked at only inside the block of run 3, so a used run 4 does not appear
            // when run 3 was not used.
            const bool run4Shown = runUsed(4) && c.Has_4run(s, d);
            // Without run 4 only the left column gets lines; the right cells are written empty and
            // stay without a frame.
            const QList<qint64> columns = run4Shown ? QList<qint64>{0, 1} : QList<qint64>{0};
            startTable(pdf, 2, {half, half}, false);
            rowNum = table->AddRow(0);
            QString third = QStringLiteral("Comments run 3");
            if (c.Has_2Quali_1Final(s, d))
                third = QStringLiteral("Comments Finals");
            else if (c.Has_1Quali_2Finals(s, d))
                third = QStringLiteral("Comments Final run 2");
            cellText(0, third, 0);
            cellText(1, run4Shown ? QStringLiteral("Comments run 4") : QString(), 0);
            SetFontBold(pdf, table.get(), rowNum, {0, 1}, 8);
            SetLines(table.get(), rowNum, columns, 0.5, 0);
            rowNum = table->AddRow(0);
            cellText(0, value(QStringLiteral("Comment_3")).trimmed(), 0);
            cellText(1, run4Shown ? value(QStringLiteral("Comment_4")).trimmed() : QString(), 0);
            SetLines(table.get(), rowNum, columns, 0.5, 1);
            placeTable(5);
        }
        NewPageWhenFull(pdf);

        // Certification.
        startTable(pdf, 1, {320, 20, 20, 20, 20, double(tablewidth - 400)}, false);
        // The first column is 320 wide here, so the X columns start at 340 and 380, and the boxes
        // again sit 5 units inside them.
        checkBoxes(pdf, 345, 385);
        rowNum = table->AddRow(0);
        const QString certified = value(QStringLiteral("CertifyZEV"));
        cellText(0, QStringLiteral("We certify that the timing and calculations of this event adhered to the ZEV rules."),
                 0);
        cellText(1, QStringLiteral("Yes"), 0);
        // The comparison is exact and in lower case, and the X is written only for a matching
        // answer, so an unanswered question is never printed as a yes.
        if (certified == QLatin1String("yes"))
            cellText(2, QStringLiteral("X"), 1);
        cellText(3, QStringLiteral("No"), 0);
        // A "no" colours the word in column 3 as well as the X, unlike the System A question,
        // where only the X is coloured.
        if (certified == QLatin1String("no")) {
            cellText(4, QStringLiteral("X"), 1);
            markNote(*table, rowNum, 3);
            markNote(*table, rowNum, 4);
        }
        cellText(5, QString(), 1);
        greyCell(5);
        // Without an answer both boxes are marked, because either of them could be the missing X.
        if (certified.isEmpty()) {
            markWhen(true, 2);
            markWhen(true, 4);
        }
        SetFontBold(pdf, table.get(), rowNum, {0, 1, 3}, 8);
        SetLines(table.get(), rowNum, yesNoColumns, 0.5, 0);
        placeTable(0);
    } catch (const std::exception& e) {
        // Blocks placed before an exception have already moved the table top; the remaining blocks
        // are skipped.
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.PDF_Timing2"));
    }
}
