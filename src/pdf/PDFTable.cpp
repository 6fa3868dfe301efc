/*
 * Keeps a grid of cells as plain settings and turns it into drawing calls on the document. The
 * setters just store values; measuring starts in layout(), which takes one row and the resolved
 * column widths and gives wrapped lines, picture heights and the row's height. DrawTable walks the
 * rows from the top with a running y, has the document open a new page where a row passes the
 * limit, and hands whole rows or parts of them to drawPart. It also records where the last page's
 * part starts and ends, which GetTableHeight reports once drawing is done.
 */
#include "pdf/PDFTable.h"

#include "pdf/PDFDocBase.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
quint32 packed(const QColor& c)
{
    return PDFDocBase::RGB(c.red(), c.green(), c.blue());
}
// Clamping keeps the colour valid, since QColor turns invalid on a component outside 0 to 255: 300
// becomes 255 and -5 becomes 0.
QColor channels(int red, int green, int blue)
{
    return QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}
// Asks the reader for the size without decoding the picture. Data that can't be read gives an
// invalid size with negative sides, which layout() screens out by testing the width.
QSize jpegSize(const QByteArray& jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader reader(&buffer, "jpeg");
    return reader.size();
}
}

// The number of columns is fixed here, while allocRows just reserves memory: the table starts with
// no rows, whatever its value.
PDFTable::PDFTable(PDFDocBase& doc, int allocRows, int columns, double width, double defRowHeight)
    : doc_(doc), width_(width), defRowHeight_(defRowHeight), columns_(std::size_t(columns))
{
    rows_.reserve(std::size_t(std::max(allocRows, 0)));
}

// Accepts -1 even while the table has no rows, so that settings for every row can be made before
// the first AddRow.
void PDFTable::checkRow(int row) const
{
    if (row < -1 || row >= rowCount())
        throw std::out_of_range("table has no row " + std::to_string(row));
}

void PDFTable::checkColumn(int column) const
{
    if (column < -1 || column >= columnCount())
        throw std::out_of_range("table has no column " + std::to_string(column));
}

// Applies f to the addressed cells; nearly all setters go through here. With row -1 it also
// changes the column defaults that AddRow copies: forCells(-1, 2) on three rows calls f four
// times, once for the default of column 2 and once per row. It overwrites what single cells were
// given before, so general settings have to come ahead of special ones.
template <typename F> void PDFTable::forCells(int row, int column, F&& f)
{
    checkRow(row);
    checkColumn(column);
    const int c0 = column < 0 ? 0 : column;
    // The end is exclusive: column 2 gives the range 2 to 3, column -1 the range 0 to
    // columnCount().
    const int c1 = column < 0 ? columnCount() : column + 1;
    if (row < 0)
        for (int c = c0; c < c1; ++c)
            f(columns_[std::size_t(c)].defaults);
    const int r0 = row < 0 ? 0 : row;
    const int r1 = row < 0 ? rowCount() : row + 1;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
            f(rows_[std::size_t(r)].cells[std::size_t(c)]);
}

const PDFTable::Cell& PDFTable::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        throw std::out_of_range("table has no such cell");
    return rows_[std::size_t(row)].cells[std::size_t(column)];
}

// Copies the column defaults as they are now and returns the new row's index, which the caller
// needs to address its cells. A default changed later reaches this row as well, because forCells
// visits existing rows too.
int PDFTable::AddRow(double height)
{
    Row r;
    r.height = height;
    r.cells.reserve(columns_.size());
    for (const Column& c : columns_)
        r.cells.push_back(c.defaults);
    rows_.push_back(std::move(r));
    return rowCount() - 1;
}

