#pragma once
// The main window's dialogs: modal questions and messages, the save dialog, the busy window, the
// calendar, the issues window of the report check and the information pop-ups.
// The application uses DefaultMainWindowDialogs; tests hand their own and answer the questions.
#include "dialogs/OneWindow.h"
#include "mainwindow/seams/InformationPopups.h"
#include "services/OrderedMap.h"
#include "services/UserDialogs.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class BusyWindow;
class DialogHost;
class win_Calendar;

class MainWindowDialogs {
public:
    enum class Answer { Action, Alternate, Cancel };
    virtual ~MainWindowDialogs() = default;

    // The window this host serves, handed over once that window is built.
    virtual void serve(QWidget* window) { (void)window; }

    // Caution dialog with an action button and an alternate button that is the default
    // (Return chooses it); no cancel button.
    virtual Answer ask(QWidget* parent, const QString& message, const QString& explanation,
                       const QString& action, const QString& alternate) = 0;
    virtual void message(QWidget* parent, const QString& text) = 0;
    // Modal save dialog; returns the chosen native path or "" when cancelled.
    virtual QString saveFile(const QString& title, const QString& folder, const QString& suggestedName,
                             const QString& filter) = 0;

    // The processing window (shown without parent) with its one line of text.
    virtual void showProcessing(const QString& text) = 0;
    virtual void closeProcessing() = 0;
    virtual bool processingShown() const = 0;

    // Calendar opened modally at the given screen point on the month of 'date'; 'pick' is
    // called with the day the user clicks. Returns the date the calendar holds when it closes.
    virtual QDateTime calendar(QWidget* parent, const QPoint& topLeft, const QDateTime& date,
                               const std::function<void(const QDate&)>& pick) = 0;

    // The modal issues window over the messages in the map's order; kind ("XML", "PDF",
    // "PREVIEW") chooses its heading. True after "Continue", false after "Cancel and Check Data".
    virtual bool showIssues(const OrderedMap& issues, const QString& kind) = 0;

    // The information pop-ups of the help buttons, for the page that holds them.
    virtual std::unique_ptr<InformationPopups> informationPopups()
    {
        return std::make_unique<NoInformationPopups>();
    }
};

// Qt message boxes, the program's file dialogs, the busy window, the calendar window, the issues window and the information
// pop-ups, over the main window the dialog host gives. The busy window is the program's one
// (shared with the settings window); the calendar is this host's, one open at a time.
class DefaultMainWindowDialogs : public MainWindowDialogs {
public:
    DefaultMainWindowDialogs(DialogHost& dialogs, UserDialogs::Handler& files, BusyWindow& busy);
    ~DefaultMainWindowDialogs() override;
    void serve(QWidget* window) override { window_ = window; }
    Answer ask(QWidget* parent, const QString& message, const QString& explanation, const QString& action,
               const QString& alternate) override;
    void message(QWidget* parent, const QString& text) override;
    QString saveFile(const QString& title, const QString& folder, const QString& suggestedName,
                     const QString& filter) override;
    void showProcessing(const QString& text) override;
    void closeProcessing() override;
    bool processingShown() const override;
    QDateTime calendar(QWidget* parent, const QPoint& topLeft, const QDateTime& date,
                       const std::function<void(const QDate&)>& pick) override;
    bool showIssues(const OrderedMap& issues, const QString& kind) override;
    std::unique_ptr<InformationPopups> informationPopups() override;

private:
    // Every question opens over a window: the given one, else the window served.
    QWidget* over(QWidget* parent) const;
    QPointer<QWidget> window_; // the window served; none before it is built and after it is gone
    DialogHost& dialogs_;
    UserDialogs::Handler& files_;
    BusyWindow& busy_;
    OneWindow<win_Calendar> calendar_;
};
