#pragma once
// Small pieces shared by the settings file and the report XML: owning pointers for libxml2
// documents, text made safe for XML 1.0, and the identity transform that indents a document.
#include <QByteArray>
#include <QString>
#include <memory>

struct _xmlDoc;

namespace XmlSupport {

struct DocFree {
    void operator()(_xmlDoc* d) const;
};
using DocPtr = std::unique_ptr<_xmlDoc, DocFree>;

// The text as UTF-8 with every character that XML 1.0 does not allow dropped.
QByteArray xmlText(const QString& s);

// Applies the identity stylesheet `sheet` (its source text) to `doc` and returns the output as
// text. Throws RuntimeException when the sheet cannot be compiled or the transform fails.
QString identityTransform(_xmlDoc* doc, const QByteArray& sheet);

}
