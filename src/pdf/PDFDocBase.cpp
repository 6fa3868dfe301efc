/*
 * Builds a PDF in memory: drawing calls append content stream operators as text to the open page,
 * and CloseFile serialises the document and commits the output file. Positions are kept from the
 * top of the page and flipped by pdfY as an operator is written. Each page remembers its painter,
 * pending operators and last colours, so EditPage can reopen it and go on where it stopped.
 * Rectangles wait in boxes_ until WriteFTextEx or EndPage paints them. Calls go in the order
 * CreateNewPDF, page creation, EditPage, drawing, EndPage, CloseFile. Failures pass through
 * report, which throws when the event asks to stop.
 */
#include "pdf/PDFDocBase.h"

#include "pdf/PDFTable.h"
#include "services/ErrorHook.h"
#include "services/Paths.h"
#include "services/SafeFile.h"

#include "pdf/PdfEngineLoader.h"
#include "services/ErrorHook.h"
#include "services/Paths.h"

#include <QFile>
#include <charconv>
#include <stdexcept>

namespace {

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

QString describe(const pdfengine::Error& e)
{
    return QString::fromStdString(e.what());
}

// A library failure inside a drawing step becomes a run-time error of ours.
template <typename F> void guarded(F&& f)
{
    // Just the library's own error type is translated; PdfRunCancelled and standard exceptions
    // pass through unchanged.
    try {
        f();
    } catch (const pdfengine::Error& e) {
        throw RuntimeException(describe(e), e.code(), "PdfError");
    }
}

// A number as the content stream carries it: fixed, three decimals.
void appendNumber(std::string& out, double v)
{
    // to_chars ignores the locale, so the decimal sign is a point everywhere, as PDF syntax
    // demands; 0.5 is written as 0.500.
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3).ptr;
    out.append(buf, end);
}

}

PDFDocBase::PDFDocBase() = default;

pdfengine::Engine* PDFDocBase::engine()
{
    QString error;
    pdfengine::Engine* e = pdfengine::engine(error);
    if (!e)
        report(ErrLibrary, error);
    return e;
}

// Ends every page's content stream; no page stays open for drawing.
void PDFDocBase::finishPages()
{
    openPage_ = 0;
    // The list is moved out first, so if a page fails to finish, pages_ is already empty and a
    // second call can't finish the same pages again.
    std::vector<Page> pages = std::move(pages_);
    pages_.clear();
    for (Page& page : pages) {
        // A page that was never opened has no painter and nothing to finish.
        if (page.painter) {
            flush(page);
            page.painter->finish();
        }
    }
}

// Members that refer into the document go first.
PDFDocBase::~PDFDocBase()
{
    // An exception leaving a destructor would end the program, so a failing page is dropped
    // silently here.
    try {
        finishPages();
    } catch (...) {
    }
    doc_.reset();
}

qint64 PDFDocBase::Event_Error(qint64, const QString&, qint64)
{
    return 0;
}

void PDFDocBase::report(qint64 code, const QString& message, qint64 type)
{
    // Any answer but -1 returns to the caller, which must then take its own failure path.
    if (Event_Error(code, message, type) == -1)
        throw PdfRunCancelled{};
}

bool PDFDocBase::CreateNewPDF()
{
    try {
        finishPages();
    } catch (...) {
    }
    doc_.reset();
    // The cached font pointers came from the document just released; kept, they would dangle.
    // After CloseFile they are stale too, but font() tests doc_ before it looks at them.
    regular_ = Font{};
    bold_ = Font{};
    openPage_ = 0;
    glyphWarned_ = false;
    pdfengine::Engine* e = engine();
    if (!e)
        return false;
    doc_ = e->newDocument();
    return true;
}

bool PDFDocBase::HaveOpenDoc() const
{
    return doc_ != nullptr;
}

void PDFDocBase::SetPageCoords(int coords)
{
    coords_ = coords;
}

void PDFDocBase::SetResolution(int) {}

void PDFDocBase::SetDocInfo(int entry, const QString& text)
{
    if (!doc_)
        throw std::logic_error("no open document");
    if (entry < 0 || entry > 5)
        throw std::out_of_range("no such document information entry");
    doc_->setInfo(entry, utf8(text));
}

void PDFDocBase::SetViewerPreferences(qint64, qint64) {}

