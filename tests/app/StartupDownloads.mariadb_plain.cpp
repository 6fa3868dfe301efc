// A server that does not speak TLS is refused: the old lists stay and the form is released.
#include "StartupDownloadsFixture.h"

namespace {

class StartupWithoutTls : public StartupDownloads {
protected:
    StartupWithoutTls() : StartupDownloads(QStringLiteral("mariadb_plain")) {}
};

TEST_F(StartupWithoutTls, AServerWithoutTlsIsRefusedAndTheOldListsStay)
{
    start();
    EXPECT_EQ(ClassSettings::ItemText("lastsportparameterupdate"), "");
    EXPECT_EQ(ClassSettings::ItemText("lastdeviceupdate"), "");
    EXPECT_EQ(rows("SELECT Catcode FROM category"), QStringList{"OLD"});
}

}
