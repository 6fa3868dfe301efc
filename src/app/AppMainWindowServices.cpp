#include "app/AppMainWindowServices.h"

#include "app/MenuBar_Racesheet.h"

#include <QAction>
#include <QPointer>

namespace {

class MenuBarItems : public MainWindowMenu {
public:
    explicit MenuBarItems(MenuBar_Racesheet* bar) : bar_(bar) {}
    void setItemVisible(const QString& name, bool visible) override { bar()->item(name)->setVisible(visible); }
    void setAutoEnable(const QString& name, bool on) override { bar()->setAutoEnable(name, on); }

private:
    MenuBar_Racesheet* bar() const
    {
        if (!bar_)
            throw std::logic_error("the menu bar is gone");
        return bar_;
    }
    QPointer<MenuBar_Racesheet> bar_;
};

}

namespace AppMainWindowServices {

MainWindowServices make(MenuBar_Racesheet* bar)
{
    MainWindowServices s;
    s.dialogs = std::make_unique<DefaultMainWindowHost>();
    s.menu = std::make_unique<MenuBarItems>(bar);
    return s;
}

}
