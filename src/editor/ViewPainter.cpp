/*
 * Paints a text view: gutter, row backgrounds, selections, text, host drawings, frame and margin
 * line. paint is the way in; it first copies the view's state into settings, which the other
 * drawing methods read, then gathers row data and callbacks in a Rows for paintRows. Unless all
 * rows are asked for, those neither marked nor touched by the old or new selection are skipped, so
 * the surface must still hold what was painted before. Within a row, later layers cover earlier
 * ones.
 */
#include "ViewPainter.h"

#include "EditFieldGlobals.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace editor {

namespace G = EditFieldGlobals;

namespace {

QColor qc(Color c) { return G::toQColor(c); }

// Kinds 0, 1 and 2 are triangles pointing down, up and right; any other value gives a notched
// ribbon in a second colour.
QImage marker(int kind)
{
    QImage img(9, 9, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0x80, 0x80));
    QPainterPath path;
    switch (kind) {
    case 0:
        path.addPolygon(QPolygonF({{1, 2}, {8, 2}, {4.5, 7.5}}));
        break;
    case 1:
        path.addPolygon(QPolygonF({{1, 7}, {8, 7}, {4.5, 1.5}}));
        break;
    case 2:
        path.addPolygon(QPolygonF({{2, 1}, {2, 8}, {7.5, 4.5}}));
        break;
    default:
        p.setBrush(QColor(0x30, 0x70, 0xD0));
        path.addPolygon(QPolygonF({{1, 0}, {8, 0}, {8, 9}, {4.5, 6}, {1, 9}}));
        break;
    }
    p.drawPath(path);
    return img;
}

} // namespace

const QImage& ViewPainter::markerPicture(int kind)
{
    // Drawn once, on the first call, and shared afterwards. kind indexes the array and must be 0
    // to 3.
    static const QImage pictures[] = {marker(0), marker(1), marker(2), marker(3)};
    return pictures[kind];
}

// Needs settings filled by prepare. The reference points into the view's font cache and ends when
// a text font of another name or size is asked for.
const ViewFonts::Style& ViewPainter::style(bool bold, bool italic, bool underline) const
{
    return settings.fonts->text(settings.fontName, settings.fontSize, bold, italic, underline);
}

void ViewPainter::fillRange(QPainter& g, const CharSelection& r, qint64 index, const TextLine& line, double x0, double yTop) const
{
    if (!r.IsLineIndexInRange(index))
        return;
    const Settings& s = settings;
    // While the view is unfocused, a range with LosesFocus set takes a shade of the background
    // instead of its own colour.
    const Color colour = s.focused || !r.LosesFocus ? r.SelectionColor : G::DarkerColor(s.back, 30, true);
    const double H = s.rowHeight, right = s.width, W = double(s.gutterWidth);
    auto charX = [&](qint64 offset) { return std::trunc(x0 + mMeasures.xForOffset(line, offset)); };
    double x = W, w = right - W, corner = 0;
    if (r.StartLine < index && index < r.EndLine) {
        // a middle line: the whole row, never rounded
    } else if (r.StartLine == index && r.EndLine != r.StartLine) {
        x = charX(r.Offset());
        w = right - x;
        corner = r.Rounded ? 10 : 0;   // the right corners lie past the edge
    } else if (r.EndLine == index && r.EndLine != r.StartLine) {
        w = charX(r.EndOffset()) - W;
        if (r.Rounded) {
            x = W - 10;   // the left corners lie in the gutter, painted over by it
            w += 10;
        }
    } else {
        x = charX(r.Offset());
        w = charX(r.EndOffset()) - x;
    }
    if (!r.Rounded) {
        // Scrolled out to the left: not into the gutter.
        if (x < W) {
            // With a gutter of 40, x 30 and w 50 become 40 and 40; the right edge stays at 80.
            w -= W - x;
            x = W;
        }
        if (w > 0)
            g.fillRect(QRectF(x, yTop, w, H), qc(colour));
        return;
    }
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(qc(colour));
    g.drawRoundedRect(QRectF(x, yTop, w + corner, H), 4, 4);
    g.restore();
}

