#pragma once
// One page of the settings window's tab panel: its control table, the accessors of its controls,
// their bindings, its part of the window's opening and its handlers. A page reaches the window
// only through SettingsPageWindow.
#include "settingswindow/pages/SettingsPageWindow.h"
#include "widgets/ControlFactory.h"

#include <QHash>

class SettingsPage {
public:
    explicit SettingsPage(SettingsPageWindow& window) : w_(window) {}
    virtual ~SettingsPage() = default;
    SettingsPage(const SettingsPage&) = delete;
    SettingsPage& operator=(const SettingsPage&) = delete;

    // The page's controls by name (the window creates them in its creation order).
    virtual QHash<QString, ControlSpec> controls() const = 0;
    // Connects the controls' event handlers; runs once every control is created.
    virtual void bind() {}
    // The controls' own opening handlers, before the window's opening.
    virtual void controlsOpening() {}
    // The page's part of the window's opening: its controls from the settings store.
    virtual void open() {}

protected:
    // Checked look-up: a missing name throws std::out_of_range, another kind std::bad_cast.
    template <class T>
    T* control(const QString& name) const
    {
        return w_.controls().template get<T>(name);
    }
    // The rows by name.
    static QHash<QString, ControlSpec> byName(const QList<ControlSpec>& rows);

    SettingsPageWindow& w_;
};

// Defines the accessor of a control: Type* Page::name() const, looked up by its name.
#define SETTINGS_PAGE_ACCESSOR(Page, Type, name) \
    Type* Page::name() const { return control<Type>(QStringLiteral(#name)); }
