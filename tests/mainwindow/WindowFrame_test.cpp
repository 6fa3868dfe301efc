// The window as a desktop user meets it: fixed size, dialogs over the window.
#include "mainwindow/MainWindowFixture.h"

#include "dialogs/DialogHost.h"
#include "dialogs/win_processing_macOS.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

namespace {
using WindowFrameTest = MainWindowTest;

// Runs open(), then closes the message box it shows and returns the box's parent.
QWidget* parentOfBoxOpenedBy(const std::function<void()>& open)
{
    QWidget* parent = nullptr;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(t); box && box->isVisible()) {
                parent = box->parentWidget();
                seen = true;
                box->done(0);
            }
    });
    poll.start(10);
    open();
    EXPECT_TRUE(seen) << "no message box was shown";
    return parent;
}

// The main window as the auxiliary windows see it.
struct PlainDialogHost : DialogHost {
    qint64 loadingValue = 1;
    PlainDialogHost() { DialogHosting::install(this); }
    ~PlainDialogHost() override { DialogHosting::install(nullptr); }
    QRect mainWindowFrame() const override { return {100, 50, 900, 700}; }
    QRect mainWindowControl(const QString&) const override { return {}; }
    void setDateText(const QString&) override {}
    void focusRaceCodex() override {}
    void showMainWindow() override {}
    qint64 loading() const override { return loadingValue; }
    void setLoading(qint64 value) override { loadingValue = value; }
    bool openUrl(const QUrl&) override { return false; }
};

// Counts the paints of the busy window, whichever window that is at the time.
struct BusyPaints : QObject {
    int paints = 0;
    BusyPaints() { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o == win_processing_macOS::find())
            ++paints;
        return false;
    }
};
}

TEST_F(WindowFrameTest, WindowHasAFixedSizeThatHoldsTheContentAndTheMenuBar)
{
    auto* bar = new QMenuBar;
    bar->addMenu("File");
    w->setMenuBar(bar);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->size(), w->minimumSize());
    EXPECT_EQ(w->content()->size(), QSize(900, 670));
    EXPECT_EQ(w->height(), 670 + bar->height());

    w->resize(1400, 1000); // a window manager's resize is refused
    QApplication::processEvents();
    EXPECT_EQ(w->size(), w->minimumSize());
}

TEST_F(WindowFrameTest, DialogsOpenOverTheWindowAlsoWhenTheCallerNamesNone)
{
    DefaultMainWindowHost real;
    real.serve(w.get());
    w->show();
    QWidget* page = w->eventData().txt_racecodex();
    EXPECT_EQ(parentOfBoxOpenedBy([&] { real.message(nullptr, "worker message"); }), w.get());
    EXPECT_EQ(parentOfBoxOpenedBy([&] { real.message(page, "from a control"); }), w.get());
    EXPECT_EQ(parentOfBoxOpenedBy([&] { real.ask(nullptr, "question", "", "OK", "Cancel"); }), w.get());
}

TEST_F(WindowFrameTest, BusyWindowOfTheOpeningIsPaintedWithTheWindowAndLaterOnesAtOnce)
{
    PlainDialogHost dialogs;
    DefaultMainWindowHost real;
    real.serve(w.get());
    BusyPaints busy;
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });

    // The window is not on screen yet: the busy window is shown without handling any event and
    // painted once the event loop runs.
    real.showProcessing(QString());
    ASSERT_TRUE(real.processingShown());
    EXPECT_FALSE(turned);
    EXPECT_EQ(busy.paints, 0);
    w->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return busy.paints > 0; }, 5000));
    EXPECT_TRUE(turned);
    real.closeProcessing();
    QApplication::processEvents();

    // Over the window on screen, a new busy window is painted before the call returns.
    busy.paints = 0;
    real.showProcessing(QString());
    ASSERT_TRUE(real.processingShown());
    EXPECT_GT(busy.paints, 0);
    real.closeProcessing();
}
