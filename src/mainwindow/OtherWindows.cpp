// The windows of other subsystems that the frame and the pages open: the software update and the
// "Other" entries of the device and company lists.
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/win_mainwindow.h"

#include "data/ClassDatabaseOperation.h"
#include "services/ErrorReporter.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

// The information window closes on both paths, whether the update window opened or the message was
// shown. An exception on the way skips that step and goes to the error reporter.
void win_mainwindow::Show_Update()
{
    try {
        if (services_.database->serverReachable()) {
            // The autoupdate value is written only once the server has answered, and before the
            // update window is shown.
            ClassDatabaseOperation::setAutoupdate(1);
            services_.update->show(this);
        } else {
            dialogs_->message(this, QStringLiteral("No internet connection or not connection to ZEV database."));
        }
        Close_InfoWindow();
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Show_Update"));
    }
}

void win_mainwindow::Show_Warning_Other_Device(PopupMenu* device, PopupMenu* brand, const QString& companyid)
{
    try {
        // The comparison ignores case, so "Other" and "OTHER" both end the call without a window.
        // A null brand list skips this test and is handed on as null.
        if (brand && brand->selectedRowText().toUpper() == QStringLiteral("OTHER"))
            return;
        services_.add->showAddTimingDevice(device, brand, companyid);
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Show_Warning_Other_Device"));
    }
}

void win_mainwindow::Show_Warning_Other_TimingCompany(PopupMenu* brand)
{
    try {
        services_.add->showAddTimingCompany(brand);
        // The list is optional: null is still passed to the add window, and only the focus step is
        // left out.
        if (brand)
            brand->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Show_Warning_Other_TimingCompany"));
    }
}

void win_mainwindow::Show_Warning_Other_ResultCompany(PopupMenu* software)
{
    try {
        services_.add->showAddResultCompany(software);
        // Focus is set after the call for the add window has returned, and only when a list was
        // given.
        if (software)
            software->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        context_.errors.report(e, QStringLiteral("win_mainwindow.Show_Warning_Other_ResultCompany"));
    }
}
