#pragma once
// The update window as the main window and the update window itself see the application.
#include "dialogs/UpdateWindowHost.h"
#include "mainwindow/seams/UpdateWindow.h"

// Opens the update window modally (the badge has set autoupdate before).
class AppUpdateWindow : public UpdateWindow {
public:
    void show(QWidget* parent) override;
};

class AppUpdateWindowHost : public UpdateWindowHost {
public:
    void hideUpdateBadge() override;
    void quitForInstall() override;
};
