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

} // namespace editor::Brackets
