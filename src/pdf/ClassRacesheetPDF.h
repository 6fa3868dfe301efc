#pragma once
// The report PDF writer: one object per "Save PDF". Process_PDF builds the document on the
// template page (header, notes, the nine sections, a footer on every page) and writes it.
//
// Drawing state shared by the sections: tables start at (tableleft, tabletop) and move tabletop
// on. Every page break, the sections' own and a table that reaches the footer, goes through
// NewTemplatePage. Sections catch their own errors (Errorhandler) and the run goes on; an error
// of the run itself goes to PdfErrorhandler and Process_PDF answers false. Runs on the
// user-interface thread.
#include "pdf/PdfDialogs.h"
#include "services/OrderedMap.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class ClassFormats;
class ClassLog;
class ClassRacesheetCheck;
class PDFDoc;
class PDFTable;

// What the writer reads beside the report, handed over by its owner; nothing here is owned.
struct PdfSources {
    const ClassRacesheetCheck* checker = nullptr; // the session's checker; missing: the sections fail
    ClassFormats* formats = nullptr;              // value formats; missing: the checker's
    ClassLog* log = nullptr;                      // the PDF library's reports; missing: a log of its own
    PdfDialogs::Host* dialogs = nullptr;          // missing: messages dropped, questions answered Closed
    QString versionName = QStringLiteral("Racesheet"); // the document's creator and producer
    QString versionNumber;                             // the footer's program version
    // The footer's creation time and "today" (an empty one reads the local time too).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
};

class ClassRacesheetPDF {
public:
    // report is the shared report model itself (kept by reference); the other three are copied
    // (a null pointer gives an empty copy).
    ClassRacesheetPDF(const QString& sector, const QString& category, const QString& discipline,
                      const OrderedMap& report, const OrderedMap* raceData, const OrderedMap* issues,
                      const OrderedMap* emailData, const PdfSources& sources);
    virtual ~ClassRacesheetPDF();

    // Writes the whole document to file; true when it was written. When a section failed the
    // document is written all the same and the user is told that a part is missing.
    bool Process_PDF(const QString& file);

    std::unique_ptr<ClassFormats> Formats;
    ClassLog* Log = nullptr; // the log handed in, else one of the writer's own
    OrderedMap issues;

    // Page geometry.
    static constexpr qint64 bodyTop = 105;
    static constexpr qint64 newPageThreshold = 680;

protected:
    // Sections, in the order Process_PDF calls them.
    virtual void PDF_EventData(PDFDoc& pdf);
    virtual void PDF_Timing_Devices(PDFDoc& pdf);
    virtual void PDF_Timing_Support_Devices(PDFDoc& pdf);
    virtual void PDF_Synchronisation(PDFDoc& pdf);
    virtual void PDF_Timing1_Run1_2(PDFDoc& pdf);
    virtual void PDF_Timing1_Run3_4(PDFDoc& pdf);
    virtual void PDF_Timing2(PDFDoc& pdf);
    virtual void PDF_Signature(PDFDoc& pdf);
    virtual void PDF_Issues(PDFDoc& pdf);

    // The checker the sections ask (throws when there is none), the value formats, and whether
    // the session's issues hold one under the key (a missing key throws std::out_of_range).
    const ClassRacesheetCheck& checker() const;
    ClassFormats& formats() const;
    bool hasIssue(const QString& key) const;
    // The time from the sources' clock.
    QDateTime now() const;

    // Cell styling of one row of a table.
    void SetFontBold(PDFDoc& pdf, PDFTable* table, qint64 row, const QList<qint64>& columns, double size);
    void SetFontRegular(PDFDoc& pdf, PDFTable* table, qint64 row, const QList<qint64>& columns, double size);
    void SetLines(PDFTable* table, qint64 row, const QList<qint64>& columns, double width, qint64 mode);

    // A new table of a section in `table`: regular standard font at 8 points, padding 1, the
    // column widths; black grid and borders when lineColours is set.
    void startTable(PDFDoc& pdf, int rows, const QList<double>& widths, bool lineColours);
    // Draws `table` at (tableleft, tabletop), moves tabletop below it (plus space, fraction
    // dropped) and releases it.
    void placeTable(double space);
    // Cells of row rowNum of `table`: text, the issue colour when faulty, grey, and the issue
    // colour on the cells (from firstColumn on) of the keys with a recorded issue.
    void cellText(int column, const QString& text, int hAlign = 2);
    void markWhen(bool faulty, int column);
    void greyCell(int column);
    void markIssues(const QStringList& keys, int firstColumn);
    // Whether the report lists the run as used.
    bool runUsed(qint64 run) const { return runs_used.contains(run); }
    // Yes/No check boxes of a question row at x offsets from tableleft, 2 points below tabletop.
    void checkBoxes(PDFDoc& pdf, double first, double second);

    void Errorhandler(const std::exception& exception, const QString& location);
    void PdfErrorhandler(const std::exception& exception);

    // Ends the open page and opens the next one on the template: pagenumber + 1, rowNum 0,
    // tabletop at the top of the body.
    void NewTemplatePage(PDFDoc& pdf);
    // The new-page rule of the sections: a new page when tabletop is past the threshold.
    void NewPageWhenFull(PDFDoc& pdf);

    qint64 pagenumber = 0;
    qint64 pagewidth = 0;
    qint64 rowNum = 0;
    QString standardfont = QStringLiteral("Helvetica");
    std::unique_ptr<PDFTable> table;
    qint64 tableheight = 0;
    qint64 tableleft = 50;
    qint64 tabletop = 0;
    qint64 tablewidth = 0;
    QString checkfinishdevice;
    QString checktimer;
    QList<qint64> runs_used;
    QString PdfSectorcode;
    QString PdfCategorycode;
    QString PdfDisciplinecode;
    const OrderedMap* RacesheetData = nullptr;
    OrderedMap raceData;
    OrderedMap emailData;

private:
    const PdfSources sources_;
    std::unique_ptr<ClassLog> ownLog_; // made when no log is handed in
    // Set by Errorhandler: a part of the document could not be completed.
    bool partFailed_ = false;
    void setStyle(PDFTable* table, qint64 row, const QList<qint64>& columns, double size, quint32 style);
    QString sectorName() const;
};
