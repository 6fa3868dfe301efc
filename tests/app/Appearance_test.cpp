#include "app/App.h"
#include "app/MenuBar_Racesheet.h"
#include "app/OpenWindows.h"
#include "mainwindow/MainWindowFixture.h"
#include "services/AppResources.h"

#include <QAction>

namespace {
class AppearanceTest : public MainWindowTest {
protected:
    void setDark(bool dark)
    {
        QPalette p = QApplication::palette();
        p.setColor(QPalette::Window, dark ? QColor(0x32, 0x32, 0x32) : QColor(0xEC, 0xEC, 0xEC));
        QApplication::setPalette(p);
    }
    void TearDown() override
    {
        setDark(false);
        MainWindowTest::TearDown();
    }
    static bool shows(const QIcon& icon, const QImage& expected)
    {
        return icon.pixmap(expected.size()).toImage().convertToFormat(expected.format()) == expected;
    }
};
}

TEST_F(AppearanceTest, DarkChangeRestylesTheMainWindowButtonsAndMenuIconsAndOpensNoPopUp)
{
    MenuBar_Racesheet menuBar;
    MenuBar_Racesheet* bar = &menuBar;
    OpenWindows open;
    open.setMain(w.get());
    w->timingDevices().informationPopups().showinfosync = 1; // flag left at 1 by a pop-up the user clicked away
    const int windows = QApplication::topLevelWidgets().size();

    setDark(true);
    App::RefreshAppearance(bar, open);
    EXPECT_TRUE(shows(w->btn_outputs()->icon(), AppResources::macbuttondark()));
    EXPECT_EQ(w->btn_outputs()->palette().color(QPalette::ButtonText), QColor(Qt::white));
    EXPECT_TRUE(shows(bar->mnu_docu()->icon(), AppResources::descrption_16w()));
    EXPECT_TRUE(shows(bar->item("FileQuit")->icon(), AppResources::On_Off_16()));
    EXPECT_FALSE(w->eventData().btn_calendar()->icon().isNull());

    setDark(false);
    App::RefreshAppearance(bar, open);
    EXPECT_TRUE(shows(w->btn_outputs()->icon(), AppResources::macbuttonlight()));
    EXPECT_EQ(w->btn_outputs()->palette().color(QPalette::ButtonText), QColor(Qt::black));
    EXPECT_TRUE(shows(bar->mnu_docu()->icon(), AppResources::descrption_16()));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    w->timingDevices().informationPopups().showinfosync = 0;
}
