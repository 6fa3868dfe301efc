// Triple clicks: a press counts as the third click when it comes within the double-click
// interval of the last double click and within 4 pixels of its place on both axes.
#pragma once

#include <QPoint>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace editor {

class ClickCounter {
public:
    // ticks count 1/60 s.
    void doubleClicked(qint64 ticks, QPoint at)
    {
        lastTicks = ticks;
        lastAt = at;
    }
    // True for the triple click; the double click is then used up. An interval of 0 ms or
    // less counts as 20 ticks.
    bool pressIsTriple(qint64 ticks, QPoint at, qint64 doubleClickMs)
    {
        const qint64 interval = std::max<qint64>(doubleClickMs, 0) * 60 / 1000;
        if (ticks - lastTicks > (interval > 0 ? interval : 20) || std::abs(at.x() - lastAt.x()) > 4 || std::abs(at.y() - lastAt.y()) > 4)
            return false;
        lastTicks = -1000;
        return true;
    }

private:
    qint64 lastTicks = -1000;
    QPoint lastAt;
};

} // namespace editor
