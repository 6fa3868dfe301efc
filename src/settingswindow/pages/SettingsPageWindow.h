#pragma once
// What a settings page reaches of its window: the controls, the host, the window's state, the
// shared field behaviour and the device pickers. The settings window implements it.
#include <QtGlobal>

class ControlRegistry;
class PickerContext;
class QWidget;
class SettingsWindowHost;
struct SettingsWindowServices;

class SettingsPageWindow {
public:
    virtual ~SettingsPageWindow() = default;

    // The window as a widget: parent of its messages, context of the pages' connections.
    virtual QWidget* windowWidget() = 0;
    virtual const ControlRegistry& controls() const = 0;
    virtual SettingsWindowHost& host() const = 0;
    virtual const SettingsWindowServices& services() const = 0;
    virtual PickerContext& pickers() const = 0;
    // 1 while the opening fills the controls, 2 while a device-list update runs, 0 otherwise.
    virtual qint64 open() const = 0;

    // Focus to the next control of the tab order; Return and Enter do the same.
    virtual void TabToNextControl(QWidget* control) = 0;
    virtual void bindKeyDown(QWidget* control) = 0;
    // A field's normal colours again.
    virtual void resetFieldColours(QWidget* field) = 0;
};
