/*
 * Hands the printing of lines to a PagePainter made anew for each call, for one line through
 * TextLine::PrinterPaint or for a block through DrawBlock. Colour, invisible characters and
 * indenting are fixed when the printer is made, while wrapping and line numbers are chosen for
 * each block. The printer only refers to its graphics, storage and line table, so they must
 * outlive it.
 */
#include "ZideruVodeVidazPrinter.h"

#include "PagePainter.h"
#include "TextLine.h"

namespace editor {

qint64 TextLine::PrinterPaint(const GapBuffer& storage, Graphics& g, double x, double y, qint64 width, Color defaultColor,
                              bool showInvisible, bool wrap, bool indentVisually, double* printedWidth) const
{
    return PagePainter(g, storage, {defaultColor, showInvisible, wrap, indentVisually}).paintLine(*this, x, y, width, printedWidth);
}

ZideruVodeVidazPrinter::ZideruVodeVidazPrinter(Graphics* graphics, GapBuffer& storage, LineManager& table, Color colour,
                                               bool invisible, bool indent, std::function<void(const TextLine&)> prepareLine)
    : g(graphics), TextStorage(storage), lines(table), defaultColor(colour), displayInvisible(invisible),
      indentVisually(indent), prepare(std::move(prepareLine))
{
}

qint64 ZideruVodeVidazPrinter::DrawBlock(qint64 left, qint64 top, qint64 width, qint64 height, const DataRange* range,
                                         bool wrap, bool lineNumbers)
{
    // The constructor accepts null graphics; they are turned away here, before being dereferenced.
    if (!g)
        return -1;
    return PagePainter(*g, TextStorage, {defaultColor, displayInvisible, wrap, indentVisually})
        .paintBlock(lines, range, left, top, width, height, lineNumbers, prepare);
}

} // namespace editor
