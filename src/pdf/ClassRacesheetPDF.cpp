/*
 * Turns the report data into a printed race sheet on top of an imported template page and saves it
 * under the given file name. Process_PDF runs the job in a fixed order: open the document, draw
 * the header, call the sections, stamp the footers, then write and close. The sections share one
 * cursor, made of table, rowNum, tabletop and pagenumber, so each starts where the one before it
 * stopped. A body table goes through startTable, the cell helpers and placeTable, which moves the
 * cursor. Helper errors are recorded and the run continues, while an exception that reaches
 * Process_PDF ends it with false.
 */
#include "pdf/ClassRacesheetPDF.h"

#include "pdf/PDFDoc.h"
#include "pdf/PDFTable.h"
#include "pdf/PdfDialogs.h"
#include "pdf/PdfSections.h"
#include "report/ClassRacesheetCheck.h"
#include "services/AppResources.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"

#include <QBuffer>
#include <QPainter>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cmath>
#include <cxxabi.h>
#include <stdexcept>

namespace {

using PdfSections::styleBold;
using PdfSections::styleRegular;
const QString processSource = QStringLiteral("ClassRacesheetPDF.Process_PDF");

// The picture as JPEG data of quality 100; empty when it can't be encoded.
QByteArray jpeg(const QImage& image)
{
    if (image.isNull())
        return QByteArray();
    // JPEG has no transparency: transparent parts print white.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    // The painter is a temporary, so painting has ended by the end of this statement and the image
    // is complete when save reads it.
    QPainter(&opaque).drawImage(0, 0, image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!opaque.save(&buffer, "JPG", 100))
        return QByteArray();
    return bytes;
}

// The codes are compared in upper case only, so the caller converts first. An unknown code gives a
// null image, which jpeg turns into empty data; the header then logs an error and leaves the cell
// without a picture.
QImage pictogram(const QString& code)
{
    if (code == QLatin1String("AL")) return AppResources::AL();
    if (code == QLatin1String("CC")) return AppResources::CC();
    if (code == QLatin1String("NK")) return AppResources::NK();
    if (code == QLatin1String("FS")) return AppResources::FS();
    if (code == QLatin1String("SB")) return AppResources::SB();
    if (code == QLatin1String("GS")) return AppResources::GS();
    if (code == QLatin1String("SS")) return AppResources::SS();
    if (code == QLatin1String("TM")) return AppResources::TM();
    if (code == QLatin1String("MA")) return AppResources::MA();
    return QImage();
}

// Seconds as "##.0000": no digit before the point for less than one second.
// The error handler of the log handed in, else of the checker's log.
ErrorReporter* errorsOf(const PdfSources& sources)
{
    if (sources.log)
        return sources.log->errors();
    if (sources.checker && sources.checker->Log)
        return sources.checker->Log->errors();
    return nullptr;
}

QString elapsed(double seconds)
{
    // Four decimals are always kept: 12.5 gives "12.5000", and 0.53214 gives "0.5321", which loses
    // its zero and becomes ".5321".
    QString s = QString::number(seconds, 'f', 4);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    return s;
}

}

// The initialisers read the parameter sources and not the member sources_, because Formats is
// declared before sources_ and is therefore built first. The report is held by pointer and must
// outlive this object, as must whatever the pointers in sources refer to.
ClassRacesheetPDF::ClassRacesheetPDF(const QString& sector, const QString& category, const QString& discipline,
                                     const OrderedMap& report, const OrderedMap* raceData_, const OrderedMap* issues_,
                                     const OrderedMap* emailData_, const PdfSources& sources)
    : Formats(std::make_unique<ClassFormats>(errorsOf(sources)))
    , PdfSectorcode(sector)
    , PdfCategorycode(category)
    , PdfDisciplinecode(discipline)
    , RacesheetData(&report)
    , sources_(sources)
{
    if (!sources.log)
        ownLog_ = std::make_unique<ClassLog>(QString(), QString(), nullptr, LogClock{}, errorsOf(sources));
    // Log is a plain pointer to either log and is never deleted through this member; ownLog_ has
    // to be filled before this line reads it.
    Log = sources.log ? sources.log : ownLog_.get();
    if (raceData_)
        raceData = *raceData_;
    if (issues_)
        issues = *issues_;
    if (emailData_)
        emailData = *emailData_;
}

// Defined here and not in the header because the unique_ptr members need the complete types of the
// table, the formats and the log to delete them.
ClassRacesheetPDF::~ClassRacesheetPDF() = default;

