// Race header and officials validators, race date and season, against the local database's
// nation and category rows and a fixed clock.
#include "CheckerFixture.h"

#include "services/ClassFormats.h"

namespace {

using C = ClassRacesheetCheck;

// Adds a clock the test can set to the shared fixture. The season and the race date window both
// depend on the current time, so a test pins it before it expects a fixed answer.
class HeaderTest : public CheckerTest {
protected:
    // The string carries no zone, so it is read as local time. The lambda holds its own copy of t,
    // which keeps the clock usable after this method returns; it then stands still until the next
    // call. A failed ASSERT leaves only this method, so the calling test would go on with the
    // clock it had before.
    void at(const QString& localTime)
    {
        const QDateTime t = QDateTime::fromString(localTime, Qt::ISODate);
        ASSERT_TRUE(t.isValid()) << localTime.toStdString();
        check->Now = [t] { return t; };
    }
};

} // namespace

// Runs one table through all validators that take a single value. Accepted and refused values for
// the same method stand side by side, so a changed rule shows up as one failing row: "12345" is
// too long for a codex, while " 12 " passes once its blanks are ignored.
TEST_F(HeaderTest, SingleValueFieldsAcceptAndRefuseAsTheRulesSay)
{
    using One = bool (C::*)(const QString&) const;
    // The validators share one signature, so a pointer to member can put them all in the same
    // table. A validator with another signature, such as the one for the TD number, needs a test
    // of its own.
    const struct {
        One method;
        const char* value;
        bool expected;
    } cases[] = {
        {&C::DataCheck_Raceheader_Sector, " al ", true},
        {&C::DataCheck_Raceheader_Sector, "Select ...", false},
        {&C::DataCheck_Raceheader_Sector, "XX", false},
        {&C::DataCheck_Raceheader_Sector, "", false},
        {&C::DataCheck_Raceheader_RaceCodex, "0123", true},
        {&C::DataCheck_Raceheader_RaceCodex, " 12 ", true},
        {&C::DataCheck_Raceheader_RaceCodex, "12345", false},
        {&C::DataCheck_Raceheader_RaceCodex, "12a", false},
        {&C::DataCheck_Raceheader_RaceCodex, "   ", false},
        {&C::DataCheck_Raceheader_RaceCodex, "nan", false},
        {&C::DataCheck_Raceheader_Event, "SL", true},
        {&C::DataCheck_Raceheader_Event, "Select ...", false},
        {&C::DataCheck_Raceheader_Gender, "m", true},
        {&C::DataCheck_Raceheader_Gender, " W ", true},
        {&C::DataCheck_Raceheader_Gender, "X", false},
        {&C::DataCheck_Raceheader_Gender, "Select", false},
        {&C::DataCheck_Raceheader_FirstLastName, "J", true},
        {&C::DataCheck_Raceheader_FirstLastName, "7", true},
        {&C::DataCheck_Raceheader_FirstLastName, "NONE", false},
        {&C::DataCheck_Raceheader_FirstLastName, "NO", false},
        {&C::DataCheck_Raceheader_FirstLastName, "Non", false},
        {&C::DataCheck_Raceheader_FirstLastName, "\u00C9mile", true},
        {&C::DataCheck_Raceheader_FirstLastName, "1abc", false},
        {&C::DataCheck_Raceheader_FirstLastName, "O'Brien", true},
        {&C::DataCheck_Raceheader_FirstLastName, "   ", false},
        {&C::DataCheck_Raceheader_TimekeeperEmail, "", false},
        {&C::DataCheck_Raceheader_TimekeeperEmail, " anna.b+t@timing-co.example.at ", true},
        {&C::DataCheck_Raceheader_TimekeeperEmail, "anna.example.at", false},
        {&C::DataCheck_Raceheader_TimekeeperEmail, "anna@example.abcdefghijk", false},
        {&C::DataCheck_Raceheader_ChiefOfTimingEmail, "  ", true},
        {&C::DataCheck_Raceheader_ChiefOfTimingEmail, "anna@example.co.uk", true},
        {&C::DataCheck_Raceheader_ChiefOfTimingEmail, "anna.example.at", false},
        {&C::DataCheck_Raceheader_ChiefOfTimingEmail, "anna@example.abcdefghijk", false},
        {&C::DataCheck_Raceheader_TimekeeperTelephone, "+43 1234", true},
        {&C::DataCheck_Raceheader_TimekeeperTelephone, "0012", false},
        {&C::DataCheck_Raceheader_TimekeeperTelephone, "0123456", false},
        {&C::DataCheck_Raceheader_TimekeeperTelephone, "+43 664 (0)123", true},
        {&C::DataCheck_Raceheader_TimekeeperTelephone, "", false},
        {&C::DataCheck_Raceheader_Type, "rs", true},
        {&C::DataCheck_Raceheader_Type, "RSX", false},
        {&C::DataCheck_Raceheader_Location, " ", false},
        {&C::DataCheck_Raceheader_Location, "Kitzb\u00FChel", true},
        {&C::DataCheck_Raceheader_EventName, "", false},
        {&C::DataCheck_Raceheader_NATRaceCodex, "A1", true},
        {&C::DataCheck_Raceheader_TimekeeperCompany, "\t", false},
    };
    // The inner brackets are needed because a call binds tighter than the .* operator. Decoding as
    // UTF-8 keeps the names with accented letters whole; the quotes in the message make blanks
    // visible when a row fails.
    for (const auto& c : cases)
        EXPECT_EQ(((*check).*c.method)(QString::fromUtf8(c.value)), c.expected) << '"' << c.value << '"';
    // A refused value is a normal answer, not a failure. Reports are for calls that broke down
    // inside, so the whole table must leave none.
    EXPECT_TRUE(reports.isEmpty()) << reports.join(",").toStdString();
}

