// The settings window in the application: its host (dialogs, desktop, main window) and the
// Options › Settings command.
#include "app/App.h"
#include "app/AppDialogHost.h"
#include "app/AppErrors.h"
#include "app/OpenWindows.h"

#include "dialogs/DialogHost.h"
#include "dialogs/win_processing_macOS.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/win_mainwindow.h"
#include "settingswindow/SettingsWindowHost.h"
#include "settingswindow/win_settings.h"
#include "services/UserDialogs.h"
#include "widgets/Controls.h"
#include "widgets/DevicePickers.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

// Carries the settings window's requests to the dialogs, the desktop and the main window. The main
// window is looked up through open_ in each call that needs it and never kept, so a call made
// while there is none does nothing, or answers with an empty frame or page 0. The members are
// references only, so the objects behind them have to outlive the host.
class AppSettingsWindowHost : public SettingsWindowHost {
public:
    AppSettingsWindowHost(DialogHost& dialogs, UserDialogs::Handler& files, BusyWindow& busy, const OpenWindows& open)
        : dialogs_(dialogs), files_(files), busy_(busy), open_(open)
    {
    }
    void message(QWidget* parent, const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
        // Plain text keeps Qt from reading a text with angle brackets as rich text.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    bool confirm(QWidget* parent, const QString& text, const QString& action, const QString& cancel) override
    {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Warning);
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        QPushButton* act = box.addButton(action, QMessageBox::AcceptRole);
        QPushButton* no = box.addButton(cancel, QMessageBox::RejectRole);
        // The refusing button is both default and escape button, so Enter and Esc leave things as
        // they are; only a deliberate click on the action confirms.
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        // Closing the box counts as a click on the escape button, so the answer is then false.
        return box.clickedButton() == static_cast<QAbstractButton*>(act);
    }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override
    {
        return files_.openFile(title, folder, filter);
    }
    bool openExternally(const QString& path) override
    {
        // QUrl::fromLocalFile gets forward slashes. The result is what the desktop reports for the
        // opening, so the caller can react to a failure.
        return App().desktop().openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(path)));
    }
    QRect mainWindowFrame() const override
    {
        // The dialog host is asked for the frame only while a main window is open; otherwise the
        // caller gets a null rectangle.
        return open_.main() ? dialogs_.mainWindowFrame() : QRect();
    }
    int mainWindowPage() const override
    {
        win_mainwindow* w = open_.main();
        // Page 0 is the answer both for the first panel and for a missing main window.
        return w ? w->page_Racesheet()->selectedPanelIndex() : 0;
    }
    void setContinueCaption(const QString& caption) override
    {
        if (win_mainwindow* w = open_.main())
            w->btn_wizard_continue_ok()->setText(caption);
    }
    void setReportTitle(const QString& title) override
    {
        if (win_mainwindow* w = open_.main())
            w->lbl_report()->setText(title);
    }
    void Set_NavigationButton(qint64 page) override
    {
        if (win_mainwindow* w = open_.main())
            w->Set_NavigationButton(page);
    }
    void Set_DisciplineParameter() override
    {
        if (win_mainwindow* w = open_.main())
            w->Set_DisciplineParameter();
    }
    void setMainWindowOpen(qint64 open) override
    {
        if (win_mainwindow* w = open_.main())
            w->open = open;
    }
    void setMainWindowLoading(qint64 step) override
    {
        // The main window is only tested here; the step itself goes through the dialog host.
        if (open_.main())
            dialogs_.setLoading(step);
    }
    void showBusy() override
    {
        // Set before showing, because Qt applies a changed modality to a visible window only after
        // it has been hidden and shown again.
        busy_.window()->setWindowModality(Qt::ApplicationModal);
        busy_.Show();
    }
    void closeBusy() override { busy_.Close(); }
    void setDeviceCategory(const QList<qint64>& codes) override
    {
        if (win_mainwindow* w = open_.main())
            w->devicecategory = codes;
    }
    void showAddTimingCompany(PopupMenu* brand) override
    {
        if (win_mainwindow* w = open_.main())
            w->Show_Warning_Other_TimingCompany(brand);
    }
    void showAddTimingDevice(PopupMenu* model, PopupMenu* brand, const QString& companyId) override
    {
        if (win_mainwindow* w = open_.main())
            w->Show_Warning_Other_Device(model, brand, companyId);
    }
    void showAddResultCompany(PopupMenu* software) override
    {
        if (win_mainwindow* w = open_.main())
            w->Show_Warning_Other_ResultCompany(software);
    }
    // Reloads the brand popups only when brands is true, and the result software popup in either
    // case. Each popup is loaded together with the text of its present row.
    void refillMainWindowLists(bool brands) override
    {
        win_mainwindow* w = open_.main();
        if (!w)
            return;
        const ControlRegistry& r = w->registry();
        if (brands) {
            for (const char* name : {"cbo_timerA_brand", "cbo_timerB_brand", "cbo_timerAstart_brand",
                                     "cbo_timerBstart_brand", "cbo_startdevice_brand1", "cbo_startdevice_brand2",
                                     "cbo_startclock_brand", "cbo_finishcellsA_brand1", "cbo_finishcellsB_brand1",
                                     "cbo_finishcellsA_brand2", "cbo_finishcellsB_brand2", "cbo_photofinishA_brand",
                                     "cbo_photofinishB_brand", "cbo_videostart_brand", "cbo_videofinish_brand",
                                     "cbo_transponder_brand", "cbo_transponder_decoder_brand",
                                     "cbo_heatstartgates_brand"}) {
                const QString n = QString::fromLatin1(name);
                // Names the registry lacks are passed over, so a missing control does not stop the
                // remaining popups from being loaded.
                if (!r.contains(n))
                    continue;
                auto* p = r.get<PopupMenu>(n);
                // The selected text is read while the arguments are evaluated, so before the load
                // can touch the rows.
                DevicePickers::Load_timingdevicebrand(w->timingDevices().pickers(), p, p->selectedRowText());
            }
        }
        const QString software = QStringLiteral("cbo_software_brand");
        if (r.contains(software)) {
            auto* p = r.get<PopupMenu>(software);
            DevicePickers::Load_resultcompany(w->timingDevices().pickers(), p, p->selectedRowText());
        }
    }

private:
    DialogHost& dialogs_;
    UserDialogs::Handler& files_;
    BusyWindow& busy_;
    const OpenWindows& open_;
};

}

// Builds host, window and hold on the stack, in that order, and runs the window modally. They are
// destroyed in reverse order, so the window never outlives the host it refers to. A standard
// exception on the way goes to the error handler, and the command still returns true.
bool App::_mnu_Settings_Action()
{
    try {
        // Stands before the host and the window are built, so an exception from here leaves
        // nothing half opened.
        openWindows_.refuseSecondSettings();
        AppSettingsWindowHost host(*dialogHost_, *dialogs_, *busyWindow_, openWindows_);
        win_settings window(host, SettingsWindowServices{log_.get(), settings_.get(), databaseoperation_.get(),
                                                         formats_.get(), racesheetCheck_.get(), pickerState_,
                                                         session_.race, *errors_});
        // Declared after the window, so the hold ends first and never refers to a destroyed
        // window, even when exec throws.
        const OpenWindows::SettingsHold open = openWindows_.holdSettings(window);
        // Blocks until the window is closed, which keeps the locals above alive for as long as it
        // is in use.
        window.exec();
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("App.mnu_Settings"));
    }
    return true;
}
