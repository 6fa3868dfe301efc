#pragma once
// Everything the main window reaches outside its own controls, each behind an interface the
// main window declares (MainWindowHost.h, seams/). The application fills every slot with the
// real object; a slot left empty gets the default named beside it.
#include "mainwindow/MainWindowHost.h"
#include "mainwindow/seams/MainWindowMenu.h"

#include <memory>

struct MainWindowServices {
    std::unique_ptr<MainWindowHost> dialogs; // DefaultMainWindowHost
    std::unique_ptr<MainWindowMenu> menu;    // NoMainWindowMenu

    // Fills the empty slots with their defaults.
    void completeWithDefaults();
};
