// Paints a text view's rows: the coloured ranges behind a line's text, the text segment by
// segment, and a line's gutter cell. It has no widget: the view hands it its settings for each
// paint and measures text for it.
#pragma once

#include "CharSelectionManager.h"
#include "DataRange.h"
#include "LineManager.h"
#include "TextLine.h"
#include "TextSegment.h"
#include "ViewFonts.h"

#include <QImage>
#include <QStaticText>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

class QPainter;
class QPointF;

namespace editor {

class PaintView;

class ViewPainter {
public:
    // Read once per paint.
    struct Settings {
        ViewFonts* fonts = nullptr;
        QString fontName;
        qint64 fontSize = 12;
        QString numbersFontName = QStringLiteral("System");
        qint64 numbersFontSize = 9;

        Color text = 0, invisible = 0, back = 0, gutterBackground = 0, gutterSeparation = 0, lineNumbers = 0, dirtyLines = 0;
        bool dark = false;
        bool focused = false;   // without the focus, ranges that lose it are shown neutral

        bool gutterShown = false;   // line numbers, markers and the fold column
        bool invisibleCharacters = false;
        bool indentVisually = false;
        bool lineFoldings = false;
        bool dirtyLinesShown = false;

        double rowHeight = 0;
        double width = 0, height = 0;   // of the surface
        qint64 gutterWidth = 0;    // the fold column included
        qint64 foldingWidth = 0;
        DataRange selection;       // placeholders inside it are shown inverted
        qint64 caretLine = -1;     // its number is bold
    };

    // What the painter asks of the view.
    struct Measures {
        // Width of s in the text font and style.
        std::function<double(const QString& s, bool bold, bool italic, bool underline)> measureText;
        // The text a segment shows.
        std::function<QString(const TextLine& line, const TextSegment& segment)> segmentText;
        // x of an offset on line from the text's edge, the visual indent included.
        std::function<double(const TextLine& line, qint64 offset)> xForOffset;
    };

    // One paint's rows: which lines, the ranges over them and the view's hooks.
    struct Rows {
        qint64 topRow = 0;
        std::function<qint64(qint64 row)> lineOfRow;
        double textLeft = 0;                          // x of the text's edge
        std::set<qint64> marked;                      // lines to paint again
        bool all = false;                             // every row
        std::optional<CharSelection> selection;       // behind the text
        std::optional<CharSelection> lastSelection;   // the last paint's: its rows are painted again
        std::optional<CharSelection> bracket;         // the matching bracket's mark
        const CharSelectionManager* hostRanges = nullptr;
        std::function<Color(qint64 line)> background;         // a row's back colour
        std::function<void(const TextLine& line)> prepare;    // before a line's ranges and text
        // The host's painting below and above a line's text (empty: none), with the row's
        // left, top, width and height; the painter's state is kept around it.
        std::function<void(qint64 line, QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h)> below, above;
        std::function<QImage(qint64 line)> bookmark;          // null: none
    };

    explicit ViewPainter(Measures measures) : mMeasures(std::move(measures)) {}

    Settings settings;

    // A range's fill on the row of line index (nothing when the range misses it); x0 is the
    // text's edge.
    void fillRange(QPainter& g, const CharSelection& r, qint64 index, const TextLine& line, double x0, double yTop) const;
    // The line's segments from x0 up to the surface's right edge, and a folded block's tail.
    void paintLine(QPainter& g, const TextLine& line, double x0, double yTop, double yBase);
    // Background, changed-line mark, bookmark (null: none), icon or number, fold marker.
    void paintGutterCell(QPainter& g, qint64 index, const TextLine& line, double yTop, double yBase, const QImage& bookmark);

