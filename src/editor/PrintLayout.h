// Lays a printed line's pieces out in rows of a width: where each piece goes, when a new row
// begins, where a piece wider than a row is cut, and where an unwrapped line ends. No drawing:
// the printer measures and draws, this keeps the place.
#pragma once

#include <QString>

#include <functional>

namespace editor {

class PrintLayout {
public:
    PrintLayout(double x, double y, qint64 width, bool wrap);

    enum class Fit {
        Here,   // draw the piece at x, y; then place()
        Cut,    // split off the first keep characters and lay them out instead
        Stop,   // the line ends (not wrapped)
    };
    // A piece of width w (below 0: not measured, known to be wider than a row) and length
    // characters; keep() answers how many characters of a wider piece fill a row (length: not
    // to be cut), asked only when needed. May begin a new row rowHeight further down.
    Fit fit(double w, qint64 length, double rowHeight, const std::function<qint64()>& keep);
    // The piece drawn: x moves on by w.
    void place(double w);

    double x() const { return mX; }
    double y() const { return mY; }
    qint64 rows() const { return mRows; }
    double lineWidth() const { return mLineWidth; }

    // The smallest k (1..length) whose prefix of k characters is at least width wide; -1 when
    // the whole piece is narrower. Prefixes grow by doubling, then the step is halved, so a long
    // piece costs about one row's worth of text per measurement.
    static qint64 cutPoint(const std::function<double(const QString&)>& measure, const std::function<QString(qint64)>& prefix,
                           qint64 length, double width);

private:
    void newRow(double rowHeight);

    const double mX0, mRight, mWidth;
    const bool mWrap;
    double mX, mY;
    qint64 mRows = 1;
    double mLineWidth = 0;
    bool mRowEmpty = true;
};

} // namespace editor
