// The application's side of the e-mail windows: the name look-up answers later on the
// user-interface thread, and nothing once the window that asked is gone.
#include "app/AppMainWindowServices.h"
#include "app/AppUpdateWindow.h"
#include "app/AppXmlViewerHost.h"
#include "app/AuxiliaryWindows.h"
#include "dialogs/EmailHost.h"
#include "dialogs/FakeDialogHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

TEST(AppEmailWindows, LookUpAnswersLaterOnTheUserInterfaceThreadAndNotAfterItsContextIsGone)
{
    FakeDialogHost dialogs;
    AppUpdateWindowHost update;
    AppXmlViewerHost viewers(dialogs);
    AuxiliaryServices services;
    RecordedUserDialogs messages;
    AuxiliaryWindows auxiliary(dialogs, messages, update, viewers,
                               ProgramVersion{"Racesheet", "6.4.3", 491, 3}, services);
    std::unique_ptr<EmailWindows> windows = AppMainWindowServices::emailWindows(auxiliary);
    auto* host = dynamic_cast<EmailHost*>(windows.get());
    ASSERT_NE(host, nullptr);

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
    QTest::qWait(500);
    EXPECT_FALSE(late);
}
