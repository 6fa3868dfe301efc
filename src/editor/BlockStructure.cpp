/*
 * Answers which block or symbol a line belongs to by reading the line table under LinesLock.
 * symbolAtLine climbs outwards through openingBlockLine, which locks the same table again, so the
 * lock must allow nesting within one thread.
 */
#include "BlockStructure.h"

namespace editor::BlockStructure {

std::map<qint64, std::shared_ptr<SymbolTable>> symbolsByLine(LineManager& table)
{
    std::map<qint64, std::shared_ptr<SymbolTable>> out;
    LinesLock lock(table);
    for (qint64 i = 0; i < table.Count(); ++i) {
        // Lines without a symbol table get no entry, so the keys can have gaps.
        if (auto s = table.getLine(i).LineSymbols())
            out.emplace(i, std::move(s));
    }
    return out;
}

qint64 openingBlockLine(LineManager& table, qint64 line)
{
    LinesLock lock(table);
    const qint64 r = table.previousBlockStartLine(line, true);
    if (r > 0)
        return r;
    const TextLine l = table.getLine(line);
    return !l.isNull() && l.isBlockStart() ? line : r;
}

std::optional<DocumentSymbol> symbolAtLine(LineManager& table, qint64 n)
{
    LinesLock lock(table);
    auto firstOf = [&](qint64 i) -> std::optional<DocumentSymbol> {
        const TextLine l = table.getLine(i);
        if (l.isNull())
            return std::nullopt;
        const auto symbols = l.LineSymbols();
        if (!symbols || symbols->empty())
            return std::nullopt;
        DocumentSymbol copy = *symbols->begin();
        // Shifted on the copy, so the table keeps its line offsets: 4 in a line starting at 100
        // becomes 104.
        copy.Offset += l.Offset();
        return copy;
    };
    // A line past the end (the caret after a final line break) is in no block.
    while (n >= 0 && n < table.Count()) {
        if (auto s = firstOf(n))
            return s;
        if (table.getLine(n).isBlockStart()) {
            if (auto s = firstOf(n - 1))
                return s;
        }
        const qint64 b = openingBlockLine(table, n);
        if (b < 0)
            return std::nullopt;
        if (auto s = firstOf(b))
            return s;
        if (auto s = firstOf(b - 1))
            return s;
        n = b - 1;
    }
    return std::nullopt;
}

} // namespace editor::BlockStructure