// With extendTable the table grows by the column's change, so the unset columns keep their share.
// Four unset columns in a table of 400 have 100 each; setting one to 150 makes the table 450 and
// leaves (450 - 150) / 3 = 100 for the others. Without it they shrink to 250 / 3, about 83.3.
void PDFTable::SetColWidth(int column, double width, bool extendTable)
{
    checkColumn(column);
    // Taken before the loop, because each width set there changes the share of the columns still
    // unset.
    const std::vector<double> before = widths();
    const int c0 = column < 0 ? 0 : column;
    const int c1 = column < 0 ? columnCount() : column + 1;
    for (int c = c0; c < c1; ++c) {
        if (extendTable)
            width_ += width - before[std::size_t(c)];
        columns_[std::size_t(c)].width = std::max(0.0, width);
    }
}

void PDFTable::SetRowHeight(int row, double height)
{
    checkRow(row);
    const int r0 = row < 0 ? 0 : row;
    const int r1 = row < 0 ? rowCount() : row + 1;
    for (int r = r0; r < r1; ++r)
        rows_[std::size_t(r)].height = height;
}

void PDFTable::SetCellText(int row, int column, int hAlign, int vAlign, const QString& text)
{
    forCells(row, column, [&](Cell& c) {
        c.text = text;
        c.hAlign = hAlign;
        c.vAlign = vAlign;
        // layout() and drawPart prefer a picture to text, so an old picture would hide the new
        // text.
        c.jpeg.clear();
    });
}

void PDFTable::SetCellImageData(int row, int column, bool, int hAlign, int vAlign, double, double,
                                const QByteArray& jpeg, int)
{
    // The cell's text is kept but not drawn while picture data is present; empty data lets it show
    // again.
    forCells(row, column, [&](Cell& c) {
        c.jpeg = jpeg;
        c.imageHAlign = hAlign;
        c.imageVAlign = vAlign;
    });
}

void PDFTable::SetFont(int row, int column, const QString&, quint32 style, bool, int)
{
    // The bits from 20 up are read as a number, and 600 or more means bold: 700 << 20 is bold, 400
    // << 20 is not.
    const bool bold = (style >> 20) >= 600;
    forCells(row, column, [&](Cell& c) { c.bold = bold; });
}

void PDFTable::SetFontSize(int row, int column, double size)
{
    forCells(row, column, [&](Cell& c) { c.fontSize = size; });
}

void PDFTable::SetCellPadding(int row, int column, double left, double top, double right, double bottom)
{
    forCells(row, column, [&](Cell& c) {
        c.padding[0] = left;
        c.padding[1] = top;
        c.padding[2] = right;
        c.padding[3] = bottom;
    });
}

void PDFTable::SetBorderWidth(int row, int column, double left, double top, double right, double bottom)
{
    forCells(row, column, [&](Cell& c) {
        c.border[0] = left;
        c.border[1] = top;
        c.border[2] = right;
        c.border[3] = bottom;
    });
}

void PDFTable::SetBackColor(int row, int column, int red, int green, int blue)
{
    const QColor colour = channels(red, green, blue);
    forCells(row, column, [&](Cell& c) { c.background = colour; });
}

void PDFTable::SetBorderColor(int row, int column, int red, int green, int blue)
{
    const QColor colour = channels(red, green, blue);
    forCells(row, column, [&](Cell& c) { c.borderColour = colour; });
}

void PDFTable::SetGridHorizontalColor(int red, int green, int blue)
{
    gridH_ = channels(red, green, blue);
}

void PDFTable::SetGridVerticalColor(int red, int green, int blue)
{
    gridV_ = channels(red, green, blue);
}

// Resolves one width per column from the current settings. In a table of 400 with columns set to
// 50 and 100 and two unset, each unset one gets (400 - 150) / 2 = 125. A column set to 0 counts as
// set and takes no share.
std::vector<double> PDFTable::widths() const
{
    double set = 0;
    int unset = 0;
    for (const Column& c : columns_) {
        if (c.width)
            set += *c.width;
        else
            ++unset;
    }
    // The test on unset avoids a division by zero, and the lower bound keeps shares from going
    // negative when the set widths exceed the table's.
    const double share = unset ? std::max(0.0, width_ - set) / unset : 0;
    std::vector<double> w;
    w.reserve(columns_.size());
    for (const Column& c : columns_)
        w.push_back(c.width ? *c.width : share);
    return w;
}