void PDFDocBase::SetImportFlags(quint32) {}

int PDFDocBase::OpenImportFile(const QByteArray& pdf, int, const QString&)
{
    // The previous source goes first, so after a failed open ImportPDFFile finds no import file
    // instead of using the old template.
    import_.reset();
    if (pdf.isEmpty()) {
        report(ErrImportFile, QStringLiteral("The import file is empty."));
        return -1;
    }
    pdfengine::Engine* e = engine();
    if (!e)
        return -1;
    try {
        auto source = e->read(pdf.constData(), std::size_t(pdf.size()));
        if (source->pageCount() < 1) {
            report(ErrImportFile, QStringLiteral("The import file has no page."));
            return -1;
        }
        // The source is kept only once it has proved to have a page, because ImportPDFFile reads
        // page 0 without checking.
        import_ = std::move(source);
    } catch (const pdfengine::Error& e) {
        report(ErrImportFile, QStringLiteral("The import file can't be read: ") + describe(e));
        return -1;
    }
    return 0;
}

int PDFDocBase::ImportPDFFile(int destPage, double scaleX, double scaleY)
{
    if (!doc_ || !import_) {
        report(ErrImport, QStringLiteral("No import file is open."));
        return -1;
    }
    // Pages can only be appended: with two pages in the document, 3 is the one number accepted.
    if (destPage != doc_->pageCount() + 1) {
        report(ErrImport, QStringLiteral("Page %1 can't be added after page %2.").arg(destPage).arg(doc_->pageCount()));
        return -1;
    }
    // Rectangles still waiting belong to the page open until now, so they are painted before the
    // new one is added. The new page is not open for drawing until EditPage is called.
    EndPage();
    try {
        const pdfengine::Size box = import_->pageSize(0);
        doc_->useTemplate(*import_);
        // The page takes the scaled template size, so the template fills it: a 600 by 800 box at
        // scale 0.5 gives a 300 by 400 page.
        const double width = box.width * scaleX;
        const double height = box.height * scaleY;
        doc_->addPage(width, height);
        // The entry is added before the painter is opened, which keeps pages_ in step with the
        // document's page numbers if openPage fails; EditPage opens a missing painter later.
        pages_.emplace_back().width = width;
        pages_.back().height = height;
        pages_.back().painter = doc_->openPage(doc_->pageCount() - 1);
        pages_.back().painter->drawTemplate(scaleX, scaleY);
    } catch (const pdfengine::Error& e) {
        report(ErrImport, QStringLiteral("The template page can't be imported: ") + describe(e));
        return -1;
    }
    return destPage;
}

void PDFDocBase::CloseImportFile()
{
    import_.reset();
}

bool PDFDocBase::EditPage(int pageNumber)
{
    if (!doc_ || pageNumber < 1 || pageNumber > doc_->pageCount())
        throw std::out_of_range("no such page");
    // Must come before openPage_ changes, or waiting rectangles would land on the wrong page.
    EndPage();
    // Pages not made from the template have no entry yet.
    while (int(pages_.size()) < doc_->pageCount()) {
        const pdfengine::Size box = doc_->pageSize(int(pages_.size()));
        pages_.emplace_back().width = box.width;
        pages_.back().height = box.height;
    }
    Page& page = pages_[std::size_t(pageNumber - 1)];
    // An existing painter is reused, so drawing goes on in the same content stream and the
    // remembered colours still hold.
    if (!page.painter)
        guarded([&] { page.painter = doc_->openPage(pageNumber - 1); });
    openPage_ = pageNumber;
    return true;
}

bool PDFDocBase::EndPage()
{
    if (openPage_ == 0)
        return false;
    // openPage_ must still be set here, because paintBoxes finds its page through it. The
    // operators stay in the page's content; finishPages flushes them.
    paintBoxes();
    openPage_ = 0;
    return true;
}

int PDFDocBase::GetPageCount() const
{
    return doc_ ? doc_->pageCount() : 0;
}

double PDFDocBase::GetPageWidth() const
{
    if (doc_ && openPage_ > 0)
        return pages_[std::size_t(openPage_ - 1)].width;
    return DefaultPageWidth;
}

