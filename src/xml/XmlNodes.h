#pragma once
// Reading a parsed report the way the readers walk it: names compared upper-cased, the value of an
// element is its first child node's value, attributes by name and value.
#include "xml/XMLOperation.h"

#include <QList>
#include <QString>
#include <libxml/tree.h>

namespace XmlNodes {

inline QString name(const xmlNode* n)
{
    return n && n->name ? QString::fromUtf8(reinterpret_cast<const char*>(n->name)) : QString();
}

inline QString upperName(const xmlNode* n)
{
    return name(n).toUpper();
}

inline bool hasChildren(const xmlNode* n)
{
    return n->children != nullptr;
}

inline bool hasAttributes(const xmlNode* n)
{
    return n->type == XML_ELEMENT_NODE && n->properties != nullptr;
}

// The value of a node: the text of a text, CDATA or comment node; "" for any other node.
inline QString nodeValue(const xmlNode* n)
{
    if (!n || !(n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE || n->type == XML_COMMENT_NODE))
        return QString();
    return n->content ? QString::fromUtf8(reinterpret_cast<const char*>(n->content)) : QString();
}

// The first child node's value as it stands in the file (only for an element with children).
inline QString rawValue(const xmlNode* n)
{
    return nodeValue(n->children);
}

// The element value: the first child node's value, cleaned.
inline QString value(const xmlNode* n)
{
    return XMLOperation::Cleanup_XMLValue(rawValue(n));
}

struct Attribute {
    QString upperName;
    QString name;
    QString value;    // cleaned
    QString rawValue; // as in the file
};

inline QList<Attribute> attributes(const xmlNode* n)
{
    QList<Attribute> out;
    if (!hasAttributes(n))
        return out;
    for (const xmlAttr* a = n->properties; a; a = a->next) {
        xmlChar* v = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
        const QString raw = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
        xmlFree(v);
        const QString nm = QString::fromUtf8(reinterpret_cast<const char*>(a->name));
        out.append({nm.toUpper(), nm, XMLOperation::Cleanup_XMLValue(raw), raw});
    }
    return out;
}

} // namespace XmlNodes