double PDFTable::columnWidth(int column) const
{
    if (column < 0 || column >= columnCount())
        throw std::out_of_range("table has no such column");
    return widths()[std::size_t(column)];
}

double PDFTable::lineHeight(const Cell& c) const
{
    return doc_.lineHeight(c.bold, c.fontSize);
}

// Measures one row without drawing. w must come from widths(), as it is indexed by column; the
// result holds one entry per cell in both lists, so drawPart can use the same index throughout.
PDFTable::Layout PDFTable::layout(int row, const std::vector<double>& w)
{
    const Row& r = rows_[std::size_t(row)];
    Layout lay;
    lay.height = r.height > 0 ? r.height : defRowHeight_;
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
        const Cell& c = r.cells[i];
        const double inner = w[i] - c.padding[0] - c.padding[2];
        QStringList lines;
        double imageHeight = 0;
        double content = 0;
        if (!c.jpeg.isEmpty()) {
            const QSize px = jpegSize(c.jpeg);
            // Scales the picture to the padded width: a 200 by 100 picture in 98 of room becomes
            // 49 high. Without room or a readable size the height stays 0 and drawPart leaves the
            // picture out.
            if (inner > 0 && px.width() > 0)
                imageHeight = inner * px.height() / px.width();
            content = imageHeight;
        } else if (!c.text.isEmpty()) {
            lines = doc_.wrap(doc_.printable(c.text, c.bold, false), c.bold, c.fontSize, inner);
            content = lines.size() * lineHeight(c);
        }
        // Padding counts only together with content, so an empty cell doesn't raise the row. Two
        // lines of 9 with padding 1 above and below need 20, which lifts a row of 8 to 20.
        if (content > 0)
            lay.height = std::max(lay.height, c.padding[1] + content + c.padding[3]);
        // Added for empty cells too; skipping one would shift the entries of the cells after it.
        lay.lines.push_back(lines);
        lay.imageHeights.push_back(imageHeight);
    }
    return lay;
}

// The full height of the row, regardless of any page break that may split it in drawing.
double PDFTable::rowHeight(int row)
{
    if (row < 0 || row >= rowCount())
        throw std::out_of_range("table has no such row");
    return layout(row, widths()).height;
}

double PDFTable::GetTableHeight()
{
    if (drawn_)
        return drawnBottom_ - drawnTop_;
    const std::vector<double> w = widths();
    double h = 0;
    for (int r = 0; r < rowCount(); ++r)
        h += layout(r, w).height;
    return h;
}

