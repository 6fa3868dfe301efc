// The settings file format: writer (identity-transformed libxml2 tree) and reader.
#include "services/ClassSettings.h"

#include "services/ClassLog.h"
#include "services/Encryption.h"
#include "services/ErrorHook.h"
#include "services/XmlSupport.h"

#include <QStringDecoder>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <optional>

namespace {

using XmlSupport::DocPtr;
using XmlSupport::xmlText;

// The single template copies the whole document unchanged; the transform is there for its output
// step, where indent="yes" asks for line breaks and indentation.
const char identitySheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
    "<xsl:transform version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r"
    "<xsl:output method=\"xml\" indent=\"yes\"/>\r"
    "<xsl:template match=\"/\"><xsl:copy-of select=\"/\"/></xsl:template>\r"
    "</xsl:transform>\r";

// A null node gives a null string, so callers can put the name of a document's missing first child
// straight into a message.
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

bool isValuePart(const xmlNode* n)
{
    return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE;
}

// A value as it stands: QString::fromUtf8 would drop a U+FEFF at its start as a byte-order mark.
QString valueText(QByteArrayView utf8)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(utf8);
}

// What the log is told about a text that could not be read.
QString syntaxError(const XmlSupport::Parsed& parsed)
{
    // A text over the size limit has a fixed message row; other failures get theirs from the
    // parser's code.
    const qint64 row = parsed.tooLarge ? 303 : XmlSupport::messageRow(parsed.code);
    return QStringLiteral("XML syntax error, following error happened while parsing the XML:\nError ")
        + ClassSettings::XML_Error_Settings(parsed.code, parsed.message) + QLatin1Char(' ')
        + ClassSettings::XML_ErrorCode_Settings(row);
}

} // namespace

// Decodes the bytes into xml_content_settings and leaves parsing and the shape check to
// Check_XML_Settings. On true, xdoc_settings holds the tree that Load_XML_Settings reads.
bool ClassSettings::checkSettingsFile(const QByteArray& bytes, QString* reason)
{
    XmlSupport::Parsed why;
    if (const std::optional<QString> text = XmlSupport::decodeDocument(bytes, &why)) {
        xml_content_settings = *text;
        return Check_XML_Settings(reason);
    }
    // Text and tree are both dropped, so a later Load_XML_Settings finds no root and cannot take
    // values from a file checked earlier.
    xml_content_settings.clear();
    xdoc_settings.reset();
    const QString said = syntaxError(why);
    log(ClassLog::ERROR, QStringLiteral("ClassSettings.Check_XML_Settings"), said);
    if (reason)
        *reason = said;
    return false;
}

void ClassSettings::Write_XML_Settings()
{
    buildSettingsText(Items());
}

// Builds a tree with one child element for each item, serialises it through the identity transform
// and then evens out the text. xml_content_settings is emptied first and filled only at the end,
// so an exception in between leaves it empty with buildOk_ false.
void ClassSettings::buildSettingsText(const OrderedMap& items)
{
    buildOk_ = false;
    try {
        xml_content_settings.clear();
        DocPtr doc(xmlNewDoc(BAD_CAST "1.0"));
        if (!doc)
            throw RuntimeException(QStringLiteral("cannot create an XML document"), 0, "XmlException");
        xmlNode* root = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "Settings", nullptr);
        xmlDocSetRootElement(doc.get(), root);
        for (const auto& [key, value] : items) {
            QString text = value.toString();
            // The same key list decides in Load_XML_Settings what is deciphered, so both sides
            // must use it alike.
            if (toencrypt.contains(key))
                text = Encryption::Encrypt(text, Encryption::securitykey(), log_);
            // The element is made without content and the value added as a text node: the content
            // argument of xmlNewChild is read for entity references, so a bare "&" in a value
            // would not survive there, while a text node takes it literally.
            xmlNode* el = xmlNewChild(root, nullptr, BAD_CAST key.toUtf8().constData(), nullptr);
            const QByteArray t = xmlText(text);
            xmlAddChild(el, xmlNewTextLen(BAD_CAST t.constData(), int(t.size())));
        }

        // The array's size counts the closing NUL, which is no part of the stylesheet; hence the
        // minus one.
        QString text = XmlSupport::identityTransform(doc.get(), QByteArray(identitySheet, sizeof identitySheet - 1));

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
        // Line ends are first reduced to LF and then widened to CR LF. Widening at once would turn
        // a CR LF already there into CR CR LF. For example "a\r\nb\rc" becomes "a\nb\nc" and then
        // "a\r\nb\r\nc".
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        xml_content_settings = text;
        buildOk_ = true;
    } catch (const std::exception& e) {
        reportError(e, QStringLiteral("ClassSettings.Write_XML_Settings"));
    }
}

