// The window as a desktop user meets it: fixed size, dialogs over the window.
#include "mainwindow/MainWindowFixture.h"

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
    w->show();
    QWidget* page = w->eventData().txt_racecodex();
    EXPECT_EQ(parentOfBoxOpenedBy([&] { real.message(nullptr, "worker message"); }), w.get());
    EXPECT_EQ(parentOfBoxOpenedBy([&] { real.message(page, "from a control"); }), w.get());
    EXPECT_EQ(parentOfBoxOpenedBy([&] { real.ask(nullptr, "question", "", "OK", "Cancel"); }), w.get());
}
