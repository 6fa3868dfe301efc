// The "?" help buttons of the form open their information pop-up beside the bevel button and
// close it at the next press, in the window as the program builds it.
#include "MainWindowFixture.h"
#include "dialogs/DialogHost.h"
#include "dialogs/InfoPopups.h"
#include "mainwindow/pages/HelpPopups.h"
#include "mainwindow/pages/TimingPage.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"

namespace {

// The main window as the pop-ups see it: its content on the screen and its controls' places.
struct WindowDialogHost : DialogHost {
    explicit WindowDialogHost(win_mainwindow& w) : w(w) {}
    QRect mainWindowFrame() const override
    {
        // The origin is the content's top-left corner on the screen, without the window's title
        // bar; the expected pop-up positions are measured from the same point.
        return QRect(w.content()->mapToGlobal(QPoint(0, 0)), w.content()->size());
    }
    QRect mainWindowControl(const QString& name) const override { return w.registry().entry(name).windowRect; }
    // The pop-up tests need nothing from these members, so they do nothing or give a fixed answer.
    void setDateText(const QString&) override {}
    void focusRaceCodex() override {}
    void showMainWindow() override {}
    qint64 loading() const override { return 0; }
    void setLoading(qint64) override {}
    bool openUrl(const QUrl&) override { return false; }
    // An exception reported through the pop-ups' host fails the running test instead of passing
    // unnoticed.
    void report(const std::exception& e, const QString& location) override { ADD_FAILURE() << location.toStdString() << ": " << e.what(); }
    win_mainwindow& w;
};

class HelpPopupsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The handler captures the fixture, so TearDown takes it away before the fixture is
        // destroyed.
        testErrors().handler = [this](const std::exception&, const QString& location) { errors << location; };
    }
    void TearDown() override
    {
        testErrors().handler = nullptr;
        // A test may leave pop-ups open. topLevelWidgets() returns a list of its own, so closing
        // windows does not disturb the loop.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (dynamic_cast<InfoPopup*>(t))
                t->close();
        // Carries out waiting deleteLater() requests now, while the main window still exists, as
        // no event loop runs here to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowTest::TearDown();
    }
    // The pop-ups as the program shows them, over the window, held by the page as in the program.
    ShownInformationPopups& showPopups(DialogHost& dialogs)
    {
        auto popups = std::make_unique<ShownInformationPopups>(dialogs);
        // The reference is taken before the pointer is moved to the page; it holds for as long as
        // the page keeps the object.
        ShownInformationPopups& shown = *popups;
        w->timingDevices().setInformationPopups(std::move(popups));
        return shown;
    }
    QStringList errors;
};

TEST_F(HelpPopupsTest, EachHelpButtonOpensItsPopUpAtTheBevelButtonAndClosesItAgain)
{
    WindowDialogHost dialogs(*w);
    ShownInformationPopups& popups = showPopups(dialogs);
    w->show();
    struct Case {
        const char* button;
        InfoPopup::Kind kind;
        const char* window;
        QPoint offset; // from the content's top-left corner: the bevel button's lower right corner
        // A pointer to the member that tells whether this kind is open, so one loop can check a
        // different flag for each case.
        qint64 InformationPopups::*flag;
    };
    // Each kind has two buttons, with and without "_mac", and both must open the same window at
    // the same place.
    const Case cases[] = {
        {"btn_synchelp_mac", InfoPopup::Sync, "win_infosync", {192 + 22, 158 + 22}, &InformationPopups::showinfosync},
        {"btn_synchelp", InfoPopup::Sync, "win_infosync", {192 + 22, 158 + 22}, &InformationPopups::showinfosync},
        {"btn_timerstarthelp_mac", InfoPopup::TimerStart, "win_infotimerstart", {158 + 22, 172 + 22},
         &InformationPopups::showinfostart},
        {"btn_timerstarthelp", InfoPopup::TimerStart, "win_infotimerstart", {158 + 22, 172 + 22},
         &InformationPopups::showinfostart},
        {"btn_photofinishhelp_mac", InfoPopup::PhotoFinish, "win_infophotofinish", {158 + 22, 396 + 22},
         &InformationPopups::showinfophoto},
        {"btn_photofinishhelp", InfoPopup::PhotoFinish, "win_infophotofinish", {158 + 22, 396 + 22},
         &InformationPopups::showinfophoto},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = w->registry().get<QAbstractButton>(QString::fromLatin1(c.button));
        // Only the twin the user sees is shown, on its own page: the test shows each in turn.
        button->setVisible(true);
        // The synchronisation buttons sit on panel 3 and the device buttons on panel 1; a button
        // on a hidden panel would not be seen by the user.
        w->page_Racesheet()->setSelectedPanelIndex(QString::fromLatin1(c.button).startsWith("btn_sync") ? 3 : 1);

        QTest::mouseClick(button, Qt::LeftButton);
        InfoPopup* popup = popups.windows().find(c.kind);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->objectName(), QLatin1String(c.window));
        // For the synchronisation pop-up this is 192 + 22 = 214 to the right of the content's
        // corner and 158 + 22 = 180 below it.
        EXPECT_EQ(popup->geometry().topLeft(), w->content()->mapToGlobal(c.offset));
        EXPECT_EQ(popups.*c.flag, 1);

        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(popups.windows().find(c.kind), nullptr);
        // `popup` can still be read after closing because its deletion waits for the
        // sendPostedEvents() call below; that call must stay behind this check.
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(popups.*c.flag, 0);
        // The closed window is gone before the next case, which may open the same kind again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();
}

TEST_F(HelpPopupsTest, TheSynchronisationHelpLeavesTheDevicePopUpsOpen)
{
    WindowDialogHost dialogs(*w);
    ShownInformationPopups& popups = showPopups(dialogs);
    w->show();
    w->page_Racesheet()->setSelectedPanelIndex(3);
    w->timing().btn_synchelp_mac()->setVisible(true);
    // Opened directly rather than by its button, which is on another panel than the
    // synchronisation button pressed next.
    popups.toggle(InformationPopups::Kind::TimerStart);
    QTest::mouseClick(w->timing().btn_synchelp_mac(), Qt::LeftButton);
    EXPECT_NE(popups.windows().find(InfoPopup::Sync), nullptr);
    QTest::mouseClick(w->timing().btn_synchelp_mac(), Qt::LeftButton);
    EXPECT_EQ(popups.windows().find(InfoPopup::Sync), nullptr);
    // Both opening and closing the synchronisation help have happened by now, and neither may have
    // closed the other pop-up.
    EXPECT_NE(popups.windows().find(InfoPopup::TimerStart), nullptr);
}

} // namespace
