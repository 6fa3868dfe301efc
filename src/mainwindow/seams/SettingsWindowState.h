#pragma once
// What the main window reads of the settings window: its discipline-parameter download flag
// (sportparameterupdate, 1 while the download's result is applied) and its open flag
// (win_settings_open, 1 while it is open).
#include <QtGlobal>

class SettingsWindowState {
public:
    virtual ~SettingsWindowState() = default;
    virtual qint64 sportparameterupdate() const = 0;
    virtual qint64 win_settings_open() const = 0;
};

// Without a settings window (tests, tools): no download runs.
class NoSettingsWindow : public SettingsWindowState {
public:
    qint64 sportparameterupdate() const override { return 0; }
    qint64 win_settings_open() const override { return 0; }
};