double PDFDocBase::GetPageHeight() const
{
    // topOf and pdfY rely on this height, so a position has to be converted while its own page is
    // open.
    if (doc_ && openPage_ > 0)
        return pages_[std::size_t(openPage_ - 1)].height;
    return DefaultPageHeight;
}

PDFDocBase::Page& PDFDocBase::openPageState()
{
    if (openPage_ == 0)
        throw std::logic_error("no page is open for editing");
    // The reference lasts only until pages_ grows, which ImportPDFFile and EditPage can cause;
    // fetch it again after a page break.
    return pages_[std::size_t(openPage_ - 1)];
}

pdfengine::Page& PDFDocBase::painter()
{
    Page& page = openPageState();
    // What is drawn directly on the painter must follow the operators already collected, so these
    // are handed over first to keep the painting order.
    flush(page);
    return *page.painter;
}

void PDFDocBase::flush(Page& page)
{
    if (page.content.empty())
        return;
    page.painter->append(page.content);
    page.content.clear();
}

pdfengine::Font* PDFDocBase::font(bool bold)
{
    if (!doc_)
        throw std::logic_error("no open document");
    Font& f = bold ? bold_ : regular_;
    // Each weight is created once per document and shared by all its pages.
    if (f.font)
        return f.font;
    const QString file = Paths::resource(bold ? QStringLiteral("LiberationSans-Bold.ttf")
                                              : QStringLiteral("LiberationSans-Regular.ttf"));
    pdfengine::Font* created = nullptr;
    if (QFile::exists(file))
        created = doc_->createFont(bold, QFile::encodeName(file).toStdString());
    if (!created) {
        report(ErrFont, QStringLiteral("The font file %1 can't be loaded.").arg(file));
        // Thrown even when the event answers to go on, since callers use the returned pointer
        // unchecked.
        throw std::runtime_error("font not available: " + file.toStdString());
    }
    f.font = created;
    return created;
}

bool PDFDocBase::SetFont(const QString&, quint32 style, double size, bool, int)
{
    // The weight sits above bit 20: 0x19000000 gives 400, regular, and 0x2BC00000 gives 700, bold.
    currentBold_ = (style >> 20) >= 600;
    currentSize_ = size;
    // Loads the font now, so a missing font file shows up here and not at the first text.
    font(currentBold_);
    return true;
}

quint32 PDFDocBase::RGB(int red, int green, int blue)
{
    // Only the low eight bits of each part count, so 256 becomes 0. RGB(255, 128, 0) gives
    // 0xFF8000.
    return (quint32(red & 0xFF) << 16) | (quint32(green & 0xFF) << 8) | quint32(blue & 0xFF);
}

void PDFDocBase::SetFillColor(quint32 colour)
{
    // Just remembered; the operator is written when something is drawn.
    fill_ = colour;
}

void PDFDocBase::SetStrokeColor(quint32 colour)
{
    stroke_ = colour;
}

namespace {
void appendColour(std::string& out, quint32 c, const char* op)
{
    // PDF wants parts from 0 to 1: 0xFF8000 becomes 1.000 0.502 0.000.
    appendNumber(out, ((c >> 16) & 0xFF) / 255.0);
    out += ' ';
    appendNumber(out, ((c >> 8) & 0xFF) / 255.0);
    out += ' ';
    appendNumber(out, (c & 0xFF) / 255.0);
    out += op;
}
void appendRect(std::string& out, double x, double y, double w, double h)
{
    // x and y are the lower left corner in PDF coordinates, so callers pass pdfY of the
    // rectangle's bottom edge.
    appendNumber(out, x);
    out += ' ';
    appendNumber(out, y);
    out += ' ';
    appendNumber(out, w);
    out += ' ';
    appendNumber(out, h);
    out += " re\n";
}
}

void PDFDocBase::useFill(Page& page, quint32 colour)
{
    // An unset optional differs from every colour, so the first use on a page writes the operator
    // even for black, 0.
    if (page.paintedFill == colour)
        return;
    appendColour(page.content, colour, " rg\n");
    page.paintedFill = colour;
}

void PDFDocBase::useStroke(Page& page, quint32 colour, double width)
{
    if (page.paintedStroke != colour) {
        appendColour(page.content, colour, " RG\n");
        page.paintedStroke = colour;
    }
    if (page.paintedWidth != width) {
        appendNumber(page.content, width);
        page.content += " w\n";
        page.paintedWidth = width;
    }
}

