// The settings file format: writer (identity-transformed libxml2 tree) and reader.
#include "services/ClassSettings.h"

#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/Encryption.h"
#include "services/ErrorHook.h"

#include <QStringDecoder>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>

namespace {

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct SheetFree {
    void operator()(xsltStylesheet* s) const { xsltFreeStylesheet(s); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

const char identitySheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
    "<xsl:transform version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r"
    "<xsl:output method=\"xml\" indent=\"yes\"/>\r"
    "<xsl:template match=\"/\"><xsl:copy-of select=\"/\"/></xsl:template>\r"
    "</xsl:transform>\r";

// Characters that XML 1.0 does not allow are dropped: they would make the file unreadable.
QByteArray xmlText(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const char32_t c : s.toUcs4()) {
        const bool ok = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (ok)
            out += QChar::fromUcs4(c); // not fromUcs4(&c, 1): its decoder drops U+FEFF
    }
    return out.toUtf8();
}

QString nodeName(const xmlNode* n)
{
    if (!n)
        return QString();
    switch (n->type) {
    case XML_TEXT_NODE: return QStringLiteral("#text");
    case XML_COMMENT_NODE: return QStringLiteral("#comment");
    case XML_CDATA_SECTION_NODE: return QStringLiteral("#cdata-section");
    case XML_DTD_NODE: return QStringLiteral("DOCTYPE ") + QString::fromUtf8(reinterpret_cast<const char*>(n->name));
    default: return QString::fromUtf8(reinterpret_cast<const char*>(n->name));
    }
}

// Parser messages are collected here instead of going to stderr.
struct ParseErrors {
    int lastCode = 0;
    QString lastMessage;
    static void collect(void* ctx, const xmlError* e)
    {
        auto* self = static_cast<ParseErrors*>(ctx);
        if (e && e->level >= XML_ERR_ERROR) {
            self->lastCode = e->code;
            self->lastMessage = QString::fromUtf8(e->message).trimmed();
        }
    }
};

// A value as it stands: QString::fromUtf8 would drop a U+FEFF at its start as a byte-order mark.
QString valueText(const char* utf8)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(QByteArrayView(utf8));
}

} // namespace

QString ClassSettings::textFromFile(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void ClassSettings::Write_XML_Settings()
{
    buildOk_ = false;
    try {
        xml_content_settings.clear();
        DocPtr doc(xmlNewDoc(BAD_CAST "1.0"));
        if (!doc)
            throw RuntimeException(QStringLiteral("cannot create an XML document"), 0, "XmlException");
        xmlNode* root = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "Settings", nullptr);
        xmlDocSetRootElement(doc.get(), root);
        for (const auto& [key, value] : Items()) {
            QString text = value.toString();
            if (toencrypt.contains(key))
                text = Encryption::Encrypt(text);
            xmlNode* el = xmlNewChild(root, nullptr, BAD_CAST key.toUtf8().constData(), nullptr);
            const QByteArray t = xmlText(text);
            xmlAddChild(el, xmlNewTextLen(BAD_CAST t.constData(), int(t.size())));
        }

        DocPtr sheetDoc(xmlReadMemory(identitySheet, int(sizeof identitySheet - 1), nullptr, nullptr, XML_PARSE_NONET));
        if (!sheetDoc)
            throw RuntimeException(QStringLiteral("cannot read the identity stylesheet"), 0, "XmlException");
        std::unique_ptr<xsltStylesheet, SheetFree> sheet(xsltParseStylesheetDoc(sheetDoc.get()));
        if (!sheet)
            throw RuntimeException(QStringLiteral("cannot compile the identity stylesheet"), 0, "XmlException");
        sheetDoc.release(); // owned by the stylesheet now
        DocPtr result(xsltApplyStylesheet(sheet.get(), doc.get(), nullptr));
        if (!result)
            throw RuntimeException(QStringLiteral("the identity transform failed"), 0, "XmlException");
        xmlChar* out = nullptr;
        int len = 0;
        if (xsltSaveResultToString(&out, &len, result.get(), sheet.get()) != 0 || !out)
            throw RuntimeException(QStringLiteral("cannot serialise the settings"), 0, "XmlException");
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(out), len);
        xmlFree(out);

        const QString xmlNs = QStringLiteral(" xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"");
        if (const qsizetype at = text.indexOf(xmlNs); at >= 0)
            text.remove(at, xmlNs.size());
        for (const char* end : {"</Settings>\r\n", "</Settings>\n", "</Settings>\r"}) {
            const qsizetype at = text.indexOf(QLatin1String(end));
            if (at >= 0)
                text.replace(at, qsizetype(qstrlen(end)), QStringLiteral("</Settings>"));
        }
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1); // also after an empty root "<Settings/>"
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        xml_content_settings = text;
        buildOk_ = true;
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("ClassSettings.Write_XML_Settings"));
    }
}

