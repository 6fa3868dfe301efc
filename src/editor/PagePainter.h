// Draws code lines on a printed page through Graphics: a line's pieces in rows (PrintLayout)
// with their colours, the marks of invisible characters and the placeholders' frames; and a
// block of lines with line numbers in a gutter. Knows no printer, only the page it is given.
#pragma once

#include "TextSegment.h"

#include <QString>

#include <functional>
#include <unordered_map>

namespace editor {

class DataRange;
class GapBuffer;
class Graphics;
class LineManager;
class PrintLayout;
class TextLine;
class TextPlaceholder;

class PagePainter {
public:
    struct Options {
        Color defaultColor = 0;
        bool showInvisible = false;
        bool wrap = true;
        bool indentVisually = false;
    };
    PagePainter(Graphics& g, const GapBuffer& storage, Options options);

    // Lays the line's pieces out from x, y (the first baseline) in rows width wide and draws
    // those on the page; returns the rows used. printedWidth (optional) gets the width laid out.
    qint64 paintLine(const TextLine& line, double x, double y, qint64 width, double* printedWidth = nullptr);

    // Lines range->Offset() .. range->EndOffset() (both included; every line without a range)
    // from the block's top; returns the last line drawn: a line is drawn when its first baseline
    // lies in the block, the first always is. prepare (may be empty) colours a line first.
    qint64 paintBlock(LineManager& lines, const DataRange* range, qint64 left, qint64 top, qint64 width, qint64 height,
                      bool lineNumbers, const std::function<void(const TextLine&)>& prepare);

private:
    double measure(const QString& text);
    QString pieceText(const TextSegment& piece, qint64 count) const;
    QString shownText(const TextSegment& piece, const TextPlaceholder* placeholder, bool big) const;
    void useStyle(const TextSegment& piece, bool isText, bool isHighlighted);
    qint64 cutPoint(const TextSegment& piece, qint64 width);
    void drawPiece(const TextSegment& piece, const TextPlaceholder* placeholder, QString s, bool isText, double px, double py);
    void drawLineNumber(qint64 line, double x, double y, qint64 rows);

    Graphics& g;
    const GapBuffer& storage;
    const Options options;
    // The line being painted.
    qint64 lineOffset = 0;
    double shift = 0;
    Color marks = 0;   // the colour of spaces, tabs and line ends shown
    QString tab;       // what a tab is measured as
    // Below the page nothing more is drawn, and rows are only counted: text is measured as the
    // sum of its characters' advances (no shaping), each character measured once per style.
    bool counting = false;
    std::unordered_map<quint64, double> advances;
};

} // namespace editor
