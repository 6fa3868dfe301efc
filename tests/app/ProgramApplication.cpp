/*
 * Runs a test inside the real program by starting the test binary a second time. The parent passes
 * the child an environment variable and a filter for the current test; the variable makes
 * makeTestApplication build the program's application object, and runHere then recognises that
 * object and lets the test body go on. There runProgram drives the event loop around the test's
 * script. Dialogs block the code that opens them, so a script must call answerNextWindow before
 * the step that opens one; its timer then finds the window and hands it to the answer, for which
 * saveAs serves file dialogs.
 */
#include "ProgramApplication.h"

#include "app/App.h"
#include "app/FontConfiguration.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/win_mainwindow.h"
#include "widgets/Controls.h"
#include "support/ChildProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Only the presence of this variable counts; its value is not read.
const char* const childVariable = "RACESHEET_TEST_PROGRAM_APPLICATION";
}

// The test program's application object: the program's own in a child made by runHere.
std::unique_ptr<QCoreApplication> makeTestApplication(int& argc, char** argv)
{
    if (!qEnvironmentVariableIsSet(childVariable))
        return nullptr;
    FontConfiguration::startReading();
    return std::make_unique<class App>(argc, argv);
}

namespace ProgramApplication {

bool runHere()
{
    // The type of the application object decides, not the variable, so the body runs only where
    // App() is really the program's.
    if (qobject_cast<class App*>(QCoreApplication::instance()))
        return true;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    childprocess::Options o;
    o.environment[childVariable] = "1";
    o.mergeOutput = true;
    // Longer than the 30000 ms runProgram may wait for the window, so a slow start is reported by
    // the child itself with its output.
    o.timeoutMs = 100000;
    o.arguments = {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())};
    const childprocess::Result child = childprocess::run(QCoreApplication::applicationFilePath(), o);
    const bool ended = child.ended;
    const QByteArray output = child.out;
    // A filter that matched nothing would pass without running anything.
    const bool passed = child.passed() && output.contains("[  PASSED  ] 1 test");
    // EXPECT and not ASSERT: the function returns a value, and the caller needs the false to leave
    // its test.
    EXPECT_TRUE(passed) << (ended ? "" : "the child did not end\n") << output.toStdString();
    return false;
}

bool runProgram(const std::function<void(class App&, win_mainwindow&)>& script)
{
    class App& app = App();
    bool ready = false;
    // Queued before run(), the timer fires once the event loop turns. The captures by reference
    // hold because run() returns before these locals go.
    QTimer::singleShot(0, &app, [&] {
        win_mainwindow* w = app.openWindows().main();
        // Initialised: the sector pop-up is filled and the controls are enabled again.
        ready = w && QTest::qWaitFor([w] { return w->loading == 0 && w->eventData().cbo_discipline()->count() > 1; },
                                     30000);
        if (ready)
            script(app, *w);
        if (w)
            w->exitprog = 1; // no closing question
        QCoreApplication::quit();
    });
    app.run();
    return ready;
}

void answerNextWindow(const std::function<bool(QWidget*)>& isIt, const std::function<void(QWidget*)>& answer,
                      int timeoutMs)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    // Shared with the lambda, which outlives this call.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, started, isIt, answer, timeoutMs] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && isIt(w)) {
                // Stopped before the answer, which may turn the event loop itself: another tick
                // would hand over a second window. deleteLater, because this lambda still runs on
                // a signal of poll.
                poll->stop();
                poll->deleteLater();
                answer(w);
                return;
            }
        // Checked after the search, so a window found on the last tick is still answered. Giving
        // up is silent; the test notices by what its answer didn't record.
        if (started->elapsed() > timeoutMs) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(50);
}

void saveAs(QWidget* fileDialog, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(fileDialog);
    ASSERT_NE(dialog, nullptr);
    // The object name inside Qt's own widget dialog; a native dialog has no such field to fill.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs the
    // file dialog's version.
    static_cast<QDialog*>(dialog)->accept(); // the Save button's own check and answer
}

}
