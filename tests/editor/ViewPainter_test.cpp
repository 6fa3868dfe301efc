/*
 * Checks the painter by drawing into a small image in memory and reading single pixels back. A
 * canvas bundles document, fonts, image and a painter whose measuring functions use a fixed
 * character width, so expected positions can be worked out by hand. The tests go from parts to the
 * whole: filling a range, painting a gutter cell, painting rows through callbacks that log their
 * order, and a complete paint driven by a scripted view. That view keeps the last selection from
 * one paint to the next.
 */
#include "editor/EditFieldGlobals.h"
#include "editor/TextDocument.h"
#include "editor/ViewPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <optional>
#include <set>
#include <string>
#include <vector>

using editor::CharSelection;
using editor::Color;
using editor::GapBuffer;
using editor::TextDocument;
using editor::TextLine;
using editor::TextSegment;
using editor::ViewFonts;
using editor::ViewPainter;
namespace G = editor::EditFieldGlobals;

namespace {

// With the text starting at the gutter's edge, character n of a line covers x from 30 + 8n to 37 +
// 8n.
constexpr int kWidth = 200, kRow = 16, kGutter = 30, kAdvance = 8;

// Every character kAdvance pixels wide; the painter's own, no view.
struct Canvas {
    TextDocument doc;
    ViewFonts fonts;
    // The second function gives segments an empty text. The third turns a document offset into
    // pixels from the line start: offset 9 in a line starting at 7 lies at 2 * 8 = 16.
    ViewPainter painter{{[](const QString& s, bool, bool, bool) { return double(kAdvance * s.size()); },
                         [](const TextLine&, const TextSegment&) { return QString(); },
                         [](const TextLine& line, qint64 offset) { return double(kAdvance * (offset - line.Offset())); }}};
    QImage image{kWidth, 3 * kRow, QImage::Format_RGB32};

    explicit Canvas(const char* text)
    {
        doc.load([&](GapBuffer& s) { s.setTextUtf8(text); }, false, 0);
        ViewPainter::Settings& s = painter.settings;
        // Points to this canvas's own member, so a copy of the canvas would still use the fonts of
        // the first one.
        s.fonts = &fonts;
        s.rowHeight = kRow;
        s.width = kWidth;
        s.gutterWidth = kGutter;
        s.back = 0xFFFFFF;
        s.gutterBackground = 0xE0E0E0;
        s.lineNumbers = 0x000000;
        s.dirtyLines = 0xFF8000;
        s.focused = true;
        image.fill(Qt::white);
    }
    TextLine line(qint64 i) { return doc.lines().getLine(i); }
    // The mask drops the alpha byte, as the colours compared here are plain RGB values.
    Color at(int x, int y) const { return Color(image.pixel(x, y) & 0xFFFFFF); }
};

} // namespace

