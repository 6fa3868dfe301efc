// Rule predicates against the real rule tables and a local database whose category row gives
// the race level.
#include "data/ClassDatabaseOperation.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "data/Sqlite.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"
#include "services/Paths.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Fixture for the rule predicates. A test gets a new checker with its own database object, a list
// that collects reported failures, and a chosen race that the level-dependent predicates read from
// settings, session and category table.
class PredicateTest : public ::testing::Test {
protected:
    // Runs once before the tests of this suite. The database file must exist by then, because
    // race() writes to its category table from SetUp on.
    static void SetUpTestSuite()
    {
        ClassDatabaseOperation db{testDatabaseSources(), testLists()};
        ASSERT_TRUE(db.SQLite_CheckDB());
    }

    void SetUp() override
    {
        // The checker owns the database object but only borrows the error handler, which must
        // therefore outlive it.
        check = std::make_unique<ClassRacesheetCheck>(
        std::make_unique<ClassDatabaseOperation>(testDatabaseSources(&errorHandler)), &errorHandler);
        // Keeps the location alone, so a test can compare the names of the failed methods. It is
        // set after the checker is built, so failures during construction do not land in the list.
        errorHandler.handler = [this](const std::exception&, const QString& location) { reports << location; };
        // The starting race for tests that choose none: sector AL at level 0.
        race("AL", 0);
    }
    // Members are destroyed in reverse order, so reports goes first and check after it. Clearing
    // the handler keeps a late failure from being appended to a list that is already gone.
    void TearDown() override { errorHandler.handler = nullptr; }

    // The chosen race: the settings' sector, the application's category and its race level
    // (-1: the category has no row).
    void race(const QString& sector, qint64 level)
    {
        // The level is looked up by the settings' sector, not by the sector passed to a predicate,
        // so both the settings and the row below must carry the same one.
        ClassSettings::SetItems(OrderedMap{{"sector", sector}});
        appState().session->race.category = QStringLiteral("TST");
        sqlite::Connection c(ClassDatabaseOperation::SQLite_databasefile(), sqlite::Connection::Mode::ReadWrite);
        // Deletes by category code alone, so a row left by a race in another sector goes too.
        // After this there is either the one row inserted below or none.
        sqlite::execInTransaction(c, "DELETE FROM category WHERE Catcode = 'TST'");
        // Level 0 is a real level and gets a row. A negative level leaves the category without
        // one, which is how the tests reach the unknown-level case.
        if (level >= 0)
            sqlite::execInTransaction(c, "INSERT INTO category (Sectorcode,Catcode,Description,Racelevel) VALUES (?,'TST','test',?)",
                                      {sector, level});
    }
    // Answers that need no race level must come without one: the database object is taken away.
    void withoutDatabase() { check->Databaseoperation.reset(); }

    // Declared before check so that it is destroyed after it, since the checker and its database
    // object hold its address.
    TestErrors errorHandler; // the checker's error handler
    std::unique_ptr<ClassRacesheetCheck> check;
    QStringList reports;
};

using C = ClassRacesheetCheck;

} // namespace

// Run-structure answers come from the sector and discipline tables alone. Unlisted pairs count as
// two runs, while an empty sector or discipline gives false.
TEST_F(PredicateTest, RunStructure)
{
    withoutDatabase();
    // The predicates share one signature, so a pointer to a const member function lets a single
    // table cover them.
    struct Case {
        bool (C::*p)(const QString&, const QString&) const;
        const char* sector;
        const char* discipline;
        bool expected;
    } cases[] = {
        {&C::Has_1Quali, "AL", "PSLQ", true},
        {&C::Has_1Quali, "", "PSLQ", false},
        {&C::Has_1Quali, "NK", "PSLQ", false},       // sector no key
        {&C::Has_1Quali, "AL", "SQ", false},         // listed under CC only
        {&C::Has_1Quali, "AL", "PSLQ ", false},      // used as passed
        {&C::Has_1run_only, "AL", "DH", true},
        {&C::Has_Finals, "CC", "SF", true},
        {&C::Has_3run, "AL", "SL", true},
        {&C::Has_4run, "GS", "SL", true},
        {&C::Has_1Quali_2Finals, "SS", "A", true},
        {&C::Has_1Quali_2Finals, "SS", "B", false},
        {&C::Has_2run, "AL", "SL", true},            // three runs: still two runs
        {&C::Has_2run, "FS", "MO", true},            // two qualifications and a final
        {&C::Has_2run, "CC", "SF", false},           // finals
        {&C::Has_2run, "AL", "DH", false},           // one run only
        {&C::Has_2run, "CC", "SQ", false},           // qualification
        {&C::Has_2run, "XX", "YY", true},            // listed nowhere
        {&C::Has_2run, "", "SL", false},
        {&C::Has_2run, "AL", "", false},
    };
    // unique_ptr has no ->* operator, so the checker is dereferenced first and the member pointer
    // applied with .* to the object.
    for (const Case& c : cases)
        EXPECT_EQ(((*check).*c.p)(c.sector, c.discipline), c.expected) << c.sector << " " << c.discipline;

    // The middle argument matters here as well as the discipline: SL is optional for both WQUA and
    // FQUA, while under FQUA the answer is yes for DH and no for GS.
    EXPECT_TRUE(check->Has_2run_optional("AL", "WQUA", "SL"));
    EXPECT_TRUE(check->Has_2run_optional("AL", "FQUA", "SL"));
    EXPECT_FALSE(check->Has_2run_optional("AL", "FQUA", "GS"));
    EXPECT_TRUE(check->Has_2run_optional("AL", "FQUA", "DH"));
    EXPECT_FALSE(check->Has_2run_optional("FS", "FQUA", "SL"));
    // The second argument is matched with its case, CHI but not chi. A lower-case sector does not
    // prevent the match.
    EXPECT_TRUE(check->Has_no_racesheet("al", "CHI"));
    EXPECT_FALSE(check->Has_no_racesheet("al", "chi"));
    // A failing predicate does not throw but returns a neutral answer, often false, so an expected
    // false could come from a failure. The empty list rules that out and also shows that no level
    // was asked for.
    EXPECT_TRUE(reports.isEmpty());
}

