#pragma once
// The menu-bar items the main window switches: the move-times menu and the Save XML item.
#include <QString>

class MainWindowMenu {
public:
    virtual ~MainWindowMenu() = default;
    virtual void setItemVisible(const QString& name, bool visible) = 0;
    // Automatic enabling of a command item on or off (off disables it).
    virtual void setAutoEnable(const QString& name, bool on) = 0;
};

// A window without a menu bar (tests, tools).
class NoMainWindowMenu : public MainWindowMenu {
public:
    void setItemVisible(const QString&, bool) override {}
    void setAutoEnable(const QString&, bool) override {}
};