double PDFDocBase::topOf(double y, double height) const
{
    // In bottom-up mode y is the box's lower edge: on a page 800 high, y 100 with height 50 gives
    // a top of 650.
    return coords_ == 1 ? y : GetPageHeight() - y - height;
}

double PDFDocBase::pdfY(double top) const
{
    // On a page 800 high, a point 100 below the top lies at 700.
    return GetPageHeight() - top;
}

void PDFDocBase::Rectangle(double x, double y, double width, double height, int fillMode)
{
    // Called for its check alone: without an open page it throws before a box is queued.
    openPageState();
    // The colours are copied now, so a later SetFillColor or SetStrokeColor doesn't change a
    // waiting box.
    boxes_.push_back({x, topOf(y, height), width, height, fillMode, fill_, stroke_});
}

void PDFDocBase::paintBoxes()
{
    if (boxes_.empty())
        return;
    const std::vector<Box> boxes = std::move(boxes_);
    boxes_.clear();
    Page& page = openPageState();
    for (const Box& b : boxes) {
        // Both colours are set before the path begins, because PDF allows no colour operator
        // between building a path and painting it.
        useFill(page, b.fill);
        useStroke(page, b.stroke, 1.0);
        appendRect(page.content, b.x, pdfY(b.top + b.height), b.width, b.height);
        // Any mode other than 2 or 3 is stroked only.
        page.content += b.fillMode == 3 ? "B\n" : b.fillMode == 2 ? "f\n" : "S\n";
    }
}

QString PDFDocBase::printable(const QString& text, bool bold, bool warn)
{
    const pdfengine::Font* m = font(bold);
    Font& f = bold ? bold_ : regular_;
    auto hasGlyph = [&](uint c) {
        if (c >= f.latin1.size())
            return m->hasGlyph(c);
        // Filled on first need: -1 turns into 0 or 1, so the library is asked once per character
        // below 256.
        if (f.latin1[c] < 0)
            f.latin1[c] = m->hasGlyph(c);
        return f.latin1[c] > 0;
    };
    QString out;
    out.reserve(text.size());
    uint missing = 0;
    // Surrogate pairs are joined into one code point, so a character outside the basic plane
    // prints as one question mark, not two.
    const QList<uint> codes = text.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const uint c = codes[i];
        if (c == '\r') {
            // Of a CR LF pair the CR is skipped and the LF makes the break; a lone CR makes a
            // break itself.
            if (i + 1 < codes.size() && codes[i + 1] == '\n')
                continue;
            out += QLatin1Char('\n');
        } else if (c == '\n') {
            out += QLatin1Char('\n');
        } else if (c == '\t') {
            out += QLatin1Char(' ');
        } else if (c < 0x10000 && hasGlyph(c)) {
            out += QChar(char16_t(c));
        } else {
            if (!missing)
                missing = c;
            out += QLatin1Char('?');
        }
    }
    if (missing && warn && !glyphWarned_) {
        // Set before report, which may throw. With warn off the flag is left alone, so a later
        // call can still report its missing character.
        glyphWarned_ = true;
        report(WarnMissingGlyph,
               QStringLiteral("The font has no character U+%1; it is printed as \"?\".")
                   .arg(QString::number(missing, 16).toUpper().rightJustified(4, QLatin1Char('0'))),
               WarningBit);
    }
    return out;
}

namespace {
// Width going on from width w: the characters' widths added one by one, in the order the
// library's StringWidth adds them, so a width built up word by word is the same number.
double addWidths(double w, QStringView text, const pdfengine::Font* font)
{
    return font->addWidths(w, std::u16string_view(text.utf16(), std::size_t(text.size())));
}
}

pdfengine::Font* PDFDocBase::sized(bool bold, double size)
{
    pdfengine::Font* f = font(bold);
    // The size is stored in the shared font object and stays until the next call for that weight,
    // so metrics must be read before another size is asked for.
    f->setSize(float(size));
    return f;
}

double PDFDocBase::textWidth(const QString& text, bool bold, double size)
{
    if (text.isEmpty())
        return 0;
    const double w = addWidths(0, text, sized(bold, size));
    return w;
}

double PDFDocBase::lineHeight(bool bold, double size)
{
    return sized(bold, size)->lineSpacing();
}