void ViewPainter::paintLine(QPainter& g, const TextLine& line, double x0, double yTop, double yBase)
{
    const Settings& set = settings;
    const Segments words = line.words();
    const bool highlighted = line.highlighted();
    // Matches no real style, so the first segment drawn sets the font.
    int style = -1;
    const double surfaceW = set.width;
    double x = x0 + double(set.indentVisually ? line.VisualIndent(true) : 0);
    const double H = set.rowHeight;
    for (const auto& s : words) {
        const bool bold = s->Bold, italic = s->Italic, underline = s->Underline;
        // A width is good only for the font it was measured in. It is refreshed even for segments
        // that are not drawn, because the x of what follows depends on it.
        if (s->Width < 0 || s->lastFont != set.fontName || s->lastSize != set.fontSize) {
            s->Width = mMeasures.measureText(mMeasures.segmentText(line, *s), bold, italic, underline);
            s->lastFont = set.fontName;
            s->lastSize = set.fontSize;
        }
        const double w = s->Width;
        const bool shows = s->Type == TextSegment::Text || s->Type == TextSegment::Placeholder || set.invisibleCharacters;
        if (shows && x + w >= 0 && x < surfaceW) {
            const ViewFonts::Style& font = this->style(bold, italic, underline);
            const int wanted = (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0);
            if (wanted != style) {
                g.setFont(font.font);
                style = wanted;
            }
            Color colour = !highlighted ? set.text : set.dark ? G::AdjustColorForDarkMode(s->TextColor) : s->TextColor;
            QString text;
            switch (s->Type) {
            case TextSegment::Space:
                colour = set.invisible;
                text = QStringLiteral("\u00b7");
                break;
            case TextSegment::Tab:
                colour = set.invisible;
                text = QStringLiteral("\u279d");
                break;
            case TextSegment::Delimiter:
                colour = set.invisible;
                text = QStringLiteral("\u00b6");
                break;
            case TextSegment::Placeholder: {
                const auto& p = static_cast<const TextPlaceholder&>(*s);
                const qint64 abs = line.Offset() + p.Offset();
                // The selection must cover the whole placeholder: one at 12 with length 5 is
                // inside a selection from 10 to 20, since 10 <= 12 and 17 <= 20.
                const bool inside = set.selection.Length() > 0 && set.selection.Offset() <= abs
                    && abs + p.Length() <= set.selection.EndOffset();
                const qint64 a = inside ? 50 : 0;
                if (inside)
                    colour = G::InvertColor(colour);
                g.setPen(qc(G::DarkerColor(G::DarkerColor(p.placeholderBackgroundColor, 30, true), a, true)));
                g.setBrush(qc(G::DarkerColor(p.placeholderBackgroundColor, a, true)));
                g.drawRoundedRect(QRectF(x + 1, yTop + 1, w - 2, H - 3), 4, 4);
                g.setBrush(Qt::NoBrush);
                text = mMeasures.segmentText(line, *s);
                break;
            }
            default:
                // U+0001 is a control character without a shape of its own, so the symbol U+2400
                // is drawn for it.
                text = mMeasures.segmentText(line, *s).replace(QChar(1), QChar(0x2400));
                break;
            }
            g.setPen(qc(colour));
            // Static text is placed by its top left corner, not its baseline. Taking off this
            // style's own ascent puts bold and plain runs on one baseline.
            drawRun(g, *s, QPointF(x, yBase - font.metrics.ascent()), text);
        }
        x += w;
        if (x >= surfaceW)
            break;
    }
    if (line.folded()) {
        // The folded block's tail after the text.
        const double tx = x + 6;
        g.setPen(qc(G::DarkerColor(set.gutterBackground, 40, true)));
        g.setBrush(qc(set.gutterBackground));
        g.drawRoundedRect(QRectF(tx, yTop + 2, 22, H - 5), 3, 3);
        g.setBrush(Qt::NoBrush);
        g.setFont(this->style(false, false, false).font);
        g.drawText(QRectF(tx, yTop + 1, 22, H - 3), Qt::AlignCenter, QStringLiteral("\u2026"));
    }
}

