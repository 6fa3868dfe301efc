/*
 * Treats a placeholder as one unit for the caret, the selection and deletion. Each method holds
 * the lines lock and has mWords run on a line before its placeholders are read. keepWhole and
 * keepCaretOff call holding with the lock already taken, so LinesLock must allow nesting in one
 * thread. Placeholder offsets count from the line's start, which is added to get text offsets.
 */
#include "PlaceholderSteps.h"

#include <algorithm>

namespace editor {

std::shared_ptr<TextPlaceholder> PlaceholderSteps::holding(LineManager& lines, qint64 offset)
{
    LinesLock lock(lines);
    const TextLine line = lines.getLine(lines.getLineNumberForOffset(offset, 0));
    if (line.isNull())
        return nullptr;
    mWords(line);
    return line.PlaceholderForOffset(offset);
}

// Only an empty selection whose start moved returns the placeholder, now selected whole; otherwise
// the result is null even when start or length was changed, so callers must read both back.
std::shared_ptr<TextPlaceholder> PlaceholderSteps::keepWhole(LineManager& lines, qint64 oldStart, qint64 oldLength,
                                                             qint64& start, qint64& length)
{
    LinesLock lock(lines);
    if (start != oldStart) {
        const auto p = holding(lines, start);
        if (!p)
            return nullptr;
        const qint64 lineStart = lines.getLine(lines.getLineNumberForOffset(start, 0)).Offset();
        const qint64 first = lineStart + p->Offset(), last = first + p->Length();
        const qint64 end = start + length;
        if (length == 0) {
            start = first;
            length = p->Length();
            return p;
        }
        // The start goes to the far edge in the direction it moved; the end stays.
        start = oldStart < start ? std::min(last, end) : first;
        // For a placeholder from 10 to 16 and an end of 20, a start moved from 8 to 12 becomes 16
        // with length 4; one moved from 18 to 12 becomes 10 with length 10.
        length = std::max<qint64>(0, end - start);
        return nullptr;
    }
    if (length == oldLength)
        return nullptr;
    const qint64 end = start + length;
    const auto p = holding(lines, end);
    if (!p)
        return nullptr;
    const qint64 lineStart = lines.getLine(lines.getLineNumberForOffset(end, 0)).Offset();
    const qint64 first = lineStart + p->Offset(), last = first + p->Length();
    // With start 5 and a placeholder from 10 to 16, growing from 5 to 7 gives 11, shrinking from 9
    // to 7 gives 5.
    length = std::max<qint64>(0, (length < oldLength ? first : last) - start);
    return nullptr;
}

std::shared_ptr<TextPlaceholder> PlaceholderSteps::keepCaretOff(LineManager& lines, qint64 oldCaret, qint64& anchor,
                                                                qint64& caret)
{
    LinesLock lock(lines);
    const auto p = holding(lines, caret);
    if (!p)
        return nullptr;
    const qint64 lineStart = lines.getLine(lines.getLineNumberForOffset(caret, 0)).Offset();
    const qint64 first = lineStart + p->Offset(), last = first + p->Length();
    // A caret that has not moved counts as going backward.
    const bool forward = caret > oldCaret;
    if (anchor == caret) {
        // Stepping onto it selects it whole; the caret stays on the near edge.
        anchor = forward ? last : first;
        caret = forward ? first : last;
        return p;
    }
    // A selection being extended jumps over a placeholder from 10 to 16: a caret going from 10 to
    // 11 lands on 16, one going from 16 to 15 lands on 10.
    caret = forward ? last : first;
    return nullptr;
}

std::optional<std::pair<qint64, qint64>> PlaceholderSteps::toDelete(LineManager& lines, const CaretSelection& sel,
                                                                    bool forward)
{
    LinesLock lock(lines);
    if (sel.length() > 0)
        return std::nullopt;
    // The character about to go. With a placeholder from 10 to 16, backspace at 16 looks at 15 and
    // takes it whole, while delete at 16 does not touch it.
    const qint64 at = forward ? sel.caret() : sel.caret() - 1;
    if (at < 0)
        return std::nullopt;
    const TextLine line = lines.getLine(sel.caretLine());
    if (line.isNull())
        return std::nullopt;
    mWords(line);
    const qint64 position = at - line.Offset();
    for (const auto& p : line.placeholders()) {
        if (p->Offset() <= position && position < p->Offset() + p->Length())
            return std::pair{line.Offset() + p->Offset(), p->Length()};
    }
    return std::nullopt;
}

std::optional<PlaceholderSteps::Found> PlaceholderSteps::next(LineManager& lines, const CaretSelection& sel)
{
    LinesLock lock(lines);
    const qint64 caretLine = sel.caretLine();
    const qint64 caretPos = sel.caret();
    // On the caret line only placeholders after the caret count; on every other line the
    // search starts before the line's first character, so a placeholder there is reached.
    const auto find = [&](qint64 first, qint64 last, bool fromCaret) -> std::optional<Found> {
        for (qint64 i = first; i <= last && i < lines.Count(); ++i) {
            const TextLine line = lines.getLine(i);
            if (line.isNull() || !line.visible())
                continue;
            mWords(line);
            const qint64 from = (fromCaret && i == caretLine) ? caretPos : line.Offset() - 1;
            if (auto ph = line.NextPlaceholderFromOffset(from))
                return Found{i, line.Offset(), std::move(ph)};
        }
        return std::nullopt;
    };
    if (auto found = find(caretLine, lines.Count() - 1, true))
        return found;
    // Wraps round to the top and takes the caret line again, now from its start, so a placeholder
    // at or before the caret is found too.
    return find(0, caretLine, false);
}

} // namespace editor
