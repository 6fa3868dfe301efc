#pragma once
// A look at outside XML before a parser builds it: libxml2 checks the attributes of one element
// against each other in quadratic time, so an element with very many of them can keep it busy
// for minutes. Qt Core only.
#include <QByteArrayView>

namespace XmlScan {

// More than any element of our files carries.
constexpr int maxAttributes = 64;
// More than any of our files carries in all: a parser that builds this many keeps within a
// fraction of a second.
constexpr qsizetype maxAttributesInAll = 100000;

// The offset of the first start tag with more than `limit` attributes, or -1 when there is none.
// One pass over the bytes: comments, CDATA sections, processing instructions, declarations and
// end tags are passed over; quoted values are skipped whole, so a '=' or '>' inside one does not
// count. Every '=' between a start tag's name and its end counts as one attribute (namespace
// declarations too). A malformed text is only scanned, never judged: the parser does that.
// With `inAll`, also the start tag at which the whole text passes `inAllLimit` attributes;
// `*inAll` tells which limit was passed.
qsizetype crowdedElement(QByteArrayView bytes, int limit = maxAttributes, bool* inAll = nullptr,
                         qsizetype inAllLimit = maxAttributesInAll);

// The line (from 1) of an offset into the text.
qsizetype lineAt(QByteArrayView bytes, qsizetype offset);

}
