// Ctrl+Alt+Shift+J shows and hides the hidden Options items.
#include "app/MenuBar_Racesheet.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(HiddenMenuChord, EachPressFlipsBothItemsOnceAndPressesWithinASecondAreIgnored)
{
    QMainWindow window;
    auto* bar = new MenuBar_Racesheet();
    window.setMenuBar(bar);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QAction* sep = bar->item("optionsep_3");
    QAction* load = bar->item("mnu_LoadXMLfromDB");
    ASSERT_FALSE(sep->isVisible() || load->isVisible());
    QTest::qWait(MenuBar_Racesheet::hiddenItemsPause); // a flip of an earlier test lies behind

    // Two of the three modifiers: nothing.
    QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(sep->isVisible() || load->isVisible());

    const auto chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    QTest::keyClick(&window, Qt::Key_J, chord);
    EXPECT_TRUE(sep->isVisible() && load->isVisible());
    QTest::keyClick(&window, Qt::Key_J, chord); // within the second: ignored
    EXPECT_TRUE(sep->isVisible() && load->isVisible());
    // The pause does not hold the user interface: events are handled meanwhile.
    bool handled = false;
    QTimer::singleShot(10, [&] { handled = true; });
    QTest::qWait(MenuBar_Racesheet::hiddenItemsPause + 100);
    EXPECT_TRUE(handled);
    QTest::keyClick(&window, Qt::Key_J, chord);
    EXPECT_FALSE(sep->isVisible() || load->isVisible());
    window.setMenuBar(nullptr);
}

}
