#include "ZideruVodeVidazPrinter.h"

#include "EditFieldGlobals.h"
#include "GapBuffer.h"
#include "LineManager.h"
#include "PrintGraphics.h"
#include "PrintLayout.h"
#include "TextLine.h"

#include <cmath>
#include <unordered_map>

namespace editor {

namespace G = EditFieldGlobals;

namespace {

// Pieces longer than this are measured only as far as a row needs.
constexpr qint64 kMeasureWhole = 1024;

} // namespace

qint64 TextLine::PrinterPaint(const GapBuffer& storage, Graphics& g, double x, double y, qint64 width, Color defaultColor,
                              bool showInvisible, bool wrap, bool indentVisually, double* printedWidth) const
{
    if (words().empty() && Length() >= 1) {
        TextLine self = *this;
        self.ParseLine(storage, defaultColor);
    }
    const Segments source = words();
    const bool isHighlighted = highlighted();
    const qint64 lineOffset = Offset();
    const double shift = indentVisually ? double(indent()) : 0;
    const Color marks = G::DarkerColor(G::systemHighlightColor(), 50, false);
    const double pageWidth = g.Width(), pageHeight = g.Height();
    PrintLayout layout(x, y, width, wrap);
    auto finish = [&] {
        if (printedWidth)
            *printedWidth = layout.lineWidth();
        return layout.rows();
    };
    // Below the page nothing more is drawn, and rows are only counted: text is measured as the
    // sum of its characters' advances (no shaping), each character measured once per style.
    std::unordered_map<quint64, double> advances;
    bool counting = false;
    auto measure = [&](const QString& text) {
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
    };
    auto storageText = [&](const TextSegment& p, qint64 count) {
        return QString::fromUtf8(storage.getText(lineOffset + p.Offset(), std::min(count, p.Length())));
    };

    std::size_t next = 0;
    std::shared_ptr<TextSegment> carry;   // the rest of a cut piece, laid out next
    for (;;) {
        std::shared_ptr<TextSegment> piece;
        if (carry)
            piece = std::move(carry);
        else if (next < source.size())
            piece = source[next++]->Clone();
        else
            break;

        for (;;) {
            counting = wrap && layout.y() > pageHeight + g.TextHeight();
            g.DrawingColor = marks;
            const auto* placeholder = piece->Type == TextSegment::Placeholder ? dynamic_cast<const TextPlaceholder*>(piece.get()) : nullptr;
            const bool isText = piece->Type != TextSegment::Space && piece->Type != TextSegment::Tab
                && piece->Type != TextSegment::Delimiter && piece->Type != TextSegment::Placeholder;
            const bool big = isText && piece->Length() > kMeasureWhole;
            QString s;
            switch (piece->Type) {
            case TextSegment::Space:
                s = QStringLiteral(" ");
                break;
            case TextSegment::Tab:
                s = TABCHAR();
                break;
            case TextSegment::Delimiter:
                s = showInvisible ? QStringLiteral("\u00b6") : QString();
                break;
            case TextSegment::Placeholder:
                s = QStringLiteral("  ")
                    + (placeholder ? QString::fromUtf8(storage.getText(lineOffset + placeholder->textRange.Offset(),
                                                                       placeholder->textRange.Length()))
                                   : QString())
                    + QStringLiteral("  ");
                break;
            default:
                if (!big)
                    s = storageText(*piece, piece->Length());
                break;
            }
            if (piece->Type == TextSegment::Placeholder || isText)
                g.DrawingColor = isHighlighted ? piece->TextColor : defaultColor;
            g.Bold = piece->Bold;
            g.Underline = piece->Underline;
            g.Italic = piece->Italic;

            // Cached widths count for text only: the marks and labels are measured here anew.
            if (!isText || piece->lastFont.compare(g.TextFont, Qt::CaseInsensitive) != 0 || double(piece->lastSize) != g.TextSize)
                piece->Width = -1;
            qint64 cut = 0;   // once known: the cut point of a piece wider than a row, -1 for none
            if (piece->Width < 0) {
                if (big) {
                    cut = PrintLayout::cutPoint(measure, [&](qint64 n) { return storageText(*piece, n); }, piece->Length(), double(width));
                    if (cut < 0 || cut == piece->Length()) {
                        s = storageText(*piece, piece->Length());
                        piece->Width = measure(s);
                    }
                } else {
                    piece->Width = measure(s);
                }
            }
            auto keep = [&] {
                if (!isText)
                    return piece->Length();
                if (cut == 0)
                    cut = PrintLayout::cutPoint(measure, [&](qint64 n) { return storageText(*piece, n); }, piece->Length(), double(width));
                return cut < 0 ? piece->Length() : std::max<qint64>(cut - 1, 1);
            };
            const PrintLayout::Fit fit = layout.fit(piece->Width, piece->Length(), g.TextHeight(), keep);
            if (fit == PrintLayout::Fit::Stop)
                return finish();
            if (fit == PrintLayout::Fit::Cut) {
                std::shared_ptr<TextSegment> rest = piece->SplitAtLength(keep());
                if (wrap)
                    carry = std::move(rest);
                continue;
            }
            const double w = piece->Width;
            const double px = layout.x(), py = layout.y();

            if (piece->HasBackgroundColor && piece->Type != TextSegment::Delimiter && !counting) {
                const Color previous = g.DrawingColor;
                g.DrawingColor = piece->BackgroundColor;
                g.FillRectangle(std::ceil(px) + shift, py - g.TextAscent(), std::ceil(w), g.TextHeight() + 1);
                g.DrawingColor = previous;
            }
            const bool shown = isText || piece->Type == TextSegment::Placeholder || showInvisible;
            if (shown && px + w >= 0 && px < pageWidth && py >= 0 && py <= pageHeight + g.TextHeight()) {
                if (piece->Type == TextSegment::Space)
                    s = QStringLiteral("\u00b7");
                else if (piece->Type == TextSegment::Tab)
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
            layout.place(w);
            break;
        }
    }
    return finish();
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
    if (!g)
        return -1;
    // The background highlighter reads and writes the lines under the same lock.
    LinesLock lock(lines);
    const qint64 first = range ? range->Offset() : 0;
    const qint64 last = range ? range->Offset() + range->Length() : lines.Count() - 1;
    double y = std::trunc(double(top) + g->TextAscent());
    const qint64 gutter = lineNumbers ? qint64(g->TextWidth(QString::number(last + 1) + QLatin1Char('.')) + 4) : 0;
    const qint64 count = lines.Count();
    for (qint64 i = std::max<qint64>(first, 0); i <= last; ++i) {
        if (i >= count)
            break;   // past the text: no line, nothing moves
        const TextLine line = lines.getLine(i);
        if (prepare)
            prepare(line);
        const qint64 r = line.PrinterPaint(TextStorage, *g, double(left + gutter), y, width - gutter, defaultColor,
                                           displayInvisible, wrap, indentVisually);
        if (lineNumbers) {
            const QString number = QString::number(i + 1);
            g->DrawingColor = 0x888888;
            g->DrawText(number, double(left + gutter) - g->TextWidth(number + QLatin1Char('.')) - 2, y);
            g->DrawingColor = 0xCCCCCC;
            const double lx = double(left + gutter - 2);
            g->DrawLine(lx, y - g->TextAscent(), lx, y - g->TextAscent() + g->TextHeight() * double(r));
        }
        y = std::trunc(y + g->TextHeight() * double(r));
        if (y > double(top + height) || y > g->Height())
            return i;
    }
    return last;
}

} // namespace editor