// Covers the predicates that say whether an item applies to a discipline at all. Like the run
// structure they need no race level.
TEST_F(PredicateTest, ApplicabilityAndFourthPage)
{
    withoutDatabase();
    EXPECT_TRUE(check->Has_speed("SS", "A"));
    // Select is no discipline of the table, so a choice that was not made yet gives no speed
    // section.
    EXPECT_FALSE(check->Has_speed("SS", "Select"));
    EXPECT_TRUE(check->Has_startgun("CC", "MS"));
    EXPECT_FALSE(check->Has_startgun("0", "MS"));
    // The formats are separate lists: CC TS has times with hours but is not listed for tenths of a
    // second.
    EXPECT_TRUE(check->Has_times_hours("CC", "TS"));
    EXPECT_FALSE(check->Has_times_10th_seconds("CC", "TS"));
    EXPECT_TRUE(check->Has_finishcells_courseB("FS", "DM"));
    // The fourth page is there unless the pair is excepted. DM loses it under FS but keeps it
    // under AL, and even an empty pair has it.
    EXPECT_FALSE(check->Has_page4("FS", "DM"));
    EXPECT_FALSE(check->Has_page4("FS", "DMT"));
    EXPECT_TRUE(check->Has_page4("FS", "MO"));
    EXPECT_TRUE(check->Has_page4("AL", "DM"));
    EXPECT_TRUE(check->Has_page4("", ""));
    EXPECT_TRUE(check->Has_timerB_optional("SS", "A"));
    EXPECT_TRUE(check->Has_photofinishB_optional("CC", "IN"));
    EXPECT_TRUE(check->Has_photofinishB_or_videofinish("SB", "XT"));
    EXPECT_TRUE(reports.isEmpty());
}

// These tables are kept per run, and runs 1 to 4 are the valid range. The test takes both ends of
// the range and the first number outside on each side.
TEST_F(PredicateTest, PerRunTables)
{
    withoutDatabase();
    // Runs 1 and 4 must agree for these disciplines, which are listed for the whole range.
    for (qint64 run : {1, 4}) {
        EXPECT_TRUE(check->Has_no_besttime("AL", "PGS", run));
        EXPECT_TRUE(check->Has_besttime_optional("AL", "PGS", run)); // no best time counts as optional
        EXPECT_TRUE(check->Has_besttime_optional("SB", "PRT", run));
        EXPECT_TRUE(check->Has_no_hand_timing("FS", "XT", run));
        // Follows from the line before: a run listed as having no hand timing needs no timing at
        // all.
        EXPECT_FALSE(check->Need_timing("FS", "XT", run));
    }
    // The run number can change the answer: SXQF has no best time in run 2 but does have one in
    // run 1.
    EXPECT_TRUE(check->Has_no_besttime("FS", "SXQF", 2));
    EXPECT_FALSE(check->Has_no_besttime("FS", "SXQF", 1));
    EXPECT_TRUE(check->Has_nettimes_optional("SB", "PGS", 3));
    EXPECT_TRUE(check->Has_no_hand_timing("SB", "SBXQF", 3));
    EXPECT_FALSE(check->Need_timing("SB", "SBXQF", 3));
    // Outside 1 to 4 no table applies, so the three look-ups give false. Need_timing then turns
    // true, because nothing exempts the run: FS XT needs no timing in run 1 but does in run 5.
    for (qint64 run : {0, 5}) {
        EXPECT_FALSE(check->Has_no_besttime("AL", "PGS", run));
        EXPECT_FALSE(check->Has_besttime_optional("AL", "PGS", run));
        EXPECT_FALSE(check->Has_no_hand_timing("FS", "XT", run));
        EXPECT_TRUE(check->Need_timing("FS", "XT", run));
    }
    // Needs no level: the timing is not needed, or TM has no level list.
    EXPECT_FALSE(check->Need_hand_timing("FS", "SXF", 1));
    EXPECT_FALSE(check->Need_hand_timing("TM", "GS", 1));
    // The joined locations name the methods that failed if this does not hold.
    EXPECT_TRUE(reports.isEmpty()) << reports.join(",").toStdString();
}

