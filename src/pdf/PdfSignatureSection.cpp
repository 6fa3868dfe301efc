// The signature section: the three parties of the race's timing with their contacts, and a
// signature box under the technical delegate and under the chief of timing.
#include "pdf/ClassRacesheetPDF.h"
#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "pdf/PdfSections.h"

using namespace PdfSections;

// Draws the signature block as two tables, a heading row with the three parties and below it a
// grid of caption and value pairs ending in the signature boxes. Report values are written
// trimmed, while the validators judge the stored text and a rejected value gets its cell shaded.
// Both tables pass through the shared table, rowNum and tabletop members: create must come before
// any cell is written, and draw moves tabletop down so that the grid starts where the heading
// ended. An exception is handed to Errorhandler, and a table not yet drawn by then is missing from
// the page.
void ClassRacesheetPDF::PDF_Signature(PDFDoc& pdf)
{
    try {
        const OrderedMap& report = *RacesheetData;
        // Used for display, where surrounding blanks would shift the text. A missing key throws,
        // and as the values are read after the heading is drawn, the heading stays without the
        // grid.
        auto value = [&](const char* key) { return text(report, QLatin1String(key)).trimmed(); };
        auto raw = [&](const char* key) { return text(report, QLatin1String(key)); };
        auto create = [&](int rows, int columns) {
            table = pdf.CreateTable(rows, columns, double(pagewidth), 8);
            table->SetFont(-1, -1, standardfont, styleRegular, true, 2);
            table->SetFontSize(-1, -1, 8);
            table->SetCellPadding(-1, -1, 1, 1, 1, 1);
        };
        // The height is read before reset releases the table. Setting rowNum back to zero keeps an
        // index of this table from being used on the next.
        auto draw = [&] {
            table->DrawTable(double(tableleft), double(tabletop), 0);
            tabletop = below(tabletop, table->GetTableHeight());
            table.reset();
            rowNum = 0;
        };
        const ClassRacesheetCheck& check = checker();

        create(1, 3);
        for (int c = 0; c < 3; ++c)
            table->SetColWidth(c, double(tablewidth) / 3, false);
        rowNum = table->AddRow(0);
        table->SetCellText(int(rowNum), 0, 0, 0, QStringLiteral("Technical Delegate"));
        table->SetCellText(int(rowNum), 1, 0, 0, QStringLiteral("Chief of Timing and Calculation"));
        table->SetCellText(int(rowNum), 2, 0, 0, QStringLiteral("Timing Company"));
        SetFontBold(pdf, table.get(), rowNum, {0, 1, 2}, 8);
        SetLines(table.get(), rowNum, {0, 1, 2}, 0.5, 0);
        draw();

        create(4, 8);
        // Captions get 25 less and values 25 more than a sixth, so a pair is as wide as one
        // heading above it. With a tablewidth of 540 the columns are 65 and 115, together the
        // heading's 180.
        for (int c = 0; c < 6; ++c)
            table->SetColWidth(c, double(tablewidth) / 6 + (c % 2 == 0 ? -25 : 25), false);
        // This reference, and the lambdas that capture it, are valid until draw releases the
        // table; nothing may write through them afterwards.
        PDFTable& t = *table;
        auto cell = [&](int column, const QString& s) { t.SetCellText(int(rowNum), column, 0, 0, s); };
        // A person: two names and the nation; shaded at the first value a validator rejects.
        auto person = [&](int column, const char* first, const char* second, const char* nation, bool judged) {
            cell(column, value(first) + QLatin1Char(' ') + value(second) + QStringLiteral(" (") + value(nation)
                             + QLatin1Char(')'));
            // With judged false the validators are skipped and the cell stays unshaded. Otherwise
            // the first rejected part ends the test, as one shaded cell covers both names and the
            // nation.
            if (judged
                && (!check.DataCheck_Raceheader_FirstLastName(raw(first))
                    || !check.DataCheck_Raceheader_FirstLastName(raw(second)) || !check.DataCheck_Nation(raw(nation))))
                markIssue(t, rowNum, column);
        };
        auto shadeUnless = [&](int column, bool accepted) {
            if (!accepted)
                markIssue(t, rowNum, column);
        };
        // Sets all four sides at once, so a side passed as false gets width 0. A pair has no right
        // border of its own: the left border of the next pair closes it, and column 5 draws the
        // outer right edge.
        auto border = [&](int column, bool left, bool top, bool right, bool bottom) {
            t.SetBorderWidth(int(rowNum), column, left ? 0.5 : 0, top ? 0.5 : 0, right ? 0.5 : 0, bottom ? 0.5 : 0);
        };

        rowNum = t.AddRow(0);
        cell(0, QStringLiteral("Name/Nation"));
        person(1, "Tdfirstname", "Tdlastname", "Tdnation", true);
        cell(2, QStringLiteral("Name/Nation"));
        person(3, "CTlastname", "CTfirstname", "CTnation", false);
        cell(4, QStringLiteral("Company"));
        cell(5, value("Tcompany"));
        SetFontBold(pdf, table.get(), rowNum, {0, 2, 4}, 8);
        border(0, true, true, false, false);
        border(1, false, true, false, false);
        border(2, true, true, false, false);
        border(3, false, true, false, false);
        border(4, true, true, false, false);
        border(5, false, true, true, false);

        rowNum = t.AddRow(0);
        // Sectors outside this list have no such number, so both cells are filled with a space and
        // no check is made.
        if (check.sector_with_TDnumber.contains(PdfSectorcode)) {
            cell(0, QStringLiteral("TD Number"));
            cell(1, value("Tdnumber"));
            shadeUnless(1, check.DataCheck_Raceheader_TDNumber(PdfSectorcode, raw("Tdnumber")));
        } else {
            cell(0, QStringLiteral(" "));
            cell(1, QStringLiteral(" "));
        }
        cell(2, QStringLiteral("Telephone"));
        cell(3, value("CTtel"));
        cell(4, QStringLiteral("Name/Nation"));
        person(5, "Tlastname", "Tfirstname", "Tnation", true);
        SetFontBold(pdf, table.get(), rowNum, {0, 2, 4}, 8);
        border(0, true, false, false, false);
        border(2, true, false, false, false);
        border(4, true, false, false, false);
        border(5, false, false, true, false);

        rowNum = t.AddRow(0);
        cell(2, QStringLiteral("Email"));
        cell(3, value("CTemail"));
        shadeUnless(3, check.DataCheck_Raceheader_ChiefOfTimingEmail(raw("CTemail")));
        cell(4, QStringLiteral("Telephone"));
        cell(5, value("Ttel"));
        shadeUnless(5, check.DataCheck_Raceheader_TimekeeperTelephone(raw("Ttel")));
        SetFontBold(pdf, table.get(), rowNum, {2, 4}, 8);
        border(0, true, false, false, false);
        border(2, true, false, false, false);
        border(4, true, false, false, false);
        border(5, false, false, true, false);

        // Last row of the contact data: all six columns get a bottom border here, which also
        // serves as the top edge of the signature boxes, so the next row sets none.
        rowNum = t.AddRow(0);
        cell(4, QStringLiteral("Email"));
        cell(5, value("Temail"));
        shadeUnless(5, check.DataCheck_Raceheader_TimekeeperEmail(raw("Temail")));
        SetFontBold(pdf, table.get(), rowNum, {2, 4}, 8);
        border(0, true, false, false, true);
        border(1, false, false, false, true);
        border(2, true, false, false, true);
        border(3, false, false, false, true);
        border(4, true, false, false, true);
        border(5, false, false, true, true);

        rowNum = t.AddRow(0);
        cell(0, QStringLiteral("Signature"));
        cell(2, QStringLiteral("Signature"));
        SetFontBold(pdf, table.get(), rowNum, {0, 2}, 8);
        border(0, true, false, false, false);
        border(2, true, false, false, false);
        // The timing company has no signature box; this left border is the right edge of the chief
        // of timing's box.
        border(4, true, false, false, false);

        // The spaces give the signing area a row of its own. Columns 0 to 3 get the bottom border
        // that closes the two boxes, while column 4 again supplies just the right edge.
        rowNum = t.AddRow(0);
        cell(0, QStringLiteral(" "));
        cell(2, QStringLiteral(" "));
        border(0, true, false, false, true);
        border(1, false, false, false, true);
        border(2, true, false, false, true);
        border(3, false, false, false, true);
        border(4, true, false, false, false);
        draw();
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.PDF_Signature"));
    }
}
