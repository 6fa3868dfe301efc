#pragma once
// Small pieces shared by the settings file and the report XML: owning pointers for libxml2
// documents, text made safe for XML 1.0, and the identity transform that indents a document.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

struct _xmlDoc;

namespace XmlSupport {

struct DocFree {
    void operator()(_xmlDoc* d) const;
};
using DocPtr = std::unique_ptr<_xmlDoc, DocFree>;

// The text as UTF-8 with every character that XML 1.0 does not allow dropped.
QByteArray xmlText(const QString& s);

// A document read from bytes, or why it could not be read.
struct Parsed {
    DocPtr doc;
    int code = 0;         // libxml2's number of the error that stopped the reading
    QString message;      // its message
    bool doctype = false; // a document type declaration was met: nothing of it was read
    QString doctypeName;  // the name it gives the root
    bool tooLarge = false; // over the size cap, or an element with more attributes than XmlScan allows
};
constexpr qint64 maxDocumentSize = 10 * 1024 * 1024;
// The UTF-8 of a file of maxDocumentSize bytes in any encoding: a byte or a UTF-16 unit gives at
// most three bytes.
constexpr qint64 maxDecodedDocumentSize = 3 * maxDocumentSize;

enum class Blanks { Dropped, Kept };

// The text of an XML file: its bytes in the encoding that their byte-order mark, else their
// declaration names (UTF-8 when neither does), without the mark. Nothing when that encoding is
// unknown or the bytes are not text in it; `why` then says so as a failed reading would.
std::optional<QString> decodeDocument(const QByteArray& bytes, Parsed* why);

// Reads UTF-8 bytes without network access, DTD loading or entity substitution; text nodes of
// white space only are dropped unless `blanks` keeps them. A document type declaration stops the
// reading at once (its entities are never looked at); more than maxDocumentSize bytes, or an
// element with more than XmlScan::maxAttributes attributes, are not read at all. Parser
// messages are collected here, nothing is printed. A larger `limit` is for the text of a file
// whose bytes were held to maxDocumentSize (decoded, it can be up to three times as long); a text
// may then be longer than libxml2's own limit of 10,000,000 bytes.
Parsed parseDocument(const QByteArray& bytes, Blanks blanks = Blanks::Dropped, qint64 limit = maxDocumentSize);

// The sentences of the parser-message table by row (1 to 36, 300 to 303; any other row gives
// the closing row "Error in the parser. ...").
QString parserMessage(qint64 row);
// The row whose sentence describes libxml2's error `code`; 0 (the closing row) when none does.
qint64 messageRow(int code);

// Applies the identity stylesheet `sheet` (its source text) to `doc` and returns the output as
// text. Throws RuntimeException when the sheet cannot be compiled or the transform fails.
QString identityTransform(_xmlDoc* doc, const QByteArray& sheet);

}