// Draws one part of a row in passes: backgrounds, then content, then borders, so that no
// neighbour's background covers text or lines. height is that of the part, not of the whole row,
// and vertical alignment works within it.
void PDFTable::drawPart(double x, double top, double height, int row, const Layout& lay,
                        const std::vector<double>& w, const std::vector<int>& first,
                        const std::vector<int>& count, bool withTop, bool withBottom)
{
    const Row& r = rows_[std::size_t(row)];
    // Backgrounds first, then the boxes drawn on the page before the table, then the content.
    double left = x;
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
        const Cell& c = r.cells[i];
        if (w[i] > 0 && c.background)
            doc_.fillRect(left, top, w[i], height, packed(*c.background));
        left += std::max(w[i], 0.0);
    }
    doc_.paintBoxes();
    // Borders are gathered by width and colour and stroked after the row's content.
    struct Lines {
        double width;
        quint32 colour;
        std::vector<PDFDocBase::Segment> segments;
    };
    // One entry per pair of width and colour, so that each pair is stroked in a single call. Exact
    // comparison of the widths is enough, as equal settings hold equal values.
    std::vector<Lines> borders;
    auto line = [&](double width, quint32 colour, double x1, double y1, double x2, double y2) {
        auto it = std::find_if(borders.begin(), borders.end(),
                               [&](const Lines& l) { return l.width == width && l.colour == colour; });
        if (it == borders.end())
            it = borders.insert(borders.end(), Lines{width, colour, {}});
        it->segments.push_back({x1, y1, x2, y2});
    };
    left = x;
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
        const Cell& c = r.cells[i];
        const double cw = w[i];
        if (cw <= 0)
            continue;
        const double innerW = cw - c.padding[0] - c.padding[2];
        const double innerH = height - c.padding[1] - c.padding[3];
        if (!c.jpeg.isEmpty()) {
            const double ih = lay.imageHeights[i];
            // A picture belongs to the top part, so parts without the top line leave it out.
            if (withTop && ih > 0) {
                double y = top + c.padding[1];
                // In a part 60 high with padding 1 and a picture 40 high, bottom alignment starts
                // it at 60 - 1 - 40 = 19 below the top, centring at 1 + (58 - 40) / 2 = 10.
                if (c.imageVAlign == 1)
                    y = top + height - c.padding[3] - ih;
                else if (c.imageVAlign == 2)
                    y = top + c.padding[1] + (innerH - ih) / 2;
                doc_.drawImage(left + c.padding[0], y, innerW, ih, c.jpeg);
            }
        } else {
            const QStringList& lines = lay.lines[i];
            // Limiting from to the number of lines keeps the upper bound of the next clamp at 0 or
            // more; std::clamp is undefined when its bounds are reversed.
            const int from = std::min<int>(first[i], int(lines.size()));
            const int n = std::clamp<int>(count[i], 0, int(lines.size()) - from);
            if (n > 0) {
                // Table text is black, whatever fill colour the document holds.
                doc_.applyFill(0);
                const double lh = lineHeight(c);
                double y = top + c.padding[1];
                // Uses the n lines of this part, not all lines of the cell, so a split cell is
                // aligned anew on each page.
                if (c.vAlign == 1)
                    y = top + height - c.padding[3] - n * lh;
                else if (c.vAlign == 2)
                    y = top + c.padding[1] + (innerH - n * lh) / 2;
                for (int k = 0; k < n; ++k) {
                    const QString& line = lines[from + k];
                    const double lw = doc_.textWidth(line, c.bold, c.fontSize);
                    double lx = left + c.padding[0];
                    if (c.hAlign == 1)
                        lx = left + c.padding[0] + (innerW - lw) / 2;
                    else if (c.hAlign == 2)
                        lx = left + cw - c.padding[2] - lw;
                    doc_.drawText(lx, y + k * lh, line, c.bold, c.fontSize);
                }
            }
        }
        // A cell's own colour wins over the table's grid colour, and black is the last resort.
        const quint32 vertical = packed(c.borderColour.value_or(gridV_.value_or(Qt::black)));
        const quint32 horizontal = packed(c.borderColour.value_or(gridH_.value_or(Qt::black)));
        if (c.border[0] > 0)
            line(c.border[0], vertical, left, top, left, top + height);
        // The side lines are drawn for each part, but the top line only where the row begins and
        // the bottom line only where it ends, so a split row stays open at the page break.
        if (withTop && c.border[1] > 0)
            line(c.border[1], horizontal, left, top, left + cw, top);
        if (c.border[2] > 0)
            line(c.border[2], vertical, left + cw, top, left + cw, top + height);
        if (withBottom && c.border[3] > 0)
            line(c.border[3], horizontal, left, top + height, left + cw, top + height);
        left += cw;
    }
    for (const Lines& l : borders)
        doc_.strokeSegments(l.segments, l.width, l.colour);
}

