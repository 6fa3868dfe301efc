#pragma once
// The update window as the main window and the update window itself see the application.
#include "dialogs/UpdateWindowHost.h"
#include "mainwindow/seams/UpdateWindow.h"

class AuxiliaryWindows;
class OpenWindows;

// Opens the application's update window modally (the badge has set autoupdate before).
class AppUpdateWindow : public UpdateWindow {
public:
    explicit AppUpdateWindow(AuxiliaryWindows& windows) : windows_(windows) {}
    void show(QWidget* parent) override;

private:
    AuxiliaryWindows& windows_;
};

class AppUpdateWindowHost : public UpdateWindowHost {
public:
    explicit AppUpdateWindowHost(const OpenWindows& windows) : windows_(windows) {}
    void hideUpdateBadge() override;
    void quitForInstall() override;

private:
    const OpenWindows& windows_;
};
