// The processing-issues page: what the processing of a received report found.
#include "pdf/ClassRacesheetPDF.h"
#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "services/ErrorHook.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// A date in SQL form: year-month-day, optionally followed by a time of day.
QDate sqlDate(const QString& text)
{
    // The optional groups accept hours and minutes, then seconds, then a fraction, while the first
    // group keeps just the date: "2024-03-09T14:05:30.25" yields "2024-03-09". The anchors reject
    // text around the date, so "2024-03-09 14" does not match.
    static const QRegularExpression form(QStringLiteral(R"(^(\d{4}-\d{2}-\d{2})(?:[ T]\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?)?$)"));
    const auto m = form.match(text);
    // The pattern checks the shape alone; QDate rejects impossible days. "2024-02-30" matches but
    // gives an invalid date, and so ends in the same exception as text that does not match.
    const QDate date = m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!date.isValid())
        throw RuntimeException(QStringLiteral("Datereceived is no date: ") + text, 0, "InvalidArgumentException");
    return date;
}

}

// Collects the findings as rows of a one-column table and draws it once, at the end, because the
// page break depends on the finished height. With no issues it returns before touching the table
// or the position.
void ClassRacesheetPDF::PDF_Issues(PDFDoc& pdf)
{
    try {
        if (issues.isEmpty())
            return;
        table = pdf.CreateTable(1, 1, double(pagewidth), 8);
        tabletop += 5;
        table->SetFont(-1, -1, standardfont, 0x19000000, true, 2);
        table->SetFontSize(-1, -1, 8);
        table->SetCellPadding(-1, -1, 1, 1, 1, 1);
        table->SetColWidth(0, double(tablewidth), false);

        // Leaves the new row's index in rowNum, which boldRow relies on to style the row just
        // written.
        auto row = [&](const QString& text) {
            rowNum = table->AddRow(0);
            table->SetCellText(int(rowNum), 0, 0, 0, text);
        };
        auto boldRow = [&](const QString& text, double size) {
            row(text);
            SetFontBold(pdf, table.get(), rowNum, {0}, size);
        };
        // A missing key adds nothing, so callers can list the possible entries without testing
        // each one. A present key adds a blank row, the sentence and the stored text.
        auto entry = [&](const QString& key, const QString& sentence) {
            if (!issues.contains(key))
                return;
            row(QString());
            row(sentence);
            row(issues.at(key).toString());
        };

        boldRow(QStringLiteral("Information about processing issues"), 10);

        const QString dateKey = QStringLiteral("Datereceived");
        const QString timeKey = QStringLiteral("Timereceived");
        // An empty date falls back to the current day. A malformed one throws before DrawTable is
        // reached, so none of the rows collected here get drawn.
        if (emailData.contains(dateKey) && emailData.contains(timeKey)) {
            const QString dateText = emailData.at(dateKey).toString();
            const QDate date = dateText.isEmpty() ? now().date() : sqlDate(dateText);
            row(QString());
            row(QStringLiteral("Racesheet received: ") + QLocale().toString(date, QLocale::ShortFormat)
                + QLatin1Char(' ') + emailData.at(timeKey).toString());
        }

        // The heading needs one of the three keys; otherwise it would stand above nothing.
        if (issues.contains(QStringLiteral("processingerror")) || issues.contains(QStringLiteral("homologationerror"))
            || issues.contains(QStringLiteral("xmlerror"))) {
            row(QString());
            boldRow(QStringLiteral("Errors"), 8);
            entry(QStringLiteral("xmlerror"),
                  QStringLiteral("The Racesheet XML file had following errors, issues or missing elements:"));
            entry(QStringLiteral("processingerror"),
                  QStringLiteral("Following issues have occurred while processing the data:"));
            entry(QStringLiteral("homologationerror"), QStringLiteral("Timing device homologation issues:"));
        }

        if (issues.contains(QStringLiteral("xmlwarning")) || issues.contains(QStringLiteral("processingwarning"))) {
            row(QString());
            boldRow(QStringLiteral("Warnings"), 8);
            entry(QStringLiteral("xmlwarning"), QStringLiteral("Folling minor Racesheet XML file issues have occurred:"));
            entry(QStringLiteral("processingwarning"),
                  QStringLiteral("Following minor issues have occurred while processing the data:"));
        }

        if (issues.contains(QStringLiteral("processinginfo"))) {
            row(QString());
            boldRow(QStringLiteral("Information"), 8);
            row(issues.at(QStringLiteral("processinginfo")).toString());
        }

        // Runs after the last row is added, since the height must be final. With a threshold of
        // 700, a start at 650 and a height of 80 give 730, so a new page is begun first.
        if (tabletop > newPageThreshold || double(tabletop) + table->GetTableHeight() > double(newPageThreshold))
            NewTemplatePage(pdf);
        table->DrawTable(double(tableleft), double(tabletop), 0);
        // The height has to be read before the table is released. The fraction is dropped: 100
        // plus 52.7 becomes 152.
        tabletop = qint64(double(tabletop) + table->GetTableHeight());
        table.reset();
        rowNum = 0;
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.PDF_Issues"));
    }
}