// Parses xml_content_settings, keeps the tree in xdoc_settings and checks its shape: a Settings
// root whose child elements hold only text. Each refusal is logged and, when reason is given,
// copied there.
bool ClassSettings::Check_XML_Settings(QString* reason)
{
    const QString source = QStringLiteral("ClassSettings.Check_XML_Settings");
    const auto refuse = [&](const QString& text) {
        log(ClassLog::ERROR, source, text);
        if (reason)
            *reason = text;
        return false;
    };
    try {
        xdoc_settings.reset();
        // Blanks are kept: a value's white space before a line break is part of the value.
        // The file's bytes were held to the limit; its text, decoded, can be longer.
        XmlSupport::Parsed parsed = XmlSupport::parseDocument(xml_content_settings.toUtf8(), XmlSupport::Blanks::Kept,
                                                              XmlSupport::maxDecodedDocumentSize);
        // Tested before the tree, so a text with a DOCTYPE gets this message whether or not a tree
        // was built.
        if (parsed.doctype)
            return refuse(QStringLiteral("XML not a valid settings XML, first child: DOCTYPE ") + parsed.doctypeName);
        if (!parsed.doc)
            return refuse(syntaxError(parsed));
        // From here on the tree stays, even when the checks below refuse it. Load_XML_Settings
        // repeats only the root check, so the result of this method has to decide whether loading
        // follows.
        xdoc_settings.reset(parsed.doc.release());
        // This is the document's first node, not its first element: a comment ahead of the root is
        // refused too, and named "#comment" in the message.
        const xmlNode* first = xdoc_settings->children;
        if (!first || first->type != XML_ELEMENT_NODE || nodeName(first) != QLatin1String("Settings"))
            return refuse(QStringLiteral("XML not a valid settings XML, first child: ") + nodeName(first));
        // A value is text: an element inside one would be lost on reading.
        for (const xmlNode* n = first->children; n; n = n->next) {
            // Blanks are kept by the parser, so the indentation between the settings appears here
            // as text nodes.
            if (n->type != XML_ELEMENT_NODE)
                continue;
            // With <a>1<b/>2</a> the loop stops at b and the message ends in "element in the value
            // of a: b".
            for (const xmlNode* c = n->children; c; c = c->next)
                if (!isValuePart(c) && c->type != XML_COMMENT_NODE && c->type != XML_PI_NODE)
                    return refuse(QStringLiteral("XML not a valid settings XML, element in the value of ") + nodeName(n)
                                  + QStringLiteral(": ") + nodeName(c));
        }
        log(ClassLog::DEBUG, source, QStringLiteral("XML file check finished."));
        return true;
    } catch (const std::exception& e) {
        reportError(e, source);
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return false;
    }
}

// Overlays the values of the checked tree on a copy of the current items. Names that are not among
// them are skipped, settings absent from the file keep their values, and of two elements with the
// same name the later one wins. Returns true when at least one known setting was taken.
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
                if (n->type != XML_ELEMENT_NODE)
                    continue;
                // The value is the element's text and CDATA sections; comments between are no part of it.
                QByteArray value;
                bool hasValue = false;
                // The parts are joined as bytes and decoded once afterwards, so "one<!-- x -->two"
                // reads as "onetwo".
                for (const xmlNode* c = n->children; c; c = c->next) {
                    if (isValuePart(c)) {
                        hasValue = true;
                        if (c->content)
                            value += reinterpret_cast<const char*>(c->content);
                    }
                }
                // An element without text, such as <a/>, leaves the setting at its current value
                // instead of emptying it.
                if (!hasValue)
                    continue;
                const QString name = nodeName(n);
                QString text = valueText(value);
                // Applies only while the items have no key "sport" of their own; the value then
                // goes to the sector key and does not add to count.
                if (name == QLatin1String("sport") && !updated.contains(QStringLiteral("sport"))) {
                    updated.insert(SettingsKey::sector, text);
                } else if (updated.contains(name)) {
                    if (toencrypt.contains(name)) {
                        try {
                            text = Encryption::Decrypt(text, Encryption::securitykey(), log_);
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
        // The settings read before the exception are still taken over, though the result is false.
        SetItems(updated);
        reportError(e, source);
        return false;
    }
}

// Puts the message on a line of its own below the code: 5 and "text" give "5\ntext".
// XML_DomError_Settings keeps both on one line.
QString ClassSettings::XML_Error_Settings(qint64 code, const QString& message)
{
    return QString::number(code) + QLatin1Char('\n') + message;
}

QString ClassSettings::XML_DomError_Settings(qint64 code, const QString& message)
{
    return QString::number(code) + QLatin1Char(' ') + message;
}

// Expects a message row, such as messageRow returns, and not the parser's own code.
QString ClassSettings::XML_ErrorCode_Settings(qint64 code)
{
    return XmlSupport::parserMessage(code);
}
