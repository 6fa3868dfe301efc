/*
 * Keeps guarded pointers to the main and the settings window, so a destroyed window reads as null
 * and requireMain throws instead of returning a dead reference. holdSettings refuses a second
 * window, records the new one and returns a hold whose end clears the entry.
 */
#include "app/OpenWindows.h"

#include "mainwindow/win_mainwindow.h"
#include "services/ErrorHook.h"
#include "settingswindow/win_settings.h"

#include <stdexcept>

win_mainwindow* OpenWindows::main() const
{
    return main_.data();
}

void OpenWindows::setMain(win_mainwindow* window)
{
    main_ = window;
}

win_mainwindow& OpenWindows::requireMain() const
{
    if (!main_)
        throw RuntimeException(QStringLiteral("no main window"), 0, "NilObjectException");
    return *main_;
}

win_settings* OpenWindows::settings() const
{
    return settings_.data();
}

void OpenWindows::refuseSecondSettings() const
{
    if (settings_)
        throw std::logic_error("a settings window is open already");
}

OpenWindows::SettingsHold OpenWindows::holdSettings(win_settings& window)
{
    refuseSecondSettings();
    settings_ = &window;
    return SettingsHold(*this);
}

OpenWindows::SettingsHold::~SettingsHold()
{
    // Written through a reference, so the OpenWindows object has to outlive the hold.
    windows_.settings_ = nullptr;
}
