#include "mainwindow/MainWindowServices.h"

namespace {
template <class Default, class Slot>
void orDefault(std::unique_ptr<Slot>& slot)
{
    if (!slot)
        slot = std::make_unique<Default>();
}
}

void MainWindowServices::completeWithDefaults()
{
    orDefault<DefaultMainWindowHost>(dialogs);
    orDefault<NoMainWindowDatabase>(database);
    orDefault<NoNetwork>(network);
    orDefault<NoMainWindowMenu>(menu);
    orDefault<UnavailableReportXmlModule>(xml);
    orDefault<UnavailableReportPdfWriter>(pdf);
    orDefault<UnavailableEmailWindows>(email);
    orDefault<UnavailableUpdateWindow>(update);
    orDefault<UnavailableAddWindows>(add);
    orDefault<NoSettingsWindow>(settings);
    orDefault<QuitEventLoop>(application);
    orDefault<DesktopNotifications>(notifications);
}