const ClassRacesheetCheck& ClassRacesheetPDF::checker() const
{
    // Tested at each use, so an object can be constructed without a checker. Process_PDF needs one
    // for the title, and without it the exception ends the run there.
    if (!sources_.checker)
        throw std::logic_error("no report checker");
    return *sources_.checker;
}

ClassFormats& ClassRacesheetPDF::formats() const
{
    // Handed-in formats win, then the checker's. The object's own Formats member is not consulted
    // here.
    if (sources_.formats)
        return *sources_.formats;
    if (ClassFormats* f = checker().Formats.get())
        return *f;
    throw std::logic_error("no value formats");
}

QDateTime ClassRacesheetPDF::now() const
{
    return sources_.clock ? sources_.clock() : QDateTime::currentDateTime();
}

bool ClassRacesheetPDF::hasIssue(const QString& key) const
{
    // The key must exist; an entry whose text is empty counts as no issue.
    return !checker().CheckIssues.at(key).toString().isEmpty();
}

QString ClassRacesheetPDF::sectorName() const
{
    return checker().sectors_racesheett.at(PdfSectorcode);
}

bool ClassRacesheetPDF::Process_PDF(const QString& file)
{
    try {
        PDFDoc pdf(sources_.log, sources_.dialogs);
        // The table is a member while the document is a local, so each way out of the block,
        // exceptions included, has to release the table first. Locals are destroyed in reverse
        // order, which is why this guard is declared after pdf.
        struct DropTable {
            std::unique_ptr<PDFTable>& t;
            ~DropTable() { t.reset(); } // never outlives the document
        } dropTable{table};

        // State left by an earlier call is cleared, so the same object can start again at page 1
        // without an old failure flag.
        runs_used.clear();
        partFailed_ = false;
        pagenumber = 1;
        if (file.isEmpty()) {
            Log->LogDispatcher(ClassLog::ERROR, processSource, QStringLiteral("no PDF selected to created"));
            return false;
        }
        QElapsedTimer timer;
        timer.start();
        const QString fileName = QFileInfo(file).fileName();

        // The error event has told why (the PDF support could not be loaded).
        if (!pdf.CreateNewPDF())
            return false;
        pdf.SetPageCoords(1);
        pdf.SetResolution(300);
        pdf.SetDocInfo(0, sources_.versionName);
        pdf.SetDocInfo(4, fileName);
        pdf.SetDocInfo(3, sources_.versionName + QLatin1Char(' ') + RacesheetData->at(QStringLiteral("Prog_version")).toString());
        const QString title = QStringLiteral("Racesheet ") + sectorName();
        pdf.SetDocInfo(5, title);
        pdf.SetViewerPreferences(32, 0);
        pdf.SetImportFlags(0x8FFFFFFE);
        // Tables start 50 from the left edge, so taking off 100 leaves the same margin on the
        // right. The fraction is dropped: a page 595.28 wide gives 495.
        pagewidth = qint64(pdf.GetPageWidth() - 100);
        tablewidth = pagewidth;

        // The template comes from the resource bytes; a page it can't give ends the run too.
        const QString notFound = QStringLiteral("Input file \"")
            + QDir::toNativeSeparators(AppResources::zev_template_p_file()) + QStringLiteral("\" not found!");
        // The import is tried only when the template could be opened. The template then stays open
        // for the whole drawing phase, because NewTemplatePage imports from it again for each
        // further page.
        if (pdf.OpenImportFile(AppResources::zev_template_p(), 0, QString()) < 0
            || pdf.ImportPDFFile(int(pagenumber), 1.0, 1.0) < 0) {
            PdfDialogs::message(sources_.dialogs, notFound);
            pdf.CloseFile();
            return false;
        }
        pdf.SetPageCoords(1);
        pdf.EditPage(int(pagenumber));
        // Lets a table that is being drawn continue on a new page. The handler moves the shared
        // cursor through NewTemplatePage and hands the table the new top, so both agree on where
        // the body begins.
        pdf.SetPageBreakHandler(
            [this, &pdf] {
                NewTemplatePage(pdf);
                return double(tabletop);
            },
            double(bodyTop));
        rowNum = 0;
        // The header sits above the body, which starts at 105 on later pages. It is drawn with
        // DrawTable directly and not with placeTable, so tabletop is still 10 when the first
        // section is called.
        tabletop = 10;

        // Header table: logo, title, pictogram.
        table = pdf.CreateTable(1, 3, double(pagewidth), 8);
        table->SetFont(-1, -1, standardfont, styleRegular, true, 2);
        table->SetFontSize(-1, -1, 8);
        table->SetCellPadding(-1, -1, 1, 1, 1, 1);
        table->SetColWidth(0, 55, false);
        // The middle column takes what the outer two leave: with a table width of 495 the columns
        // are 55, 380 and 60.
        table->SetColWidth(1, double(pagewidth - 115), false);
        table->SetColWidth(2, 60, false);
        rowNum = table->AddRow(0);
        table->SetFont(-1, -1, standardfont, styleBold, true, 2);
        table->SetFontSize(-1, -1, 15);
        // A missing logo or icon is only logged. It does not set partFailed_, so the user gets no
        // message about it.
        const QByteArray logo = jpeg(AppResources::ZEV_Logo());
        if (logo.isEmpty())
            Log->LogDispatcher(ClassLog::ERROR, processSource, QStringLiteral("could not load ZEV logo"));
        else
            table->SetCellImageData(int(rowNum), 0, true, 0, 2, 0, 0, logo, 0);
        table->SetCellText(int(rowNum), 1, 1, 2, title);
        const QString code = PdfSectorcode.toUpper();
        const QByteArray icon = jpeg(pictogram(code));
        if (icon.isEmpty())
            Log->LogDispatcher(ClassLog::ERROR, processSource, QStringLiteral("could not load discipline icon for ") + code);
        else
            table->SetCellImageData(int(rowNum), 2, true, 1, 2, 0, 0, icon, 0);

        // Notes.
        pdf.SetFont(standardfont, styleRegular, 8, true, 2);
        // The red fill colour stays set after the notes; the footer loop sets black again for this
        // reason.
        pdf.SetFillColor(PDFDocBase::RGB(255, 0, 0));
        // Both notes are placed at fixed heights, 77 and 85, in the gap between the header table
        // and the body top of 105.
        pdf.WriteFTextEx(0, 77, pdf.GetPageWidth(), 16, 1,
                         QStringLiteral("To accompany the TD report please transmit immediately only as XML and NOT "
                                        "as PDF or NOT in paper format to ZEV."));
        pdf.WriteFTextEx(0, 85, pdf.GetPageWidth(), 16, 1, QStringLiteral("One racesheet required for each codex."));
        table->DrawTable(double(tableleft), double(tabletop), 0);
        table.reset();
        rowNum = 0;

        // The order of these calls is the order on paper, as each section draws at the tabletop it
        // finds. Any of them may add pages.
        PDF_EventData(pdf);
        PDF_Timing_Devices(pdf);
        PDF_Timing_Support_Devices(pdf);
        PDF_Synchronisation(pdf);
        PDF_Timing1_Run1_2(pdf);
        PDF_Timing1_Run3_4(pdf);
        PDF_Timing2(pdf);
        PDF_Signature(pdf);
        PDF_Issues(pdf);
        // Releases a table that a section started but did not place.
        table.reset();

        // Footer on every page, one time for all; black whatever fill colour a section left.
        pdf.EndPage();
        // The total is known only once the sections are done, which is why the footers are added
        // in a second pass that reopens the pages.
        const int pages = pdf.GetPageCount();
        const QString created = QStringLiteral("Created at ") + now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            + QStringLiteral(" (") + sources_.versionNumber + QLatin1Char(')');
        const QString used = QStringLiteral("Racesheet version used ") + RacesheetData->at(QStringLiteral("Prog_version")).toString();
        for (int i = 1; i <= pages; ++i) {
            pdf.EditPage(i);
            pdf.SetFont(standardfont, styleRegular, 8, true, 2);
            pdf.SetFillColor(PDFDocBase::RGB(0, 0, 0));
            // The three footer texts share one line and a box as wide as the page. The shifts of
            // 13 and -13 keep the outer two off the page edges.
            pdf.WriteFTextEx(13, 820, pdf.GetPageWidth(), 8, 0, created);
            pdf.WriteFTextEx(0, 820, pdf.GetPageWidth(), 8, 1,
                             QStringLiteral("page %1 of %2").arg(i).arg(pages));
            pdf.WriteFTextEx(-13, 820, pdf.GetPageWidth(), 8, 2, used);
            pdf.EndPage();
        }

        // Output: written atomically, so a failed write leaves the old file as it was.
        const auto cantWrite = [&] {
            // The reason is read when the lambda is called, so the message carries the error of
            // the step that has just failed.
            const QString reason = pdf.outputError();
            return QStringLiteral("Can't write file to ") + QDir::toNativeSeparators(file)
                + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason)
                + QStringLiteral("\n\nMay the file is still opened in the background. Please close the PDF file and try again.");
        };
        if (!pdf.HaveOpenDoc()) {
            pdf.CloseImportFile();
            pdf.CloseFile();
            return false;
        }
        // Nothing goes to the target before this point, so an error while drawing leaves an
        // existing file alone.
        if (!pdf.OpenOutputFile(file)) {
            PdfDialogs::message(sources_.dialogs, cantWrite());
            pdf.CloseImportFile();
            pdf.CloseFile();
            return false;
        }
        pdf.CloseImportFile();
        // Opening the output is not enough: the run counts as successful only when closing the
        // document succeeds too.
        if (!pdf.CloseFile()) {
            PdfDialogs::message(sources_.dialogs, cantWrite());
            return false;
        }
        // The timer counts nanoseconds and started after the file name test, so 1234567890 is
        // logged as 1.2346.
        Log->LogDispatcher(ClassLog::DEBUG, processSource,
                           QStringLiteral("PDF created in: ") + elapsed(double(timer.nsecsElapsed()) / 1e9));
        if (partFailed_)
            PdfDialogs::message(sources_.dialogs,
                                QStringLiteral("The PDF was written, but a part of it could not be completed; see the log file."));
        return true;
    } catch (const PdfRunCancelled&) {
        return false; // the user cancelled in the library's error dialog: nothing is written
    } catch (const std::exception& e) {
        PdfErrorhandler(e);
        return false;
    } catch (abi::__forced_unwind&) {
        // This handler must stand before the catch-all. Thread cancellation unwinds the stack with
        // this exception, and a handler that swallows it makes the runtime abort the process.
        throw; // a thread being cancelled passes on
    } catch (...) {
        PdfErrorhandler(RuntimeException(QStringLiteral("unknown PDF library error")));
        return false;
    }
}

