// Caret steps over a text: one character (a CR LF pair is one unit) or one word.
#pragma once

#include "TextDocument.h"

#include <QString>

#include <functional>

namespace editor::CaretSteps {

// c is one word character (letter, digit or underscore, in the Unicode sense).
bool isWordChar(const QString& c);
// One character left or right, kept within the text.
qint64 left(TextDocument& text, qint64 pos);
qint64 right(TextDocument& text, qint64 pos);
// At least one character, then over word characters; kept within the text.
qint64 wordLeft(TextDocument& text, qint64 pos);
qint64 wordRight(TextDocument& text, qint64 pos);
// Where a vertical move to row lands: past lastRow the end of the last row's text (its line
// end left out), before row 0 the text's start, else the offset at the kept column on that
// row's line (atColumn measures). Rows map to lines through lineOfRow (folds).
qint64 vertical(LineManager& lines, qint64 row, qint64 lastRow, const std::function<qint64(qint64 row)>& lineOfRow,
                const std::function<qint64(const TextLine& line)>& atColumn);
// The range Delete (forward) or Backspace takes at pos: one character, or byWord the word step;
// empty (from == to) at the text's edge.
std::pair<qint64, qint64> deletion(TextDocument& text, qint64 pos, bool forward, bool byWord);

} // namespace editor::CaretSteps
