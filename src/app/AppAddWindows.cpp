// The "Add" windows as the main window opens them: each built anew over the program's reference
// database and the main window's brand pop-ups, and run modally.
#include "app/AppMainWindowServices.h"

#include "app/AuxiliaryWindows.h"
#include "app/OpenWindows.h"
#include "dialogs/win_add_resultcompany.h"
#include "dialogs/win_add_timingcompany.h"
#include "dialogs/win_add_timingdevice.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/win_mainwindow.h"
#include "settingswindow/win_settings.h"
#include "services/AppState.h"
#include "widgets/Controls.h"

namespace {

// Each show method asks support() anew, so a window starts from the main and settings windows as
// they are at that moment. The window is a local object and is gone once exec() has returned.
class DialogAddWindows : public AddWindows {
public:
    DialogAddWindows(const AuxiliaryWindows& windows, const OpenWindows& open) : windows_(windows), open_(open) {}
    void showAddTimingDevice(PopupMenu* device, PopupMenu* company, const QString& companyid) override
    {
        win_add_timingdevice window(support(), device, company, companyid);
        window.exec();
    }
    void showAddTimingCompany(PopupMenu* brand) override
    {
        win_add_timingcompany window(support(), brand);
        window.exec();
    }
    void showAddResultCompany(PopupMenu* software) override
    {
        win_add_resultcompany window(support(), software);
        window.exec();
    }

private:
    // Collects what the three windows share. While no main window is open, pickers, devicecategory
    // and brandPopup are left as AddWindowSupport sets them up.
    AddWindowSupport support() const
    {
        AddWindowSupport s(windows_.dialogs(), windows_.messages());
        s.database = appState().Databaseoperation;
        s.checker = appState().RacesheetCheck;
        s.competition = appState().session->race.competition;
        const win_settings* settingsWindow = open_.settings();
        // True when a settings window exists and its flag is exactly 1; the null test has to come
        // first.
        s.settingsOpen = settingsWindow && settingsWindow->win_settings_open() == 1;
        if (win_mainwindow* w = open_.main()) {
            // This pointer and the w captured below lead into the main window, so s may be used
            // only while that window lives.
            s.pickers = &w->timingDevices().pickers();
            s.devicecategory = w->devicecategory;
            // The settings window's pop-ups join once that window is part of the program.
            s.brandPopup = [w](const QString& name) -> PopupMenu* {
                // contains() is asked first, so a name the registry does not hold gives null and
                // never reaches get().
                return w->registry().contains(name) ? w->registry().get<PopupMenu>(name) : nullptr;
            };
        }
        return s;
    }

    const AuxiliaryWindows& windows_;
    const OpenWindows& open_;
};

}

namespace AppMainWindowServices {

std::unique_ptr<AddWindows> addWindows(const AuxiliaryWindows& windows, const OpenWindows& open)
{
    return std::make_unique<DialogAddWindows>(windows, open);
}

}