// Keeps a prepared text per segment, keyed by the segment's address. A new segment can take over
// an old address, which is why the stored text is compared before use. Past 8192 entries the cache
// is emptied, and that has to happen before the reference to an entry is taken.
void ViewPainter::drawRun(QPainter& g, const TextSegment& segment, const QPointF& topLeft, const QString& text)
{
    // An entry counts only for the same text.
    if (mRuns.size() > 8192)
        mRuns.clear();
    QStaticText& run = mRuns[&segment];
    if (run.text() != text) {
        run.setText(text);
        run.setTextFormat(Qt::PlainText);
        run.setPerformanceHint(QStaticText::AggressiveCaching);
    }
    g.drawStaticText(topLeft, run);
}

// Works from back to front: folding strip, background, change mark, bookmark, then the line's icon
// or, without one, its number, and at last the folding triangle.
void ViewPainter::paintGutterCell(QPainter& g, qint64 index, const TextLine& line, double yTop, double yBase, const QImage& bookmark)
{
    const Settings& s = settings;
    const double H = s.rowHeight;
    const qint64 W = s.gutterWidth, F = s.foldingWidth;
    if (s.lineFoldings)
        g.fillRect(QRectF(double(W - F), yTop, double(F), H), qc(G::LighterColor(s.gutterBackground, 10, true)));
    const bool caretLine = index == s.caretLine;
    g.fillRect(QRectF(0, yTop, double(W - F) - 1, H), qc(caretLine ? G::DarkerColor(s.gutterBackground, 20, true) : s.gutterBackground));
    if (s.dirtyLinesShown && line.isDirty())
        g.fillRect(QRectF(double(W - 4), yTop, 3, H), qc(s.dirtyLines));
    if (!bookmark.isNull())
        g.drawImage(QPointF(0, yTop + (H - bookmark.height()) / 2), bookmark);
    const QImage icon = line.icon();
    if (!icon.isNull()) {
        g.drawImage(QPointF(double(W - F - 2 - icon.width()), yTop + (H - icon.height()) / 2), icon);
    } else {
        QFont f = s.fonts->numbers(s.numbersFontName, s.numbersFontSize);
        f.setBold(caretLine);
        g.setFont(f);
        const QFontMetricsF fm(f);
        const QString n = QString::number(index + 1);
        g.setPen(qc(s.lineNumbers));
        // Right-aligned two pixels short of the folding column: with W 50, F 12 and digits 20
        // wide, the number starts at 16 and ends at 36, and the column begins at 38.
        g.drawText(QPointF(double(W) - 2 - fm.horizontalAdvance(n) - double(F), yBase - (H - fm.ascent()) / 2), n);
        g.setFont(style(false, false, false).font);
    }
    if (s.lineFoldings) {
        // The first match wins: a folded line shows the right-pointing triangle even when it
        // starts a block, and a line that both starts and ends blocks shows the start.
        const int kind = line.folded() ? 2 : line.isBlockStart() ? 0 : line.isBlockEnd() ? 1 : -1;
        if (kind >= 0) {
            const QImage& img = markerPicture(kind);
            g.drawImage(QPointF(double(W - F), yTop + (H - img.height()) / 2 + 1), img);
        }
    }
}

// Covers the full height before the rows are painted, so the gutter is filled below the last line
// too; the cells then go on top.
void ViewPainter::paintGutter(QPainter& g)
{
    const Settings& s = settings;
    const qint64 W = s.gutterWidth, F = s.foldingWidth;
    const double height = s.height;
    g.fillRect(QRectF(double(W - F), 0, double(F), height), qc(G::LighterColor(s.gutterBackground, 10, true)));
    g.fillRect(QRectF(0, 0, double(W - F), height), qc(s.gutterBackground));
    g.setPen(qc(s.gutterSeparation));
    g.drawLine(QPointF(double(W) - 0.5, 0), QPointF(double(W) - 0.5, height));
}

