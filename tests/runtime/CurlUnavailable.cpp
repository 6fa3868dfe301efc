// A libcurl that cannot be used, found first in the library path (tests/CMakeLists.txt runs this
// program with one that lacks a function of newer versions, and with a damaged one): the mail
// transfer and the installer download fail at once and say why.
#include "data/InstallerDownload.h"
#include "mail/MailMessage.h"
#include "mail/SmtpClient.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The errors the two users of libcurl report.
struct Reports {
    qint64 mailCode = 0;
    std::string mail, download;
};

Reports reports()
{
    Reports out;
    SmtpClient client;
    client.address = QStringLiteral("127.0.0.1");
    client.port = 25; // nothing listens: the library is refused before any connection
    MailMessage m;
    m.setSender(QStringLiteral("official@club.example"));
    m.addRecipient(QStringLiteral("results@federation.example"));
    client.appendMessage(m);
    QSignalSpy mailError(&client, &SmtpClient::error);
    EXPECT_TRUE(client.send());
    if (mailError.wait(20000)) {
        out.mailCode = mailError.at(0).at(0).toLongLong();
        out.mail = mailError.at(0).at(1).toString().toStdString();
    }

    InstallerDownload download;
    InstallerDownload::Options o;
    o.allowedHost = QStringLiteral("127.0.0.1");
    download.setOptions(o);
    QTemporaryDir dir;
    QSignalSpy downloadError(&download, &InstallerDownload::error);
    EXPECT_TRUE(download.start(QStringLiteral("https://127.0.0.1:1/racesheet.deb"), dir.filePath("racesheet.deb")))
        << download.errorString().toStdString();
    if (downloadError.wait(20000))
        out.download = downloadError.at(0).at(1).toString().toStdString();
    return out;
}

TEST(OlderLibcurl, TheMissingFunctionIsNamed)
{
    const std::string why = "function curl_multi_wakeup is missing from " RACESHEET_CURL_SONAME;
    const Reports r = reports();
    EXPECT_EQ(r.mailCode, SmtpClient::OpenDriverError);
    EXPECT_EQ(r.mail, "the mail library could not be started: " + why);
    EXPECT_EQ(r.download, "The download could not be prepared: " + why);
}

TEST(DamagedLibcurl, TheLoadersReasonIsGiven)
{
    // The system loader's words: the file it found and what is wrong with it.
    const std::string why = RACESHEET_DAMAGED_CURL ": file too short";
    const Reports r = reports();
    EXPECT_EQ(r.mailCode, SmtpClient::OpenDriverError);
    EXPECT_EQ(r.mail, "the mail library could not be started: " + why);
    EXPECT_EQ(r.download, "The download could not be prepared: " + why);
}

} // namespace
