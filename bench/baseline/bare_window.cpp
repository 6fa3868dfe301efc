// The start-up baseline: a bare Qt window with a menu bar, shown, then the event loop quits.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
    w.resize(900, 670);
    w.show();
    QTimer::singleShot(0, &app, [] {
        // Told to the benchmark's pipe the same way the program tells it.
        const int fd = qEnvironmentVariableIntValue("RACESHEET_SHOWN_FD");
        struct stat st {};
        if (fd > 2 && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && ::write(fd, "1", 1) == 1)
            ::close(fd);
        QCoreApplication::quit();
    });
    return app.exec();
}
