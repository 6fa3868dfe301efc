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

}
