#pragma once
// What the main window asks of the world outside its own controls: modal questions and
// messages, the busy window, the calendar, the network probe, the server test and the windows
// of other subsystems. The application uses DefaultMainWindowHost; tests install their own and
// answer the questions.
#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;
class PopupMenu;

class MainWindowHost {
public:
    enum class Answer { Action, Alternate, Cancel };
    virtual ~MainWindowHost() = default;

    // Caution dialog with an action button and an alternate button that is the default
    // (Return chooses it); no cancel button.
    virtual Answer ask(QWidget* parent, const QString& message, const QString& explanation,
                       const QString& action, const QString& alternate) = 0;
    virtual void message(QWidget* parent, const QString& text) = 0;

    // A connected network and a name look-up of the configured probe host that gives an address.
    virtual bool internetReachable() = 0;
    // A connection to the federation's database server can be made.
    virtual bool serverReachable() = 0;

    // The processing window (shown without parent) with its one line of text.
    virtual void showProcessing(const QString& text) = 0;
    virtual void closeProcessing() = 0;
    virtual bool processingShown() const = 0;

    // Calendar opened modally at the given screen point on the month of 'date'; 'pick' is
    // called with the day the user clicks. Returns the date the calendar holds when it closes.
    virtual QDateTime calendar(QWidget* parent, const QPoint& topLeft, const QDateTime& date,
                               const std::function<void(const QDate&)>& pick) = 0;

    virtual void showUpdateWindow(QWidget* parent) = 0;
    virtual void showAddTimingDevice(PopupMenu* device, PopupMenu* company, const QString& companyid) = 0;
    virtual void showAddTimingCompany(PopupMenu* brand) = 0;
    virtual void showAddResultCompany(PopupMenu* software) = 0;

    // The reference-list queries (categories and events of a sector) that fill the
    // application's categories and disciplines dictionaries.
    virtual bool SQLite_Set_Category(const QString& sector) = 0;
    virtual bool SQLite_Set_Discipline(const QString& sector) = 0;

    // Ends the application with exit code 0.
    virtual void quit() = 0;
};

// Qt message boxes, the busy window, the calendar window, the platform's network
// information and the application's database service.
class DefaultMainWindowHost : public MainWindowHost {
public:
    DefaultMainWindowHost();
    ~DefaultMainWindowHost() override;
    Answer ask(QWidget* parent, const QString& message, const QString& explanation, const QString& action,
               const QString& alternate) override;
    void message(QWidget* parent, const QString& text) override;
    bool internetReachable() override;
    bool serverReachable() override;
    void showProcessing(const QString& text) override;
    void closeProcessing() override;
    bool processingShown() const override;
    QDateTime calendar(QWidget* parent, const QPoint& topLeft, const QDateTime& date,
                       const std::function<void(const QDate&)>& pick) override;
    void showUpdateWindow(QWidget* parent) override;
    void showAddTimingDevice(PopupMenu* device, PopupMenu* company, const QString& companyid) override;
    void showAddTimingCompany(PopupMenu* brand) override;
    void showAddResultCompany(PopupMenu* software) override;
    bool SQLite_Set_Category(const QString& sector) override;
    bool SQLite_Set_Discipline(const QString& sector) override;
    void quit() override;
};
