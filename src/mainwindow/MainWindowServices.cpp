/*
 * Completes the set of services so that the window can use each slot without a null test, keeping
 * whatever the application supplied.
 */
#include "mainwindow/MainWindowServices.h"

#include <stdexcept>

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
    // Tested before any slot is filled, so a throw leaves the set as the caller passed it.
    if (!dialogs)
        throw std::invalid_argument("the main window needs its dialogs host");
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