    // The gutter's background and its separation line, under the rows.
    void paintGutter(QPainter& g);
    // From topRow down to the surface's bottom or the last line, each row that is marked or
    // shows a selection (now or at the last paint): back colour; ranges, later ones over earlier
    // ones (the host's, word backgrounds, the selection, the bracket mark); the host's painting
    // below; the text; the host's painting above; the gutter cell. Then the back colour below
    // the last row. Answers the lines visited, hidden lines included.
    DataRange paintRows(QPainter& g, LineManager& table, const Rows& rows);
    // Over the rows: the frame, and the right margin's dotted line at x (left of the gutter: none).
    void paintFrame(QPainter& g, Color colour);
    void paintRightMargin(QPainter& g, double x);

    // A whole paint of the view: the settings read from it, the gutter's background, the rows,
    // the frame and the right margin. The selection painted becomes the view's last selection.
    // Answers the lines visited.
    DataRange paint(QPainter& g, PaintView& view);
    // The settings for this paint: fonts, colours, options, the surface, the selection.
    void prepare(PaintView& view);
    // This paint's rows: the marks, the selections and the view's hooks.
    static Rows rowsFor(PaintView& view);

    // 0 block start, 1 block end, 2 folded block, 3 bookmark.
    static const QImage& markerPicture(int kind);

private:
    const ViewFonts::Style& style(bool bold, bool italic, bool underline) const;
    void drawRun(QPainter& g, const TextSegment& segment, const QPointF& topLeft, const QString& text);

    Measures mMeasures;
    // Laid-out runs of the segments painted lately.
    std::unordered_map<const TextSegment*, QStaticText> mRuns;
};

// What a paint reads of the view, asked at the start of each paint.
class PaintView {
public:
    virtual ~PaintView() = default;
    virtual ViewFonts& fonts() = 0;
    virtual QString fontName() = 0;
    virtual qint64 fontSize() = 0;
    virtual QString numbersFontName() = 0;
    virtual qint64 numbersFontSize() = 0;
    // Colours in the appearance in force.
    virtual Color textColour() = 0;
    virtual Color backColour() = 0;
    virtual Color gutterBackgroundColour() = 0;
    virtual Color gutterSeparationColour() = 0;
    virtual Color lineNumbersColour() = 0;
    virtual Color dirtyLinesColour() = 0;
    virtual Color selectionColour() = 0;
    virtual Color borderColour() = 0;
    // Display options.
    virtual bool focused() = 0;
    virtual bool gutterShown() = 0;
    virtual bool invisibleCharacters() = 0;
    virtual bool indentVisually() = 0;
    virtual bool lineFoldings() = 0;
    virtual bool dirtyLinesShown() = 0;
    virtual bool frameShown() = 0;
    // The right margin's distance from the text's edge; below 0: not shown.
    virtual double rightMargin() = 0;
    // The surface and its rows.
    virtual double rowHeight() = 0;
    virtual qint64 width() = 0;
    virtual qint64 height() = 0;
    virtual qint64 gutterWidth() = 0;   // the fold column included
    virtual qint64 foldingWidth() = 0;
    virtual qint64 topRow() = 0;
    virtual double textLeft() = 0;
    virtual qint64 lineOfRow(qint64 row) = 0;
    // The text and what lies on it.
    virtual LineManager& lines() = 0;
    virtual DataRange selection() = 0;
    virtual qint64 caretLine() = 0;
    virtual std::set<qint64> takeMarkedLines(bool& all) = 0;
    virtual std::optional<CharSelection>& lastSelection() = 0;
    virtual std::optional<CharSelection> bracketMark() = 0;
    virtual const CharSelectionManager* hostRanges() = 0;
    // The host's back colour for a line into c; false: the view's own.
    virtual bool hostBackground(qint64 line, Color& c) = 0;
    virtual void prepareLine(const TextLine& line) = 0;
    // The host's painting below or above a line's text: whether it paints, and the painting.
    virtual bool hostPaints(bool above) = 0;
    virtual void hostPaint(bool above, qint64 line, QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h) = 0;
    virtual QImage bookmark(qint64 line) = 0;   // null: none
};

} // namespace editor
