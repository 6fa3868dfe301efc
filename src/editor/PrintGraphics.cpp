/*
 * Draws on an active painter with the font, style and colour held in public fields that a caller
 * may set between calls. Text is measured and drawn through metrics(), which resolves the font
 * again only when one of those fields has changed. Outlines and text take their pen from usePen(),
 * while the filled shapes bring their own colour.
 */
#include "PrintGraphics.h"

#include "EditFieldGlobals.h"
#include "ZideruVodeVidaz.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace editor {

namespace G = EditFieldGlobals;

PainterGraphics::PainterGraphics(QPainter& p, QPagedPaintDevice* device) : painter(p), pages(device) {}

double PainterGraphics::Width() const { return painter.device() ? painter.device()->width() : 0; }
double PainterGraphics::Height() const { return painter.device() ? painter.device()->height() : 0; }

const QFontMetricsF& PainterGraphics::metrics()
{
    // The fields have no setters, so a change is noticed only by comparing them here, at the next
    // use.
    if (!resolved || resolved->name != TextFont || resolved->size != TextSize || resolved->bold != Bold
        || resolved->italic != Italic || resolved->underline != Underline) {
        // The size loses its fraction: 9.5 is resolved as 9.
        QFont f = ZideruVodeVidaz::resolveFont(TextFont, qint64(TextSize));
        f.setBold(Bold);
        f.setItalic(Italic);
        f.setUnderline(Underline);
        resolved.emplace(Resolved{TextFont, TextSize, Bold, Italic, Underline, f, QFontMetricsF(f)});
    }
    return resolved->metrics;
}

double PainterGraphics::TextWidth(const QString& s) { return s.isEmpty() ? 0 : metrics().horizontalAdvance(s); }
double PainterGraphics::TextHeight() { return metrics().height(); }
double PainterGraphics::TextAscent() { return metrics().ascent(); }

void PainterGraphics::usePen()
{
    painter.setPen(G::toQColor(DrawingColor));
    painter.setBrush(Qt::NoBrush);
}

void PainterGraphics::DrawText(const QString& s, double x, double y)
{
    // Called for its side effect: it fills or refreshes resolved, which is empty before the first
    // use and stale after a style change.
    metrics();
    painter.setFont(resolved->font);
    usePen();
    painter.drawText(QPointF(x, y), s);
}

void PainterGraphics::DrawLine(double x1, double y1, double x2, double y2)
{
    usePen();
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterGraphics::DrawRectangle(double x, double y, double w, double h)
{
    usePen();
    painter.drawRect(QRectF(x, y, w, h));
}

void PainterGraphics::FillRectangle(double x, double y, double w, double h)
{
    painter.fillRect(QRectF(x, y, w, h), G::toQColor(DrawingColor));
}

void PainterGraphics::FillRoundRectangle(double x, double y, double w, double h, double cw, double ch)
{
    // Without this the last pen would outline the shape. The corner sizes are full widths: cw 8
    // gives a radius of 4.
    painter.setPen(Qt::NoPen);
    painter.setBrush(G::toQColor(DrawingColor));
    painter.drawRoundedRect(QRectF(x, y, w, h), cw / 2, ch / 2);
    painter.setBrush(Qt::NoBrush);
}

void PainterGraphics::DrawRoundRectangle(double x, double y, double w, double h, double cw, double ch)
{
    usePen();
    painter.drawRoundedRect(QRectF(x, y, w, h), cw / 2, ch / 2);
}

bool PainterGraphics::NextPage() { return pages && pages->newPage(); }

} // namespace editor
