// Reaching the settings window's pages: clicks on the tab bar and the keyboard.
#include "SettingsWindowFixture.h"

#include <QTabBar>

namespace {

class TabSwitchingTest : public SettingsWindowTest {
protected:
    void showWindow()
    {
        openWindow();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // A click where a user clicks: delivered to the window, which hands it to the widget on top.
    void clickTab(int i)
    {
        QTabBar* bar = w->tab_settings()->tabBar();
        const QPoint at = bar->mapTo(w.get(), bar->tabRect(i).center());
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
    }
};

TEST_F(TabSwitchingTest, EveryTabTakesClicksAfterAnyNumberOfChanges)
{
    showWindow();
    TabPanel* tabs = w->tab_settings();
    const int n = tabs->count();
    ASSERT_EQ(n, 5);
    for (int round = 0; round < 2; ++round) {
        for (int k = 1; k <= n; ++k) {
            const int i = k % n; // 1, 2, 3, 4, 0
            clickTab(i);
            EXPECT_EQ(tabs->selectedPanelIndex(), i) << "round " << round << ", tab " << i;
            EXPECT_EQ(tabs->tabBar()->currentIndex(), i);
        }
    }
}

// Like a browser's tabs: Ctrl+Tab and Ctrl+PgDn go right, Ctrl+Shift+Tab and Ctrl+PgUp left,
// wrapping at both ends, from wherever the focus stands.
TEST_F(TabSwitchingTest, ControlTabAndControlPageKeysSwitchTabsAndWrap)
{
    showWindow();
    TabPanel* tabs = w->tab_settings();
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<int> visited; // from the first tab
    } cases[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, {1, 2, 3, 4, 0, 1}},
        {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier, {1, 2, 3, 4, 0}},
        // Shift+Tab arrives as Backtab.
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, {4, 3, 2, 1, 0, 4}},
        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, {4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tabs->setSelectedPanelIndex(0);
        w->txt_defaultxmlpath()->setFocus();
        for (int expected : c.visited) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
            QTest::keyClick(target, c.key, c.modifiers);
            EXPECT_EQ(tabs->selectedPanelIndex(), expected);
        }
    }
    // Plain Tab still walks the controls and leaves the page alone.
    tabs->setSelectedPanelIndex(1);
    w->txt_pref_timekeepercompany()->setFocus();
    QTest::keyClick(w->txt_pref_timekeepercompany(), Qt::Key_Tab);
    EXPECT_EQ(tabs->selectedPanelIndex(), 1);
    EXPECT_NE(QApplication::focusWidget(), w->txt_pref_timekeepercompany());
}

}
