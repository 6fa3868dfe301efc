// Bracket pairs "()", "[]" and "{}" in a text: which characters are brackets and where a
// bracket's partner stands, counting nested pairs. Scans the storage in place.
#pragma once

#include "GapBuffer.h"

#include <QString>

namespace editor::Brackets {

// text holds a bracket.
bool isBlockChar(const QString& text);
// text is one closing bracket.
bool isClosing(const QString& text);
// The closing partner of the opening bracket at offset, or -1; partner: the partner's
// character ("" when bracket is no opening bracket).
qint64 next(const GapBuffer& text, const QString& bracket, qint64 offset, QString& partner);
// The opening partner of the closing bracket at offset, or -1.
qint64 previous(const GapBuffer& text, const QString& bracket, qint64 offset, QString& partner);

// Showing a bracket's partner in a view of the text.
class PartnerView {
public:
    virtual ~PartnerView() = default;
    virtual QString charAt(qint64 offset) = 0;
    virtual qint64 next(const QString& bracket, qint64 offset, QString& partner) = 0;
    virtual qint64 previous(const QString& bracket, qint64 offset, QString& partner) = 0;
    // The partner is circled at the next paint; else it is marked as a range.
    virtual bool circlesPartner() = 0;
    virtual void circle(qint64 offset) = 0;
    virtual void mark(qint64 offset) = 0;
    virtual void beep() = 0;
    virtual void matched(const QString& opening, qint64 openingAt, const QString& closing, qint64 closingAt) = 0;
};
// The closing partner of an opening bracket; nothing when there is none.
void showClosing(PartnerView& view, const QString& bracket, qint64 offset);
// The opening partner of a closing bracket; a beep when there is none.
void showOpening(PartnerView& view, const QString& bracket, qint64 offset);
// The partner of the bracket at offset, if one stands there.
void showPartnerAt(PartnerView& view, qint64 offset);

} // namespace editor::Brackets
