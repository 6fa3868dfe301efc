#pragma once
#include <QApplication>
#include <memory>

class QMainWindow;

class App : public QApplication {
public:
    App(int& argc, char** argv);
    ~App() override;
    // Shows the main window and runs the event loop.
    int run();

private:
    std::unique_ptr<QMainWindow> window_;
};
