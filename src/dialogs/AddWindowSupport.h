#pragma once
// What the three "Add" windows need of the program: the main window's place, the message boxes,
// the reference lists, the pickers' view of the main window, the brand pop-ups of both windows by
// name, and the main window's state.
#include <QDialog>
#include <QList>
#include <QString>
#include <QRect>
#include "services/UserDialogs.h"

#include <functional>
#include <stdexcept>
#include <string>

class ClassDatabaseOperation;
class ClassRacesheetCheck;
class DialogHost;
class Label;
class PickerContext;
class PopupMenu;
class PushButton;
class TextField;

struct AddWindowSupport {
    AddWindowSupport(DialogHost& dialogs, UserDialogs::Handler& messages) : dialogs(dialogs), messages(messages) {}

    DialogHost& dialogs;
    UserDialogs::Handler& messages;
    ClassDatabaseOperation* database = nullptr;
    // The report rules and the report's discipline code, which decide the device types offered.
    const ClassRacesheetCheck* checker = nullptr;
    QString competition;
    // The pickers' view of the main window, with the pickers' shared state; nullptr when there is no
    // main window.
    PickerContext* pickers = nullptr;
    // A brand pop-up of the main window or the settings window ("cbo_pref_...") by name; nullptr
    // when that window is not open or has no such pop-up.
    std::function<PopupMenu*(const QString& name)> brandPopup;
    // The main window's device categories of the row handled last.
    QList<qint64> devicecategory;
    // The settings window is open.
    bool settingsOpen = false;
};

// The frame of the three windows: fixed size, movable, modal, no close box, centred on the main
// window when opened; Cancel is the default and the cancel button (Return and Escape cancel).
class AddWindowBase : public QDialog {
public:
    // The message shown when the local database refuses a new row; the window stays open.
    static QString notSavedText();

protected:
    AddWindowBase(const QString& objectName, const QString& title, QSize size, AddWindowSupport support);
    // Centres the window on the main window (each half truncated toward zero).
    void placeOnMainWindow();
    ClassDatabaseOperation& database() const;
    // The report rules; throws when there are none.
    const ClassRacesheetCheck& checker() const;
    // The sector of the settings needs homologated devices.
    bool needHomologation() const;

    template <class T>
    T* named(const char* name) const
    {
        T* c = findChild<T*>(QLatin1String(name));
        if (!c)
            throw std::out_of_range(std::string("no control ") + name);
        return c;
    }

    // Controls at content coordinates; every text in Arial 12.
    Label* addLabel(const char* name, QRect r, const QString& text, bool lines = false);
    // The bold red line asking to inform the TD (lbl_warning_TD), over several lines.
    Label* addWarningToTD(QRect r, const QString& text);
    TextField* addField(const char* name, QRect r, int maxLength);
    PushButton* addButton(const char* name, QRect r, const QString& text);
    // Cancel: the default button, and Escape; Add: starts disabled, no key of its own.
    void setButtons(PushButton* cancel, PushButton* add);

    AddWindowSupport support_;
};