TEST(ViewPainter, RangesFillTheirPartOfEachRowAndNeverTheGutter)
{
    struct Case {
        const char* what;
        qint64 offset, length, startLine, endLine;
        double x0;
        bool focused, losesFocus;
        int fromX, toX;   // filled on line 1's row: [fromX, toX)
    };
    // Line 1 ("ghij\n") starts at offset 7.
    const Case cases[] = {
        {"within the line", 8, 2, 1, 1, 40, true, true, 48, 64},
        {"from the line to a later one", 9, 10, 1, 2, 40, true, true, 56, kWidth},
        {"a middle line: the whole row", 2, 12, 0, 2, 40, true, true, kGutter, kWidth},
        {"ending on the line", 2, 7, 0, 1, 40, true, true, kGutter, 56},
        {"scrolled out to the left", 7, 3, 1, 1, kGutter - 16, true, true, kGutter, kGutter + 8},
    };
    for (const Case& c : cases) {
        Canvas v("abcdef\nghij\nklmnop");
        v.painter.settings.focused = c.focused;
        CharSelection r(c.offset, c.length, c.startLine, c.endLine, 0xFF0000);
        r.LosesFocus = c.losesFocus;
        {
            // The inner block ends the QPainter before the image is read.
            QPainter g(&v.image);
            v.painter.fillRange(g, r, 1, v.line(1), c.x0, kRow);
        }
        for (int x = 0; x < kWidth; ++x) {
            const bool filled = c.fromX <= x && x < c.toX;
            EXPECT_EQ(v.at(x, kRow + kRow / 2), filled ? Color(0xFF0000) : Color(0xFFFFFF)) << c.what << " x " << x;
        }
        EXPECT_EQ(v.at(c.fromX, 0), Color(0xFFFFFF)) << c.what << ": only its row";
    }

    // A range missing the line paints nothing; without the focus a range that loses it is neutral.
    Canvas v("abcdef\nghij\nklmnop");
    CharSelection elsewhere(14, 2, 2, 2, 0xFF0000);
    CharSelection kept(8, 1, 1, 1, 0x00FF00);
    kept.LosesFocus = false;
    CharSelection losing(9, 1, 1, 1, 0xFF0000);
    v.painter.settings.focused = false;
    {
        QPainter g(&v.image);
        v.painter.fillRange(g, elsewhere, 1, v.line(1), 40, kRow);
        v.painter.fillRange(g, kept, 1, v.line(1), 40, kRow);
        v.painter.fillRange(g, losing, 1, v.line(1), 40, kRow);
    }
    EXPECT_EQ(v.at(44, kRow + 4), Color(0xFFFFFF));
    EXPECT_EQ(v.at(52, kRow + 4), Color(0x00FF00));
    // The neutral colour is derived from the background, not from the range's own red.
    EXPECT_EQ(v.at(60, kRow + 4), G::DarkerColor(0xFFFFFF, 30, true));
}

TEST(ViewPainter, TheGutterCellShowsTheCaretLineDirtyMarkBookmarkAndNumber)
{
    Canvas v("abcdef\nghij\nklmnop");
    v.painter.settings.dirtyLinesShown = true;
    v.painter.settings.caretLine = 1;
    TextLine dirty = v.line(2);
    dirty.setDirty(true);
    QImage mark(6, 6, QImage::Format_RGB32);
    mark.fill(QColor(0x00, 0x00, 0xFF));
    {
        QPainter g(&v.image);
        // A null image stands for a line without a bookmark.
        for (qint64 i = 0; i < 3; ++i)
            v.painter.paintGutterCell(g, i, v.line(i), double(i * kRow), double(i * kRow + 12), i == 0 ? mark : QImage());
    }
    const Color plain = 0xE0E0E0, caret = G::DarkerColor(plain, 20, true);
    EXPECT_EQ(v.at(8, 0), plain);
    EXPECT_EQ(v.at(8, kRow), caret);
    EXPECT_EQ(v.at(kGutter - 3, 2 * kRow + 1), Color(0xFF8000));
    EXPECT_EQ(v.at(kGutter - 3, 1), plain);   // line 0 is unchanged
    // The 6 pixel mark is centred in the row of 16: it starts at y (16 - 6) / 2 = 5, so y 7 lies
    // within it.
    EXPECT_EQ(v.at(2, (kRow - 6) / 2 + 2), Color(0x0000FF));
    EXPECT_EQ(v.at(2, kRow + kRow / 2), caret);   // no bookmark on line 1
    // The right-aligned number is drawn in the numbers' colour (some dark pixels in the cell).
    int dark = 0;
    // Glyph shapes depend on the installed fonts, so dark pixels are counted instead of compared
    // at fixed places.
    for (int x = 8; x < kGutter - 2; ++x)
        for (int y = kRow; y < 2 * kRow; ++y)
            dark += qGray(v.image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 3);
    EXPECT_EQ(v.at(kGutter + 5, 1), Color(0xFFFFFF));   // the text area is left alone
}

