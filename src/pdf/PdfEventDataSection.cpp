// The event-data section: the race's data from the report beside a box with season and codex,
// marked where the checks reject a value or the federation's calendar says otherwise.
#include "pdf/ClassRacesheetPDF.h"
#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "pdf/PdfSections.h"
#include "services/ClassLog.h"

#include <QDate>
#include <QRegularExpression>
#include <optional>

using namespace PdfSections;

namespace {

// A race date written year-month-day or day.month.year; nothing for an empty text.
struct RaceDate {
    // False only for text that is present but gives no valid date; an empty text leaves it true
    // with no date.
    bool readable = true;
    std::optional<QDate> date;
};

// Reads "2024-1-5" and "05.01.2024" as the same day. The patterns check just the digits, so
// "31.02.2024" matches but makes an invalid QDate and comes back as unreadable.
RaceDate readRaceDate(const QString& value)
{
    RaceDate r;
    const QString t = value.trimmed();
    if (t.isEmpty())
        return r;
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    static const QRegularExpression swiss(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})$)"));
    QDate d;
    if (const auto m = iso.match(t); m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (const auto m2 = swiss.match(t); m2.hasMatch())
        d = QDate(m2.captured(3).toInt(), m2.captured(2).toInt(), m2.captured(1).toInt());
    if (d.isValid())
        r.date = d;
    else
        r.readable = false;
    return r;
}

// Row -1 writes these settings into the column defaults too, so rows added after this call start
// with them.
void setStandardStyle(PDFTable& t, const QString& font)
{
    t.SetFont(-1, -1, font, styleRegular, true, 2);
    t.SetFontSize(-1, -1, 8);
    t.SetGridVerticalColor(0, 0, 0);
    t.SetGridHorizontalColor(0, 0, 0);
    t.SetBorderColor(-1, -1, 0, 0, 0);
}

}

