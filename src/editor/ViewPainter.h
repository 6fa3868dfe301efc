// Paints a text view's rows: the coloured ranges behind a line's text, the text segment by
// segment, and a line's gutter cell. It has no widget: the view hands it its settings for each
// paint and measures text for it.
#pragma once

#include "DataRange.h"
#include "TextLine.h"
#include "TextSegment.h"
#include "ViewFonts.h"

#include <QImage>
#include <QStaticText>
#include <QString>

#include <functional>
#include <unordered_map>

class QPainter;
class QPointF;

namespace editor {

class ViewPainter {
public:
    // Read once per paint.
    struct Settings {
        ViewFonts* fonts = nullptr;
        QString fontName;
        qint64 fontSize = 12;
        QString numbersFontName = QStringLiteral("System");
        qint64 numbersFontSize = 9;

        Color text = 0, invisible = 0, back = 0, gutterBackground = 0, lineNumbers = 0, dirtyLines = 0;
        bool dark = false;
        bool focused = false;   // without the focus, ranges that lose it are shown neutral

        bool invisibleCharacters = false;
        bool indentVisually = false;
        bool lineFoldings = false;
        bool dirtyLinesShown = false;

        double rowHeight = 0;
        double width = 0;          // of the surface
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

    explicit ViewPainter(Measures measures) : mMeasures(std::move(measures)) {}

    Settings settings;

    // A range's fill on the row of line index (nothing when the range misses it); x0 is the
    // text's edge.
    void fillRange(QPainter& g, const CharSelection& r, qint64 index, const TextLine& line, double x0, double yTop) const;
    // The line's segments from x0 up to the surface's right edge, and a folded block's tail.
    void paintLine(QPainter& g, const TextLine& line, double x0, double yTop, double yBase);
    // Background, changed-line mark, bookmark (null: none), icon or number, fold marker.
    void paintGutterCell(QPainter& g, qint64 index, const TextLine& line, double yTop, double yBase, const QImage& bookmark);

    // 0 block start, 1 block end, 2 folded block, 3 bookmark.
    static const QImage& markerPicture(int kind);

private:
    const ViewFonts::Style& style(bool bold, bool italic, bool underline) const;
    void drawRun(QPainter& g, const TextSegment& segment, const QPointF& topLeft, const QString& text);

    Measures mMeasures;
    // Laid-out runs of the segments painted lately.
    std::unordered_map<const TextSegment*, QStaticText> mRuns;
};

} // namespace editor
