// The application's side of the update window: the badge opens the real window modally, the
// window hides the main window's badge, and "Install now" quits without the closing question.
#include "app/AppUpdateWindow.h"
#include "support/TestDatabase.h"
#include "app/AppXmlViewerHost.h"
#include "app/OpenWindows.h"
#include "app/AuxiliaryWindows.h"
#include "dialogs/FakeDialogHost.h"
#include "mainwindow/MainWindowFixture.h"

#include "data/ClassDatabaseOperation.h"
#include "services/AppState.h"
#include "dialogs/win_updateprogress.h"

#include <QPointer>
#include <QTimer>

namespace {

using UpdateWindowWiring = MainWindowTest;

TEST_F(UpdateWindowWiring, BadgeOpensTheUpdateWindowModally)
{
    FakeDialogHost dialogs;
    OpenWindows open;
    open.setMain(w.get());
    AppUpdateWindowHost updates(open);
    AppXmlViewerHost viewers(dialogs, open);
    const AuxiliaryServices services{appState().Log, appState().Settings, appState().Databaseoperation,
                                     &testUpdateModule()};
    RecordedUserDialogs messages;
    AuxiliaryWindows windows(dialogs, messages, updates, viewers,
                             ProgramVersion{"Racesheet", "6.4.3", 491, 3}, services);
    ClassDatabaseOperation::setDownloadavailable(0);
    ClassDatabaseOperation::setUpdateinfo(QString());
    ClassDatabaseOperation::setAutoupdate(1);
    QPointer<win_updateprogress> seen;
    QTimer::singleShot(300, [&] {
        seen = windows.findUpdate();
        ASSERT_TRUE(seen);
        ASSERT_TRUE(seen->isModal());
        ASSERT_TRUE(seen->isVisible());
        ASSERT_EQ(seen->btn_yes()->text(), "Close");
        seen->btn_yes()->click();
    });
    AppUpdateWindow(windows).show(w.get()); // returns when the window has closed
    EXPECT_TRUE(seen.isNull() || !seen->isVisible()); // closed, deleted later
    EXPECT_EQ(dialogs.mainShown, 1);
    EXPECT_EQ(ClassDatabaseOperation::autoupdate(), 0);
}

TEST_F(UpdateWindowWiring, HostHidesTheBadgeAndQuitsWithoutTheQuestion)
{
    w->can_updateavailable()->setVisible(true);
    w->lbl_updateavailable()->setVisible(true);
    w->can_version()->setVisible(true);
    OpenWindows open;
    open.setMain(w.get());
    AppUpdateWindowHost host(open);
    host.hideUpdateBadge();
    EXPECT_TRUE(w->can_updateavailable()->isHidden());
    EXPECT_TRUE(w->lbl_updateavailable()->isHidden());
    EXPECT_TRUE(w->can_version()->isHidden());
    // From the running event loop, as the window asks for it: the loop ends (a quit outside
    // one would end every later loop of the test program at once).
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(5000);
    QTimer::singleShot(0, &guard, [&] { host.quitForInstall(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(w->exitprog, 1);
}

} // namespace