// Draws two tables side by side, in an order that matters: the height of the left one sets the row
// heights of the right one and the start of the next section. The members table, rowNum and
// tabletop carry the state between the steps. The report's values are what is checked; the
// competition data fills gaps and serves for comparison.
void ClassRacesheetPDF::PDF_EventData(PDFDoc& pdf)
{
    try {
        const OrderedMap& report = *RacesheetData;
        // Competition data: a missing entry reads as empty.
        auto race = [&](const char* key) { return raceData.value(QLatin1String(key)).toString(); };
        // Tells a missing entry from an empty one: the comparisons below are skipped when the
        // competition data has no such entry.
        auto raceHas = [&](const char* key) { return raceData.contains(QLatin1String(key)); };

        rowNum = 0;
        tabletop = bodyTop;
        table = pdf.CreateTable(4, 4, 400, 8);
        PDFTable& t = *table;
        setStandardStyle(t, standardfont);
        t.SetBorderWidth(-1, -1, 0.5, 0.5, 0.5, 0.5);
        t.SetCellPadding(-1, -1, 1, 1, 1, 1);
        // The four widths add up to 400, the width of the table, and the second table starts at
        // that same offset from tableleft.
        t.SetColWidth(0, 50, false);
        t.SetColWidth(1, 100, false);
        t.SetColWidth(2, 80, false);
        t.SetColWidth(3, 170, false);

        if (!raceData.isEmpty()) {
            QStringList values;
            for (const char* key : {"Racecodex", "Disciplinecode", "Catcode", "Gender", "Seasoncode", "Racedate",
                                    "Procstatuscode"})
                values << race(key);
            Log->LogDispatcher(ClassLog::DEBUG, QStringLiteral("ClassRacesheetPDF.PDF_EventData"),
                               QStringLiteral("competition data: ") + values.join(QStringLiteral(", ")));
        }
        const ClassRacesheetCheck& check = checker();
        // Writes into the row held in rowNum at the time of the call, so each block must store
        // AddRow's result there first.
        auto cell = [&](int column, const QString& s) { t.SetCellText(int(rowNum), column, 0, 0, s); };

        // Location and category.
        rowNum = t.AddRow(0);
        cell(0, QStringLiteral("Location"));
        const QString location = text(report, QStringLiteral("Location"));
        if (!location.isEmpty())
            cell(1, location);
        else if (!race("Place").isEmpty())
            cell(1, race("Place"));
        // Checks the report's own location, not the place shown in its stead, so filling the gap
        // doesn't by itself prevent a mark.
        if (!check.DataCheck_Raceheader_Location(location))
            markIssue(t, rowNum, 1);
        cell(2, QStringLiteral("Category"));
        const QString catcode = text(report, QStringLiteral("Catcode"));
        if (check.DataCheck_Raceheader_Category(PdfSectorcode, catcode)) {
            cell(3, catcode + QStringLiteral(" - ") + check.Get_CategoreDescription(raceData));
            // An accepted category is still marked when the competition data holds a different
            // one.
            if (raceHas("Catcode") && !sameText(race("Catcode"), catcode))
                markIssue(t, rowNum, 3);
        } else {
            cell(3, QString());
            markIssue(t, rowNum, 3);
        }
        // A separate source of marks: an issue found here marks the cell even if the check above
        // accepted the value.
        if (hasIssue(QStringLiteral("Catcode")))
            markIssue(t, rowNum, 3);
        SetFontBold(pdf, table.get(), rowNum, {0, 2}, 8);

        // Nation and competition.
        rowNum = t.AddRow(0);
        cell(0, QStringLiteral("Nation"));
        const QString nation = text(report, QStringLiteral("Nation"));
        cell(1, nation);
        // Replaces the empty text just written; the check below still looks at the report's
        // nation.
        if (nation.isEmpty() && !race("Nationcode").isEmpty())
            cell(1, race("Nationcode"));
        if (hasIssue(QStringLiteral("Nation")))
            markIssue(t, rowNum, 1);
        if (!check.DataCheck_Nation(nation))
            markIssue(t, rowNum, 1);
        cell(2, QStringLiteral("Competition"));
        const QString event = text(report, QStringLiteral("Eventdescription"));
        const QString discipline = text(report, QStringLiteral("Disciplinecode"));
        if (check.DataCheck_Raceheader_Event(event)) {
            cell(3, event + QStringLiteral(" (") + discipline + QLatin1Char(')'));
            // The report's code is compared with what Get_Disciplinecode returns, not with the raw
            // entry as for category and gender.
            if (raceHas("Disciplinecode")
                && !sameText(check.Get_Disciplinecode(PdfSectorcode, raceData, discipline), discipline))
                markIssue(t, rowNum, 3);
        } else {
            cell(3, QString());
            markIssue(t, rowNum, 3);
        }
        if (hasIssue(QStringLiteral("Disciplinecode")))
            markIssue(t, rowNum, 3);
        SetFontBold(pdf, table.get(), rowNum, {0, 2}, 8);

        // Event name and gender.
        rowNum = t.AddRow(0);
        cell(0, QStringLiteral("Event name"));
        cell(1, text(report, QStringLiteral("Eventname")));
        cell(2, QStringLiteral("Gender"));
        const QString gender = text(report, QStringLiteral("Gender"));
        if (check.DataCheck_Raceheader_Gender(gender)) {
            // Shows the description, while the check and the comparison use the gender code.
            cell(3, text(report, QStringLiteral("Genderdescription")));
            if (raceHas("Gender") && !sameText(race("Gender"), gender))
                markIssue(t, rowNum, 3);
        } else {
            cell(3, QString());
            markIssue(t, rowNum, 3);
        }
        if (hasIssue(QStringLiteral("Gender")))
            markIssue(t, rowNum, 3);
        SetFontBold(pdf, table.get(), rowNum, {0, 2}, 8);

        // Date and national race code. An unreadable date is shown empty and marked.
        rowNum = t.AddRow(0);
        cell(0, QStringLiteral("Competition Date"));
        const QString racedate = text(report, QStringLiteral("Racedate"));
        const RaceDate reportDate = readRaceDate(racedate);
        if (reportDate.date)
            cell(1, reportDate.date->toString(QStringLiteral("dd.MM.yyyy")));
        // An empty date passes here, since readRaceDate treats it as readable; the checks below
        // can still mark it.
        if (!reportDate.readable)
            markIssue(t, rowNum, 1);
        if (raceHas("Racedate")) {
            const RaceDate raceDate = readRaceDate(race("Racedate"));
            // Compares dates rather than texts, so "2024-01-05" in the report and "05.01.2024" in
            // the competition data agree. Two empty dates agree as well; a date on one side only
            // gets a mark.
            if (!raceDate.readable || reportDate.date != raceDate.date)
                markIssue(t, rowNum, 1);
        }
        if (!check.DataCheck_Raceheader_RaceDate(racedate))
            markIssue(t, rowNum, 1);
        const QString natCode = text(report, QStringLiteral("Nat_code"));
        if (check.DataCheck_Raceheader_NATRaceCodex(natCode)) {
            cell(2, QStringLiteral("National race code"));
            cell(3, natCode.trimmed());
        }
        // Without an accepted code the third and fourth cells stay empty, so only the first label
        // is made bold.
        if (check.DataCheck_Raceheader_NATRaceCodex(natCode))
            SetFontBold(pdf, table.get(), rowNum, {0, 2}, 8);
        else
            SetFontBold(pdf, table.get(), rowNum, {0}, 8);

        t.DrawTable(double(tableleft), double(tabletop), 0);
        // Read after DrawTable, so it is the height on the page where the table ended. The
        // conversion cuts off the fraction: 41.6 becomes 41.
        tableheight = qint64(t.GetTableHeight());
        // Ends the life of the first table; the reference t must not be used after this.
        table.reset();
        rowNum = 0;
        // Puts the second table level with the first.
        tabletop = bodyTop;

        // Season and codex, right of the first table.
        const double width = double(tablewidth - 400);
        table = pdf.CreateTable(2, 2, width, 8);
        PDFTable& s = *table;
        setStandardStyle(s, standardfont);
        // No left border, because the right border of the first table already runs along that
        // edge.
        s.SetBorderWidth(-1, -1, 0, 0.5, 0.5, 0.5);
        s.SetCellPadding(-1, -1, 1, 1, 4.4, 4.3);
        s.SetColWidth(0, width / 1.5, false);
        s.SetColWidth(1, width / 2.5, false);
        // Adds one row with a label and the report's value. The value is marked when the check
        // rejects it or when its entry in CheckIssues reads anything but "0".
        auto valueRow = [&](const QString& label, const QString& key, bool accepted, double height) {
            rowNum = s.AddRow(0);
            s.SetCellText(int(rowNum), 0, 0, 2, label);
            s.SetCellText(int(rowNum), 1, 0, 0, text(report, key));
            if (!accepted)
                markIssue(s, rowNum, 1);
            if (text(check.CheckIssues, key) != QLatin1String("0"))
                markIssue(s, rowNum, 1);
            // With a first table 40 high, the season row gets 20 and the codex row 20 - 0.5 - 0.1
            // = 19.4. These are minimum heights, as larger content still raises a row.
            s.SetRowHeight(int(rowNum), height);
            SetFontBold(pdf, table.get(), rowNum, {0}, 8);
            // Comes after the table-wide style and overrides it for this one cell: size 12 and
            // bold instead of 8 and regular.
            s.SetFontSize(int(rowNum), 1, 12);
            s.SetFont(int(rowNum), 1, standardfont, styleBold, true, 2);
        };
        const QString season = text(report, QStringLiteral("Seasoncode"));
        valueRow(QStringLiteral("Season"), QStringLiteral("Seasoncode"),
                 check.DataCheck_Raceheader_Season(PdfSectorcode, season), double(tableheight) / 2);
        const QString codex = text(report, QStringLiteral("Racecodex"));
        valueRow(QStringLiteral("Competition Codex"), QStringLiteral("Racecodex"),
                 check.DataCheck_Raceheader_RaceCodex(codex), double(tableheight) / 2 - 0.5 - 0.1);
        s.DrawTable(double(tableleft + 400), double(tabletop), 0);
        // The next section starts 5 below the first table: from 100 with a height of 41 it moves
        // to 146. The second table's own height plays no part.
        tabletop = tabletop + tableheight + 5;
        table.reset();
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.PDF_EventData"));
    }
}
