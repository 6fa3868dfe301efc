// The update check's screen update sends its banners only when the user wants them.
#include "MainWindowFixture.h"

namespace {

// Feeds scripted update-check results to the window and compares the banners it sends with the
// list each case expects. The fixture builds its window around a recorder that holds only a
// reference to the fixture's string list, so the test can empty and read that list without
// reaching into the window.
struct RecordingNotifications : UserNotifications {
    explicit RecordingNotifications(QStringList& sent) : sent(sent) {}
    void CreateNotification(const QString& title, const QString& subtitle, const QString& text) override
    {
        // An empty title and subtitle leave just the bars, as in "||Update available.".
        sent << title + "|" + subtitle + "|" + text;
    }
    QStringList& sent;
};

class UpdateNotifications : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        w->exitprog = 1;
        // The notification service is put in while a window is being made, so the first window
        // goes and a second is built with the recorder.
        w.reset();
        makeWindow([this](MainWindowServices& s) { s.notifications = std::make_unique<RecordingNotifications>(sent); });
    }
    QStringList sent;
};

TEST_F(UpdateNotifications, BannersFollowTheResultsAndTheSetting)
{
    const struct Case {
        const char* name;
        qint64 shownotification, software, sport, devices;
        QStringList banners;
    } cases[] = {
        {"all new, banners off", 0, 1, 1, 1, {}},
        {"all new, banners on", 1, 1, 1, 1,
         {"||Update available.", "||Sport paramater has been updated.", "||Timing devices has been updated."}},
        {"nothing new or failed, banners on", 1, 0, 0, 0, {}},
        {"only the devices downloaded, banners on", 1, 0, 0, 1, {"||Timing devices has been updated."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        ClassSettings::SetItems({{"sector", "AL"}, {"shownotification", c.shownotification}});
        // The second case expects the badge shown and the third expects it hidden, so each case
        // starts from a hidden one.
        w->can_updateavailable()->setVisible(false);
        w->thread_checkupdate_UserInterfaceUpdate({{{"softwareupdate", c.software}},
                                                   {{"sportparameter", c.sport}},
                                                   {{"timingdevices", c.devices}}});
        EXPECT_EQ(sent, c.banners);
        EXPECT_EQ(!w->can_updateavailable()->isHidden(), c.software == 1); // the badge whatever the setting
        w->stopWorkers(); // the initialisation the third result started
    }
}

} // namespace