double PDFTable::DrawTable(double x, double y, double)
{
    // Called before the widths and rows are measured, so a handler sees the table as set up, not
    // as laid out.
    if (doc_.tableDrawn)
        doc_.tableDrawn(*this, x, y);
    const std::vector<double> w = widths();
    const double limit = PDFDocBase::BodyLimit;
    double cur = doc_.topOf(y, 0);
    drawnTop_ = cur;
    // Warn once about characters the fonts lack, before anything is drawn.
    for (const Row& r : rows_)
        for (const Cell& c : r.cells)
            if (c.jpeg.isEmpty() && !c.text.isEmpty())
                doc_.printable(c.text, c.bold, true);
    // The first line to draw per cell for rows drawn whole: 0 everywhere.
    const std::vector<int> none(columns_.size(), 0);
    for (int row = 0; row < rowCount(); ++row) {
        const Layout lay = layout(row, w);
        const double h = lay.height;
        std::vector<int> all(columns_.size(), 0);
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = int(lay.lines[i].size());
        // When the document can't break pages, rows are drawn on past the limit. A row that ends
        // exactly on the limit still fits.
        if (!doc_.canBreak() || cur + h <= limit) {
            drawPart(x, cur, h, row, lay, w, none, all, true, true);
            cur += h;
            continue;
        }
        const Row& r = rows_[std::size_t(row)];
        const bool picture = std::any_of(r.cells.begin(), r.cells.end(), [](const Cell& c) { return !c.jpeg.isEmpty(); });
        if (picture) {
            // A row with a picture is never split: it moves to the next page.
            if (cur > doc_.bodyTop_)
                cur = doc_.breakPage();
            // The last part's top moves along with each new page; GetTableHeight measures from it.
            drawnTop_ = cur;
            drawPart(x, cur, h, row, lay, w, none, all, true, true);
            cur += h;
            continue;
        }
        // Text rows continue on the next page between their lines.
        std::vector<int> next(columns_.size(), 0);
        bool firstPart = true;
        bool fresh = false; // just started a page
        // Each turn measures what is left of the row and either finishes it, moves to a new page
        // or draws as many lines as fit.
        while (true) {
            const double room = limit - cur;
            // The row's minimum height applies to its first part; later parts are as high as their
            // remaining text.
            double need = firstPart ? (r.height > 0 ? r.height : defRowHeight_) : 0;
            std::vector<int> fit(columns_.size(), 0), left(columns_.size(), 0);
            bool any = false;
            bool rest = false;
            for (std::size_t i = 0; i < r.cells.size(); ++i) {
                const Cell& c = r.cells[i];
                if (!c.jpeg.isEmpty()) {
                    if (firstPart && lay.imageHeights[i] > 0)
                        need = std::max(need, c.padding[1] + lay.imageHeights[i] + c.padding[3]);
                    continue;
                }
                left[i] = all[i] - next[i];
                if (left[i] <= 0)
                    continue;
                const double lh = lineHeight(c);
                need = std::max(need, c.padding[1] + left[i] * lh + c.padding[3]);
                // With 50 of room, padding 1 above and below and lines of 12, floor(48 / 12) = 4
                // lines fit. Of 10 lines, 6 then go on and need 1 + 72 + 1 = 74 on the next page.
                // Negative room clamps to 0 lines.
                fit[i] = std::clamp(int(std::floor((room - c.padding[1] - c.padding[3]) / lh)), 0, left[i]);
                any = any || fit[i] > 0;
                rest = rest || fit[i] < left[i];
            }
            if (need <= room || !rest) {
                drawPart(x, cur, need, row, lay, w, next, left, firstPart, true);
                cur += need;
                break;
            }
            if (!any) {
                // Tries a fresh page just once. Without the flag, a line higher than a whole page
                // would open new pages forever.
                if (!fresh) {
                    cur = doc_.breakPage();
                    drawnTop_ = cur;
                    fresh = true;
                    continue;
                }
                // Not one line fits on a fresh page: draw one line per cell anyway.
                for (std::size_t i = 0; i < fit.size(); ++i)
                    fit[i] = std::min(1, left[i]);
            }
            // Takes all the room down to the limit, so the side lines reach the end of the body.
            drawPart(x, cur, room, row, lay, w, next, fit, firstPart, false);
            for (std::size_t i = 0; i < next.size(); ++i)
                next[i] += fit[i];
            firstPart = false;
            cur = doc_.breakPage();
            drawnTop_ = cur;
            fresh = true;
        }
    }
    // From here on GetTableHeight answers from the drawn positions instead of measuring the rows.
    drawn_ = true;
    drawnBottom_ = cur;
    return cur;
}