DataRange ViewPainter::paintRows(QPainter& g, LineManager& table, const Rows& rows)
{
    const Settings& s = settings;
    const qint64 W = s.gutterWidth;
    const double H = s.rowHeight, surfaceW = s.width, surfaceH = s.height;
    const QFontMetricsF& fm = style(false, false, false).metrics;
    const double hf = double(qint64(fm.height()));
    const double x0 = rows.textLeft;
    g.setFont(style(false, false, false).font);

    auto touches = [](const std::optional<CharSelection>& r, qint64 i) { return r && r->StartLine <= i && i <= r->EndLine; };
    const qint64 count = table.Count();
    const qint64 first = rows.lineOfRow(rows.topRow);
    qint64 lastVisited = first - 1;
    double yTop = 0;
    // Runs on while a row's top is within the surface, so a half-shown last row is painted too.
    for (qint64 row = rows.topRow; yTop <= surfaceH; ++row) {
        const qint64 i = rows.lineOfRow(row);
        if (i < 0 || i >= count)
            break;
        lastVisited = i;
        // The previous selection's lines are included so that a selection that shrank or moved is
        // wiped from them.
        if (rows.all || rows.marked.count(i) || touches(rows.selection, i) || touches(rows.lastSelection, i)) {
            const TextLine line = table.getLine(i);
            g.fillRect(QRectF(double(W), yTop, surfaceW - double(W), H), qc(rows.background(i)));
            // The view readies the line here, before the ranges are placed on it and its text is
            // drawn.
            rows.prepare(line);
            if (rows.hostRanges) {
                for (const auto& r : rows.hostRanges->SelectionsForLine(i))
                    fillRange(g, *r, i, line, x0, yTop);
            }
            // Painted in order, so the selection covers highlighted words and the bracket mark
            // covers both.
            std::vector<CharSelection> ranges;
            line.AppendHighlightedWords(ranges, i);
            if (rows.selection)
                ranges.push_back(*rows.selection);
            if (rows.bracket)
                ranges.push_back(*rows.bracket);
            for (const CharSelection& r : ranges)
                fillRange(g, r, i, line, x0, yTop);
            const qint64 rowY = qint64(yTop), rowW = qint64(surfaceW - double(W) - 1), rowH = qint64(H);
            if (rows.below) {
                // Whatever the host changes on the painter is undone, so it cannot affect the text
                // that follows.
                g.save();
                rows.below(i, g, W, rowY, rowW, rowH);
                g.restore();
            }
            paintLine(g, line, x0, yTop, yTop + fm.ascent());
            if (rows.above) {
                g.save();
                rows.above(i, g, W, rowY, rowW, rowH);
                g.restore();
            }
            // Comes last, so that text and range fills scrolled to the left vanish under the
            // gutter.
            if (s.gutterShown)
                paintGutterCell(g, i, line, yTop, yTop + hf, rows.bookmark(i));
        }
        yTop += H;
    }
    if (yTop < surfaceH)
        g.fillRect(QRectF(double(W), yTop, surfaceW - double(W), surfaceH - yTop), qc(s.back));
    // Counts from the first to the last line visited, with the folded lines between them: 10 to 40
    // gives 31, however few rows that took. With no row visited the length is 0.
    return DataRange(first, std::max<qint64>(0, lastVisited - first + 1));
}

