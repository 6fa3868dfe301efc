// The PDF engine on PoDoFo, built as a module of its own and loaded by the pdf layer on first use.
#include "pdf/PdfEngine.h"

#include <podofo/podofo.h>

#include <vector>

using namespace PoDoFo;

namespace {

// Joins the library's name for the error code with the detail text of the first call-stack entry,
// giving "name (detail)"; the bracket is left out when the stack or that text is empty.
std::string describe(const PdfError& e)
{
    const char* name = PdfError::ErrorMessage(e.GetError());
    std::string text = name ? name : "PDF error";
    const auto& info = e.GetCallstack();
    if (!info.empty() && !info.front().GetInformation().empty())
        text += " (" + info.front().GetInformation() + ')';
    return text;
}

// Runs f; a library failure leaves as pdfengine::Error.
template <typename F> auto guarded(F&& f) -> decltype(f())
{
    // Only PdfError is translated. Other exceptions, such as the std::out_of_range in setInfo,
    // pass through with their own type.
    try {
        return f();
    } catch (const PdfError& e) {
        throw pdfengine::Error(describe(e), int(e.GetError()));
    }
}

PdfString pdfText(const std::string& utf8)
{
    // No length is passed, so the text ends at its first zero byte.
    return PdfString(reinterpret_cast<const pdf_utf8*>(utf8.c_str()));
}

pdfengine::Size sizeOf(const PdfPage* page)
{
    const PdfRect box = page->GetMediaBox();
    return {box.GetWidth(), box.GetHeight()};
}

// Wraps a font it does not own: the PdfFont belongs to the document that created it, so this
// object is usable only while that document lives.
class FontImpl final : public pdfengine::Font {
public:
    explicit FontImpl(PdfFont* font)
        : font_(font)
    {
    }
    void setSize(float size) override
    {
        // The size is state of the font itself, so set it before measuring: addWidths, lineSpacing
        // and ascent answer for the size set last.
        guarded([&] { font_->SetFontSize(size); });
    }
    bool hasGlyph(char32_t c) const override
    {
        // Glyph 0 stands for a missing character, hence the test for more than 0.
        return guarded([&] { return font_->GetFontMetrics()->GetGlyphId(long(c)) > 0; });
    }
    double addWidths(double w, std::u16string_view text) const override
    {
        return guarded([&] {
            const PdfFontMetrics* m = font_->GetFontMetrics();
            // Adds to the caller's running total, so text can be measured in pieces: starting at
            // 10, two characters of widths 5 and 6 give 21, and empty text returns w unchanged.
            for (const char16_t c : text)
                w += m->UnicodeCharWidth(c);
            return w;
        });
    }
    double lineSpacing() const override
    {
        return guarded([&] { return font_->GetFontMetrics()->GetLineSpacing(); });
    }
    double ascent() const override
    {
        return guarded([&] { return font_->GetFontMetrics()->GetAscent(); });
    }
    std::string name() const override
    {
        return guarded([&] { return font_->GetIdentifier().GetName(); });
    }
    std::string encode(const std::string& utf8) override
    {
        return guarded([&] {
            const PdfString text = pdfText(utf8);
            // A subset font embeds only glyphs recorded as used; without this step the encoded
            // text would refer to glyphs absent from the written file.
            if (font_->IsSubsetting())
                font_->AddUsedSubsettingGlyphs(text, long(text.GetCharacterLength()));
            const PdfRefCountedBuffer codes = font_->GetEncoding()->ConvertToEncoding(text, font_);
            // The codes are binary and may contain zero bytes, so the length is given explicitly.
            return std::string(codes.GetBuffer(), codes.GetSize());
        });
    }
    PdfFont* font() const { return font_; }

private:
    PdfFont* font_;
};

class DocumentImpl;

// Draws on one page of doc_, which must outlive it. Call finish() after the last drawing and
// before destruction; the painter lets go of the page there, so nothing may be drawn afterwards.
class PageImpl final : public pdfengine::Page {
public:
    PageImpl(DocumentImpl& doc, PdfPage* page);
    void append(const std::string& content) override
    {
        guarded([&] { painter_.GetCanvas()->Append(content); });
    }
    void addFont(pdfengine::Font& font) override
    {
        // The font must come from createFont of the same document, because the reference
        // registered below is an object number valid only there. It is registered under the
        // identifier that name() returns, which is how page content selects it.
        PdfFont* f = static_cast<FontImpl&>(font).font();
        guarded([&] { painter_.GetPage()->AddResource(f->GetIdentifier(), f->GetObject()->Reference(), PdfName("Font")); });
    }
    void drawTemplate(double scaleX, double scaleY) override;
    bool drawJpeg(double x, double y, double width, double height, const char* data, std::size_t size) override;
    void finish() override
    {
        guarded([&] { painter_.FinishPage(); });
    }

private:
    DocumentImpl& doc_;
    PdfPainter painter_;
};

class SourceImpl final : public pdfengine::Source {
public:
    // Not guarded here; a load failure is translated by EngineImpl::read, which runs this
    // constructor.
    SourceImpl(const char* data, std::size_t size) { doc_.LoadFromBuffer(data, long(size)); }
    int pageCount() const override
    {
        return guarded([&] { return doc_.GetPageCount(); });
    }
    pdfengine::Size pageSize(int index) const override
    {
        return guarded([&] { return sizeOf(doc_.GetPage(index)); });
    }
    const PdfMemDocument& doc() const { return doc_; }

private:
    PdfMemDocument doc_;
};

class DocumentImpl final : public pdfengine::Document {
public:
    void setInfo(int entry, const std::string& text) override
    {
        guarded([&] {
            PdfInfo* info = doc_.GetInfo();
            switch (entry) {
            case 0: info->SetAuthor(pdfText(text)); break;
            case 1: info->SetCreator(pdfText(text)); break;
            case 2: info->SetKeywords(pdfText(text)); break;
            // Producer is written straight into the dictionary, replacing an entry already there.
            case 3: info->GetObject()->GetDictionary().AddKey(PdfName("Producer"), pdfText(text)); break;
            case 4: info->SetSubject(pdfText(text)); break;
            case 5: info->SetTitle(pdfText(text)); break;
            default: throw std::out_of_range("no such document information entry");
            }
        });
    }
    int pageCount() const override
    {
        return guarded([&] { return doc_.GetPageCount(); });
    }
    pdfengine::Size pageSize(int index) const override
    {
        return guarded([&] { return sizeOf(doc_.GetPage(index)); });
    }
    void addPage(double width, double height) override
    {
        guarded([&] { doc_.CreatePage(PdfRect(0, 0, width, height)); });
    }
    std::unique_ptr<pdfengine::Page> openPage(int index) override
    {
        return guarded([&] { return std::make_unique<PageImpl>(*this, doc_.GetPage(index)); });
    }
    void useTemplate(const pdfengine::Source& source) override
    {
        // The first template stays: later calls do nothing, even with another source. If building
        // it throws, template_ remains empty and a later call can try again.
        if (template_)
            return;
        const PdfMemDocument& from = static_cast<const SourceImpl&>(source).doc();
        guarded([&] { template_ = std::make_unique<PdfXObject>(from, 0, &doc_); });
    }
    pdfengine::Font* createFont(bool bold, const std::string& file) override
    {
        PdfFont* created = nullptr;
        // Not run through guarded, because a font the library rejects is reported as a null
        // result, not as an Error.
        try {
            // The document owns the encoding (auto-delete) and the font.
            created = doc_.CreateFontSubset("LiberationSans", bold, false, false,
                                            new PdfIdentityEncoding(0, 0xffff, true), file.c_str());
        } catch (const PdfError&) {
            created = nullptr;
        }
        if (!created)
            return nullptr;
        // The document keeps the wrapper, so callers must not delete it. Holding it by pointer
        // keeps the returned address valid when the vector grows.
        return fonts_.emplace_back(std::make_unique<FontImpl>(created)).get();
    }
    std::string write() override
    {
        return guarded([&] {
            PdfRefCountedBuffer buffer;
            PdfOutputDevice device(&buffer);
            // Subset fonts are embedded during this call, so encode all text and finish all pages
            // first.
            doc_.Write(&device);
            return std::string(buffer.GetBuffer(), device.GetLength());
        });
    }
    PdfMemDocument& doc() { return doc_; }
    PdfXObject* templatePage() const { return template_.get(); }

private:
    // Members that refer into the document go first.
    PdfMemDocument doc_;
    std::unique_ptr<PdfXObject> template_;
    std::vector<std::unique_ptr<FontImpl>> fonts_;
};

PageImpl::PageImpl(DocumentImpl& doc, PdfPage* page)
    : doc_(doc)
{
    // A failure here is translated by the guarded call in openPage.
    painter_.SetPage(page);
}

void PageImpl::drawTemplate(double scaleX, double scaleY)
{
    // Needs an earlier useTemplate on the document. The scales are factors, not sizes: 0.5 draws a
    // 600 wide template 300 wide, from the page origin.
    PdfXObject* xobject = doc_.templatePage();
    if (!xobject)
        throw std::logic_error("the document has no template page");
    guarded([&] { painter_.DrawXObject(0, 0, xobject, scaleX, scaleY); });
}

bool PageImpl::drawJpeg(double x, double y, double width, double height, const char* data, std::size_t size)
{
    return guarded([&] {
        PdfImage img(&doc_.doc());
        img.LoadFromJpegData(reinterpret_cast<const unsigned char*>(data), pdf_long(size));
        // Keeps a zero extent out of the divisions below; false means nothing was drawn.
        if (img.GetWidth() <= 0 || img.GetHeight() <= 0)
            return false;
        // DrawImage takes factors, so the wanted size is divided by the pixel size: width 50 for a
        // 200 pixel wide image gives 0.25.
        painter_.DrawImage(x, y, &img, width / img.GetWidth(), height / img.GetHeight());
        return true;
    });
}

class EngineImpl final : public pdfengine::Engine {
public:
    EngineImpl()
    {
        // These switches are library-wide, not per document.
        PdfError::EnableLogging(false);
        PdfError::EnableDebug(false);
    }
    std::unique_ptr<pdfengine::Document> newDocument() override
    {
        return guarded([] { return std::make_unique<DocumentImpl>(); });
    }
    std::unique_ptr<pdfengine::Source> read(const char* data, std::size_t size) override
    {
        return guarded([&] { return std::make_unique<SourceImpl>(data, size); });
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) pdfengine::Engine* racesheet_pdfengine_v1()
{
    // Built on the first call and shared by every later one; the caller must not delete it.
    static EngineImpl engine;
    return &engine;
}
