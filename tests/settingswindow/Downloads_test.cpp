// A download whose worker ends without a result or an error text still ends the busy state.
#include "SettingsWindowFixture.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"

#include <QTimer>

namespace {

TEST_F(SettingsWindowTest, DownloadThatEndsWithoutAResultEndsAsAFailure)
{
    ClassDatabaseOperation db{testDatabaseSources(), testLists()};
    appState().Databaseoperation = &db;
    // The download fails inside and leaves no error text.
    setTestNetworkCheck([]() -> bool { throw std::runtime_error("no answer"); });
    ClassDatabaseOperation::setErrorinfo(QString());
    ClassLog::setWriteToLogFile(1);
    openWindow();
    w->btn_updatesportparameter()->click();
    EXPECT_EQ(host.mainLoading, 3);
    QTimer* timer = w->control<QTimer>("timer_updatesportparameter");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }, 10000));
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(host.mainLoading, 0);
    EXPECT_EQ(w->sportparameterupdate(), 0);
    EXPECT_EQ(host.disciplineCalls, 0);
    const QString logText = QString::fromUtf8(logBytes());
    EXPECT_TRUE(logText.contains("win_settings.timer_updatesportparameter.Action"));
    EXPECT_TRUE(logText.contains("the download ended without a result"));
    EXPECT_EQ(ClassSettings::ItemText("lastsportparameterupdate"), "");
    w.reset();
    setTestNetworkCheck({});
    appState().Databaseoperation = nullptr;
}

}
