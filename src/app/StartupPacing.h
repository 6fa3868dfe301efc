#pragma once
// The start of the main window: its first frame comes before anything else. The busy window of
// the start-up and the start-up workers wait for that frame; the busy window then comes up
// centred over the main window.
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/seams/ApplicationControl.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>

class QWidget;

// Work held until the main window's first frame is on screen.
class FirstFramePacing {
public:
    // How long the work waits for a frame that does not come (a window started minimised).
    static constexpr int kAtMostMs = 1500;

    // Starts watching window (before it is shown); the held work runs in the order it came once
    // its first frame is on screen, or after atMostMs.
    void watch(QWidget* window, int atMostMs = kAtMostMs);
    // Runs work from the event loop while context lives: once the frame is there, at the next
    // turn of the event loop.
    void after(QObject* context, std::function<void()> work);
    bool reached() const { return reached_; }

private:
    void reach();

    bool reached_ = false;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> held_;
};

// The main window's dialogs; a busy window asked for before the first frame comes up after it.
class PacedMainWindowDialogs : public DefaultMainWindowDialogs {
public:
    PacedMainWindowDialogs(FirstFramePacing& pacing, DialogHost& dialogs, UserDialogs::Handler& files,
                           BusyWindow& busy)
        : DefaultMainWindowDialogs(dialogs, files, busy), pacing_(pacing)
    {
    }
    void showProcessing(const QString& text) override;
    void closeProcessing() override;
    bool processingShown() const override;

private:
    FirstFramePacing& pacing_;
    QObject life_;         // ends the held show with the host
    bool held_ = false;    // a show is held for the first frame
};

// The event loop as the main window's application control; start-up work waits for the frame.
class PacedApplication : public QuitEventLoop {
public:
    explicit PacedApplication(FirstFramePacing& pacing) : pacing_(pacing) {}
    void startUpWork(QObject* context, std::function<void()> work) override
    {
        pacing_.after(context, std::move(work));
    }

private:
    FirstFramePacing& pacing_;
};