void ClassRacesheetPDF::NewTemplatePage(PDFDoc& pdf)
{
    // The finished page is closed first, then the template is imported under the next number, and
    // only then is that page opened for drawing. The cursor is reset last, so it keeps its old
    // values when the import throws.
    pdf.EndPage();
    pagenumber += 1;
    if (pdf.ImportPDFFile(int(pagenumber), 1.0, 1.0) < 0)
        throw std::runtime_error("the template page can't be added");
    pdf.SetPageCoords(1);
    pdf.EditPage(int(pagenumber));
    rowNum = 0;
    tabletop = bodyTop;
}

void ClassRacesheetPDF::NewPageWhenFull(PDFDoc& pdf)
{
    // The comparison is strict: a cursor at 680 stays on the page, 681 starts a new one.
    if (tabletop > newPageThreshold)
        NewTemplatePage(pdf);
}

// ---- sections ----

void ClassRacesheetPDF::startTable(PDFDoc& pdf, int rows, const QList<double>& widths, bool lineColours)
{
    // Assigning here releases a table that was not placed. No row is added and rowNum is left
    // alone, so a row must be added before the cell helpers are used. The number of widths sets
    // the number of columns; their sum is not compared with pagewidth.
    table = pdf.CreateTable(rows, int(widths.size()), double(pagewidth), 8.0);
    table->SetFont(-1, -1, standardfont, styleRegular, true, 2);
    table->SetFontSize(-1, -1, 8.0);
    if (lineColours) {
        table->SetGridVerticalColor(0, 0, 0);
        table->SetGridHorizontalColor(0, 0, 0);
        table->SetBorderColor(-1, -1, 0, 0, 0);
    }
    table->SetCellPadding(-1, -1, 1.0, 1.0, 1.0, 1.0);
    for (int c = 0; c < widths.size(); ++c)
        table->SetColWidth(c, widths[c], false);
}

