#pragma once
// The busy window: logo, spinning wheel and one line saying which longer step runs (the main
// window's loading: 1 start-up, 2 competition data, 3 reference-list update, 4 report check).
// Modeless and never waited on; the user cannot close it: the step that showed it closes it.
#include "dialogs/OneWindow.h"

#include <QWidget>

class Canvas;
class DialogHost;
class Label;
class QTimer;

// A small spinning wheel; turns while it is shown.
class ProgressWheel : public QWidget {
public:
    explicit ProgressWheel(QWidget* parent = nullptr);
    int step() const { return step_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QTimer* spin_;
    int step_ = 0;
};

class win_processing_macOS : public QWidget {
public:
    // Built and opened over the main window the host gives (message chosen from its loading; a
    // loading of 0 becomes 2), centred over the main window, not yet shown.
    explicit win_processing_macOS(DialogHost& host);
    // The message of a busy step; any other number keeps the design text.
    static QString Message(qint64 loading);
    // Closed by the program: on its way out, no longer the open busy window.
    bool isClosed() const { return closed_; }

    Canvas* can_logo() const;
    Label* lbl_processing() const;
    ProgressWheel* prg_process() const;
    QTimer* timer_refresh() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Layout();
    void _CreateControls0();
    void Event_Opening();

    DialogHost& host_;
    bool closed_ = false;
};

// The one busy window of the program: the main window's steps and the settings window's
// downloads show the same window.
class BusyWindow {
public:
    explicit BusyWindow(DialogHost& host) : host_(host) {}
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

    // The open busy window, else a new one (built and opened, not yet shown).
    win_processing_macOS* window();
    // The open busy window, or nullptr.
    win_processing_macOS* find() const { return window_.find(); }
    // Plain show of the window; returns once the window has been painted on the screen (events
    // go on meanwhile, at most a quarter of a second). Without waitForPaint it returns at once:
    // the window is painted when the event loop next runs, like a window shown with it.
    void Show(bool waitForPaint = true);
    // Closes the open busy window, if any, then sets loading to 0.
    void Close();
    DialogHost& host() const { return host_; }

private:
    DialogHost& host_;
    OneWindow<win_processing_macOS> window_;
};

// Shows the busy window for a step and closes it on every way out of the scope.
class ProcessingScope {
public:
    ProcessingScope(BusyWindow& busy, qint64 step);
    ~ProcessingScope();
    ProcessingScope(const ProcessingScope&) = delete;
    ProcessingScope& operator=(const ProcessingScope&) = delete;

private:
    BusyWindow& busy_;
};