// A paint's rows: marked rows and those of the last selection are painted, in order (back
// colour, the host's below, text, the host's above); the rest stays; the surface below the
// last line gets the back colour; the answer is the lines visited.
TEST(ViewPainter, RowsPaintWhatChangedAndClearBelowTheText)
{
    struct Case {
        const char* what;
        const char* text;
        qint64 topRow;
        std::set<qint64> marked;
        bool all;
        std::optional<CharSelection> lastSelection;
        std::vector<std::string> heard;
        // The lines visited include those skipped as unchanged: with nothing marked the count is
        // still 3.
        qint64 first, count;
        Color row0, row1, row2;
    };
    // The image starts out in this colour, so a pixel that still has it was not painted.
    constexpr Color kOld = 0x123456;
    const Case cases[] = {
        {"one mark and the last selection's row", "a\nb\nc\nd", 1, {2}, false, CharSelection(4, 1, 2, 3, 0),
         {"below 2", "above 2", "below 3", "above 3"}, 1, 3, kOld, 0x00FF00, 0x0000FF},
        {"all rows, the text ends on screen", "a\nb", 0, {}, true, std::nullopt,
         {"below 0", "above 0", "below 1", "above 1"}, 0, 2, 0xFF0000, 0x808080, 0xFFFFFF},
        {"nothing marked", "a\nb\nc", 0, {}, false, std::nullopt, {}, 0, 3, kOld, kOld, kOld},
    };
    for (const Case& c : cases) {
        Canvas v(c.text);
        v.painter.settings.height = 3 * kRow;
        v.image.fill(QColor::fromRgb(kOld));
        std::vector<std::string> heard;
        ViewPainter::Rows rows;
        rows.topRow = c.topRow;
        // Row and line numbers agree, as if nothing were folded.
        rows.lineOfRow = [](qint64 row) { return row; };
        rows.textLeft = kGutter;
        rows.marked = c.marked;
        rows.all = c.all;
        rows.lastSelection = c.lastSelection;
        const Color backs[] = {0xFF0000, 0x808080, 0x00FF00, 0x0000FF};
        rows.background = [&](qint64 line) { return backs[line]; };
        rows.prepare = [](const TextLine&) {};
        rows.below = [&](qint64 line, QPainter&, qint64, qint64, qint64, qint64) { heard.push_back("below " + std::to_string(line)); };
        rows.above = [&](qint64 line, QPainter&, qint64, qint64, qint64, qint64) { heard.push_back("above " + std::to_string(line)); };
        rows.bookmark = [](qint64) { return QImage(); };
        editor::DataRange visited;
        {
            QPainter g(&v.image);
            visited = v.painter.paintRows(g, v.doc.lines(), rows);
        }
        EXPECT_EQ(heard, c.heard) << c.what;
        EXPECT_EQ(visited.Offset(), c.first) << c.what;
        EXPECT_EQ(visited.Length(), c.count) << c.what;
        // Sampled near the right edge, clear of the gutter and the short texts.
        EXPECT_EQ(v.at(kWidth - 2, 1), c.row0) << c.what;
        EXPECT_EQ(v.at(kWidth - 2, kRow + 1), c.row1) << c.what;
        EXPECT_EQ(v.at(kWidth - 2, 2 * kRow + 1), c.row2) << c.what;
        EXPECT_EQ(v.at(2, 1), kOld) << c.what;   // no gutter shown: left alone
    }
}

namespace {

// A view with the canvas's sizes: a selection, the host's back colour for one line, no gutter.
struct ScriptedView : editor::PaintView {
    // Shares the canvas's document and fonts, so the canvas must outlive the view.
    Canvas& v;
    editor::DataRange sel;
    // -1 matches no line, so by default the host tints nothing.
    qint64 tintedLine = -1;
    std::optional<CharSelection> last;
    explicit ScriptedView(Canvas& canvas) : v(canvas) {}

