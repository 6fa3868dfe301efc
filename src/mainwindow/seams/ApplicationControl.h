#pragma once
// The end of the program as the main window asks for it.
#include <QCoreApplication>

class ApplicationControl {
public:
    virtual ~ApplicationControl() = default;
    // Ends the application with exit code 0.
    virtual void quit() = 0;
};

class QuitEventLoop : public ApplicationControl {
public:
    void quit() override { QCoreApplication::quit(); }
};