void ClassRacesheetPDF::placeTable(double space)
{
    if (!table)
        throw std::logic_error("no table");
    table->DrawTable(double(tableleft), double(tabletop), 0.0);
    // Must follow DrawTable, because a page break during drawing changes tabletop through the
    // handler. With tabletop 105, a height of 42.7 and a space of 5, the sum 152.7 becomes 152.
    tabletop = qint64(std::trunc(double(tabletop) + table->GetTableHeight() + space));
    table.reset();
    rowNum = 0;
}

void ClassRacesheetPDF::cellText(int column, const QString& text, int hAlign)
{
    table->SetCellText(int(rowNum), column, hAlign, 0, text);
}

void ClassRacesheetPDF::markWhen(bool faulty, int column)
{
    // False leaves the cell as it is and does not remove a colour set earlier.
    if (faulty)
        table->SetBackColor(int(rowNum), column, 255, 233, 113);
}

void ClassRacesheetPDF::greyCell(int column)
{
    table->SetBackColor(int(rowNum), column, 232, 232, 232);
}

void ClassRacesheetPDF::markIssues(const QStringList& keys, int firstColumn)
{
    // Keys and columns run in step: three keys with firstColumn 1 cover columns 1, 2 and 3. A
    // missing key throws, and the cells after it stay unmarked.
    for (int i = 0; i < keys.size(); ++i)
        markWhen(hasIssue(keys[i]), firstColumn + i);
}