// Takes a snapshot, so appearance, colours and sizes stay the same throughout one paint. fonts is
// a pointer to the view's own object, so settings must not be used after the view is gone.
void ViewPainter::prepare(PaintView& view)
{
    Settings& s = settings;
    s.fonts = &view.fonts();
    s.fontName = view.fontName();
    s.fontSize = view.fontSize();
    s.numbersFontName = view.numbersFontName();
    s.numbersFontSize = view.numbersFontSize();
    s.text = view.textColour();
    s.invisible = G::DarkerColor(G::systemHighlightColor(), 50, true);
    s.back = view.backColour();
    s.gutterBackground = view.gutterBackgroundColour();
    s.gutterSeparation = view.gutterSeparationColour();
    s.lineNumbers = view.lineNumbersColour();
    s.dirtyLines = view.dirtyLinesColour();
    s.dark = G::IsDarkMode();
    s.focused = view.focused();
    s.gutterShown = view.gutterShown();
    s.invisibleCharacters = view.invisibleCharacters();
    s.indentVisually = view.indentVisually();
    s.lineFoldings = view.lineFoldings();
    s.dirtyLinesShown = view.dirtyLinesShown();
    s.rowHeight = view.rowHeight();
    s.width = double(view.width());
    s.height = double(view.height());
    s.gutterWidth = view.gutterWidth();
    s.foldingWidth = view.foldingWidth();
    s.selection = view.selection();
    s.caretLine = view.caretLine();
}

// The callbacks hold a reference to view, so the result must not outlive it.
ViewPainter::Rows ViewPainter::rowsFor(PaintView& view)
{
    Rows rows;
    rows.topRow = view.topRow();
    rows.lineOfRow = [&view](qint64 row) { return view.lineOfRow(row); };
    rows.textLeft = view.textLeft();
    rows.marked = view.takeMarkedLines(rows.all);
    // An empty selection leaves rows.selection unset. The end line is looked up from the offset
    // just past the last selected character.
    if (const DataRange sel = view.selection(); sel.Length() > 0) {
        LineManager& table = view.lines();
        rows.selection.emplace(sel.Offset(), sel.Length(), table.getLineNumberForOffset(sel.Offset(), 0),
                               table.getLineNumberForOffset(sel.Offset() + sel.Length(), 0), view.selectionColour());
    }
    rows.lastSelection = view.lastSelection();
    rows.bracket = view.bracketMark();
    rows.hostRanges = view.hostRanges();
    rows.background = [&view](qint64 line) {
        const Color back = view.backColour();
        Color c = back;
        return view.hostBackground(line, c) ? c : back;
    };
    rows.prepare = [&view](const TextLine& line) { view.prepareLine(line); };
    // A callback stays empty for a layer the host does not paint, and paintRows then skips it.
    for (const bool above : {false, true}) {
        if (view.hostPaints(above))
            (above ? rows.above : rows.below) = [&view, above](qint64 line, QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h) {
                view.hostPaint(above, line, g, x, y, w, h);
            };
    }
    rows.bookmark = [&view](qint64 line) { return view.bookmark(line); };
    return rows;
}

DataRange ViewPainter::paint(QPainter& g, PaintView& view)
{
    prepare(view);
    if (settings.gutterShown)
        paintGutter(g);
    const Rows rows = rowsFor(view);
    const DataRange visited = paintRows(g, view.lines(), rows);
    view.lastSelection() = rows.selection;
    if (view.frameShown())
        paintFrame(g, view.borderColour());
    // A negative margin means no line. Adding textLeft makes the line scroll with the text.
    if (const double margin = view.rightMargin(); margin >= 0)
        paintRightMargin(g, rows.textLeft + margin);
    return visited;
}

void ViewPainter::paintFrame(QPainter& g, Color colour)
{
    const double w = settings.width, h = settings.height;
    g.setPen(qc(colour));
    g.setBrush(Qt::NoBrush);
    // Inset by half a pixel, the one-pixel outline lies fully inside the surface.
    g.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
}

void ViewPainter::paintRightMargin(QPainter& g, double x)
{
    // The line is left out once it has scrolled under the gutter.
    if (x < double(settings.gutterWidth))
        return;
    const double h = settings.height;
    QPen pen(qc(settings.gutterSeparation));
    pen.setStyle(Qt::DotLine);
    g.setPen(pen);
    g.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, h));
}

} // namespace editor
