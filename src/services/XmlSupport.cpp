#include "services/XmlSupport.h"

#include "services/ErrorHook.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace XmlSupport {

void DocFree::operator()(_xmlDoc* d) const
{
    xmlFreeDoc(d);
}

namespace {
struct SheetFree {
    void operator()(xsltStylesheet* s) const { xsltFreeStylesheet(s); }
};

bool allowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}
}

QByteArray xmlText(const QString& s)
{
    bool clean = true;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF || c.isSurrogate()) {
            clean = false;
            break;
        }
    }
    if (clean)
        return s.toUtf8();
    QString out;
    out.reserve(s.size());
    for (const char32_t c : s.toUcs4())
        if (allowed(c))
            out += QString::fromUcs4(&c, 1);
    return out.toUtf8();
}

QString identityTransform(_xmlDoc* doc, const QByteArray& sheet)
{
    DocPtr sheetDoc(xmlReadMemory(sheet.constData(), int(sheet.size()), nullptr, nullptr, XML_PARSE_NONET));
    if (!sheetDoc)
        throw RuntimeException(QStringLiteral("cannot read the identity stylesheet"), 0, "XmlException");
    std::unique_ptr<xsltStylesheet, SheetFree> compiled(xsltParseStylesheetDoc(sheetDoc.get()));
    if (!compiled)
        throw RuntimeException(QStringLiteral("cannot compile the identity stylesheet"), 0, "XmlException");
    sheetDoc.release(); // owned by the stylesheet now
    DocPtr result(xsltApplyStylesheet(compiled.get(), doc, nullptr));
    if (!result)
        throw RuntimeException(QStringLiteral("the identity transform failed"), 0, "XmlException");
    xmlChar* out = nullptr;
    int len = 0;
    if (xsltSaveResultToString(&out, &len, result.get(), compiled.get()) != 0 || !out)
        throw RuntimeException(QStringLiteral("cannot serialise the transformed document"), 0, "XmlException");
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(out), len);
    xmlFree(out);
    return text;
}

}
