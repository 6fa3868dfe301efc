#pragma once
// Where a window goes on the screens there are: the corner of a window is kept on a screen,
// clamped into the nearest screen's available area when it lies on none.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace WindowPlacement {

struct ScreenArea {
    QRect full;
    QRect available;
};

// The screens of the running application, in Qt's order.
QList<ScreenArea> screens();
// Index of the screen whose full area holds (x, y), edges included; -1 for none.
qint64 screenFromXY(const QList<ScreenArea>& screens, qint64 x, qint64 y);
// The corner a window of the given outer size is moved to: unchanged when it lies on a screen,
// else clamped into the available area of the screen nearest to it.
QPoint placeCorner(const QList<ScreenArea>& screens, QPoint corner, QSize size);

}
