// The editor control as drag and drop sees it, the platform's drag, and the pointer leaving.
#include "ZideruVodeVidaz.h"
#include "ZideruVodeVidazFollowers.h"

#include <QDrag>

namespace editor {

// Other applications copy the text; the field itself moves it when it is dropped there.
void ZideruVodeVidaz::execTextDrag(QDrag* drag) { drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction); }

void ZideruVodeVidaz::leaveEvent(QEvent* event)
{
    emit MouseExit();
    QWidget::leaveEvent(event);
}

QPointF ZideruVodeVidaz::DragDropFollower::pointAt(qint64 pos)
{
    double x = 0, y = -1;
    field.XYAtCharPos(pos, x, y);
    return {x, y};
}

} // namespace editor
