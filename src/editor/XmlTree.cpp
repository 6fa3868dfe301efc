/*
 * Reads XML text into a tree of nodes and writes such a tree back as text. Parsing first scans the
 * raw markup for size, attribute count and depth, and only then runs the stream reader, whose
 * tokens move a current pointer down and up the growing tree. Each node owns its children, and the
 * parent pointer is a plain back link set when a child is added. Every refusal while parsing gives
 * null, whereas the node methods throw when their precondition fails.
 */
#include "XmlTree.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace editor {

// A null string stands for an absent attribute; hasAttribute tells that apart from one present
// with an empty value. If a name was added twice, the first entry wins.
QString XmlNode::attribute(const char* name) const
{
    for (const auto& [k, v] : attributes) {
        if (k == QLatin1String(name))
            return v;
    }
    return QString();
}

bool XmlNode::hasAttribute(const char* name) const
{
    for (const auto& a : attributes) {
        if (a.first == QLatin1String(name))
            return true;
    }
    return false;
}

// The returned pointer is borrowed: this node keeps the ownership. It stays valid while further
// children are added, since the vector moves the owning pointers and not the nodes.
XmlNode* XmlNode::append(std::unique_ptr<XmlNode> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

void XmlNode::insertTextBefore(const QString& text)
{
    if (!parent)
        throw std::runtime_error("node without a parent");
    auto& siblings = parent->children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            auto node = std::make_unique<XmlNode>(Text, text);
            node->parent = parent;
            siblings.insert(it, std::move(node));
            // The insertion invalidates the iterators, so the loop must not go on after it.
            return;
        }
    }
    throw std::runtime_error("node not among its parent's children");
}

QString XmlNode::firstChildText() const
{
    // Only the first child is looked at, whatever its kind: for an element child the value
    // returned is its name.
    if (children.empty())
        throw std::runtime_error(("element without text: " + value).toStdString());
    return children.front()->value;
}

namespace {

constexpr int kMaxAttributes = 64;
constexpr int kMaxDepth = 256;

// One linear pass over the markup before the parser sees it: false for an element with more
// attributes or a nesting deeper than a definition needs, and for a DOCTYPE (refused anyway).
// Counts what a well-formed document holds; anything else the parser refuses.
bool withinLimits(QStringView text)
{
    const qsizetype n = text.size();
    int depth = 0;
    qsizetype i = 0;
    auto skipPast = [&](QLatin1StringView end) {
        const qsizetype at = text.indexOf(end, i);
        i = at < 0 ? n : at + end.size();
    };
    // Each branch leaves i behind the markup it handled. Unterminated markup puts i at or past the
    // end, which stops the loop and leaves the refusal to the parser. Comments and CDATA sections
    // are skipped whole, so a "<" inside them is not counted, and they must be tested before the
    // general "<!" case.
    while ((i = text.indexOf(u'<', i)) >= 0) {
        const QStringView rest = text.mid(i);
        if (rest.startsWith(QLatin1StringView("<!--"))) {
            i += 4;
            skipPast(QLatin1StringView("-->"));
        } else if (rest.startsWith(QLatin1StringView("<![CDATA["))) {
            i += 9;
            skipPast(QLatin1StringView("]]>"));
        } else if (rest.startsWith(QLatin1StringView("<?"))) {
            i += 2;
            skipPast(QLatin1StringView("?>"));
        } else if (rest.startsWith(QLatin1StringView("<!"))) {
            return false;
        } else if (rest.startsWith(QLatin1StringView("</"))) {
            --depth;
            i += 2;
            skipPast(QLatin1StringView(">"));
        } else {
            int attributes = 0;
            QChar quote;
            // Attributes are counted by their equals signs outside quotes. In <a b="x=1>2"> the
            // quoted "=" and ">" are passed over, so one attribute is counted and the tag ends at
            // the last ">".
            for (++i; i < n; ++i) {
                const QChar c = text[i];
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'=') {
                    if (++attributes > kMaxAttributes)
                        return false;
                } else if (c == u'>') {
                    break;
                }
            }
            // A tag ending in "/>" opens no level, so depth is left alone. 256 open elements pass;
            // a start tag opening a 257th is refused.
            if (i < n && text[i - 1] != u'/' && ++depth > kMaxDepth)
                return false;
            ++i;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<XmlNode> parseXmlDocument(const QString& text)
{
    constexpr qsizetype kMaxChars = 10 * 1024 * 1024;
    // The size is tested first, so an oversized text is not even scanned. The limit counts
    // QString's 16-bit units.
    if (text.size() > kMaxChars || !withinLimits(text))
        return nullptr;
    QXmlStreamReader reader(text);
    std::unique_ptr<XmlNode> root;
    XmlNode* current = nullptr;
    bool lastWasText = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const bool beforeRoot = !root;
        switch (token) {
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::NoToken:
            break;
        case QXmlStreamReader::Invalid:
            return nullptr;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return nullptr;
        case QXmlStreamReader::StartElement: {
            // No current element although a root exists means the root has been closed, so this
            // would be a second root.
            if (!current && root)
                return nullptr;
            auto node = std::make_unique<XmlNode>(XmlNode::Element, reader.name().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                node->attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
            if (!current) {
                root = std::move(node);
                current = root.get();
            } else {
                current = current->append(std::move(node));
            }
            lastWasText = false;
            break;
        }
        case QXmlStreamReader::EndElement:
            // Steps back to the parent; after the root's end tag current is null again.
            current = current ? current->parent : nullptr;
            lastWasText = false;
            break;
        case QXmlStreamReader::Characters:
            if (!current || reader.isWhitespace()) {
                if (!current && !reader.isWhitespace())
                    return nullptr;
                break;
            }
            // One run of text can arrive as several tokens, which are joined into one node. The
            // flag promises that the last child of current is a text node, so the other node
            // tokens clear it.
            if (lastWasText)
                current->children.back()->value += reader.text();
            else
                current->append(std::make_unique<XmlNode>(XmlNode::Text, reader.text().toString()));
            lastWasText = true;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (beforeRoot)
                return nullptr;   // the root must be the first node
            // Comments after the root's end have no element to hang on and are dropped, as are
            // processing instructions.
            if (current && token == QXmlStreamReader::Comment)
                current->append(std::make_unique<XmlNode>(XmlNode::Comment, reader.text().toString()));
            lastWasText = false;
            break;
        }
    }
    if (reader.hasError() || !root)
        return nullptr;
    return root;
}

namespace {

// Recurses into the children in order. The attributes must follow the start element directly,
// because the writer closes the start tag at the first content.
void writeNode(QXmlStreamWriter& w, const XmlNode& n)
{
    switch (n.kind) {
    case XmlNode::Text:
        w.writeCharacters(n.value);
        break;
    case XmlNode::Comment:
        w.writeComment(n.value);
        break;
    case XmlNode::Element:
        w.writeStartElement(n.value);
        for (const auto& [k, v] : n.attributes)
            w.writeAttribute(k, v);
        for (const auto& c : n.children)
            writeNode(w, *c);
        w.writeEndElement();   // an element with no child is written as <x/>
        break;
    }
}

} // namespace

QString writeXmlDocument(const XmlNode& root, const QString& beforeRoot)
{
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"));
    // The declaration is edited in the string the writer appends to, before anything else is
    // written, so nothing but the declaration can match. beforeRoot is then added as it is,
    // without the escaping the writer would apply, so it must already be valid markup.
    out.replace(QLatin1String("<?xml version=\"1.0\"?>"), QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    out += beforeRoot;
    writeNode(w, root);
    w.writeEndDocument();
    return out;
}

} // namespace editor
