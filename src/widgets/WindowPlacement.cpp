#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>

namespace WindowPlacement {

QList<ScreenArea> screens()
{
    QList<ScreenArea> list;
    for (QScreen* s : QGuiApplication::screens())
        list.append({s->geometry(), s->availableGeometry()});
    return list;
}

qint64 screenFromXY(const QList<ScreenArea>& screens, qint64 x, qint64 y)
{
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect& r = screens[i].full;
        if (x >= r.left() && x <= qint64(r.left()) + r.width() && y >= r.top() && y <= qint64(r.top()) + r.height())
            return i;
    }
    return -1;
}

QPoint placeCorner(const QList<ScreenArea>& screens, QPoint corner, QSize size)
{
    if (screenFromXY(screens, corner.x(), corner.y()) >= 0 || screens.isEmpty())
        return corner;
    // The screen whose available area lies nearest to the corner (the first on a tie).
    qsizetype best = 0;
    qint64 bestDistance = LLONG_MAX;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect& a = screens[i].available;
        const qint64 dx = std::max<qint64>({qint64(a.left()) - corner.x(), 0, corner.x() - qint64(a.right())});
        const qint64 dy = std::max<qint64>({qint64(a.top()) - corner.y(), 0, corner.y() - qint64(a.bottom())});
        const qint64 d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    const QRect& a = screens[best].available;
    // Keep the whole window inside the area where it fits; a larger window keeps its top-left corner
    // at the area's top-left corner.
    const int x = std::max(a.left(), std::min(corner.x(), a.left() + a.width() - size.width()));
    const int y = std::max(a.top(), std::min(corner.y(), a.top() + a.height() - size.height()));
    return QPoint(x, y);
}

}
