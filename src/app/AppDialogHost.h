#pragma once
// The auxiliary windows' view of the main window and the desktop.
#include "dialogs/DialogHost.h"

class App;
class OpenWindows;
class win_mainwindow;

class AppDialogHost : public DialogHost {
public:
    AppDialogHost(class App& app, const OpenWindows& windows) : app_(app), windows_(windows) {}
    QRect mainWindowFrame() const override;
    QRect mainWindowControl(const QString& name) const override;
    void setDateText(const QString& text) override;
    void focusRaceCodex() override;
    void showMainWindow() override;
    qint64 loading() const override;
    void setLoading(qint64 value) override;
    bool openUrl(const QUrl& url) override;
    void report(const std::exception& e, const QString& location) override;

private:
    // The main window; throws a NilObjectException while there is none.
    win_mainwindow& main() const;

    class App& app_; // its desktop services may be replaced
    const OpenWindows& windows_;
};
