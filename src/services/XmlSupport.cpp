/*
 * Turns outside bytes into text and libxml2 trees, and strings and trees back into XML text. The
 * bytes of a file can go through decodeDocument to a QString, whose UTF-8 parseDocument then
 * reads; parseDocument applies its size and attribute limits before libxml2 sees anything. When
 * decoding UTF-8 fails, decodeDocument calls parseDocument itself to get the parser's reason. Bad
 * input is reported in a Parsed, whose code messageRow maps to a row and parserMessage to a
 * sentence; a parser that cannot be created and a failed identityTransform throw instead.
 */
#include "services/XmlSupport.h"

#include "services/ErrorHook.h"
#include "services/XmlScan.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace XmlSupport {

// Defined here, where libxml2 is included: the header only forward-declares _xmlDoc. Frees the
// whole tree, so no node pointer taken from the document may be used afterwards.
void DocFree::operator()(_xmlDoc* d) const
{
    xmlFreeDoc(d);
}

namespace {
// Freeing a compiled stylesheet also frees the document it was compiled from, which is why
// identityTransform gives up its own pointer to that document.
struct SheetFree {
    void operator()(xsltStylesheet* s) const { xsltFreeStylesheet(s); }
};

// Judges whole code points. Below 0x20 only tab, line feed and carriage return pass; the gap from
// 0xD800 to 0xDFFF is the surrogates, which are no characters by themselves, and 0xFFFE and 0xFFFF
// are left out as well.
bool allowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}
}

// Works in two passes: the first only looks for a unit that might have to go, and a string without
// one is converted directly. Otherwise the string is rebuilt from the characters that allowed()
// accepts: "a", U+0001, "b" gives "ab".
QByteArray xmlText(const QString& s)
{
    bool clean = true;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // A surrogate is sent to the slow path although a proper pair is allowed, because a single
        // unit does not show whether its partner is there.
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF || c.isSurrogate()) {
            clean = false;
            break;
        }
    }
    if (clean)
        return s.toUtf8();
    QString out;
    out.reserve(s.size());
    // Converting to UCS-4 joins each surrogate pair first, so U+1F600 is tested as one code point
    // and written back as its two units.
    for (const char32_t c : s.toUcs4())
        if (allowed(c))
            out += QChar::fromUcs4(c); // not fromUcs4(&c, 1): its decoder drops U+FEFF
    return out.toUtf8();
}

namespace {
// A UTF-16 or UTF-32 text is a whole number of its units: the decoder drops a last odd byte.
bool wholeUnits(const QByteArray& name, qsizetype size)
{
    // A name that is not one of Qt's built-in encodings counts as UTF-8 here, so any size passes.
    // Five bytes of UTF-16 are refused, six are accepted.
    switch (QStringConverter::encodingForName(name.constData()).value_or(QStringConverter::Utf8)) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return size % 2 == 0;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return size % 4 == 0;
    default:
        return true;
    }
}

