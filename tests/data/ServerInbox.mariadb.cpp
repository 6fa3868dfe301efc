// The report files of the current season in the federation's mail inbox.
#include "ServerFixture.h"
#include "support/TestDatabase.h"

#include <QDate>

namespace {

// Reads the result the way a caller does: the service leaves it in attachementlist, keyed by the
// Recid as text in the order of the query, newest first. Each value is itself a map of one file's
// fields.
class ServerInbox : public ServerFixture {
protected:
    QStringList keys() const { return op->attachementlist.keys(); }
    // value() gives an empty map if the stored type is a different one, so a change of that type
    // shows up as missing fields.
    OrderedMap entry(const QString& recid) const { return op->attachementlist.at(recid).value<OrderedMap>(); }
};

TEST_F(ServerInbox, ListsAtMostThreeHundredNewestReportFiles)
{
    ASSERT_TRUE(op->MySQL_Get_Inmail_Attachement_List("", "", false));
    const QStringList k = keys();
    // There are more files than the limit lets through: 4 of the 900s and 320 numbered ones make
    // 324.
    ASSERT_EQ(k.size(), 300);
    // 906..901 without the other season (903) and the PDF (905), then 320 downwards.
    EXPECT_EQ(k.mid(0, 6), QStringList({"906", "904", "902", "901", "320", "319"}));
    // 300 less the four 900s leaves 296 numbered files, and 320 down to 25 is exactly 296.
    EXPECT_EQ(k.last(), "25");

    const OrderedMap e = entry("901");
    // The order of the fields is part of the check, not just their names.
    EXPECT_EQ(e.keys(), QStringList({"Recid", "Sectorcode", "Racecodex", "Returnpath", "Subject", "Datereceived",
                                     "Timereceived", "Content", "Comments", "Mailid", "Status"}));
    EXPECT_EQ(e.at("Returnpath").toString(), "o'brien@ski.example");
    EXPECT_EQ(e.at("Subject").toString(), "Rapport d'arrivée");
    // The date comes as day.month.year text, already formatted for display.
    EXPECT_EQ(e.at("Datereceived").toString(), "06.03.2025");
    EXPECT_EQ(e.at("Timereceived").toString(), "08:00:00");
    EXPECT_EQ(e.at("Content").toString(), "<Racesheet name=\"Zoë\"/>");
    EXPECT_EQ(e.at("Mailid").toString(), "901");
    EXPECT_EQ(e.at("Status").toString(), "0");
    EXPECT_EQ(entry("902").at("Comments").toString(), ""); // NULL remarks
    EXPECT_EQ(entry("904").at("Status").toString(), "1"); // Error wins over Warning
    // Four neighbouring files show the four status values 1, 0, 3 and 2.
    EXPECT_EQ(entry("320").at("Status").toString(), "1");
    EXPECT_EQ(entry("319").at("Status").toString(), "0");
    EXPECT_EQ(entry("318").at("Status").toString(), "3");
    EXPECT_EQ(entry("317").at("Status").toString(), "2");
}

TEST_F(ServerInbox, FiltersBySectorSearchTextAndIssues)
{
    // A search without a hit is a success with an empty list, so the call has to return true for
    // the odd search texts below as well.
    const auto list = [this](const QString& sector, const QString& search, bool issues) {
        EXPECT_TRUE(op->MySQL_Get_Inmail_Attachement_List(sector, search, issues));
        return keys();
    };
    // Given in lower case; the rows found carry "AL".
    const QStringList al = list("al", "", false);
    EXPECT_EQ(al.size(), 160);
    for (const QString& k : al)
        EXPECT_EQ(entry(k).at("Sectorcode").toString(), "AL");

    EXPECT_EQ(list("", "4242", false), QStringList{"901"});          // codex
    EXPECT_EQ(list("", "1012", false), QStringList{"12"});           // codex of seq 12
    EXPECT_EQ(list("", "timer12@", false), QStringList{"12"});       // part of the address
    EXPECT_EQ(list("", "O'BRIEN", false), QStringList{"901"});       // apostrophe, any case
    // % and _ are wildcards in LIKE and would match nearly everything. The query escapes them with
    // "!", as its ESCAPE clause in the log check below shows.
    EXPECT_EQ(list("", "%", false), QStringList{"902"});             // a literal percent sign
    EXPECT_EQ(list("", "_", false), QStringList{});                  // a literal underscore
    EXPECT_EQ(list("", "x' OR 1=1 -- ", false), QStringList{});      // no statement surgery
    EXPECT_EQ(list("SB", "", false), QStringList({"906", "904"}));
    EXPECT_EQ(list("AL' OR '1'='1", "", false), QStringList{});

    const QStringList issues = list("", "", true);
    // 320 * 3 / 4 = 240, plus one. That is below the limit of 300, so the count is complete.
    EXPECT_EQ(issues.size(), 241); // three of four numbered files and 904
    for (const QString& k : issues)
        EXPECT_NE(entry(k).at("Status").toString(), "0") << k.toStdString();
    // 906 is newer but has no issue, so it is left out.
    EXPECT_EQ(issues.first(), "904");
    EXPECT_EQ(list("SB", "", true), QStringList{"904"});
}

TEST_F(ServerInbox, FailuresEmptyTheList)
{
    // Fills the list first, so that finding it empty later is the work of the failed call.
    ASSERT_TRUE(op->MySQL_Get_Inmail_Attachement_List("", "", false));
    ASSERT_FALSE(op->attachementlist.isEmpty());

    db.exec("DROP TABLE M_inmail_nve");
    // Drops the successful call's lines, so that the count below is for the failure alone.
    logOf("MySQL_Get_Inmail_Attachement_List");
    EXPECT_FALSE(op->MySQL_Get_Inmail_Attachement_List("AL", "anna", false));
    EXPECT_TRUE(op->attachementlist.isEmpty());
    QStringList lines = logOf("MySQL_Get_Inmail_Attachement_List");
    ASSERT_EQ(lines.size(), 1);
    const QString account = "127.0.0.1, " + QString::number(db.peer.port) + ", " + db.name + ", " + db.user;
    EXPECT_TRUE(lines[0].startsWith("[ERROR] | ClassDatabaseOperation.MySQL_Get_Inmail_Attachement_List || Error "
                                    + account + " Table '"));
    // The logged statement shows how the filters are built: "anna" is not a number, so the codex
    // is compared with 0, while the address is searched for the text.
    EXPECT_TRUE(lines[0].endsWith("AND a.Sectorcode = 'AL' AND (b.Returnpath LIKE '%anna%' ESCAPE '!' OR "
                                  "a.Racecodex = 0) GROUP BY a.Recid ORDER BY a.Recid DESC,a.AttachmentID LIMIT 300"));

    setTestNetworkCheck([] { return false; });
    EXPECT_FALSE(op->MySQL_Get_Inmail_Attachement_List("", "", false));
    EXPECT_TRUE(op->attachementlist.isEmpty());
    lines = logOf("MySQL_Get_Inmail_Attachement_List");
    // The probe failed before the connection got its settings, so host, database and user are
    // empty and the port is the default 3306.
    EXPECT_EQ(lines, QStringList{"[ERROR] | ClassDatabaseOperation.MySQL_Get_Inmail_Attachement_List || can not "
                                 "connect to , 3306, , "});
    // Both failures are told through the return value and the log, not through the error handler.
    EXPECT_TRUE(reports.isEmpty());
}

} // namespace
