// Competition data of a race by season and codex, with its TD and event.
#include "ServerFixture.h"
#include "support/TestDatabase.h"

namespace {

using ServerCompetition = ServerFixture;

TEST_F(ServerCompetition, FoundRaceGivesTheTwentyEightKeysInOrder)
{
    // The lower-case sector code finds the same race as "AL" would.
    const std::optional<OrderedMap> race = op->MySQL_Get_CompetitionData("al", "2025", "123"); // any case
    ASSERT_TRUE(race);
    const OrderedMap& d = *race;
    // Lists are compared element by element, so a moved key fails as much as a missing one.
    EXPECT_EQ(d.keys(), QStringList({"Raceid", "Seasoncode", "Eventid", "Racecodex", "Disciplinecode", "Catcode",
                                     "Catcode2", "Catcode3", "Gender", "Racedate", "Place", "Nationcode", "Td1id",
                                     "Pursuit", "Masse", "Relay", "Distance", "Hill", "Style", "Qualif", "Finale",
                                     "Procstatuscode", "Lastname", "Firstname", "Country", "TDnum", "Eventname",
                                     "Selcat"}));
    // Covers 19 of the 28 keys; the others, such as Eventid and Td1id, are checked for their
    // presence and place only. QString treats null and empty as equal, so the "" entries do not
    // tell the two apart.
    const QList<std::pair<const char*, const char*>> expected = {
        {"Raceid", "1001"},     {"Seasoncode", "2025"},  {"Racecodex", "123"},  {"Disciplinecode", "SL"},
        {"Catcode", "EC"},      {"Catcode2", "NC"},      {"Catcode3", ""},      {"Gender", "M"},
        {"Racedate", "05.03.2025"}, {"Place", "Sölden"}, {"Nationcode", "AUT"}, {"Finale", "0"},
        {"Distance", ""},       {"Lastname", "O'Brien"}, {"Firstname", "Zoë"},  {"Country", "IRL"},
        {"TDnum", "T123"}, // only titles of the alpine committee count
        {"Eventname", "Coupe d'Europe – Sölden"}, {"Selcat", "EC,WC"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(d.at(key).toString(), QString::fromUtf8(value)) << key;
    // A race that was found leaves no line in the log, unlike the search without a match, which
    // writes a debug line.
    EXPECT_TRUE(logOf("MySQL_Get_CompetitionData").isEmpty());
}

TEST_F(ServerCompetition, TdNumberAndRacesWithoutMatch)
{
    // Cross-country has no committee condition: the greatest title part of all memberships.
    std::optional<OrderedMap> race = op->MySQL_Get_CompetitionData("CC", "2025", "3001");
    ASSERT_TRUE(race);
    EXPECT_EQ(race->at("TDnum").toString(), "N77");
    EXPECT_EQ(race->at("Pursuit").toString(), "1");

    // A title without a comma gives an empty TD number.
    race = op->MySQL_Get_CompetitionData("AL", "2025", "777");
    ASSERT_TRUE(race);
    EXPECT_EQ(race->at("TDnum").toString(), "");
    EXPECT_EQ(race->at("Eventname").toString(), "Zürich \"City\" Race");
    // Called only to take the lines logged so far, so that each case below compares just its own.
    logOf("MySQL_Get_CompetitionData");

    struct Case {
        const char* what;
        const char* season;
        const char* codex;
    };
    // All five pass the parameter check and are answered by the server. The quoted codex must be
    // treated as plain text: placed raw in the condition, its OR part would be true for every row
    // and a race would come back.
    for (const Case& c : {Case{"race without event", "2025", "5555"}, Case{"unknown codex", "2025", "9999"},
                          Case{"codex 0 passes the check", "2025", "0"}, Case{"season 1 passes", "1", "123"},
                          Case{"quote in the codex", "2025", "x' OR '1'='1"}}) {
        SCOPED_TRACE(c.what);
        race = op->MySQL_Get_CompetitionData("AL", c.season, c.codex);
        // An empty map means that the server answered and has no such race; an optional without a
        // value means that the call failed. Callers can tell the two apart only this way.
        ASSERT_TRUE(race); // answered: no race
        EXPECT_TRUE(race->isEmpty());
        EXPECT_EQ(logOf("MySQL_Get_CompetitionData"),
                  QStringList{"[DEBUG] | ClassDatabaseOperation.MySQL_Get_CompetitionData || no Raceid available"});
    }
}

TEST_F(ServerCompetition, FailuresGiveNoRace)
{
    struct Case {
        const char* sector;
        const char* season;
        const char* codex;
    };
    // The season must be a number above 0, so "0", "" and "abc" are refused. The codex is refused
    // at -1, while 0 is accepted, as the test above shows. The log says "missing parameter" even
    // for values that are present but invalid.
    for (const Case& c : {Case{"", "2025", "123"}, Case{"AL", "0", "123"}, Case{"AL", "", "123"},
                          Case{"AL", "abc", "123"}, Case{"AL", "2025", "-1"}}) {
        SCOPED_TRACE(std::string(c.sector) + "/" + c.season + "/" + c.codex);
        // This tests for the absence of a value; an empty map would count as true and fail here.
        EXPECT_FALSE(op->MySQL_Get_CompetitionData(c.sector, c.season, c.codex));
        EXPECT_EQ(logOf("MySQL_Get_CompetitionData"),
                  QStringList{"[ERROR] | ClassDatabaseOperation.MySQL_Get_CompetitionData || missing parameter"});
    }

    // A sector code that is no race table never reaches the server as a name.
    EXPECT_FALSE(op->MySQL_Get_CompetitionData("AL a; DROP TABLE A_event; --", "2025", "123"));
    QStringList lines = logOf("MySQL_Get_CompetitionData");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[ERROR] | ClassDatabaseOperation.MySQL_Get_CompetitionData || DB error: "));
    // The query joins A_event, so a race that is found proves the table still exists. value_or
    // makes a failed call look like an empty answer, and either one fails the check.
    ASSERT_FALSE(op->MySQL_Get_CompetitionData("AL", "2025", "123").value_or(OrderedMap{}).isEmpty()); // A_event stays

    // The server refuses the statement.
    db.exec("DROP TABLE A_commember");
    // A missing table fails the whole statement even though it is only LEFT JOINed. The table
    // stays dropped, so checks that need a race have to come before this point.
    EXPECT_FALSE(op->MySQL_Get_CompetitionData("AL", "2025", "123"));
    lines = logOf("MySQL_Get_CompetitionData");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("DB error: Table '" + db.name + ".A_commember' doesn't exist, SELECT a.Raceid,"));
    // The log line ends with the statement as sent: the season as a number, the codex as quoted
    // text. The INNER JOIN on A_event is why a race without an event counts as not found.
    EXPECT_TRUE(lines[0].endsWith("LEFT JOIN A_commember c ON a.Td1id = c.Addressid AND Committeeid = 161 INNER JOIN "
                                  "A_event d ON a.Eventid = d.Eventid WHERE a.Seasoncode = 2025 AND a.Racecodex = '123'"));

    // No connection: nothing of its own in the log.
    setTestNetworkCheck([] { return false; });
    EXPECT_FALSE(op->MySQL_Get_CompetitionData("AL", "2025", "123"));
    // The dropped table would have logged a DB error, so the empty log shows that the call stopped
    // before its query.
    EXPECT_TRUE(logOf("MySQL_Get_CompetitionData").isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

} // namespace
