#pragma once
// Everything the main window reaches outside its own controls, each behind an interface the
// main window declares (MainWindowDialogs.h, seams/). The application fills every slot; a slot left
// empty gets the default named beside it, except the dialogs, which have none.
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/seams/AddWindows.h"
#include "mainwindow/seams/ApplicationControl.h"
#include "mainwindow/seams/EmailWindows.h"
#include "mainwindow/seams/MainWindowDatabase.h"
#include "mainwindow/seams/MainWindowMenu.h"
#include "mainwindow/seams/NetworkProbe.h"
#include "mainwindow/seams/ReportPdfWriter.h"
#include "mainwindow/seams/ReportXmlModule.h"
#include "mainwindow/seams/SettingsWindowState.h"
#include "mainwindow/seams/UpdateWindow.h"
#include "mainwindow/seams/UserNotifications.h"

#include <memory>

struct MainWindowServices {
    std::unique_ptr<MainWindowDialogs> dialogs;          // required (the application's: DefaultMainWindowDialogs)
    std::unique_ptr<MainWindowDatabase> database;     // NoMainWindowDatabase
    std::unique_ptr<NetworkProbe> network;            // NoNetwork
    std::unique_ptr<MainWindowMenu> menu;             // NoMainWindowMenu
    std::unique_ptr<ReportXmlModule> xml;             // UnavailableReportXmlModule
    std::unique_ptr<ReportPdfWriter> pdf;             // UnavailableReportPdfWriter
    std::unique_ptr<EmailWindows> email;              // UnavailableEmailWindows
    std::unique_ptr<UpdateWindow> update;             // UnavailableUpdateWindow
    std::unique_ptr<AddWindows> add;                  // UnavailableAddWindows
    std::unique_ptr<SettingsWindowState> settings;    // NoSettingsWindow
    std::unique_ptr<ApplicationControl> application;  // QuitEventLoop
    std::unique_ptr<UserNotifications> notifications; // DesktopNotifications

    // Fills the empty slots with their defaults; throws when the dialogs are missing.
    void completeWithDefaults();
};
