// A small XML node tree for definition files: elements, text and comments, read without
// whitespace-only text and written back with the layout text its writer inserted.
#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace editor {

class XmlNode {
public:
    enum Kind { Element, Text, Comment };

    XmlNode(Kind kind, QString nameOrText) : kind(kind), value(std::move(nameOrText)) {}

    Kind kind;
    QString value;   // element name, or the text of a text or comment node
    std::vector<std::pair<QString, QString>> attributes;
    std::vector<std::unique_ptr<XmlNode>> children;
    XmlNode* parent = nullptr;

    bool isElement(const char* name) const { return kind == Element && value.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }
    // Empty when absent; attribute names match exactly.
    QString attribute(const char* name) const;
    bool hasAttribute(const char* name) const;
    void setAttribute(const char* name, const QString& v) { attributes.emplace_back(QString::fromLatin1(name), v); }
    XmlNode* append(std::unique_ptr<XmlNode> child);
    XmlNode* appendElement(const char* name) { return append(std::make_unique<XmlNode>(Element, QString::fromLatin1(name))); }
    void appendText(const QString& text) { append(std::make_unique<XmlNode>(Text, text)); }
    // Puts a text node right before this node in its parent; throws without a parent.
    void insertTextBefore(const QString& text);
    // The text of the first child; throws std::runtime_error when there is no child.
    QString firstChildText() const;
};

// Parses a whole document; null when it is not well-formed, exceeds 10 MiB, has an element
// with more than 64 attributes or nested deeper than 256 elements, holds a DOCTYPE, or holds
// anything before its root element (a comment, a processing instruction).
// Entities other than the predefined and character references are not expanded.
std::unique_ptr<XmlNode> parseXmlDocument(const QString& text);
// The declaration, then the node's element as written, layout text included.
QString writeXmlDocument(const XmlNode& root, const QString& beforeRoot);

} // namespace editor