// Whether the number may be missing depends on the sector: AL needs one, CC does not. A lone dash
// counts as missing, with or without blanks around it.
TEST_F(HeaderTest, TechnicalDelegateNumberIsRequiredOnlyInItsSectors)
{
    EXPECT_FALSE(check->DataCheck_Raceheader_TDNumber("AL", " - "));
    // The sector is matched without regard to case, so "al" demands a number just as "AL" does.
    EXPECT_FALSE(check->DataCheck_Raceheader_TDNumber("al", ""));
    EXPECT_TRUE(check->DataCheck_Raceheader_TDNumber("CC", " - "));
    EXPECT_TRUE(check->DataCheck_Raceheader_TDNumber(" AL", "-")); // the sector is not trimmed
    // Only presence is tested here: letters are accepted as a number.
    EXPECT_TRUE(check->DataCheck_Raceheader_TDNumber("AL", "abc"));
}

TEST_F(HeaderTest, NationAndCategoryAreLookedUpInTheLocalDatabase)
{
    // The nation is found despite the blanks and the small letters, unlike the category below,
    // where only the blanks are forgiven.
    EXPECT_TRUE(check->DataCheck_Nation(" aut "));
    EXPECT_FALSE(check->DataCheck_Nation("XYZ"));
    EXPECT_TRUE(check->DataCheck_Raceheader_Category("AL", " TST "));
    EXPECT_FALSE(check->DataCheck_Raceheader_Category("AL", "tst")); // the database compares exactly
    // Category and sector must match together: TST is found for AL but not for CC.
    EXPECT_FALSE(check->DataCheck_Raceheader_Category("CC", "TST"));
    EXPECT_TRUE(reports.isEmpty());

    // Refused before any look-up: without a database object nothing fails.
    check->Databaseoperation.reset();
    // Codes of two and four letters are turned down before the database is needed. A code of three
    // letters would get as far as the missing object and be reported, as the last test of this
    // file shows with "AUT".
    EXPECT_FALSE(check->DataCheck_Nation("AT"));
    EXPECT_FALSE(check->DataCheck_Nation("AUTT"));
    EXPECT_FALSE(check->DataCheck_Raceheader_Category("AL", "Select ..."));
    EXPECT_TRUE(reports.isEmpty());
}

