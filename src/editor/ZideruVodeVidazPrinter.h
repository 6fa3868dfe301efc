// Prints the lines of a code view in blocks, page by page, optionally wrapped and with line
// numbers in a gutter.
#pragma once

#include "DataRange.h"
#include "TextSegment.h"

#include <functional>

namespace editor {

class GapBuffer;
class Graphics;
class LineManager;
class TextLine;

class ZideruVodeVidazPrinter {
public:
    // prepare gives a line its coloured segments before it is printed (may be empty).
    ZideruVodeVidazPrinter(Graphics* g, GapBuffer& storage, LineManager& lines, Color defaultColor, bool displayInvisible,
                           bool indentVisually, std::function<void(const TextLine&)> prepare = {});

    // Draws lines range->Offset() .. range->EndOffset() (both included; every line without a
    // range) into the block and returns the last line drawn: a line is drawn when its first
    // baseline lies in the block, and the first line always is. -1 without graphics.
    qint64 DrawBlock(qint64 left, qint64 top, qint64 width, qint64 height, const DataRange* range, bool wrap, bool lineNumbers);

    Graphics* const g;
    GapBuffer& TextStorage;
    LineManager& lines;
    const Color defaultColor;
    const bool displayInvisible;
    const bool indentVisually;

private:
    std::function<void(const TextLine&)> prepare;
};

} // namespace editor
