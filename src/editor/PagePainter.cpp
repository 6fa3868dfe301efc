/*
 * Lays out code lines as rows of text pieces and draws them through Graphics. paintBlock goes down
 * the block line by line under the lines lock; for each, paintLine first sets the members its
 * helpers read, such as the line's offset and the mark colour. It then takes copies of the line's
 * pieces in order: each is styled, measured and offered to PrintLayout, then drawn, or cut with
 * the rest laid out next. The style must be set before measuring, since widths come from the
 * Graphics state.
 */
#include "PagePainter.h"

#include "DataRange.h"
#include "EditFieldGlobals.h"
#include "GapBuffer.h"
#include "LineManager.h"
#include "PrintGraphics.h"
#include "PrintLayout.h"
#include "TextLine.h"

#include <cmath>

namespace editor {

namespace G = EditFieldGlobals;

namespace {

// Pieces longer than this are measured only as far as a row needs.
constexpr qint64 kMeasureWhole = 1024;

bool isTextPiece(const TextSegment& piece)
{
    return piece.Type != TextSegment::Space && piece.Type != TextSegment::Tab && piece.Type != TextSegment::Delimiter
        && piece.Type != TextSegment::Placeholder;
}

} // namespace

PagePainter::PagePainter(Graphics& graphics, const GapBuffer& text, Options o) : g(graphics), storage(text), options(o) {}

// While counting, the cache key is the code point shifted by 3 with the style in the low bits: a
// bold "A" is 65 * 8 + 1 = 521. Font and size are not part of it; paintLine empties the cache for
// each line.
double PagePainter::measure(const QString& text)
{
    if (!counting)
        return g.TextWidth(text);
    const quint64 style = (g.Bold ? 1u : 0u) | (g.Italic ? 2u : 0u) | (g.Underline ? 4u : 0u);
    double w = 0;
    for (char32_t c : QStringView(text).toUcs4()) {
        auto [it, added] = advances.try_emplace(quint64(c) << 3 | style, 0.0);
        if (added)
            it->second = g.TextWidth(QString::fromUcs4(&c, 1));
        w += it->second;
    }
    return w;
}

QString PagePainter::pieceText(const TextSegment& piece, qint64 count) const
{
    return QString::fromUtf8(storage.getText(lineOffset + piece.Offset(), std::min(count, piece.Length())));
}

// What the piece is measured as; empty for a big text piece (measured in parts).
QString PagePainter::shownText(const TextSegment& piece, const TextPlaceholder* placeholder, bool big) const
{
    // Spaces and tabs are as wide with their marks shown as without, so turning marks on does not
    // shift the text between them; a line end has width only when shown.
    switch (piece.Type) {
    case TextSegment::Space:
        return QStringLiteral(" ");
    case TextSegment::Tab:
        return tab;
    case TextSegment::Delimiter:
        return options.showInvisible ? QStringLiteral("\u00b6") : QString();
    case TextSegment::Placeholder:
        return QStringLiteral("  ")
            + (placeholder ? QString::fromUtf8(storage.getText(lineOffset + placeholder->textRange.Offset(), placeholder->textRange.Length()))
                           : QString())
            + QStringLiteral("  ");
    default:
        return big ? QString() : pieceText(piece, piece.Length());
    }
}

void PagePainter::useStyle(const TextSegment& piece, bool isText, bool isHighlighted)
{
    g.DrawingColor = marks;
    if (piece.Type == TextSegment::Placeholder || isText)
        g.DrawingColor = isHighlighted ? piece.TextColor : options.defaultColor;
    g.Bold = piece.Bold;
    g.Underline = piece.Underline;
    g.Italic = piece.Italic;
}

qint64 PagePainter::cutPoint(const TextSegment& piece, qint64 width)
{
    return PrintLayout::cutPoint([this](const QString& s) { return measure(s); },
                                 [&](qint64 n) { return pieceText(piece, n); }, piece.Length(), double(width));
}

void PagePainter::drawPiece(const TextSegment& piece, const TextPlaceholder* placeholder, QString s, bool isText, double px,
                            double py)
{
    const double w = piece.Width;
    // The background comes first, so that marks, frames and text land on top; it is also filled
    // behind blanks whose marks are hidden.
    if (piece.HasBackgroundColor && piece.Type != TextSegment::Delimiter && !counting) {
        const Color previous = g.DrawingColor;
        g.DrawingColor = piece.BackgroundColor;
        g.FillRectangle(std::ceil(px) + shift, py - g.TextAscent(), std::ceil(w), g.TextHeight() + 1);
        g.DrawingColor = previous;
    }
    const bool shown = isText || piece.Type == TextSegment::Placeholder || options.showInvisible;
    // py is a baseline: a row up to one text height below the page edge may still reach into it.
    if (!shown || px + w < 0 || px >= g.Width() || py < 0 || py > g.Height() + g.TextHeight())
        return;
    // The mark replaces the blank only for drawing; the width stays that of the blank.
    if (piece.Type == TextSegment::Space)
        s = QStringLiteral("\u00b7");
    else if (piece.Type == TextSegment::Tab)
        s = QStringLiteral("\u279d");
    if (placeholder) {
        const Color previous = g.DrawingColor;
        const double h = g.TextHeight();
        g.DrawingColor = placeholder->placeholderBackgroundColor;
        g.FillRoundRectangle(px + shift, py - g.TextAscent(), w, h + 1, h, h);
        g.DrawingColor = G::DarkerColor(placeholder->placeholderBackgroundColor, 30, false);
        g.DrawRoundRectangle(px + shift, py - g.TextAscent(), w, h + 1, h, h);
        g.DrawingColor = previous;
    }
    g.DrawText(s, std::trunc(px) + shift, py);
}

qint64 PagePainter::paintLine(const TextLine& line, double x, double y, qint64 width, double* printedWidth)
{
    // An unparsed line is parsed through a copy because line is const; the words are then read
    // from line, so this relies on copies sharing them.
    if (line.words().empty() && line.Length() >= 1) {
        TextLine self = line;
        self.ParseLine(storage, options.defaultColor);
    }
    const Segments source = line.words();
    const bool isHighlighted = line.highlighted();
    lineOffset = line.Offset();
    shift = options.indentVisually ? double(line.indent()) : 0;
    marks = G::DarkerColor(G::systemHighlightColor(), 50, false);
    tab = line.TABCHAR();
    advances.clear();
    PrintLayout layout(x, y, width, options.wrap);
    auto finish = [&] {
        if (printedWidth)
            *printedWidth = layout.lineWidth();
        return layout.rows();
    };

    std::size_t next = 0;
    std::shared_ptr<TextSegment> carry;   // the rest of a cut piece, laid out next
    for (;;) {
        // Pieces are cloned because measuring and cutting change them, and the line keeps its own.
        // A moved-from carry is null, so a rest is taken once.
        std::shared_ptr<TextSegment> piece;
        if (carry)
            piece = std::move(carry);
        else if (next < source.size())
            piece = source[next++]->Clone();
        else
            break;

        for (;;) {
            // Checked on each pass as y grows; the limit is the one beyond which drawPiece draws
            // nothing, so summed widths serve only for counting rows.
            counting = options.wrap && layout.y() > g.Height() + g.TextHeight();
            const auto* placeholder = piece->Type == TextSegment::Placeholder ? dynamic_cast<const TextPlaceholder*>(piece.get()) : nullptr;
            const bool isText = isTextPiece(*piece);
            const bool big = isText && piece->Length() > kMeasureWhole;
            QString s = shownText(*piece, placeholder, big);
            useStyle(*piece, isText, isHighlighted);

            // Cached widths count for text only: the marks and labels are measured here anew.
            if (!isText || piece->lastFont.compare(g.TextFont, Qt::CaseInsensitive) != 0 || double(piece->lastSize) != g.TextSize)
                piece->Width = -1;
            qint64 cut = 0;   // once known: the cut point of a piece wider than a row, -1 for none
            if (piece->Width < 0) {
                // A long piece is searched for its cut point first. If it is 5000 long and cut at
                // 90, its whole width is not measured and stays -1; with no cut point, or one at
                // its very end, the text is fetched and measured after all.
                if (big) {
                    cut = cutPoint(*piece, width);
                    if (cut < 0 || cut == piece->Length()) {
                        s = pieceText(*piece, piece->Length());
                        piece->Width = measure(s);
                    }
                } else {
                    piece->Width = measure(s);
                }
            }
            // The length to leave on this row. It serves both the fit and the split, so the search
            // result is kept in cut. A cut point of 90 keeps 89; at least 1 is kept, so each cut
            // makes progress.
            auto keep = [&] {
                if (!isText)
                    return piece->Length();
                if (cut == 0)
                    cut = cutPoint(*piece, width);
                return cut < 0 ? piece->Length() : std::max<qint64>(cut - 1, 1);
            };
            const PrintLayout::Fit fit = layout.fit(piece->Width, piece->Length(), g.TextHeight(), keep);
            if (fit == PrintLayout::Fit::Stop)
                return finish();
            if (fit == PrintLayout::Fit::Cut) {
                // piece is now the shorter beginning and goes through the loop again. Without
                // wrapping the rest is dropped.
                std::shared_ptr<TextSegment> rest = piece->SplitAtLength(keep());
                if (options.wrap)
                    carry = std::move(rest);
                continue;
            }
            drawPiece(*piece, placeholder, s, isText, layout.x(), layout.y());
            layout.place(piece->Width);
            break;
        }
    }
    return finish();
}

// x is where the text begins. The dot is measured but not drawn, which leaves a gap before the
// rule; the rule runs along all rows of a wrapped line.
void PagePainter::drawLineNumber(qint64 line, double x, double y, qint64 rows)
{
    const QString number = QString::number(line + 1);
    g.DrawingColor = 0x888888;
    g.DrawText(number, x - g.TextWidth(number + QLatin1Char('.')) - 2, y);
    g.DrawingColor = 0xCCCCCC;
    const double lx = x - 2;
    g.DrawLine(lx, y - g.TextAscent(), lx, y - g.TextAscent() + g.TextHeight() * double(rows));
}

qint64 PagePainter::paintBlock(LineManager& lines, const DataRange* range, qint64 left, qint64 top, qint64 width, qint64 height,
                               bool lineNumbers, const std::function<void(const TextLine&)>& prepare)
{
    // The background highlighter reads and writes the lines under the same lock.
    LinesLock lock(lines);
    const qint64 first = range ? range->Offset() : 0;
    const qint64 last = range ? range->Offset() + range->Length() : lines.Count() - 1;
    double y = std::trunc(double(top) + g.TextAscent());
    // Sized for the highest number: with last at 99 it is the width of "100." plus 4.
    const qint64 gutter = lineNumbers ? qint64(g.TextWidth(QString::number(last + 1) + QLatin1Char('.')) + 4) : 0;
    const qint64 count = lines.Count();
    for (qint64 i = std::max<qint64>(first, 0); i <= last && i < count; ++i) {
        const TextLine line = lines.getLine(i);
        if (prepare)
            prepare(line);
        const qint64 rows = paintLine(line, double(left + gutter), y, width - gutter);
        if (lineNumbers)
            drawLineNumber(i, double(left + gutter), y, rows);
        y = std::trunc(y + g.TextHeight() * double(rows));
        // y is already the next line's baseline, so line i has been drawn even when it alone
        // overruns the block.
        if (y > double(top + height) || y > g.Height())
            return i;
    }
    return last;
}

} // namespace editor
