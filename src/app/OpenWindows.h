#pragma once
// The application's open windows: its main window and its one settings window, set where the
// application makes them and handed to the hosts that reach them.
#include <QPointer>

class win_mainwindow;
class win_settings;

class OpenWindows {
public:
    win_mainwindow* main() const;
    void setMain(win_mainwindow* window);
    // The main window; throws a NilObjectException while there is none.
    win_mainwindow& requireMain() const;

    win_settings* settings() const;
    // Throws std::logic_error while a settings window is open: there is one at a time.
    void refuseSecondSettings() const;

    // Holds the settings window as the open one until it ends.
    class SettingsHold {
    public:
        explicit SettingsHold(OpenWindows& windows) : windows_(windows) {}
        SettingsHold(const SettingsHold&) = delete;
        SettingsHold& operator=(const SettingsHold&) = delete;
        ~SettingsHold();

    private:
        OpenWindows& windows_;
    };
    // Refuses a second window as refuseSecondSettings does.
    [[nodiscard]] SettingsHold holdSettings(win_settings& window);

private:
    QPointer<win_mainwindow> main_;
    QPointer<win_settings> settings_;
};
