// The main window's first frame comes first at start: the busy window of the start-up comes up
// after it, centred over the main window, and the start-up workers start after it too.
#include "ProgramApplication.h"

#include "app/App.h"
#include "app/AppDialogHost.h"
#include "app/FirstFrame.h"
#include "app/StartupPacing.h"
#include "mainwindow/win_mainwindow.h"
#include "services/AppState.h"
#include "services/ClassSettings.h"
#include "widgets/WorkerThread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
bool started(const WorkerThread* t)
{
    return t->isRunning() || t->isFinished();
}

// What had happened when the main window was first painted and when the busy window was shown.
struct StartWatch : QObject {
    bool mainPainted = false;
    bool workersBeforeFrame = false;
    bool busyBeforeFrame = false;
    bool busyShown = false;
    QRect busy, mainContent;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        win_mainwindow* main = App().openWindows().main();
        if (e->type() == QEvent::Paint && !mainPainted && main && w->window() == main) {
            mainPainted = true;
            workersBeforeFrame = started(main->thread_init()) || started(main->thread_checkupdate());
        } else if (e->type() == QEvent::Show && w->objectName() == QStringLiteral("win_processing_macOS")
                   && !busyShown) {
            busyShown = true;
            busyBeforeFrame = !mainPainted;
            busy = w->frameGeometry();
            mainContent = AppDialogHost(App(), App().openWindows()).mainWindowFrame();
        }
        return false;
    }
};
}

TEST(StartOrder, BusyWindowAndWorkersComeAfterTheMainWindowsFirstFrameTheBusyWindowCentredOverIt)
{
    if (!ProgramApplication::runHere())
        return;
    StartWatch watch;
    App().installEventFilter(&watch);
    bool ran = false;
    ASSERT_TRUE(ProgramApplication::runProgram([&](class App&, win_mainwindow&) { ran = true; }));
    App().removeEventFilter(&watch);
    ASSERT_TRUE(ran);
    ASSERT_TRUE(watch.mainPainted);
    ASSERT_TRUE(watch.busyShown);
    EXPECT_FALSE(watch.busyBeforeFrame);
    EXPECT_FALSE(watch.workersBeforeFrame);
    EXPECT_EQ(watch.busy.size(), QSize(320, 70));
    EXPECT_LE((watch.busy.center() - watch.mainContent.center()).manhattanLength(), 2)
        << watch.busy.x() << "," << watch.busy.y() << " over " << watch.mainContent.x() << ","
        << watch.mainContent.y() << " " << watch.mainContent.width() << "x" << watch.mainContent.height();
}

// A first start writes its default settings file after the main window's first frame; the
// settings are in memory before it, as read back from that file.
TEST(StartOrder, FirstStartsSettingsAreThereForTheFirstFrameAndTheirFileAfterIt)
{
    if (!ProgramApplication::runHere())
        return;
    struct FrameWatch : QObject {
        bool painted = false, fileAtFrame = true;
        OrderedMap itemsAtFrame;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            win_mainwindow* main = App().openWindows().main();
            if (!painted && e->type() == QEvent::Paint && o->isWidgetType() && main
                && static_cast<QWidget*>(o)->window() == main) {
                painted = true;
                fileAtFrame = QFile::exists(ClassSettings::settingsfile());
                itemsAtFrame = ClassSettings::Items();
            }
            return false;
        }
    } watch;
    App().installEventFilter(&watch);
    QByteArray fileAfter;
    bool newInstallation = false;
    ASSERT_TRUE(ProgramApplication::runProgram([&](class App&, win_mainwindow& w) {
        newInstallation = w.context().settings && w.context().settings->newinstallation;
        QFile f(ClassSettings::settingsfile());
        if (f.open(QIODevice::ReadOnly))
            fileAfter = f.readAll();
    }));
    App().removeEventFilter(&watch);
    ASSERT_TRUE(watch.painted);
    EXPECT_TRUE(newInstallation);
    EXPECT_FALSE(watch.fileAtFrame);
    EXPECT_EQ(watch.itemsAtFrame.size(), 119);
    EXPECT_EQ(watch.itemsAtFrame.value("autoupdate"), QVariant(QStringLiteral("1"))); // text, as read back
    EXPECT_EQ(watch.itemsAtFrame.value("sector"), QVariant(QStringLiteral("AL")));
    EXPECT_TRUE(fileAfter.contains("<autoupdate>1</autoupdate>")) << fileAfter.left(200).toStdString();
    EXPECT_TRUE(fileAfter.contains("<sector>AL</sector>"));
}

// Without a frame (a window never shown, as one started minimised is never exposed) the held
// work still runs, after the time given; with one, it runs once the frame is there, in order.
TEST(StartOrder, WorkHeldForTheFirstFrameRunsInOrderAfterItOrAfterTheTimeWithoutOne)
{
    {
        FirstFramePacing pacing;
        QWidget never;
        QElapsedTimer since;
        since.start();
        pacing.watch(&never, 200);
        QObject context;
        qint64 ranAt = -1;
        pacing.after(&context, [&] { ranAt = since.elapsed(); });
        EXPECT_EQ(ranAt, -1) << "ran at once";
        ASSERT_TRUE(QTest::qWaitFor([&] { return ranAt >= 0; }, 2000));
        EXPECT_GE(ranAt, 200) << "ran before the time given";
    }
    {
        FirstFramePacing pacing;
        QWidget window;
        window.resize(200, 100);
        pacing.watch(&window, 60000);
        QObject context;
        QStringList order;
        bool painted = false;
        pacing.after(&context, [&] { order << (painted ? "first" : "first before the frame"); });
        {
            QObject gone;
            pacing.after(&gone, [&] { order << "of a context gone"; });
        }
        pacing.after(&context, [&] { order << "second"; });
        // Work runs from the event loop: a turn of it (queued behind anything queued so far)
        // shows that none ran before the frame.
        bool turned = false;
        QTimer::singleShot(0, &context, [&] { turned = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return turned; }, 1000));
        EXPECT_TRUE(order.isEmpty());
        struct PaintSeen : QObject {
            bool* painted;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    *painted = true;
                return false;
            }
        } seen;
        seen.painted = &painted;
        window.installEventFilter(&seen);
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 5000));
        EXPECT_EQ(order, QStringList({"first", "second"}));
        EXPECT_TRUE(pacing.reached());
        bool later = false;
        pacing.after(&context, [&] { later = true; });
        EXPECT_FALSE(later); // from the event loop, not at once
        EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 1000));
    }
}

// The machine stalls between the first paint and the window system's answer (suspended, paused,
// swapping): the fallback falls due while the frame is being finished, and the wait for the
// server runs it. The work runs once, and the watch is not touched after it has gone.
TEST(StartOrder, AFallbackDueWhileTheFrameIsFinishedRunsTheWorkOnceAndLeavesNoWatchBehind)
{
    QWidget window;
    window.resize(200, 100);
    int runs = 0;
    auto* watch = new FirstFrame::Watch(&window, [&] { ++runs; }, 50, [] {
        QTest::qSleep(150); // the stall: the fallback is due now
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    QPointer<QObject> alive(watch);
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alive; }, 5000));
    EXPECT_EQ(runs, 1);
}
