// The window as a desktop user meets it: fixed size, dialogs over the window.
#include "mainwindow/MainWindowFixture.h"

#include "dialogs/DialogHost.h"
#include "dialogs/InfoPopups.h"
#include "dialogs/win_processing_macOS.h"
#include "mainwindow/pages/HelpPopups.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

namespace {
using WindowFrameTest = MainWindowTest;

// The program's host opens its windows over the main window it was given.
static_assert(!std::is_default_constructible_v<DefaultMainWindowDialogs>);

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
    QRect mainWindowFrame() const override { return {100, 50, 900, 700}; }
    QRect mainWindowControl(const QString&) const override { return {}; }
    void setDateText(const QString&) override {}
    void focusRaceCodex() override {}
    void showMainWindow() override {}
    qint64 loading() const override { return loadingValue; }
    void setLoading(qint64 value) override { loadingValue = value; }
    bool openUrl(const QUrl&) override { return false; }
    void report(const std::exception& e, const QString& location) override { ADD_FAILURE() << location.toStdString() << ": " << e.what(); }
};

// Counts the paints of the busy window, whichever window that is at the time.
struct BusyPaints : QObject {
    int paints = 0;
    const BusyWindow& busy;
    explicit BusyPaints(const BusyWindow& busy) : busy(busy) { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o == busy.find())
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
    PlainDialogHost dialogs;
    BusyWindow busyWindow(dialogs);
    DefaultMainWindowDialogs real(dialogs, fileDialogs, busyWindow);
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
    BusyWindow busyWindow(dialogs);
    DefaultMainWindowDialogs real(dialogs, fileDialogs, busyWindow);
    real.serve(w.get());
    BusyPaints busy(busyWindow);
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

TEST_F(WindowFrameTest, TheProgramsHostGivesThePageThePopUpsOverItsDialogHostAndTheyGoWithTheirOwner)
{
    PlainDialogHost dialogs;
    BusyWindow busyWindow(dialogs);
    DefaultMainWindowDialogs real(dialogs, fileDialogs, busyWindow);
    std::unique_ptr<InformationPopups> popups = real.informationPopups();
    auto* shown = dynamic_cast<ShownInformationPopups*>(popups.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(popups->toggle(InformationPopups::Kind::TimerStart));
    QPointer<InfoPopup> open = shown->windows().find(InfoPopup::TimerStart);
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(open->geometry().topLeft(), QPoint(100, 50)) << "at the main window the dialog host gives";
    EXPECT_EQ(popups->showinfostart, 1);
    // The pop-up writes its owner's flag when it closes: it does not outlive the owner.
    popups.reset();
    EXPECT_FALSE(open);
}