bool ClassSettings::Check_XML_Settings()
{
    const QString source = QStringLiteral("ClassSettings.Check_XML_Settings");
    try {
        xdoc_settings.reset();
        const QByteArray bytes = xml_content_settings.toUtf8();
        ParseErrors errors;
        xmlSetStructuredErrorFunc(&errors, reinterpret_cast<xmlStructuredErrorFunc>(&ParseErrors::collect));
        xmlDoc* doc = nullptr;
        if (bytes.size() <= maxFileSize)
            doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        else
            errors = ParseErrors{0, QStringLiteral("document larger than 10 MiB")};
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        if (!doc) {
            log(ClassLog::ERROR, source,
                QStringLiteral("XML syntax error, following error happened while parsing the XML:\nError ")
                    + XML_Error_Settings(errors.lastCode, errors.lastMessage) + QLatin1Char(' ')
                    + XML_ErrorCode_Settings(errors.lastCode));
            return false;
        }
        xdoc_settings.reset(doc);
        const xmlNode* first = doc->children;
        if (!first || first->type != XML_ELEMENT_NODE || nodeName(first) != QLatin1String("Settings")) {
            log(ClassLog::ERROR, source,
                QStringLiteral("XML not a valid settings XML, first child: ") + nodeName(first));
            return false;
        }
        log(ClassLog::DEBUG, source, QStringLiteral("XML file check finished."));
        return true;
    } catch (const std::exception& e) {
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        ErrorHook::report(e, source);
        return false;
    }
}

bool ClassSettings::Load_XML_Settings()
{
    const QString source = QStringLiteral("ClassSettings.Load_XML_Settings");
    OrderedMap updated = Items();
    int count = 0;
    try {
        const xmlNode* root = xdoc_settings ? xdoc_settings->children : nullptr;
        if (!root || root->type != XML_ELEMENT_NODE || nodeName(root) != QLatin1String("Settings")) {
            log(ClassLog::ERROR, source, QStringLiteral("XML not a valid settings XML, first child: ") + nodeName(root));
        } else {
            for (const xmlNode* n = root->children; n; n = n->next) {
                if (!n->children || n->type != XML_ELEMENT_NODE)
                    continue;
                const QString name = nodeName(n);
                const xmlNode* first = n->children;
                QString text;
                if ((first->type == XML_TEXT_NODE || first->type == XML_CDATA_SECTION_NODE) && first->content)
                    text = valueText(reinterpret_cast<const char*>(first->content));
                if (name == QLatin1String("sport") && !updated.contains(QStringLiteral("sport"))) {
                    updated.insert(QStringLiteral("sector"), text);
                } else if (updated.contains(name)) {
                    if (toencrypt.contains(name)) {
                        try {
                            text = Encryption::Decrypt(text);
                        } catch (const std::exception&) {
                            // a damaged scrambled value keeps the current one; the rest still loads
                            log(ClassLog::ERROR, source, QStringLiteral("value of ") + name + QStringLiteral(" is not readable"));
                            continue;
                        }
                    }
                    updated.insert(name, text);
                    ++count;
                }
            }
        }
        SetItems(updated);
        log(ClassLog::DEBUG, source, QStringLiteral("XML file loading settings finished"));
        return count > 0;
    } catch (const std::exception& e) {
        SetItems(updated);
        ErrorHook::report(e, source);
        return false;
    }
}

QString ClassSettings::XML_Error_Settings(qint64 code, const QString& message)
{
    return QString::number(code) + QLatin1Char('\n') + message;
}

QString ClassSettings::XML_DomError_Settings(qint64 code, const QString& message)
{
    return QString::number(code) + QLatin1Char(' ') + message;
}

QString ClassSettings::XML_ErrorCode_Settings(qint64 code)
{
    switch (code) {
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
    case 301:
        return QStringLiteral(" The %HANDLER procedure for XML-INTO or XML-SAX returned a non-zero value, causing the XML parsing to end.");
    case 302:
        return QStringLiteral(" The parser does not support the requested CCSID value or the first character of the XML document was not '<'.");
    case 303:
        return QStringLiteral(" The document was too large for the parser to handle. The parser attempted to parse the incomplete document, but the data at the end of the document was necessary for the parsing to complete.");
    default:
        return QStringLiteral("Error in the parser. Please report the error to your service representative.");
    }
}
