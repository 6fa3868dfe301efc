// Questions about the blocks and symbols a line table's colouring left on its lines.
#pragma once

#include "LineManager.h"

#include <map>
#include <memory>
#include <optional>

namespace editor::BlockStructure {

// The symbols of the lines coloured so far: line index -> the line's symbols.
std::map<qint64, std::shared_ptr<SymbolTable>> symbolsByLine(LineManager& table);
// The line opening the innermost block open at line: above it when that is past line 0, else
// line itself when it opens a block, else 0 or -1.
qint64 openingBlockLine(LineManager& table, qint64 line);
// The symbol that names line n's place: its own, the one above a block's opening line, or that
// of the enclosing blocks; the offset counts from the text's start.
std::optional<DocumentSymbol> symbolAtLine(LineManager& table, qint64 n);

} // namespace editor::BlockStructure
