#pragma once
// Our PDF document layer: the document, page, font, text, colour and import operations
// that the report writer calls, with y measured from the top of the page (page coordinates 1).
//
// Errors and warnings of an operation go to Event_Error (code, message, type); a warning has
// WarningBit in its type. When the event answers -1 the run is over: the operation throws
// PdfRunCancelled, which is no std::exception, so a section's catch lets it pass to the frame.
// Addressing faults (no open page, a page or table cell that does not exist) throw
// std::out_of_range / std::logic_error like any checked accessor.
//
// Fonts: every font name maps to Liberation Sans (regular below weight 600, bold from it),
// embedded as a subset with Identity-H encoding. A character the font lacks prints as "?"; the
// first one of a document is reported as a warning.
//
// The template page is imported once as a form XObject and drawn on every page made from it.
// The document is built in memory and written atomically to the output file when it is closed.
//
// The PDF library lives in a module loaded by the first CreateNewPDF or OpenImportFile; when it
// can't be loaded, that operation raises ErrLibrary and fails.
#include "pdf/PdfEngine.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PDFTable;
class SafeFile;

// The error event answered -1: the document run is abandoned.
struct PdfRunCancelled {
};

class PDFDocBase {
public:
    static constexpr qint64 WarningBit = 0x02000000;
    // Codes passed to Event_Error.
    enum ErrorCode : qint64 {
        ErrLibrary = 1,    // the PDF support module could not be loaded
        ErrImportFile = 2, // template bytes missing or not a readable PDF
        ErrImport = 3,     // page import failed
        ErrImage = 4,      // picture data not embeddable
        ErrFont = 5,       // font file missing or unreadable
        ErrOutputFile = 6, // output file can't be opened or written
        ErrWrite = 7,      // the document could not be serialised
        WarnMissingGlyph = 101,
    };
    // Content of a page ends here; a table row that would pass it continues on a new page.
    static constexpr double BodyLimit = 812.0;
    // Page size before any page exists (A4).
    static constexpr double DefaultPageWidth = 595.276;
    static constexpr double DefaultPageHeight = 841.89;

    PDFDocBase();
    virtual ~PDFDocBase();
    PDFDocBase(const PDFDocBase&) = delete;
    PDFDocBase& operator=(const PDFDocBase&) = delete;

    // ---- document ----
    bool CreateNewPDF();
    bool HaveOpenDoc() const;
    // 1: y from the top of the page (the only mode the writer uses); 0: from the bottom.
    void SetPageCoords(int coords);
    // Accepted for the callers; the document is resolution-free.
    void SetResolution(int dpi);
    // 0 author, 1 creator, 2 keywords, 3 producer, 4 subject, 5 title.
    void SetDocInfo(int entry, const QString& text);
    // Accepted for the callers; no effect on the written file.
    void SetViewerPreferences(qint64 value, qint64 addValue);
    void SetImportFlags(quint32 flags);

    // ---- template import ----
    // Reads the PDF from bytes (the template resource); negative on failure (event raised).
    int OpenImportFile(const QByteArray& pdf, int passwordType, const QString& password);
    // Adds page destPage (at the end only) as a copy of the import file's first page.
    // Returns destPage, or a negative value on failure.
    int ImportPDFFile(int destPage, double scaleX, double scaleY);
    void CloseImportFile();

    // ---- pages ----
    bool EditPage(int pageNumber);
    bool EndPage();
    int GetPageCount() const;
    // Width and height of the open page, else of the default page.
    double GetPageWidth() const;
    double GetPageHeight() const;
    // Number of the page open for editing, 0 when none.
    int openPage() const { return openPage_; }

    // ---- drawing ----
    // style: weight in the bits from 20 up (0x19000000 regular, 0x2BC00000 bold).
    bool SetFont(const QString& name, quint32 style, double size, bool embed, int codePage);
    static quint32 RGB(int red, int green, int blue);
    void SetFillColor(quint32 colour);
    void SetStrokeColor(quint32 colour);
    // fillMode: 1 stroke, 2 fill, 3 fill and stroke. The rectangle is painted when the page is
    // drawn on next; a table drawn next paints its cells' backgrounds first, so a box drawn
    // before its table stays visible over a coloured cell and under the cell's text.
    void Rectangle(double x, double y, double width, double height, int fillMode);
    // Text in a box, wrapped at the box width; alignment 0 left, 1 centred, 2 right.
    bool WriteFTextEx(double x, double y, double width, double height, int align, const QString& text);
    std::unique_ptr<PDFTable> CreateTable(int allocRows, int columns, double width, double defRowHeight);

