// The start-up baseline: a bare Qt window with a menu bar, shown; once its first frame is on the
// window system it tells the benchmark and the event loop quits.
#include "../../src/app/FirstFrame.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
    w.resize(900, 670);
    FirstFrame::whenOnScreen(&w, [] { QCoreApplication::quit(); });
    w.show();
    return app.exec();
}
