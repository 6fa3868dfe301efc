#pragma once
// Showing and hiding a page's controls in one call.
#include <QWidget>
#include <initializer_list>

namespace ShowControls {

inline void show(std::initializer_list<QWidget*> controls, bool visible = true)
{
    for (QWidget* c : controls)
        c->setVisible(visible);
}

inline void hide(std::initializer_list<QWidget*> controls)
{
    show(controls, false);
}

}