    // ---- output ----
    // Opens the target for an atomic write; false (and ErrOutputFile) when it can't be opened.
    bool OpenOutputFile(const QString& path);
    // Ends the document; with an output file open, writes it. False when a write failed.
    bool CloseFile();
    // Why the output file could not be opened or written, in the system's words (for example
    // "No space left on device"); "" after a document that was written.
    QString outputError() const { return outputError_; }

    // Called by a table whose next row would pass BodyLimit: starts a new page and returns the
    // y where drawing goes on (bodyTop on every new page). Without a handler a table is drawn on
    // past the limit.
    void SetPageBreakHandler(std::function<double()> handler, double bodyTop)
    {
        pageBreak_ = std::move(handler);
        bodyTop_ = bodyTop;
    }

    // Told of every table just before it is drawn at (x, y); tests read the table back here.
    std::function<void(PDFTable&, double x, double y)> tableDrawn;

protected:
    // The library's error event: 0 go on, -1 stop. The base class goes on.
    virtual qint64 Event_Error(qint64 errorCode, const QString& message, qint64 errorType);

private:
    friend class PDFTable;
    struct Font {
        pdfengine::Font* font = nullptr;
        std::array<qint8, 256> latin1 = filled(-1); // has a glyph: -1 not looked up yet
        static std::array<qint8, 256> filled(qint8 v)
        {
            std::array<qint8, 256> a;
            a.fill(v);
            return a;
        }
    };
    // Raises the event; throws PdfRunCancelled on -1.
    void report(qint64 code, const QString& message, qint64 type = 0);
    pdfengine::Page& painter();
    pdfengine::Font* font(bool bold);
    // Text with every character the font lacks replaced by "?" (tabs become blanks); reports
    // the first missing character of the document when report is set.
    QString printable(const QString& text, bool bold, bool warn);
    double textWidth(const QString& text, bool bold, double size);
    // The font, its metrics set to size.
    pdfengine::Font* sized(bool bold, double size);
    double lineHeight(bool bold, double size);
    double ascent(bool bold, double size);
    // Lines of text wrapped at width (explicit line breaks kept).
    QStringList wrap(const QString& text, bool bold, double size, double width);
    // Sets the colour of the text and fills drawn next.
    void applyFill(quint32 colour);
    void drawText(double x, double top, const QString& line, bool bold, double size);
    void fillRect(double x, double top, double w, double h, quint32 colour);
    // A straight line in top-down page points.
    struct Segment {
        double x1, y1, x2, y2;
    };
    // Lines of one width and colour, stroked together as one path.
    void strokeSegments(const std::vector<Segment>& segments, double width, quint32 colour);
    void drawImage(double x, double top, double w, double h, const QByteArray& jpeg);
    // Paints the rectangles waiting since Rectangle, in their order.
    void paintBoxes();
    // y in top-down page points of a box top.
    double topOf(double y, double height) const;
    double pdfY(double top) const;
    double breakPage();
    bool canBreak() const { return static_cast<bool>(pageBreak_); }

    // The loaded engine; nullptr, with ErrLibrary raised, when it can't be loaded.
    pdfengine::Engine* engine();
    std::unique_ptr<pdfengine::Document> doc_;
    std::unique_ptr<pdfengine::Source> import_;
    // One painter per page, kept open until the document is finished: a page edited again
    // (the footer) goes on in the same content stream instead of re-encoding it.
    struct Page {
        std::unique_ptr<pdfengine::Page> painter;
        double width = 0, height = 0;
        std::optional<quint32> paintedFill, paintedStroke; // as set in the page's content
        std::optional<double> paintedWidth;
        bool fontListed[2] = {false, false}; // regular, bold in the page's resources
        std::string content; // operators not yet handed to the page's stream
    };
    // Hands the page's pending operators to its content stream.
    static void flush(Page& page);
    // Fill and stroke settings of the page, written only when they change.
    void useFill(Page& page, quint32 colour);
    void useStroke(Page& page, quint32 colour, double width);
    Page& openPageState();
    void finishPages();
    std::vector<Page> pages_;
    std::unique_ptr<SafeFile> output_;
    QString outputError_;
    Font regular_, bold_;
    int openPage_ = 0;
    int coords_ = 1;
    bool currentBold_ = false;
    double currentSize_ = 10;
    quint32 fill_ = 0;
    quint32 stroke_ = 0;
    struct Box {
        double x, top, width, height;
        int fillMode;
        quint32 fill, stroke;
    };
    std::vector<Box> boxes_; // drawn by Rectangle, not painted yet
    bool glyphWarned_ = false;
    std::function<double()> pageBreak_;
    double bodyTop_ = 0;
};