void ClassRacesheetPDF::checkBoxes(PDFDoc& pdf, double first, double second)
{
    // The boxes go straight onto the page and not into the table, so tabletop must still be the
    // top of the row they belong to. With tableleft 50, tabletop 105 and first 300, the box lies
    // at 350, 107. The grey fill remains set afterwards, so later text needs its own colour.
    pdf.SetFillColor(0xE2E2E2);
    pdf.SetStrokeColor(0);
    pdf.Rectangle(double(tableleft) + first, double(tabletop) + 2, 10, 10, 3);
    pdf.Rectangle(double(tableleft) + second, double(tabletop) + 2, 10, 10, 3);
}

// ---- styling ----

void ClassRacesheetPDF::setStyle(PDFTable* t, qint64 row, const QList<qint64>& columns, double size, quint32 style)
{
    // An empty column list is accepted even without a table, since there is nothing to style.
    if (!columns.isEmpty() && !t)
        throw std::logic_error("no table");
    for (qint64 c : columns) {
        t->SetFontSize(int(row), int(c), size);
        t->SetFont(int(row), int(c), QStringLiteral("Helvetica"), style, true, 2);
    }
}

void ClassRacesheetPDF::SetFontBold(PDFDoc&, PDFTable* t, qint64 row, const QList<qint64>& columns, double size)
{
    try {
        setStyle(t, row, columns, size, styleBold);
    } catch (const std::exception& e) {
        // A styling error ends here, so the calling section carries on; Errorhandler remembers it
        // for the closing message.
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.SetFontBold"));
    }
}

void ClassRacesheetPDF::SetFontRegular(PDFDoc&, PDFTable* t, qint64 row, const QList<qint64>& columns, double size)
{
    try {
        setStyle(t, row, columns, size, styleRegular);
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.SetFontRegular"));
    }
}

void ClassRacesheetPDF::SetLines(PDFTable* t, qint64 row, const QList<qint64>& columns, double width, qint64 mode)
{
    try {
        if (!columns.isEmpty() && !t)
            throw std::logic_error("no table");
        // Each cell gets its first two borders, and only the last one gets a right border, so
        // neighbours don't draw the line between them twice. For columns 0, 1, 2 and width 1 the
        // right borders are 0, 0, 1. Mode 1 adds the bottom line to each cell; other modes leave
        // it out.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const bool last = i == columns.size() - 1;
            const double right = last ? width : 0;
            const double bottom = mode == 1 ? width : 0;
            t->SetBorderWidth(int(row), int(columns[i]), width, width, right, bottom);
        }
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("ClassRacesheetPDF.SetLines"));
    }
}

// ---- errors ----

void ClassRacesheetPDF::Errorhandler(const std::exception& exception, const QString& location)
{
    // Process_PDF reads this flag after the file is written; it changes the message to the user,
    // not the result.
    partFailed_ = true;
    Log->reportError(exception, location);
}

void ClassRacesheetPDF::PdfErrorhandler(const std::exception& exception)
{
    // One description feeds both outputs: the log gets the full name and the stack, the user's
    // dialog only the number and the message.
    const ErrorInfo info = describeError(exception);
    Log->LogDispatcher(ClassLog::ERROR, QStringLiteral("ClassRacesheetPDF.PdfErrorhandler"),
                       QStringLiteral("Exception Error PDF: ") + QString::number(info.number) + QStringLiteral("; ")
                           + info.message + QStringLiteral("; ") + info.fullName + info.stack.join(QStringLiteral("; ")));
    PdfDialogs::Question q;
    q.message = QStringLiteral("Exception Error: ") + QString::number(info.number) + QStringLiteral("; ") + info.message;
    if (info.number == 32)
        q.explanation = QStringLiteral("May the PDF file is still opened in the background.");
    q.action = QStringLiteral("Ok");
    PdfDialogs::ask(sources_.dialogs, q);
}
