// The application's side of the e-mail windows: the name look-up answers later on the
// user-interface thread, and nothing once the window that asked is gone.
#include "app/AppMainWindowServices.h"
#include "app/AppUpdateWindow.h"
#include "app/AppXmlViewerHost.h"
#include "app/AuxiliaryWindows.h"
#include "app/OpenWindows.h"
#include "dialogs/EmailHost.h"
#include "dialogs/FakeDialogHost.h"
#include "report/ReportSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The e-mail windows as the application makes them, over a session of their own.
struct EmailWindowsRun {
    FakeDialogHost dialogs;
    OpenWindows open;
    AppUpdateWindowHost update{open};
    AppXmlViewerHost viewers{dialogs, open};
    AuxiliaryServices services;
    RecordedUserDialogs messages;
    AuxiliaryWindows auxiliary{dialogs, messages, update, viewers, ProgramVersion{"Racesheet", "6.4.3", 491, 3},
                               services};
    ReportSession session;
    std::unique_ptr<EmailWindows> windows = AppMainWindowServices::emailWindows(auxiliary, session, open);
    EmailHost* host = dynamic_cast<EmailHost*>(windows.get());
};

// The calls queued to this thread's objects that are look-up threads: such a thread queues its
// own deletion as it ends, right behind the answer it hands over, so once that call has come the
// answer has come too, or there is none.
struct LookUpEnds : QObject {
    int seen = 0;
    LookUpEnds() { QCoreApplication::instance()->installEventFilter(this); }
    ~LookUpEnds() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall && qobject_cast<QThread*>(receiver)
            && receiver != QCoreApplication::instance()->thread())
            ++seen;
        return false;
    }
};

} // namespace

TEST(AppEmailWindows, NameTheReportTheSessionSavedLast)
{
    EmailWindowsRun run;
    ReportSession& session = run.session;
    EmailHost* host = run.host;
    ASSERT_NE(host, nullptr);
    session.xml.savefilename = QStringLiteral("1234");
    session.xml.emailattachement = QStringLiteral("/reports/2627ALRS1234RS.xml");
    EXPECT_EQ(host->savefilename(), QStringLiteral("1234"));
    EXPECT_EQ(host->emailattachement(), QStringLiteral("/reports/2627ALRS1234RS.xml"));
}

TEST(AppEmailWindows, LookUpAnswersLaterOnTheUserInterfaceThreadAndNotAfterItsContextIsGone)
{
    EmailWindowsRun run;
    EmailHost* host = run.host;
    ASSERT_NE(host, nullptr);

    LookUpEnds ends;
    QObject context;
    bool answered = false;
    QString address;
    QThread* thread = nullptr;
    host->lookUpHost(QStringLiteral("localhost"), &context, [&](const QString& a) {
        answered = true;
        address = a;
        thread = QThread::currentThread();
    });
    EXPECT_FALSE(answered) << "the caller is not held";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    EXPECT_FALSE(address.isEmpty());
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());

    bool late = false;
    {
        QObject gone;
        host->lookUpHost(QStringLiteral("localhost"), &gone, [&](const QString&) { late = true; });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.seen == 2; }, 10000)) << "the second look-up did not end";
    EXPECT_FALSE(late);
}