double PDFDocBase::ascent(bool bold, double size)
{
    return sized(bold, size)->ascent();
}

QStringList PDFDocBase::wrap(const QString& text, bool bold, double size, double width)
{
    QStringList lines;
    // A box without width gets no lines at all, so its text is not drawn.
    if (width <= 0)
        return lines;
    const pdfengine::Font* m = sized(bold, size);
    // Splitting empty text yields one empty string, so empty text and blank paragraphs each give
    // one empty line.
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString& para : paragraphs) {
        QString line;
        double lineWidth = 0;
        const QStringList words = para.split(QLatin1Char(' '));
        for (qsizetype w = 0; w < words.size(); ++w) {
            QString word = words[w];
            // The width grows from the line's width by a blank and the word, without measuring the
            // whole line again. Repeated blanks appear as empty words and are kept.
            const double candidateWidth = addWidths(w == 0 ? 0 : addWidths(lineWidth, u" ", m), word, m);
            if (candidateWidth <= width) {
                line = w == 0 ? word : line + QLatin1Char(' ') + word;
                lineWidth = candidateWidth;
                continue;
            }
            // The test for an empty line keeps a leading blank before an overlong word from
            // producing a blank line.
            if (w > 0 && !line.isEmpty())
                lines.append(line);
            // A word wider than the box is broken between characters.
            line.clear();
            while (textWidth(word, bold, size) > width && word.size() > 1) {
                // A piece has at least one character even if that is wider than the box, so the
                // loop ends. With a width of 10 and characters 4 wide, a word of six gives two
                // lines of two, and the last two stay in word.
                qsizetype n = 1;
                while (n < word.size() && textWidth(word.left(n + 1), bold, size) <= width)
                    ++n;
                lines.append(word.left(n));
                word = word.mid(n);
            }
            // The remainder opens the next line, and following words may still join it.
            line = word;
            lineWidth = textWidth(word, bold, size);
        }
        lines.append(line);
    }
    return lines;
}

void PDFDocBase::applyFill(quint32 colour)
{
    useFill(openPageState(), colour);
}

void PDFDocBase::drawText(double x, double top, const QString& line, bool bold, double size)
{
    // Nothing is written, but WriteFTextEx still counts the empty line when it places the next
    // one.
    if (line.isEmpty())
        return;
    // No colour is set here; the caller must have set the fill, as WriteFTextEx does with useFill.
    Page& page = openPageState();
    pdfengine::Font* f = sized(bold, size);
    // PDF places text by its baseline: top 100 and ascent 9 put it at 109 from the top, which is
    // 691 on a page 800 high.
    const double base = top + f->ascent();
    guarded([&] {
        if (!page.fontListed[bold]) {
            page.painter->addFont(*f);
            page.fontListed[bold] = true;
        }
        // Encoded before the first operator is appended, so a failure leaves no half-written text
        // object in the content.
        const std::string codes = f->encode(utf8(line));
        std::string& op = page.content;
        // BT resets the text matrix, so each line's Td is a position on the page and not an offset
        // from the line before.
        op += "BT\n/";
        op += f->name();
        op += ' ';
        appendNumber(op, size);
        op += " Tf\n";
        appendNumber(op, x);
        op += ' ';
        appendNumber(op, pdfY(base));
        op += " Td <";
        static const char hex[] = "0123456789abcdef";
        const auto* bytes = reinterpret_cast<const unsigned char*>(codes.data());
        for (size_t i = 0; i < codes.size(); ++i) {
            // Codes go out as a hex string, byte 0x4A as 4a, so no byte needs escaping.
            op += hex[bytes[i] >> 4];
            op += hex[bytes[i] & 0xF];
        }
        op += "> Tj\nET\n";
    });
}

bool PDFDocBase::WriteFTextEx(double x, double y, double width, double height, int align, const QString& text)
{
    Page& page = openPageState();
    // Waiting boxes are painted first, which puts them under the text.
    paintBoxes();
    // The height serves only to find the top; text with more lines than fit runs on below the box.
    const double top = topOf(y, height);
    const QStringList lines = wrap(printable(text, currentBold_, true), currentBold_, currentSize_, width);
    const double lh = lineHeight(currentBold_, currentSize_);
    // Comes after paintBoxes, which may have left a box's fill colour set on the page.
    useFill(page, fill_);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double w = textWidth(lines[i], currentBold_, currentSize_);
        double left = x;
        if (align == 1)
            left = x + (width - w) / 2;
        else if (align == 2)
            left = x + width - w;
        drawText(left, top + i * lh, lines[i], currentBold_, currentSize_);
    }
    return true;
}