// The Windows code pages give every byte they define from 0x80 to 0x9F a printable character;
// the decoder reads the bytes they leave undefined as the control characters U+0080 to U+009F.
bool undefinedByte(const QByteArray& name, const QString& text)
{
    // Matches names such as "windows-1252", "cp1250" and "x-cp1251". Other encodings are not
    // tested, since in ISO-8859-1, for one, the same range really is control characters. The byte
    // 0x81, undefined in windows-1252, shows up in the text as U+0081.
    static const QRegularExpression windows(QStringLiteral("^(x-)?(windows-|cp)125[0-8]$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!windows.match(QString::fromLatin1(name)).hasMatch())
        return false;
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            return true;
    return false;
}
}

std::optional<QString> decodeDocument(const QByteArray& bytes, Parsed* why)
{
    QByteArray name = "UTF-8";
    // Given '<' as the expected first character, Qt also recognises UTF-16 and UTF-32 without a
    // mark: the bytes 3C 00 at the start mean UTF-16LE. What is found here takes precedence over
    // the declaration.
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes, u'<')) {
        name = QStringConverter::nameForEncoding(*marked);
    } else if (bytes.startsWith("<?xml")) {
        // The first group holds the opening quote, which must also close the value; the second is
        // the name. A declaration with encoding='ISO-8859-15' gives ISO-8859-15.
        static const QRegularExpression declared(QStringLiteral(R"(^<\?xml\s[^>]*?\sencoding\s*=\s*(["'])([A-Za-z][A-Za-z0-9._-]*)\1)"));
        const qsizetype end = bytes.indexOf("?>");
        // Reading as Latin-1 turns each byte into one character, so the search works before the
        // encoding is known. Without a "?>" an empty string is searched, nothing matches and the
        // name stays UTF-8.
        const QRegularExpressionMatch m = declared.match(QString::fromLatin1(bytes.left(end < 0 ? 0 : end)));
        if (m.hasMatch())
            name = m.captured(2).toLatin1();
    }
    QStringDecoder decode(name.constData());
    if (decode.isValid()) {
        // Assigning to a QString is what runs the conversion, so it must come before hasError is
        // asked. The last test below catches a one-byte text that declares UTF-16: its "<?" would
        // be read as a single character, and the text would no longer begin with "<?xml".
        const QString text = decode(bytes);
        // Read in the declared encoding, the declaration must read as it was found.
        if (!decode.hasError() && text.isValidUtf16() && wholeUnits(name, bytes.size()) && !undefinedByte(name, text)
            && (!bytes.startsWith("<?xml") || text.startsWith(QLatin1String("<?xml"))))
            return text;
    }
    if (why) {
        Parsed verdict;
        // The parser is asked only for UTF-8, the encoding parseDocument tells it to read; its
        // complaint about bytes in another encoding would mislead.
        if (decode.isValid() && QStringConverter::encodingForName(name.constData()) == QStringConverter::Utf8)
            verdict = parseDocument(bytes); // the parser's own reason, with the bytes it stopped at
        // The general reason is used when the parser was not asked, accepted what the decoder
        // refused, or stopped without an error code, as it does at a document type declaration. A
        // tooLarge verdict also has code 0 but brings its own message, so it is kept.
        if (verdict.doc || (verdict.code == 0 && !verdict.tooLarge)) {
            verdict = Parsed{};
            // A valid decoder means that the encoding is known but the bytes do not fit it ("Input
            // is not proper UTF-8"); an invalid one means that the name itself is unknown.
            verdict.code = decode.isValid() ? XML_ERR_INVALID_ENCODING : XML_ERR_UNSUPPORTED_ENCODING;
            verdict.message = (decode.isValid() ? QStringLiteral("Input is not proper ")
                                                : QStringLiteral("Unsupported encoding "))
                + QString::fromLatin1(name);
        }
        *why = std::move(verdict);
    }
    return std::nullopt;
}

Parsed parseDocument(const QByteArray& bytes, Blanks blanks, qint64 limit)
{
    // The outcome is read from the fields: doc is set on success, tooLarge when a limit refused
    // the bytes, doctype when a declaration stopped the parser. With none of these, code and
    // message hold the parser's error.
    Parsed out;
    if (bytes.size() > limit) {
        out.tooLarge = true;
        out.message = QStringLiteral("document larger than 10 MiB");
        return out;
    }
    bool inAll = false;
    if (const qsizetype at = XmlScan::crowdedElement(bytes, XmlScan::maxAttributes, &inAll); at >= 0) {
        out.tooLarge = true;
        out.message = inAll ? QStringLiteral("line %1: more than %2 attributes in all")
                                  .arg(XmlScan::lineAt(bytes, at))
                                  .arg(XmlScan::maxAttributesInAll)
                            : QStringLiteral("line %1: an element with more than %2 attributes")
                                  .arg(XmlScan::lineAt(bytes, at))
                                  .arg(XmlScan::maxAttributes);
        return out;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw RuntimeException(QStringLiteral("cannot create an XML parser"), 0, "XmlException");
    // Frees the context on every way out of the function. The document is not part of it:
    // xmlCtxtReadMemory hands the tree to the caller, so out.doc stays valid after the context is
    // gone.
    struct Guard {
        xmlParserCtxtPtr c;
        ~Guard() { xmlFreeParserCtxt(c); }
    } guard{ctxt};
    // The callback below is a plain C function pointer and can capture nothing, so it reaches the
    // result through this field. Both must be set before the reading starts.
    ctxt->_private = &out;
    // Takes the place of libxml2's own handler, which would add the DTD to the tree. It is called
    // once the declaration's name is read and before the internal subset is, so stopping here
    // keeps the entity declarations from being processed.
    ctxt->sax->internalSubset = [](void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*) {
        auto* c = static_cast<xmlParserCtxtPtr>(ctx);
        auto* parsed = static_cast<Parsed*>(c->_private);
        parsed->doctype = true;
        parsed->doctypeName = name ? QString::fromUtf8(reinterpret_cast<const char*>(name)) : QString();
        xmlStopParser(c);
    };
    // The two last flags only silence the printing: the context still records its last error,
    // which is fetched below.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (blanks == Blanks::Dropped)
        options |= XML_PARSE_NOBLANKS;
    if (limit > maxDocumentSize)
        options |= XML_PARSE_HUGE; // a single text may then be longer than libxml2's own limit
    // The encoding passed here overrides the one in the declaration, so decoded text that still
    // says encoding="ISO-8859-1" is read correctly as UTF-8. The size was held to limit above; a
    // limit must itself fit an int for the cast to hold, as maxDecodedDocumentSize (31,457,280)
    // does.
    out.doc.reset(xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, "UTF-8", options));
    // Tested before the missing document, so that a stopped reading is reported by the flag alone,
    // with code 0 and no message; whatever tree was begun is freed.
    if (out.doctype) {
        out.doc.reset();
        return out;
    }
    if (!out.doc) {
        // The error belongs to the context, so its text is copied before the guard frees it.
        // libxml2 ends its messages with a line feed, which trimmed() takes off.
        const xmlError* e = xmlCtxtGetLastError(ctxt);
        out.code = e ? e->code : 0;
        out.message = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("unreadable document");
    }
    return out;
}

// Several codes may share a row, and some rows have no code here. For <a></b> libxml2 reports
// XML_ERR_TAG_NAME_MISMATCH, which gives row 5, the sentence on start and end tags. Code 0, as a
// refused or stopped reading leaves it, falls to the default.
qint64 messageRow(int code)
{
    switch (code) {
    case XML_ERR_ATTRIBUTE_REDEFINED: return 3;
    case XML_ERR_LT_IN_ATTRIBUTE: return 4;
    case XML_ERR_TAG_NAME_MISMATCH: return 5;
    case XML_ERR_INVALID_CHAR:
    // Also the code that decodeDocument sets for bytes that do not fit their encoding.
    // XML_ERR_UNSUPPORTED_ENCODING has no case and gives 0.
    case XML_ERR_INVALID_ENCODING: return 6;
    case XML_ERR_MISPLACED_CDATA_END: return 8;
    case XML_ERR_HYPHEN_IN_COMMENT: return 10;
    case XML_ERR_RESERVED_XML_NAME: return 12;
    case XML_ERR_INVALID_HEX_CHARREF: return 13;
    case XML_ERR_INVALID_DEC_CHARREF: return 14;
    case XML_ERR_INVALID_CHARREF: return 15;
    case XML_ERR_NAME_REQUIRED: return 20;
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE: return 21;
    case XML_ERR_GT_REQUIRED: return 22;
    case XML_ERR_LTSLASH_REQUIRED: return 23;
    case XML_ERR_PI_NOT_STARTED: return 25;
    case XML_ERR_PI_NOT_FINISHED: return 26;
    case XML_ERR_ENTITYREF_NO_NAME:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING: return 27;
    case XML_ERR_VERSION_MISSING: return 28;
    case XML_ERR_ENCODING_NAME: return 31;
    case XML_ERR_STANDALONE_VALUE: return 33;
    case XML_ERR_XMLDECL_NOT_FINISHED: return 34;
    case XML_ERR_DOCUMENT_END: return 36; // extra content after the root element
    // libxml2 reports this code for an element still open when the input ends, hence the row about
    // an incomplete document.
    case XML_ERR_TAG_NOT_FINISHED: return 300;
    case XML_ERR_DOCUMENT_EMPTY: // also "Start tag expected, '<' not found"
    case XML_ERR_DOCUMENT_START: return 302;
    default: return 0;
    }
}

// The sentences are returned as they stand in the table, some with a leading space and some
// without, so code that compares or joins them must allow for both.
QString parserMessage(qint64 row)
{
    switch (row) {
    case 1:
        return QStringLiteral("The parser found an invalid character while scanning white space outside element content.");
    case 2:
        return QStringLiteral("The parser found an invalid start of a processing instruction, element, comment, or document type declaration outside element content.");
    case 3:
        return QStringLiteral("The parser found a duplicate attribute name.");
    case 4:
        return QStringLiteral("The parser found the markup character '<' in an attribute value.");
    case 5:
        return QStringLiteral(" The start and end tag names of an element did not match.");
    case 6:
        return QStringLiteral("The parser found an invalid character in element content.");
    case 7:
        return QStringLiteral("The parser found an invalid start of an element, comment, processing instruction, or CDATA section in element content.");
    case 8:
        return QStringLiteral("The parser found in element content the CDATA closing character sequence ']]>' without the matching opening character sequence '<![CDATA['.");
    case 9:
        return QStringLiteral("The parser found an invalid character in a comment.");
    case 10:
        return QStringLiteral(" The parser found in a comment the character sequence '--' (two hyphens) not followed by '>'.");
    case 11:
        return QStringLiteral(" The parser found an invalid character in a processing instruction data segment.");
    case 12:
        return QStringLiteral(" A processing instruction target name was 'xml' in lowercase, uppercase or mixed case.");
    case 13:
        return QStringLiteral("The parser found an invalid digit in a hexadecimal character reference (of the form &#xdddd;, for example &#x0eb1).");
    case 14:
        return QStringLiteral("The parser found an invalid digit in a decimal character reference (of the form &#dddd;).");
    case 15:
        return QStringLiteral(" A character reference did not refer to a legal XML character.");
    case 16:
        return QStringLiteral("The parser found an invalid character in an entity reference name.");
    case 17:
        return QStringLiteral("The parser found an invalid character in an attribute value.");
    case 18:
        return QStringLiteral("The parser found a possible invalid start of a document type declaration.");
    case 19:
        return QStringLiteral("The parser found a second document type declaration.");
    case 20:
        return QStringLiteral(" An element name was not specified correctly. The first character was not a letter, '_', or ':', or the parser found an invalid character either in or following the element name.");
    case 21:
        return QStringLiteral(" An attribute was not specified correctly. The first character of the attribute name was not a letter, '_', or ':', or a character other than '=' was found following the attribute name, or one of the delimiters of the value was not correct, or an invalid character was found in or following the name.");
    case 22:
        return QStringLiteral(" An empty element tag was not terminated by a '>' following the '/'.");
    case 23:
        return QStringLiteral("The element end tag was not specified correctly. The first character was not a letter, '_', or ':', or the tag was not terminated by '>'.");
    case 24:
        return QStringLiteral(" The parser found an invalid start of a comment or CDATA section in element content.");
    case 25:
        return QStringLiteral("A processing instruction target name was not specified correctly. The first character of the processing instruction target name was not a letter, '_', or ':', or the parser found an invalid character in or following the processing instruction target name.");
    case 26:
        return QStringLiteral(" A processing instruction was not terminated by the closing character sequence '?>'.");
    case 27:
        return QStringLiteral("The parser found an invalid character following '&' in a character reference or entity reference.");
    case 28:
        return QStringLiteral("The version information was not present in the XML declaration.");
    case 29:
        return QStringLiteral(" The 'version' in the XML declaration was not specified correctly. 'version' was not followed by '=', or the value was missing or improperly delimited, or the value specified a bad character, or the start and end delimiters did not match, or the parser found an invalid character following the version information value closing delimiter in the XML declaration.");
    case 30:
        return QStringLiteral("The parser found an invalid attribute instead of the optional encoding declaration in the XML declaration.");
    case 31:
        return QStringLiteral(" The encoding declaration value in the XML declaration was missing or incorrect. The value did not begin with lowercase or uppercase A through Z, or 'encoding' was not followed by '=', or the value was missing or improperly delimited or it specified a bad character, or the start and end delimiters did not match, or the parser found an invalid character following the closing delimiter.");
    case 32:
        return QStringLiteral(" The parser found an invalid attribute instead of the optional standalone declaration in the XML declaration.");
    case 33:
        return QStringLiteral(" The 'standalone' attribute in the XML declaration was not specified correctly. 'standalone' was not followed by a '=', or the value was either missing or improperly delimited, or the value was neither 'yes' nor 'no', or the value specified a bad character, or the start and end delimiters did not match, or the parser found an invalid character following the closing delimiter.");
    case 34:
        return QStringLiteral(" The XML declaration was not terminated by the proper character sequence '?>', or contained an invalid attribute.");
    case 35:
        return QStringLiteral(" The parser found the start of a document type declaration after the end of the root element.");
    case 36:
        return QStringLiteral(" The parser found the start of an element after the end of the root element.");
    case 300:
        return QStringLiteral(" The parser reached the end of the document before the document was complete.");
    // messageRow does not return this row; it is reached only by a caller that passes 301 itself.
    case 301:
        return QStringLiteral(" The %HANDLER procedure for XML-INTO or XML-SAX returned a non-zero value, causing the XML parsing to end.");
    case 302:
        return QStringLiteral(" The parser does not support the requested CCSID value or the first character of the XML document was not '<'.");
    // A Parsed with tooLarge set has code 0, which messageRow maps to 0 and not to this row, so a
    // caller has to choose 303 from the flag.
    case 303:
        return QStringLiteral(" The document was too large for the parser to handle. The parser attempted to parse the incomplete document, but the data at the end of the document was necessary for the parsing to complete.");
    // Takes 0, the gap from 37 to 299 and any other number, so each row value has a sentence.
    default:
        return QStringLiteral("Error in the parser. Please report the error to your service representative.");
    }
}

// The caller keeps ownership of doc; the transform builds a separate result tree, freed here once
// it has been written out.
QString identityTransform(_xmlDoc* doc, const QByteArray& sheet)
{
    // No encoding is passed, so the sheet's own declaration or mark decides how its bytes are
    // read.
    DocPtr sheetDoc(xmlReadMemory(sheet.constData(), int(sheet.size()), nullptr, nullptr, XML_PARSE_NONET));
    if (!sheetDoc)
        throw RuntimeException(QStringLiteral("cannot read the identity stylesheet"), 0, "XmlException");
    std::unique_ptr<xsltStylesheet, SheetFree> compiled(xsltParseStylesheetDoc(sheetDoc.get()));
    if (!compiled)
        throw RuntimeException(QStringLiteral("cannot compile the identity stylesheet"), 0, "XmlException");
    // Released only once compiling has succeeded: on the throw above sheetDoc still has to free
    // the tree, while keeping it beyond this point would free the tree twice.
    sheetDoc.release(); // owned by the stylesheet now
    DocPtr result(xsltApplyStylesheet(compiled.get(), doc, nullptr));
    if (!result)
        throw RuntimeException(QStringLiteral("the identity transform failed"), 0, "XmlException");
    xmlChar* out = nullptr;
    int len = 0;
    // The compiled sheet is passed again because its xsl:output settings, such as indenting, take
    // effect in this step. A result without any content returns 0 but leaves out null, so the
    // second test makes that a failure too.
    if (xsltSaveResultToString(&out, &len, result.get(), compiled.get()) != 0 || !out)
        throw RuntimeException(QStringLiteral("cannot serialise the transformed document"), 0, "XmlException");
    // Relies on the sheet producing UTF-8; another encoding in its xsl:output would be misread
    // here. The text is copied, so the buffer can be freed next, with xmlFree because libxml2's
    // allocator supplied it.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(out), len);
    xmlFree(out);
    return text;
}

}
