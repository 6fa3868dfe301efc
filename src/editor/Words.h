// Words and addresses in a piece of text, for the word under the pointer.
#pragma once

#include <QString>

namespace editor::Words {

// The blank-delimited word of text holding position p, cut at its first line end; "" for a
// position outside the text or on a blank.
QString blankDelimitedWord(qint64 p, const QString& text);
// An address (three or more letters, "://", address characters) stands in text.
bool isURL(const QString& text);

} // namespace editor::Words