void PDFDocBase::fillRect(double x, double top, double w, double h, quint32 colour)
{
    Page& page = openPageState();
    // Painted at once, unlike Rectangle, whose boxes wait.
    useFill(page, colour);
    appendRect(page.content, x, pdfY(top + h), w, h);
    page.content += "f\n";
}

void PDFDocBase::strokeSegments(const std::vector<Segment>& segments, double width, quint32 colour)
{
    if (segments.empty())
        return;
    Page& page = openPageState();
    // Colour and width are set before the first segment, and the single S at the end strokes all
    // segments together.
    useStroke(page, colour, width);
    std::string& path = page.content;
    for (const Segment& s : segments) {
        appendNumber(path, s.x1);
        path += ' ';
        appendNumber(path, pdfY(s.y1));
        path += " m ";
        appendNumber(path, s.x2);
        path += ' ';
        appendNumber(path, pdfY(s.y2));
        path += " l\n";
    }
    path += "S\n";
}

void PDFDocBase::drawImage(double x, double top, double w, double h, const QByteArray& jpeg)
{
    pdfengine::Page& p = painter();
    try {
        p.drawJpeg(x, pdfY(top + h), w, h, jpeg.constData(), std::size_t(jpeg.size()));
    } catch (const pdfengine::Error& e) {
        // If the event answers to go on, the page simply stays without the picture.
        report(ErrImage, QStringLiteral("The picture can't be embedded: ") + describe(e));
    }
}

std::unique_ptr<PDFTable> PDFDocBase::CreateTable(int allocRows, int columns, double width, double defRowHeight)
{
    if (columns < 1)
        throw std::out_of_range("a table needs at least one column");
    return std::unique_ptr<PDFTable>(new PDFTable(*this, allocRows, columns, width, defRowHeight));
}

double PDFDocBase::breakPage()
{
    // Calling an empty handler throws std::bad_function_call, so canBreak must be asked first.
    return pageBreak_();
}

bool PDFDocBase::OpenOutputFile(const QString& path)
{
    output_ = std::make_unique<SafeFile>(path);
    outputError_.clear();
    if (!output_->open()) {
        // The reason is copied before reset destroys the object that holds it.
        const QString reason = output_->errorString();
        output_.reset();
        outputError_ = reason;
        report(ErrOutputFile, QStringLiteral("The file %1 can't be opened for writing: %2").arg(path, reason));
        return false;
    }
    return true;
}

bool PDFDocBase::CloseFile()
{
    bool ok = true;
    // Moved into a local, so the output file is released on every way out, including a throw from
    // report.
    std::unique_ptr<SafeFile> out = std::move(output_);
    if (doc_) {
        EndPage();
        if (out) {
            QByteArray bytes;
            try {
                // The content streams must be complete before the document is serialised.
                finishPages();
                const std::string written = doc_->write();
                bytes = QByteArray(written.data(), qsizetype(written.size()));
            } catch (const pdfengine::Error& e) {
                ok = false;
                out->cancelWriting();
                // Painters refer into the document, so pages go before doc_. report comes last
                // because it may throw, and the state must be cleared by then.
                pages_.clear();
                doc_.reset();
                outputError_ = describe(e);
                report(ErrWrite, QStringLiteral("The document can't be written: ") + outputError_);
                return false;
            }
            if (!out->write(bytes) || !out->commit()) {
                ok = false;
                const QString reason = out->errorString();
                out->cancelWriting();
                pages_.clear();
                doc_.reset();
                outputError_ = reason;
                report(ErrOutputFile, QStringLiteral("The file %1 can't be written: %2").arg(out->fileName(), reason));
                return false;
            }
        }
    } else if (out) {
        // With no document there is nothing to write, so the opened output is cancelled instead of
        // committed.
        out->cancelWriting();
    }
    try {
        // After a successful write pages_ is already empty and this does nothing; without an
        // output file it ends the pages before the document is released.
        finishPages();
    } catch (...) {
    }
    doc_.reset();
    return ok;
}
