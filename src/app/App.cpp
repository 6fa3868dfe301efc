#include "app/App.h"

#include <QMainWindow>
#include <QStyleFactory>
#include <QTimer>

App::App(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Racesheet"));
    setApplicationVersion(QStringLiteral(RACESHEET_VERSION));
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

App::~App() = default;

int App::run()
{
    window_ = std::make_unique<QMainWindow>();
    window_->setWindowTitle(QStringLiteral("Racesheet"));
    window_->resize(900, 670);
    window_->show();
    // Used by the start-up benchmark: quit as soon as the window is on screen.
    if (qEnvironmentVariableIsSet("RACESHEET_QUIT_AFTER_SHOW"))
        QTimer::singleShot(0, this, &QCoreApplication::quit);
    return exec();
}