    ViewFonts& fonts() override { return v.fonts; }
    QString fontName() override { return {}; }
    qint64 fontSize() override { return 12; }
    QString numbersFontName() override { return QStringLiteral("System"); }
    qint64 numbersFontSize() override { return 9; }
    Color textColour() override { return 0; }
    Color backColour() override { return 0xFFFFFF; }
    Color gutterBackgroundColour() override { return 0xE0E0E0; }
    Color gutterSeparationColour() override { return 0; }
    Color lineNumbersColour() override { return 0; }
    Color dirtyLinesColour() override { return 0; }
    Color selectionColour() override { return 0xFF0000; }
    Color borderColour() override { return 0; }
    bool focused() override { return true; }
    // The gutter is hidden but keeps its width of 30, and the text still starts there.
    bool gutterShown() override { return false; }
    bool invisibleCharacters() override { return false; }
    bool indentVisually() override { return false; }
    bool lineFoldings() override { return false; }
    bool dirtyLinesShown() override { return false; }
    bool frameShown() override { return false; }
    double rightMargin() override { return -1; }
    double rowHeight() override { return kRow; }
    qint64 width() override { return kWidth; }
    qint64 height() override { return 3 * kRow; }
    qint64 gutterWidth() override { return kGutter; }
    qint64 foldingWidth() override { return 0; }
    qint64 topRow() override { return 0; }
    double textLeft() override { return kGutter; }
    qint64 lineOfRow(qint64 row) override { return row; }
    editor::LineManager& lines() override { return v.doc.lines(); }
    editor::DataRange selection() override { return sel; }
    qint64 caretLine() override { return 0; }
    // Reports no marked lines, so a row that gets painted owes it to the present or the last
    // selection.
    std::set<qint64> takeMarkedLines(bool& all) override
    {
        all = false;
        return {};
    }
    // Handed out by reference because the painter writes to it: it stores the selection just
    // shown, and clears it once there is none.
    std::optional<CharSelection>& lastSelection() override { return last; }
    std::optional<CharSelection> bracketMark() override { return std::nullopt; }
    const editor::CharSelectionManager* hostRanges() override { return nullptr; }
    // The colour is written for each line asked about, so the caller has to go by the answer, not
    // by a changed colour.
    bool hostBackground(qint64 line, Color& c) override
    {
        c = 0x00FF00;
        return line == tintedLine;
    }
    void prepareLine(const TextLine&) override {}
    bool hostPaints(bool) override { return false; }
    void hostPaint(bool, qint64, QPainter&, qint64, qint64, qint64, qint64) override {}
    QImage bookmark(qint64) override { return QImage(); }
};

} // namespace

TEST(ViewPainter, AWholePaintRepaintsTheRowsOfTheSelectionItHasShownOnceItIsGone)
{
    constexpr Color kOld = 0x123456;
    Canvas v("abcdef\nghij\nklmnop");
    ScriptedView view(v);
    view.sel = editor::DataRange(8, 2);   // on line 1
    view.tintedLine = 1;
    auto paint = [&] {
        // Starting each paint from the old colour shows which rows that paint alone has touched.
        v.image.fill(QColor::fromRgb(kOld));
        QPainter g(&v.image);
        return v.painter.paint(g, view);
    };
    const editor::DataRange visited = paint();
    EXPECT_EQ(visited.Offset(), 0);
    EXPECT_EQ(visited.Length(), 3);
    ASSERT_TRUE(view.last.has_value());
    EXPECT_EQ(view.last->StartLine, 1);
    EXPECT_EQ(v.at(kWidth - 2, kRow + 1), 0x00FF00);   // the host's back colour
    EXPECT_EQ(v.at(kGutter + 8 + 2, kRow + 1), 0xFF0000);   // the selection
    EXPECT_EQ(v.at(kWidth - 2, 1), kOld);

    // The selection gone: its row alone is painted again, and nothing is left to repaint next.
    view.sel = editor::DataRange(0, 0);
    paint();
    EXPECT_EQ(v.at(kWidth - 2, kRow + 1), 0x00FF00);
    EXPECT_EQ(v.at(kGutter + 8 + 2, kRow + 1), 0x00FF00);
    EXPECT_EQ(v.at(kWidth - 2, 2 * kRow + 1), kOld);
    EXPECT_FALSE(view.last.has_value());
}
