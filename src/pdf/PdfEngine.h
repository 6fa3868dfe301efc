#pragma once
// The PDF library's operations that PDFDocBase needs, behind an interface of standard types only.
// The implementation is a module of its own (racesheet_pdfengine), loaded on first use, so the
// program does not load the library and its dependencies at start.
//
// Every library failure leaves an operation as pdfengine::Error; no exception type of the
// library crosses the interface.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// Default visibility: the module is built with hidden symbols, and Error is caught across it.
namespace pdfengine __attribute__((visibility("default"))) {

class Error : public std::runtime_error {
public:
    Error(const std::string& message, int code)
        : std::runtime_error(message)
        , code_(code)
    {
    }
    int code() const noexcept { return code_; }

private:
    int code_;
};

struct Size {
    double width = 0, height = 0;
};

// A font of a document, owned by it.
class Font {
public:
    // Metrics below are of this size.
    virtual void setSize(float size) = 0;
    virtual bool hasGlyph(char32_t c) const = 0;
    // w plus the widths of the characters, added one by one in their order.
    virtual double addWidths(double w, std::u16string_view text) const = 0;
    virtual double lineSpacing() const = 0;
    virtual double ascent() const = 0;
    // The font's resource name on a page.
    virtual std::string name() const = 0;
    // The text (UTF-8) in the font's codes; its glyphs are kept in the embedded subset.
    virtual std::string encode(const std::string& utf8) = 0;

protected:
    ~Font() = default;
};

// A page open for drawing; finish() ends its content stream.
class Page {
public:
    virtual ~Page() = default;
    // Appends operators to the page's content stream.
    virtual void append(const std::string& content) = 0;
    // Lists the font in the page's resources.
    virtual void addFont(Font& font) = 0;
    // Draws the document's template page at the origin, scaled.
    virtual void drawTemplate(double scaleX, double scaleY) = 0;
    // Draws a JPEG picture into the box (x, y from the bottom); false when it has no size.
    virtual bool drawJpeg(double x, double y, double width, double height, const char* data, std::size_t size) = 0;
    virtual void finish() = 0;
};

// A PDF file read for import.
class Source {
public:
    virtual ~Source() = default;
    virtual int pageCount() const = 0;
    virtual Size pageSize(int index) const = 0;
};

// A document built in memory. Pages and fonts refer into it: they go first.
class Document {
public:
    virtual ~Document() = default;
    // 0 author, 1 creator, 2 keywords, 3 producer, 4 subject, 5 title; the text is UTF-8.
    virtual void setInfo(int entry, const std::string& text) = 0;
    virtual int pageCount() const = 0;
    virtual Size pageSize(int index) const = 0;
    virtual void addPage(double width, double height) = 0;
    virtual std::unique_ptr<Page> openPage(int index) = 0;
    // Makes the first page of source the template page, once per document.
    virtual void useTemplate(const Source& source) = 0;
    // An embedded subset font with Identity-H encoding from the font file; nullptr when the file
    // can't be used.
    virtual Font* createFont(bool bold, const std::string& file) = 0;
    virtual std::string write() = 0;
};

class Engine {
public:
    virtual std::unique_ptr<Document> newDocument() = 0;
    virtual std::unique_ptr<Source> read(const char* data, std::size_t size) = 0;

protected:
    ~Engine() = default;
};

} // namespace pdfengine

// The module's one export, looked up by this name; the version in it keeps a module of another
// interface out.
extern "C" pdfengine::Engine* racesheet_pdfengine_v1();
#define RACESHEET_PDFENGINE_FACTORY "racesheet_pdfengine_v1"
