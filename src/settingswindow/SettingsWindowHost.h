#pragma once
// What the settings window needs of the world outside it: its message boxes and file dialogs, the
// desktop (opening the log file) and the main window (its place, the page it shows, its
// navigation and discipline set-up). The application injects its implementation; tests script one.
#include <QList>
#include <QRect>
#include <QString>

class PopupMenu;
class QWidget;

class SettingsWindowHost {
public:
    virtual ~SettingsWindowHost() = default;

    // Message box with one OK button.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // Caution dialog with an action button and a cancel button that is the default (Return and
    // Escape choose it); true only for the action.
    virtual bool confirm(QWidget* parent, const QString& text, const QString& action, const QString& cancel) = 0;
    // Modal open-file dialog; the chosen native path, or "" when cancelled.
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
    // Opens a file in the program the desktop assigns to it.
    virtual bool openExternally(const QString& path) = 0;

    // The main window's content area on the screen; an empty rect when there is none.
    virtual QRect mainWindowFrame() const = 0;
    // The page the main window shows (0 to 4).
    virtual int mainWindowPage() const = 0;
    virtual void setContinueCaption(const QString& caption) = 0;
    virtual void setReportTitle(const QString& title) = 0;
    virtual void Set_NavigationButton(qint64 page) = 0;
    virtual void Set_DisciplineParameter() = 0;
    // The main window's state (0 editing, 1 filled by the program, 2 lists refreshed).
    virtual void setMainWindowOpen(qint64 open) = 0;
    // The main window's busy step (3 while the lists download, 0 after); nothing without a main
    // window.
    virtual void setMainWindowLoading(qint64 step) = 0;
    // The busy window over the main window, application-modal while the lists download; closing
    // it also ends the main window's busy step.
    virtual void showBusy() = 0;
    virtual void closeBusy() = 0;
    // Refills the main window's brand pop-ups (when brands) and its result-software pop-up from
    // the reference lists, each keeping its choice.
    virtual void refillMainWindowLists(bool brands) = 0;
    // The device categories of the row whose brand was chosen last; the windows that add a
    // company or a device read them when they open.
    virtual void setDeviceCategory(const QList<qint64>& codes) = 0;
    // The windows that add a timing company, a device model or a result-software company for a
    // pop-up whose "Other" row was chosen.
    virtual void showAddTimingCompany(PopupMenu* brand) = 0;
    virtual void showAddTimingDevice(PopupMenu* model, PopupMenu* brand, const QString& companyId) = 0;
    virtual void showAddResultCompany(PopupMenu* software) = 0;
};

// Without a main window or dialogs: messages are dropped, questions answered "Cancel".
class NoSettingsWindowHost : public SettingsWindowHost {
public:
    void message(QWidget*, const QString&) override {}
    bool confirm(QWidget*, const QString&, const QString&, const QString&) override { return false; }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    bool openExternally(const QString&) override { return false; }
    QRect mainWindowFrame() const override { return QRect(); }
    int mainWindowPage() const override { return 0; }
    void setContinueCaption(const QString&) override {}
    void setReportTitle(const QString&) override {}
    void Set_NavigationButton(qint64) override {}
    void Set_DisciplineParameter() override {}
    void setMainWindowOpen(qint64) override {}
    void setMainWindowLoading(qint64) override {}
    void showBusy() override {}
    void closeBusy() override {}
    void refillMainWindowLists(bool) override {}
    void setDeviceCategory(const QList<qint64>&) override {}
    void showAddTimingCompany(PopupMenu*) override {}
    void showAddTimingDevice(PopupMenu*, PopupMenu*, const QString&) override {}
    void showAddResultCompany(PopupMenu*) override {}
};