// A season bears the number of the year in which it ends, so 1 July 2025 already belongs to 2026.
// Sector GS turns two months earlier, on 1 May.
TEST_F(HeaderTest, SeasonTurnsOnFirstJulyAndFirstMayForGrassSkiing)
{
    // The rows sit on both sides of each turn, the last second before it and the first second of
    // the new season. On 1 May GS is already in 2026 while AL stays in 2025, and an empty sector
    // follows the July rule.
    const struct {
        const char* now;
        const char* sector;
        qint64 season;
    } cases[] = {
        {"2025-06-30T23:59:59", "AL", 2025}, {"2025-07-01T00:00:00", "AL", 2026},
        {"2025-04-30T23:59:59", "GS", 2025}, {"2025-05-01T00:00:00", "GS", 2026},
        {"2025-05-01T00:00:00", "gs", 2026}, {"2025-05-01T00:00:00", "AL", 2025},
        {"2025-06-30T12:00:00", "", 2025},   {"2025-07-01T12:00:00", "", 2026},
    };
    for (const auto& c : cases) {
        at(c.now);
        EXPECT_EQ(check->Get_Currentseason(c.sector), c.season) << c.now << " " << c.sector;
    }

    // With this clock the season of AL is 2026, and the validator accepts that one year only, with
    // blanks around it ignored.
    at("2025-07-01T08:00:00");
    EXPECT_TRUE(check->DataCheck_Raceheader_Season("AL", " 2026 "));
    EXPECT_FALSE(check->DataCheck_Raceheader_Season("AL", "2025")); // last season
    EXPECT_FALSE(check->DataCheck_Raceheader_Season("AL", "2027"));
    EXPECT_FALSE(check->DataCheck_Raceheader_Season("AL", "202"));
    EXPECT_FALSE(check->DataCheck_Raceheader_Season("AL", "2026a"));
    // January lies before the July turn, so the season equals the calendar year. That makes 2099
    // current and still inside the accepted range.
    at("2099-01-01T08:00:00");
    EXPECT_TRUE(check->DataCheck_Raceheader_Season("AL", "2099"));
    at("2100-01-01T08:00:00");
    EXPECT_FALSE(check->DataCheck_Raceheader_Season("AL", "2100")); // out of range even when current
    // The lower end works the same way: 1989 is the current season under this clock and is refused
    // all the same.
    at("1989-01-01T08:00:00");
    EXPECT_FALSE(check->DataCheck_Raceheader_Season("AL", "1989"));
    EXPECT_TRUE(reports.isEmpty());
}

// Separates two kinds of refusal. Text in neither day.month.year nor year-month-day form is
// refused silently; text in one of these forms that names an impossible date is refused with a
// logged reason.
TEST_F(HeaderTest, RaceDateIsARealDateInEitherFormAndImpossibleDatesAreLogged)
{
    // The leap year rows cover the century rule: 2000 divides by 400 and has a 29 February, 2100
    // does not. "1.0.0000" has a bad month and a bad year but logs only the month, so the first
    // fault found ends the check. A fourth part, as in "1.7.2025.9", does not spoil the date.
    const struct {
        const char* date;
        bool valid;
        const char* logged; // reason of the error entry, "" for none
    } cases[] = {
        {"1.7.2025", true, ""},           {"01.07.2025", true, ""},
        {"2025-07-01", true, ""},         {"2025-7-1", true, ""},
        {"31.4.2025", false, "Day out of range"},
        {"29.2.2024", true, ""},          {"29.2.2000", true, ""},
        {"29.2.2100", false, "Day out of range"},
        {"1.13.2025", false, "Month out of range"},
        {"0.7.2025", false, "Day out of range"},
        {"1.0.0000", false, "Month out of range"},
        {"1.1.0000", false, "Year out of range"},
        {"1.7.25", false, ""},            {"25-7-2025", false, ""},
        {"1.7", false, ""},               {"", false, ""},
        {"   ", false, ""},               {"1.7.2025.9", true, ""},
        {"1.7.2025.", true, ""},          {"2025-7-1-", false, ""},
        {"2025-7-1-9", true, ""},         {"1-7.2025", false, ""},
        {"2025/07/01", false, ""},
    };
    for (const auto& c : cases) {
        // Sets the starting point for checkerLog(), so each row is compared with its own entries
        // and not with those of earlier rows.
        markLog();
        EXPECT_EQ(check->DataCheck_Raceheader_RaceDate(c.date), c.valid) << '"' << c.date << '"';
        // The first character of an empty reason is the terminating zero, so the expected list is
        // then empty. Comparing whole lists also catches a second entry or an unwanted one.
        const QStringList expected = *c.logged
            ? QStringList{QStringLiteral("[ERROR] | ClassRacesheetCheck.DataCheck_Raceheader_RaceDate || ")
                          + QLatin1String(c.logged)}
            : QStringList();
        EXPECT_EQ(checkerLog(), expected) << c.date;
    }
    // An impossible date goes to the log as an error entry but is not reported as a failure of the
    // method.
    EXPECT_TRUE(reports.isEmpty());
}

