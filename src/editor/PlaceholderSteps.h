// Placeholders as caret units over the line table: the one holding an offset, a new selection
// carried out of one, a caret move into one, the one Backspace or Delete takes first, and the
// next one after the caret. A line's placeholders come with its words, made through the hook.
#pragma once

#include "CaretSelection.h"
#include "LineManager.h"
#include "TextLine.h"
#include "TextSegment.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace editor {

class PlaceholderSteps {
public:
    using Words = std::function<void(const TextLine&)>;
    explicit PlaceholderSteps(Words words) : mWords(std::move(words)) {}

    // The one holding offset strictly inside (or null).
    std::shared_ptr<TextPlaceholder> holding(LineManager& lines, qint64 offset);
    // A new start or end carried out of one; a caret alone inside one selects it whole (returned).
    std::shared_ptr<TextPlaceholder> keepWhole(LineManager& lines, qint64 oldStart, qint64 oldLength, qint64& start,
                                               qint64& length);
    // A caret moved from oldCaret into one: a step onto it selects it whole (returned), a
    // selection's caret goes to its far edge.
    std::shared_ptr<TextPlaceholder> keepCaretOff(LineManager& lines, qint64 oldCaret, qint64& anchor, qint64& caret);
    // At an empty selection: the placeholder Delete (forward) or Backspace takes, as start and length.
    std::optional<std::pair<qint64, qint64>> toDelete(LineManager& lines, const CaretSelection& sel, bool forward);

    struct Found {
        qint64 line;
        qint64 lineOffset;
        std::shared_ptr<TextPlaceholder> placeholder;
    };
    // The first on a visible line after the caret, else from the text's start to the caret line.
    std::optional<Found> next(LineManager& lines, const CaretSelection& sel);

private:
    Words mWords;
};

} // namespace editor
