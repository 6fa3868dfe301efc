#pragma once
// One page of the report form: its control table, the accessors of its controls, their event
// bindings and handlers. The window creates a page's controls into its one registry (names are
// unique across the window), then binds them, then runs their opening handlers: the first page
// with the window, the others together once the window is first painted or one of their controls
// is looked up. A page reaches the frame and the other pages only through the window.
#include "mainwindow/MainWindowContext.h"
#include "widgets/ControlFactory.h"

#include <QList>

class ClassRacesheetCheck;
class PageWindow;

class FormPage {
public:
    explicit FormPage(PageWindow& window) : w_(window) {}
    virtual ~FormPage() = default;
    FormPage(const FormPage&) = delete;
    FormPage& operator=(const FormPage&) = delete;

    // The page's controls in creation order (parents before their children).
    virtual QList<ControlSpec> controls() const = 0;
    // Connects the controls' event handlers; runs once every page is created.
    virtual void bind() {}
    // The controls' opening handlers; runs once every page is bound.
    virtual void open() {}

protected:
    const ControlRegistry& registry() const;
    const ControlRegistry& registry(const QString& name) const;
    // The window's session and service objects.
    const MainWindowContext& context() const;
    ClassRacesheetCheck& checker() const;
    // A line in the window's log (none without a log); log(source, text) writes a DEBUG line.
    void log(qint64 type, const QString& source, const QString& text) const;
    void log(const QString& source, const QString& text) const;
    // Checked look-up (the window's later pages are built first when the control is not among
    // those built so far): a missing control throws std::out_of_range, another kind
    // std::bad_cast.
    template <class T>
    T* get(const QString& name) const
    {
        return registry(name).template get<T>(name);
    }

    PageWindow& w_;
};

// Defines the accessor of a control: Type* Page::name() const, looked up by its name.
#define FORM_PAGE_ACCESSOR(Page, Type, name) \
    Type* Page::name() const { return get<Type>(QStringLiteral(#name)); }