// Verdict 0 means inside the window, 1 too long ago and 2 too far ahead. A date without a time
// counts from midnight.
TEST_F(HeaderTest, RaceDateWindowAroundNow)
{
    const OrderedMap none;
    // At 12:00 on the 10th, midnight of the 11th is exactly 12 hours ahead and gives 2; one minute
    // later it is 11:59 hours ahead and gives 0. Backwards the limit is 6 days and 12 hours, also
    // refused when met exactly. A time in the date counts: 06:30 on the 4th is only 6 days and 5.5
    // hours back, so it passes.
    const struct {
        const char* now;
        const char* date;
        qint64 verdict;
    } cases[] = {
        {"2025-07-10T00:00:00", "2025-07-10", 0}, {"2025-07-10T23:59:00", "2025-07-10", 0},
        {"2025-07-10T11:59:00", "2025-07-11", 2}, {"2025-07-10T12:00:00", "2025-07-11", 2},
        {"2025-07-10T12:01:00", "2025-07-11", 0}, {"2025-07-10T11:59:00", "2025-07-04", 0},
        {"2025-07-10T12:00:00", "2025-07-04", 1}, {"2025-07-10T12:00:00", "2025-07-04 06:30:00", 0},
    };
    for (const auto& c : cases) {
        at(c.now);
        EXPECT_EQ(check->Check_RaceDate(none, c.date), c.verdict) << c.now << " " << c.date;
    }

    // Midnight of the 11th is now 16 hours ahead, so the verdict would be 2. Only the value "1" of
    // the option turns it into 0; "0" leaves the test on.
    at("2025-07-10T08:00:00");
    markLog();
    EXPECT_EQ(check->Check_RaceDate(OrderedMap{{"Skipdatetest", "1"}}, "2025-07-11"), 0);
    EXPECT_EQ(checkerLog().size(), 2); // the two debug entries come before the option is read
    EXPECT_EQ(check->Check_RaceDate(OrderedMap{{"Skipdatetest", "0"}}, "2025-07-11"), 2);
    EXPECT_TRUE(reports.isEmpty());

    markLog();
    // The dotted form is valid for DataCheck_Raceheader_RaceDate but makes this method fail. The
    // answer 0 is the same as for a good date, so the report is the only sign of the failure.
    EXPECT_EQ(check->Check_RaceDate(none, "1.7.2025"), 0);
    EXPECT_EQ(takeReports(), QStringList{"ClassRacesheetCheck.Check_RaceDate"});
    EXPECT_TRUE(checkerLog().isEmpty()); // failed before any debug entry
}

// Takes away one collaborator after another. Each method must catch its own failure, return false
// or 0 and leave its name in the reports, in the order of the calls.
TEST_F(HeaderTest, FailuresGiveTheNeutralAnswerUnderTheMethodsTag)
{
    check->Now = nullptr;
    EXPECT_EQ(check->Get_Currentseason("AL"), 0);
    EXPECT_FALSE(check->DataCheck_Raceheader_Season("AL", "2026"));
    EXPECT_EQ(check->Check_RaceDate(OrderedMap(), "2025-07-10"), 0);
    // Get_Currentseason appears twice because the season validator asks it too. It receives 0,
    // refuses the year and adds no report of its own.
    EXPECT_EQ(takeReports(), (QStringList{"ClassRacesheetCheck.Get_Currentseason", "ClassRacesheetCheck.Get_Currentseason",
                                          "ClassRacesheetCheck.Check_RaceDate"}));

    // The values that follow are well formed, so the refusals come from the missing object and not
    // from the rules.
    check->Formats.reset();
    EXPECT_FALSE(check->DataCheck_Raceheader_FirstLastName("Anna"));
    EXPECT_FALSE(check->DataCheck_Raceheader_TimekeeperEmail("a@b.at"));
    EXPECT_FALSE(check->DataCheck_Raceheader_ChiefOfTimingEmail("a@b.at"));
    EXPECT_FALSE(check->DataCheck_Raceheader_TimekeeperTelephone("+43 1234"));
    check->Databaseoperation.reset();
    EXPECT_FALSE(check->DataCheck_Nation("AUT"));
    EXPECT_FALSE(check->DataCheck_Raceheader_Category("AL", "TST"));
    check->Log.reset();
    // The date has to be an impossible one: its reason must be written to the log, and that is
    // where the missing log is noticed.
    EXPECT_FALSE(check->DataCheck_Raceheader_RaceDate("31.4.2025"));
    EXPECT_EQ(takeReports(), (QStringList{"ClassRacesheetCheck.DataCheck_Raceheader_FirstLastName",
                                          "ClassRacesheetCheck.DataCheck_Raceheader_TimekeeperEmail",
                                          "ClassRacesheetCheck.DataCheck_Raceheader_ChiefOfTimingEmail",
                                          "ClassRacesheetCheck.DataCheck_Raceheader_TimekeeperTelephone",
                                          "ClassRacesheetCheck.DataCheck_Nation",
                                          "ClassRacesheetCheck.DataCheck_Raceheader_Category",
                                          "ClassRacesheetCheck.DataCheck_Raceheader_RaceDate"}));
}