// Need_timing and Need_hand_timing are checked in the same state. Hand timing is never expected in
// a row where timing is not needed, as for CC SF at level 1.
TEST_F(PredicateTest, TimingByRaceLevel)
{
    // Level -1 stands for a category without a row. Timing is then still needed for AL SL, but not
    // for CC SF, whose answer depends on the level.
    struct Case {
        const char* sector;
        const char* discipline;
        qint64 level;
        const char* photoA;
        const char* photoB;
        bool timing;     // Need_timing, run 1
        bool handTiming; // Need_hand_timing, run 1
    } cases[] = {
        {"CC", "SF", 0, "", "", true, true},
        {"CC", "SF", 1, "", "", false, false},
        {"CC", "SF", -1, "", "", false, false},
        {"AL", "PGS", 0, "", "", true, true},
        {"AL", "PGS", 1, "", "", true, true},
        {"AL", "PGS", 2, "", "", true, false},
        {"AL", "PGS", 0, "", "BrandB", true, false},
        {"AL", "PGS", 0, "BrandA", "", true, false},
        {"AL", "SL", 4, "BrandA", "BrandB", true, true},
        {"AL", "PAR", 3, "", "", true, true},
        {"AL", "SL", -1, "", "", true, false},
        {"FS", "MO", 0, "", "", true, false},
        {"FS", "MO", 1, "", "", true, true},
        {"SB", "GS", 4, "", "", true, true},
        {"NK", "GU", 1, "", "", true, true},
        {"NK", "GU", 2, "", "", true, false},
    };
    for (const Case& c : cases) {
        // The level is read when a predicate is called, so the race must be set before the two
        // expectations.
        race(c.sector, c.level);
        // Both brands are written even when empty, because the checker is shared by the whole loop
        // and a brand from the row before would otherwise remain.
        check->Racesheet.insert("A_photo_brand", QString::fromLatin1(c.photoA));
        check->Racesheet.insert("B_photo_brand", QString::fromLatin1(c.photoB));
        EXPECT_EQ(check->Need_timing(c.sector, c.discipline, 1), c.timing) << c.sector << c.discipline << c.level;
        // The photo brands count for some disciplines only. AL PGS at level 0 needs hand timing
        // with no brand, and either BrandA or BrandB alone removes the need; AL SL at level 4
        // needs it with both brands present.
        EXPECT_EQ(check->Need_hand_timing(c.sector, c.discipline, 1), c.handTiming)
            << c.sector << c.discipline << c.level << c.photoA << c.photoB;
    }
    EXPECT_TRUE(reports.isEmpty());
}

