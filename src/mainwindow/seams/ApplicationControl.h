#pragma once
// The end of the program, and the start of its start-up work, as the main window asks for them.
#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <utility>

class ApplicationControl {
public:
    virtual ~ApplicationControl() = default;
    // Ends the application with exit code 0.
    virtual void quit() = 0;
    // Runs the opening's start-up work from the event loop while context lives; by default at
    // its next turn.
    virtual void startUpWork(QObject* context, std::function<void()> work)
    {
        QTimer::singleShot(0, context, std::move(work));
    }
};

class QuitEventLoop : public ApplicationControl {
public:
    void quit() override { QCoreApplication::quit(); }
};