// The precision is a power of ten, and its number of zeros must equal the number of digits after
// the point in the time. 1000 asks for three digits, so 51.225 fits and 51.2251 does not; that one
// fits 10000.
TEST_F(PredicateTest, TimerPrecision)
{
    withoutDatabase();
    // A written zero counts as a digit, so 51.220 fails against 100. Nothing is trimmed here, so
    // the space after 51.225 spoils the match. An empty time, an empty precision or precision 0
    // passes, and a bare point counts as no digits, which fits precision 1.
    const struct {
        const char* time;
        const char* precision;
        bool expected;
    } cases[] = {
        {"10:00:51.225", "1000", true},  {"10:00:51.225", "10000", false}, {"10:00:51.2251", "10000", true},
        {"10:00:51.220", "100", false},  {"10:00:51.225", "0", true},      {"", "1000", true},
        {"10:00:51.225", "", true},      {" 10:00:51.225 ", "1000", false}, {"10:00:51", "1000", false},
        {"10:00:51.", "1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check->Check_Timer_Precision(c.time, c.precision), c.expected) << c.time << " / " << c.precision;
    EXPECT_TRUE(reports.isEmpty());
}

// The same comparison, with the precision taken from the timing device row whose Codex the caller
// names. This needs the database, so it is not taken away here.
TEST_F(PredicateTest, TimerPrecisionFromTheReferenceList)
{
    {
        // The inner block closes this writing connection before the checker makes its look-ups.
        sqlite::Connection c(ClassDatabaseOperation::SQLite_databasefile(), sqlite::Connection::Mode::ReadWrite);
        // Removes this test's rows from an earlier run first, so each codex has one row and one
        // precision.
        sqlite::execInTransaction(c, "DELETE FROM timingdevices WHERE Codex LIKE 'PREC-%'");
        // One device with three digits, and one with precision 0, which sets no demand on the
        // time.
        sqlite::execInTransaction(c, "INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Codex,untilseason,Precision) "
                                     "VALUES (1,1,'m1','PREC-1000','2030',1000),(1,1,'m2','PREC-0','2030',0)");
    }
    // The line looked for below is a debug line, so debug logging has to be on before the calls.
    ClassLog::setLogDebug(1);
    // Remembers where the log ends now. Without it a matching line from an earlier run would
    // satisfy the check.
    const qint64 logStart = QFile(ClassLog::logFile()).size();
    // Unlike the plain comparison, this method accepts spaces around both time and codex.
    EXPECT_TRUE(check->Check_Timer_Precision_with_Homologation(" 10:00:51.225 ", " PREC-1000 "));
    // Two digits against the three that 1000 asks for. The next calls use the same time and pass,
    // as the device either has precision 0 or cannot be found.
    EXPECT_FALSE(check->Check_Timer_Precision_with_Homologation("10:00:51.22", "PREC-1000"));
    EXPECT_TRUE(check->Check_Timer_Precision_with_Homologation("10:00:51.22", "PREC-0"));
    EXPECT_TRUE(check->Check_Timer_Precision_with_Homologation("10:00:51.22", "UNKNOWN"));
    // A blank time or a blank codex leaves nothing to compare and counts as correct.
    EXPECT_TRUE(check->Check_Timer_Precision_with_Homologation("   ", "PREC-1000"));
    EXPECT_TRUE(check->Check_Timer_Precision_with_Homologation("10:00:51.22", "  "));
    QFile log(ClassLog::logFile());
    // Stops the test here, as reading from a log that did not open would only give a misleading
    // mismatch below.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(logStart);
    const QString written = QString::fromUtf8(log.readAll());
    // Shows both sides of the comparison: three digits in the time, and 1000 turned into three
    // digits.
    EXPECT_TRUE(written.contains("[DEBUG] | ClassRacesheetCheck.Check_Timer_Precision_with_Homologation ||  "
                                 "10:00:51.225  time precision: 3 timer precision: 1000 (3)"))
        << written.toStdString();
    // An unknown codex is an ordinary answer, not a failure, so it must not be reported either.
    EXPECT_TRUE(reports.isEmpty());
}

// Start equipment depends on discipline and level together. AL GS needs a start clock at level 2
// but not at 3, while FS DM still needs a start device at level 4.
TEST_F(PredicateTest, StartSideRequirements)
{
    using P = bool (C::*)(const QString&, const QString&) const;
    // A member pointer cannot be printed usefully, so the name travels beside it for the failure
    // message.
    struct Case {
        P p;
        const char* name;
        const char* sector;
        const char* discipline;
        qint64 level;
        bool expected;
    } cases[] = {
        {&C::Need_startclock, "startclock", "CC", "IN", 0, true},
        {&C::Need_startclock, "startclock", "CC", "IN", 1, false},
        {&C::Need_startclock, "startclock", "AL", "GS", 2, true},
        {&C::Need_startclock, "startclock", "AL", "GS", 3, false},
        {&C::Need_startclock, "startclock", "AL", "GS", -1, false},
        {&C::Need_startdevice, "startdevice", "CC", "MS", 0, true},
        {&C::Need_startdevice, "startdevice", "CC", "MS", 1, false},
        {&C::Need_startdevice, "startdevice", "FS", "XT", 2, false},
        {&C::Need_startdevice, "startdevice", "FS", "DM", 4, true},
        {&C::Need_startdevice, "startdevice", "FS", "SXQF", 2, true},
        {&C::Need_startdevice, "startdevice", "SB", "BXT", 2, false},
        {&C::Need_startdevice, "startdevice", "SB", "SBXF", 2, true},
        {&C::Need_startdevice, "startdevice", "SB", "SBXF", 3, false},
        {&C::Need_startdevice, "startdevice", "TM", "GS", 0, false},
        {&C::Need_startdevice, "startdevice", "SS", "A", 0, true},
        {&C::Need_startdeviceB, "startdeviceB", "FS", "MO", 3, true},
        {&C::Need_startdeviceB, "startdeviceB", "FS", "SXQF", 3, false},
        {&C::Need_startdeviceB, "startdeviceB", "AL", "TE", 1, true},
        {&C::Need_heatstartgate, "heatstartgate", "CC", "SF", 0, true},
        {&C::Need_heatstartgate, "heatstartgate", "CC", "SF", 1, false},
        {&C::Need_videostart, "videostart", "NK", "GU", 1, true},
        {&C::Need_videostart, "videostart", "NK", "GU", 2, false},
        {&C::Need_videostart, "videostart", "CC", "PU", 0, false},
        {&C::Need_homologation_startdevice, "homologation_startdevice", "CC", "IN", -1, true},
        {&C::Need_homologation_startdevice, "homologation_startdevice", "CC", "PU", -1, false},
        {&C::Need_homologation_startdevice, "homologation_startdevice", "CC", "XX", -1, false},
    };
    // The rows with level -1 show two kinds of predicate: the start clock is not needed when the
    // level is unknown, while the homologation of the start device is decided without a level and
    // stays needed for CC IN.
    for (const Case& c : cases) {
        race(c.sector, c.level);
        EXPECT_EQ(((*check).*c.p)(c.sector, c.discipline), c.expected)
            << c.name << " " << c.sector << " " << c.discipline << " level " << c.level;
    }
    // Asked by sector alone. NK is exempt, and an empty sector counts as needing homologation, so
    // the stricter answer is the default.
    EXPECT_FALSE(check->Need_homologation("NK"));
    EXPECT_TRUE(check->Need_homologation("AL"));
    EXPECT_TRUE(check->Need_homologation(""));
    EXPECT_TRUE(reports.isEmpty());
}

// Timer B is needed by level or because a connection is missing, unless the discipline makes it
// optional, which wins over both.
TEST_F(PredicateTest, TimerB)
{
    // AL SL at level 2 does not need it with two cables, but does as soon as either side says No
    // connection, in upper or lower case. An empty connection or Select ... is not taken as No
    // connection.
    struct Case {
        const char* sector;
        const char* discipline;
        qint64 level;
        const char* connectionA;
        const char* connectionB;
        bool expected;
    } cases[] = {
        {"AL", "SL", 2, "Cable", "Cable", false},
        {"AL", "SL", 2, "No connection", "Cable", true},
        {"AL", "SL", 2, "Cable", "no CONNECTION", true},
        {"AL", "SL", 2, "Select ...", "", false},
        {"AL", "SL", 1, "Cable", "Cable", true},
        {"AL", "SL", -1, "Cable", "Cable", true},
        {"AL", "PGS", 0, "No connection", "No connection", false}, // optional
        {"CC", "IN", 3, "Cable", "Cable", true},
        {"SS", "B", 1, "Radio", "LAN", false},
        {"SB", "BXT", 2, "Radio", "LAN", true},
        {"SB", "SL", 2, "No connection", "LAN", false}, // optional
    };
    for (const auto& c : cases) {
        race(c.sector, c.level);
        // An unknown level gives true here, as for AL SL at -1, whereas most requirement
        // predicates answer false. AL PGS stays false even with both connections missing, because
        // timer B is optional there.
        EXPECT_EQ(check->Need_timerB(c.sector, c.discipline, c.connectionA, c.connectionB), c.expected)
            << c.sector << " " << c.discipline << " " << c.level << " " << c.connectionA << "/" << c.connectionB;
    }
    EXPECT_TRUE(reports.isEmpty());
}

// Finish equipment is decided per device, and a higher level does not simply mean less of it: FS
// DM needs cells at level 2 but not at 0.
TEST_F(PredicateTest, FinishSideRequirements)
{
    using P = bool (C::*)(const QString&, const QString&) const;
    // Short names for the member pointers, so the table can show related devices of one discipline
    // side by side.
    const P cells = &C::Need_finishcells, courseB = &C::Need_finishcells_courseB, photo = &C::Need_photofinish,
            photo2 = &C::Need_2photofinish, photoOrVideo = &C::Need_photofinish_or_videofinish,
            photo2OrVideo = &C::Need_2photofinish_or_videofinish, video = &C::Need_videofinish;
    struct Case {
        P p;
        const char* sector;
        const char* discipline;
        qint64 level;
        bool expected;
    } cases[] = {
        {cells, "AL", "PGS", 2, true},
        {cells, "FS", "DM", 2, true},          {cells, "FS", "DM", 0, false},
        {cells, "FS", "SXQF", 3, true},        {photo, "FS", "SXQF", 3, false},
        {photoOrVideo, "FS", "SXQF", 3, true}, {photo2OrVideo, "FS", "SXQF", 3, false},
        {video, "FS", "SXQF", 4, true},        {video, "FS", "SXT", 4, false},
        {photo, "FS", "SXT", 2, true},         {photo, "FS", "SXT", 3, false},
        {cells, "CC", "IN", 1, true},          {cells, "CC", "PU", 1, false},
        {photoOrVideo, "CC", "PU", 1, true},   {photo2, "CC", "IN", 0, false}, // B optional
        {photo, "CC", "IN", 0, true},          {photo2, "CC", "PU", 0, true},
        {photo, "SB", "PGS", 2, false},        {photo, "SB", "SBXF", 2, true},
        {photo, "GS", "GS", 0, false},         {courseB, "GS", "TE", 0, false},
        {courseB, "AL", "TE", 3, true},        {cells, "AL", "SL", -1, false},
        {photo, "AL", "SL", -1, false},
    };
    // Devices may replace each other: FS SXQF at level 3 needs no photo finish as such, but does
    // need photo or video. A second photo finish that is optional, as for CC IN, is not needed
    // even at level 0.
    for (const Case& c : cases) {
        race(c.sector, c.level);
        EXPECT_EQ(((*check).*c.p)(c.sector, c.discipline), c.expected) << c.sector << " " << c.discipline << " " << c.level;
    }
    // AL PGS needs cells B at level 1 and no longer at 2, while TE needs them at both. The middle
    // argument is any or empty here and does not prevent a yes.
    for (const auto& [level, expected] : {std::pair{1, true}, std::pair{2, false}}) {
        race("AL", level);
        EXPECT_EQ(check->Need_finishcellsB("AL", "any", "PGS"), expected);
        EXPECT_TRUE(check->Need_finishcellsB("AL", "", "TE"));
    }
    race("FS", 2);
    // Cells A and B are separate rules: at this same level the table above expects FS DM to need
    // finish cells.
    EXPECT_FALSE(check->Need_finishcellsB("FS", "WC", "DM"));
    // The level is that of the settings' sector, whatever sector the caller passes.
    race("CC", 0);
    // AL SL is judged with the level of the CC row, so it needs a photo finish at 0 and none at 1.
    // A caller passing another sector gets that sector's rules with the level of the settings'
    // sector.
    EXPECT_TRUE(check->Need_photofinish("AL", "SL"));
    race("CC", 1);
    EXPECT_FALSE(check->Need_photofinish("AL", "SL"));
    EXPECT_TRUE(reports.isEmpty());
}

// The arguments after the discipline are cells A, cells B, photo A, photo B and video. The method
// returns one prefixed message and also writes bare messages into CheckIssues under the keys of
// the devices concerned.
TEST_F(PredicateTest, FinishEquipmentCheck)
{
    race("AL", 0); // cells, cells B and photo finish needed; 2nd photo, photo-or-video and video not
    // Must come before a call whose issues are examined. It copies the report's values over the
    // issues, which are empty texts here, and so removes messages of the call before.
    check->Define_CheckIssues();
    EXPECT_EQ(check->Finishcells_or_Other_Finish_Devices_used("AL", "WC", "SL", "", "", "", "", ""),
              "Finish device check: Finish Cells must be used");
    EXPECT_EQ(check->CheckIssues.at("A_cel_brand"), "Finish Cells must be used");
    EXPECT_EQ(check->CheckIssues.at("B_cel_brand"), "Finish Cells must be used");
    // The photo finish is missing as well, but while both cells are missing it is not marked; the
    // user sees the cells first.
    EXPECT_EQ(check->CheckIssues.at("A_photo_brand"), "");

    check->Define_CheckIssues();
    // Select ... counts as no device, so only cells B are marked although the message speaks of A
    // and B.
    EXPECT_EQ(check->Finishcells_or_Other_Finish_Devices_used("AL", "WC", "SL", "CellA", "Select ...", "PhotoA", "", ""),
              "Finish device check: Finish Cells A and B must be used");
    EXPECT_EQ(check->CheckIssues.at("A_cel_brand"), "");
    EXPECT_EQ(check->CheckIssues.at("B_cel_brand"), "Finish Cells A and B must be used");

    check->Define_CheckIssues();
    // With both cells given, the missing photo finish now comes up.
    EXPECT_EQ(check->Finishcells_or_Other_Finish_Devices_used("AL", "WC", "SL", "A", "B", "", "", ""),
              "Finish device check: Photo Finish must be used");
    // Devices beyond those needed raise no objection. Only the returned text matters here, so the
    // issues are not reset first.
    EXPECT_EQ(check->Finishcells_or_Other_Finish_Devices_used("AL", "WC", "SL", "A", "B", "P", "Q", "V"), "");

    race("FS", 4); // SXQF: cells, cells B, photo-or-video and video needed at level 4
    check->Define_CheckIssues();
    // Two rules fail at once. Each leaves its own issue, but the returned text holds only the
    // later one, about the video finish.
    EXPECT_EQ(check->Finishcells_or_Other_Finish_Devices_used("FS", "WC", "SXQF", "A", "B", "", "", ""),
              "Finish device check: Video Finish must be used.");
    EXPECT_EQ(check->CheckIssues.at("A_photo_brand"), "Finish Cells and Photo Finish or Video Finish must be used");
    EXPECT_EQ(check->CheckIssues.at("Videofinish_brand"), "Video Finish must be used.");

    race("FS", 1); // SXQF: 2nd photo or video needed without cells
    check->Define_CheckIssues();
    // Photo and video together satisfy the rule for doing without cells, yet cells are also needed
    // in their own right at this level, so that message remains.
    EXPECT_EQ(check->Finishcells_or_Other_Finish_Devices_used("FS", "WC", "SXQF", "", "", "P", "", "V"),
              "Finish device check: Finish Cells must be used");
    // For SXF a single photo finish is not enough to do without cells, so the second device is
    // asked for and marked at photo B.
    EXPECT_EQ(check->Finishcells_or_Other_Finish_Devices_used("FS", "WC", "SXF", "", "", "P", "", ""),
              "Finish device check: If no Finish Cells are used, Photo Finish and 2nd Photo or Video Finish must be used");
    EXPECT_EQ(check->CheckIssues.at("B_photo_brand"),
              "If no Finish Cells are used, Photo Finish and 2nd Photo or Video Finish must be used");

    withoutDatabase();
    // TM CL passes with no device at all, so these two helpers also say yes where the pair asks
    // for none.
    EXPECT_TRUE(check->Other_Finish_Device_used("TM", "CL", "", "", ""));
    EXPECT_TRUE(check->Other_2Finish_Device_used("TM", "CL", "", "", ""));
    // Arguments are photo A, photo B and video. One real device is enough for the first helper;
    // the second wants two, so photo A with video passes and video alone does not.
    EXPECT_FALSE(check->Other_Finish_Device_used("AL", "SL", "", "Select ...", ""));
    EXPECT_TRUE(check->Other_Finish_Device_used("AL", "SL", "", "", "V"));
    EXPECT_TRUE(check->Other_2Finish_Device_used("AL", "SL", "P", "", "V"));
    EXPECT_FALSE(check->Other_2Finish_Device_used("AL", "SL", "", "", "V"));
    EXPECT_TRUE(reports.isEmpty()) << reports.join(",").toStdString();
}

// Checks timers, cells, photo and video together. When several rules fail, the answer is the
// prefix with the last message, while CheckIssues keeps one message per marked key.
TEST_F(PredicateTest, FinishTimingCheck)
{
    // For CC MS at level 1, cells with one video fail, since a timer or second photo or video is
    // missing; two photo finishes alone pass. FS DM and SB PGS want cells for each course, the red
    // one under A2_cel_brand. Unknown or empty sectors raise nothing.
    struct Case {
        const char* sector;
        const char* discipline;
        qint64 level;
        // A_brand, B_brand, A_cel, B_cel, A2_cel, B2_cel, A_photo, B_photo, video, A_connect, B_connect
        QStringList devices;
        const char* answer;
        QStringList marked; // issue keys written, each with the message named
        QStringList messages;
    } cases[] = {
        {"AL", "SL", 0, {"T", "T", "C", "C", "", "", "", "", "", "Cable", "Cable"}, "", {}, {}},
        {"AL", "SL", 0, {"Select ...", "T", "C", "", "", "", "", "", "", "Cable", "Cable"},
         "Timing device check: Finish cells A and B must be used at finish", {"A_brand", "B_cel_brand"},
         {"Timer A and B must be used at finish", "Finish cells A and B must be used at finish"}},
        {"GS", "SL", 2, {"T", "", "C", "C", "", "", "", "", "", "Cable", "Cable"}, "", {}, {}},
        {"CC", "IN", 0, {"T", "T", "", "", "", "", "P", "", "", "", ""}, "", {}, {}},
        {"NK", "IN", 0, {"", "", "", "", "", "", "", "", "", "", ""}, "", {}, {}},
        {"CC", "SF", 0, {"T", "T", "C", "C", "", "", "", "P", "", "", ""},
         "Timing device check: Two Photo Finish must be used at finish", {"A_photo_brand"},
         {"Two Photo Finish must be used at finish"}},
        {"CC", "PU", 0, {"T", "T", "C", "C", "", "", "", "", "", "", ""},
         "Timing device check: Photo Finish must be used at finish", {"A_photo_brand"},
         {"Photo Finish must be used at finish"}},
        {"CC", "MS", 1, {"", "", "C", "C", "", "", "", "", "V", "", ""},
         "Timing device check: Timer or second Photo/Video Finish must be used", {"A_brand", "A_photo_brand"},
         {"Timer or second Photo/Video Finish must be used", "Timer or second Photo/Video Finish must be used"}},
        {"CC", "MS", 1, {"T", "T", "C", "C", "", "", "P", "P", "", "", ""}, "", {}, {}},
        {"CC", "MS", 1, {"", "", "", "", "", "", "P", "Q", "", "", ""}, "", {}, {}},
        {"CC", "MS", 1, {"T", "T", "", "C", "", "", "P", "", "", "", ""},
         "Timing device check: Timer A used without Finish cells A ?", {"A_cel_brand"},
         {"Timer A used without Finish cells A ?"}},
        {"CC", "SF", 2, {"", "", "", "", "", "", "", "", "", "", ""}, "", {}, {}},
        {"CC", "SF", -1, {"", "", "", "", "", "", "", "", "", "", ""}, "", {}, {}},
        {"FS", "DM", 3, {"", "", "", "", "", "", "", "", "", "", ""},
         "Timing device check: Finish cells A red course must be used at finish",
         {"A_brand", "A_cel_brand", "A2_cel_brand"},
         {"Timer A must be used at finish", "Finish cells A for blue course must be used at finish",
          "Finish cells A red course must be used at finish"}},
        {"SB", "PGS", 3, {"", "", "", "", "", "", "", "", "", "", ""},
         "Timing device check: Finish cells A for red course must be used at finish",
         {"A_brand", "A_cel_brand", "A2_cel_brand"},
         {"Timer A must be used at finish", "Finish cells A for blue course must be used at finish",
          "Finish cells A for red course must be used at finish"}},
        {"FS", "PSL", 0, {"", "", "", "", "", "", "", "", "", "", ""}, "", {}, {}},
        {"FS", "SXQF", 5, {"T", "T", "C", "", "", "", "", "", "", "Cable", "Cable"},
         "Timing device check: Finish cells A and B must be used at finish for Qualification. ", {"B_cel_brand"},
         {"Finish cells A and B must be used at finish for Qualification. "}},
        {"FS", "SXQF", 5, {"", "", "C", "C", "", "", "", "", "", "Cable", "Cable"}, "", {}, {}}, // timer B optional
        {"SB", "SBXF", 2, {"", "", "", "", "", "", "", "", "V", "", ""}, "", {}, {}},
        {"FS", "SXT", 4, {"", "", "", "", "", "", "", "", "", "", ""},
         "Timing device check: Photo Finish or Video Finish must be used", {"A_photo_brand", "Videofinish_brand"},
         {"Photo Finish or Video Finish must be used", "Photo Finish or Video Finish must be used"}},
        {"XX", "SL", 0, {"", "", "", "", "", "", "", "", "", "", ""}, "", {}, {}},
        {"", "", 0, {"", "", "", "", "", "", "", "", "", "", ""}, "", {}, {}},
    };
    for (const auto& c : cases) {
        // An empty sector is tested as an argument only. The settings and the category row still
        // get AL, so the race itself stays a proper one.
        race(QString::fromLatin1(c.sector).isEmpty() ? QStringLiteral("AL") : QString::fromLatin1(c.sector), c.level);
        check->Define_CheckIssues();
        // A copy of the state before the call, so that changed keys can be found without knowing
        // which ones the method may touch.
        const OrderedMap before = check->CheckIssues;
        const QStringList& d = c.devices;
        EXPECT_EQ(check->Timer_or_Other_Finish_Timing_used(c.sector, c.discipline, d[0], d[1], d[2], d[3], d[4], d[5],
                                                           d[6], d[7], d[8], d[9], d[10]),
                  c.answer)
            << c.sector << " " << c.discipline << " " << c.level;
        // Sorts a copy of marked, because c.marked itself must stay in step with c.messages for
        // the pairing below.
        QStringList written, marked = c.marked;
        // Goes through all the keys, so a message written under an unexpected key fails the test
        // too, not just a missing one.
        for (const auto& [key, value] : check->CheckIssues)
            if (value != before.value(key))
                written << key;
        written.sort();
        marked.sort();
        EXPECT_EQ(written, marked) << c.sector << " " << c.discipline;
        // Both sizes limit the index, so a row with lists of unequal length cannot read past the
        // shorter one.
        for (int i = 0; i < c.marked.size() && i < c.messages.size(); ++i)
            EXPECT_EQ(check->CheckIssues.at(c.marked[i]).toString(), c.messages[i]);
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(",").toStdString();
}

// A predicate that fails must not throw at its caller. It reports its own name once and returns an
// answer that adds no complaint, except for timer B.
TEST_F(PredicateTest, FailuresGoToTheErrorHandlerWithTheNeutralAnswer)
{
    race("AL", 0);
    withoutDatabase();
    // At level 0 the same database would have the photo finish needed, so the false answers here
    // come from the failed look-up.
    EXPECT_FALSE(check->Need_startclock("AL", "GS"));
    EXPECT_FALSE(check->Need_photofinish("AL", "SL"));
    EXPECT_FALSE(check->Need_timing("CC", "SF", 1));
    // Gives the same answer as a category without a row: without a level, timer B is taken as
    // needed.
    EXPECT_TRUE(check->Need_timerB("AL", "SL", "Cable", "Cable"));
    EXPECT_TRUE(check->Check_Timer_Precision_with_Homologation("10:00:00.1", "X"));
    EXPECT_EQ(check->Timer_or_Other_Finish_Timing_used("AL", "SL", "", "", "", "", "", "", "", "", "", "", ""), "");
    // Exactly one entry per call and in call order, so a failure inside a larger check is not
    // reported a second time under another name.
    EXPECT_EQ(reports, (QStringList{"ClassRacesheetCheck.Need_startclock", "ClassRacesheetCheck.Need_photofinish",
                                    "ClassRacesheetCheck.Need_timing", "ClassRacesheetCheck.Need_timerB",
                                    "ClassRacesheetCheck.Check_Timer_Precision_with_Homologation",
                                    "ClassRacesheetCheck.Timer_or_Other_Finish_Timing_used"}));
    // A missing report key.
    reports.clear();
    race("AL", 0);
    // withoutDatabase() destroyed the look-ups of the old checker, so a new one is needed to get
    // past the level and reach the missing key.
    check = std::make_unique<ClassRacesheetCheck>(
        std::make_unique<ClassDatabaseOperation>(testDatabaseSources(&errorHandler)), &errorHandler);
    check->Racesheet.remove("A_photo_brand");
    // With the key present and empty, AL PGS at level 0 gives true, as in TimingByRaceLevel. The
    // false here comes from the failed read of the report.
    EXPECT_FALSE(check->Need_hand_timing("AL", "PGS", 1));
    EXPECT_EQ(reports, QStringList{"ClassRacesheetCheck.Need_hand_timing"});
    // Rebuilds the report from its defaults, which puts the removed key back.
    check->Define_Racesheet();
}
