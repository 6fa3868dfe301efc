/*
 * Pins the static data of the report checker: rule tables, name tables and plain code lists. The
 * tests share one const checker and reach its fields through pointers to members, so a row of test
 * data can name a table as easily as a code. The first tests compare a compact text form of the
 * rule tables with expected strings. Later ones ask single sector and code questions through
 * holds, compare tables with each other, and check keys, sizes, names and bounds.
 */
#include "report/ClassRacesheetCheck.h"

#include <gtest/gtest.h>

namespace {

using C = ClassRacesheetCheck;

// The checker is built on the first call and the same const object is handed out after that, so
// the tests can't change it for one another and its tables are set up once.
const C& check()
{
    static const C c;
    return c;
}

// "AL:2 CC:11" — keys in stored order with the number of codes under each.
QString shape(const RuleTable& t)
{
    // The loop follows the table's own iteration order, so a reordered sector changes the text
    // just as a changed count does. A table without sectors leaves parts empty and gives an empty
    // string, which is what the rows with "" below expect.
    QStringList parts;
    for (const auto& [sector, codes] : t)
        parts << QStringLiteral("%1:%2").arg(sector).arg(codes.size());
    return parts.join(' ');
}

// The name is printed when a comparison fails, the pointer to member picks the table out of the
// checker at hand, and shape is the text that shape() must return for it.
struct TableShape {
    const char* name;
    const RuleTable C::*table;
    const char* shape;
};

// The printed name and the pointer come from the same token, so they can't drift apart when a row
// is copied or renamed.
#define T(member, s) {#member, &C::member, s}
// Counts are list lengths, not numbers of distinct codes: the 9 of GS in
// disciplines_with_startdevice includes SG two times. Changing the length of a list means changing
// its count here, and a new sector goes into the string at its stored position.
const TableShape shapes[] = {
    // run structure
    T(disciplines_run1, "AL:2 CC:11 NK:4 TM:1 MA:2 GS:2"),
    T(disciplines_run2_optional, "AL:2 MA:3 GS:2"),
    T(disciplines_with_1_quali, "AL:2 CC:2"),
    T(disciplines_with_2_quali, "AL:3 SB:2"),
    T(disciplines_with_finals, "AL:6 CC:2 FS:3 SB:4 GS:3 TM:2"),
    T(disciplines_with_optional_finals, "CC:1 FS:4 SB:4 TM:2"),
    T(disciplines_with_1_quali_1_final, "FS:1 TM:1"),
    T(disciplines_with_2_quali_1_final, "FS:1 SB:3"),
    T(disciplines_with_2_quali_1_final_quali_2_optional, "FS:1 SB:3"),
    T(disciplines_with_1_quali_2_finals, "TM:1 SS:1"),
    T(disciplines_with_2_courses, "AL:9 FS:2 SB:5 GS:3 TM:3"),
    T(disciplines_run3, "AL:1 MA:1 GS:1"),
    T(disciplines_run4, "GS:1"),
    T(disciplines_no_page4, "FS:2"),
    // start
    T(disciplines_timerB_optional, "AL:7 FS:3 SB:9 GS:2 SS:1"),
    T(disciplines_with_startdevice, "AL:19 CC:11 FS:7 SB:12 MA:5 GS:9 TM:7 SS:1"),
    T(disciplines_with_same_startdevice, "FS:1 SB:1"),
    T(disciplines_with_startdeviceB, "AL:9 FS:2 SB:6 GS:3 TM:3 SS:1"),
    T(disciplines_with_single_startdevice, "FS:2"),
    T(disciplines_with_different_startdevices_A_B, "FS:1 SB:1"),
    T(disciplines_with_startdevice_no_homologation, "CC:8 FS:2"),
    T(disciplines_with_heatstartgate, "CC:1"),
    T(disciplines_with_startclock, "CC:3 AL:5 FS:1 SB:4 GS:4 MA:4 TM:3"),
    T(disciplines_with_delayed_startdoor, "AL:9 SB:5 FS:2"),
    T(disciplines_with_startgun, "CC:7 NK:1"),
    T(disciplines_with_videostart, "CC:1 NK:4"),
    // finish (GS of the photo-finish table: the later of its two lists)
    T(disciplines_with_finishcells, "AL:18 CC:11 NK:5 FS:4 SB:9 GS:8 TM:6 MA:5 SS:1"),
    T(disciplines_with_finishcell_courseB, "AL:9 FS:2 SB:5 GS:3 TM:3"),
    T(disciplines_with_photofinish, "AL:19 CC:11 NK:5 MA:5 GS:3 FS:4 SB:7"),
    T(disciplines_with_photofinishB_optional, "CC:3"),
    T(disciplines_with_photofinishB_or_videofinish, "FS:4 SB:4"),
    // hand timing and timing needed
    T(disciplines_with_handtiming, "AL:18 CC:11 NK:5 FS:4 SB:9 MA:5 GS:8 TM:6"),
    T(disciplines_no_handtiming, "SB:3 FS:3"),
    T(disciplines_no_handtiming_2, "FS:1"),
    T(disciplines_no_handtiming_3, "SB:1"),
    T(disciplines_handtiming_optional, ""),
    T(disciplines_handtiming_optional_2, ""),
    T(disciplines_handtiming_optional_3, ""),
    T(disciplines_no_timing_needed, "CC:1 FS:3 SB:3"),
    T(disciplines_no_timing_needed_run2, "FS:1"),
    T(disciplines_no_timing_needed_run3, "SB:1"),
    // net and best times, speed, transponders, start times
    T(disciplines_with_transponders, "AL:6 CC:11 NK:5 FS:4 SB:7 GS:3"),
    T(disciplines_with_speed, "SS:1"),
    T(disciplines_nettimes_optional, "AL:9 CC:2 FS:3 SB:4 GS:3 TM:2"),
    T(disciplines_nettimes_optional_run2, "FS:1"),
    T(disciplines_nettimes_optional_run3, "FS:1 SB:3"),
    T(disciplines_no_besttime, "AL:9 CC:2 FS:3 SB:3 GS:3 TM:2"),
    T(disciplines_no_besttime_run2, "FS:1"),
    T(disciplines_no_besttime_run3, "SB:1"),
    T(disciplines_besttime_optional, "SB:1"),
    T(disciplines_besttime_optional_run2, ""),
    T(disciplines_besttime_optional_run3, "FS:1 SB:2"),
    T(disciplines_same_start_time_first_last, "CC:6 NK:5"),
    // precision, no report
    T(discplines_with_hours, "CC:8 NK:5"),
    T(discplines_with_10th_seconds, "CC:7 NK:5"),
    T(disciplines_no_racesheet, "SB:6 FS:10"),
    // categories
    T(categories_exclude_from_parameter_update, "CC:1 NK:1 FS:1 SB:1"),
    T(categories_no_valid_check, "AL:13"),
    T(disciplines_exclude_from_parameter_update, "CC:23 NK:46 FS:1 SB:3 TM:1"),
    T(categories_no_racesheet, "AL:4 CC:2 NK:3 FS:1 SB:2"),
};
#undef T

} // namespace

// One string comparison per table covers missing sectors, extra sectors, their order and the list
// lengths. It doesn't see which codes are listed: swapping one code for another keeps the count,
// and only the rule questions further down can notice it.
TEST(RuleTables, EveryTableHasItsSectorsInOrderWithTheirCodeCounts)
{
    for (const auto& s : shapes)
        EXPECT_EQ(shape(check().*s.table), QString::fromLatin1(s.shape)) << s.name;
}

// Looks at the form of the data rather than its amount, over the same tables as the shape test.
TEST(RuleTables, KeysAreSectorCodesAndNoListOrCodeIsEmpty)
{
    // The sector name table is the reference for valid keys, so a mistyped sector in a rule table
    // fails here. Tables without sectors have nothing to loop over and pass.
    const QStringList sectors = check().sectors_racesheett.keys();
    for (const auto& s : shapes)
        for (const auto& [sector, codes] : check().*s.table) {
            EXPECT_TRUE(sectors.contains(sector)) << s.name;
            EXPECT_FALSE(codes.isEmpty()) << s.name;
            // A null QString compares equal to an empty one in Qt, so this finds "" entries too.
            // The rule questions below count on an empty code being answered with no.
            EXPECT_FALSE(codes.contains(QString())) << s.name;
        }
}

// The rule question as the tables answer it, quirks of the data included.
TEST(RuleTables, RuleQuestionFollowsTheLookupConvention)
{
    struct Case {
        const RuleTable C::*table;
        const char* sector;
        const char* code;
        bool holds;
    };
    // Many rows set a yes beside a near miss, so that a partial match can't pass. CC with SQ
    // holds, while cc, sq and a leading blank each turn the answer to no: sector and code are
    // compared exactly, without trimming or case folding. A sector that has no key in the table is
    // answered with no, not with an exception as at() does further down.
    const Case cases[] = {
        // no key, another sector's code, empty or differently cased codes
        {&C::disciplines_with_1_quali, "NK", "GU", false},
        {&C::disciplines_with_1_quali, "AL", "SQ", false},
        {&C::disciplines_with_1_quali, "", "", false},
        {&C::disciplines_with_1_quali, "CC", "", false},
        {&C::disciplines_with_1_quali, "cc", "SQ", false},
        {&C::disciplines_with_1_quali, "CC", "sq", false},
        {&C::disciplines_with_1_quali, " CC", "SQ", false},
        {&C::disciplines_with_1_quali, "CC", "SQ", true},
        // GS lists SG twice in the start-device table
        {&C::disciplines_with_startdevice, "GS", "SG", true},
        {&C::disciplines_with_startdevice, "NK", "MS", false},
        {&C::disciplines_with_startgun, "NK", "MS", true},
        {&C::disciplines_with_startgun, "AL", "MS", false},
        // TPS, not TSP, in the second start-device and red-course finish-cell tables
        {&C::disciplines_with_startdeviceB, "TM", "TSP", false},
        {&C::disciplines_with_startdeviceB, "TM", "TPS", true},
        {&C::disciplines_with_finishcell_courseB, "TM", "TSP", false},
        {&C::disciplines_with_finishcell_courseB, "AL", "PGS", true},
        {&C::disciplines_with_2_courses, "TM", "TSP", true},
        // the later GS list of the photo-finish table wins
        {&C::disciplines_with_photofinish, "GS", "TE", true},
        {&C::disciplines_with_photofinish, "GS", "PGS", true},
        {&C::disciplines_with_photofinish, "GS", "SL", false},
        {&C::disciplines_with_photofinish, "GS", "K", false},
        {&C::disciplines_with_photofinish, "AL", "CAR", true},
        {&C::disciplines_with_finishcells, "AL", "CAR", false},
        {&C::disciplines_with_photofinish, "SS", "A", false},
        {&C::disciplines_with_finishcells, "SS", "A", true},
        {&C::disciplines_with_photofinish, "FS", "MO", false},
        {&C::disciplines_with_finishcells, "FS", "SXF", false},
        // codes meaningful only with their sector
        {&C::discplines_with_10th_seconds, "NK", "TS", true},
        {&C::discplines_with_10th_seconds, "CC", "TS", false},
        {&C::discplines_with_hours, "CC", "TS", true},
        {&C::disciplines_no_racesheet, "SB", "SS-BA", true},
        {&C::disciplines_no_racesheet, "FS", "SS-BA", false},
        {&C::disciplines_no_racesheet, "FS", "BA", true},
        {&C::disciplines_with_transponders, "AL", "PAR", true},
        {&C::disciplines_with_transponders, "AL", "PARQ", false},
        {&C::disciplines_with_transponders, "TM", "PSF", false},
        {&C::disciplines_with_speed, "SS", "A", true},
        {&C::disciplines_with_speed, "AL", "DH", false},
        {&C::disciplines_exclude_from_parameter_update, "CC", "Tsp", true},
        {&C::disciplines_exclude_from_parameter_update, "CC", "TSP", false},
        {&C::disciplines_exclude_from_parameter_update, "NK", "TM", true},
        {&C::categories_no_racesheet, "FS", "CHI", true},
        {&C::categories_no_racesheet, "FS", "QUA", false},
        {&C::categories_exclude_from_parameter_update, "FS", "QUA", true},
        // empty tables answer no
        {&C::disciplines_handtiming_optional, "FS", "SXF", false},
        {&C::disciplines_besttime_optional_run2, "FS", "SXQF", false},
    };
    // The message prints sector and code but not the table. A pair asked of several tables, such
    // as NK MS with no for start devices and yes for start guns, has to be told apart by its
    // expected answer.
    for (const auto& c : cases)
        EXPECT_EQ((check().*c.table).holds(c.sector, c.code), c.holds)
            << c.sector << " " << c.code;
}

// Ties together tables that are stored separately but must agree, so editing one without its
// partner fails even when the shape strings were adjusted to match.
TEST(RuleTables, InvariantsBetweenTables)
{
    const C& c = check();
    // two qualifications and a final always have an optional second qualification
    EXPECT_EQ(c.disciplines_with_2_quali_1_final.entries(),
              c.disciplines_with_2_quali_1_final_quali_2_optional.entries());
    // every discipline with tenths may carry hours; CC TS is the only one with hours alone
    QStringList hoursOnly;
    // Collects the codes that have hours but no tenths. The shape strings leave room for one: CC
    // has 8 codes against 7, and NK has 5 on both sides.
    for (const auto& [sector, codes] : c.discplines_with_hours)
        for (const auto& code : codes)
            if (!c.discplines_with_10th_seconds.holds(sector, code))
                hoursOnly << sector + " " + code;
    // Comparing the whole list instead of its size makes a different hours-only code fail as well
    // as a second one.
    EXPECT_EQ(hoursOnly, QStringList{"CC TS"});
    // The opposite direction: every code with tenths must be found among those with hours.
    // Together the two loops make the tenths table a subset of the hours table, short of CC TS
    // alone.
    for (const auto& [sector, codes] : c.discplines_with_10th_seconds)
        for (const auto& code : codes)
            EXPECT_TRUE(c.discplines_with_hours.holds(sector, code)) << sector.toStdString();
    // the sectors NK and SS appear in one run-structure table each
    EXPECT_TRUE(c.disciplines_run1.contains("NK"));
    // contains shows presence only. That NK and SS are absent from the other run-structure tables
    // follows from the shape strings, where NK:4 and SS:1 each occur once in that group.
    EXPECT_TRUE(c.disciplines_with_1_quali_2_finals.contains("SS"));
}

// Direct access is the strict counterpart of holds: at and keyAt throw std::out_of_range for a key
// or index that isn't there, so a caller has to know that it exists or be ready to catch.
TEST(RuleTables, RuleListsTakenWholeAreCheckedByKey)
{
    const C& c = check();
    // The list is compared with its order, not just as a set, so swapping SF and TS would fail.
    EXPECT_EQ(c.disciplines_with_finals.at("CC"), (QStringList{"SF", "TS"}));
    EXPECT_THROW(c.disciplines_with_finals.at("NK"), std::out_of_range);
    // There are nine sectors, so valid indexes run from 0 to 8. 9 is the first one past the end
    // and -1 the first one before the start.
    EXPECT_THROW(c.sectors_racesheett.keyAt(9), std::out_of_range);
    EXPECT_THROW(c.sectors_racesheett.keyAt(-1), std::out_of_range);
}

TEST(SectorTables, NamesAndSectorLists)
{
    const C& c = check();
    // QStringList equality includes order, so this also fixes the sequence of the sectors, with CC
    // first and SS last.
    EXPECT_EQ(c.sectors_racesheett.keys(),
              (QStringList{"CC", "NK", "AL", "FS", "SB", "TM", "MA", "GS", "SS"}));
    EXPECT_EQ(c.sectors_racesheett.at("AL"), "Alpine");
    EXPECT_EQ(c.sectors_racesheett.at("SS"), "Speed Skiing");
    // The key isn't trimmed before the lookup, so a caller has to pass the bare code.
    EXPECT_FALSE(c.sectors_racesheett.contains(" AL"));

    struct Case {
        const QStringList C::*list;
        QStringList listed, notListed;
    };
    // listed and notListed are samples, not the full contents: a row still passes when a sector it
    // doesn't mention is added. Empty and lowercase codes are among the refused values, because an
    // unset or differently written sector must not count as a member.
    const Case cases[] = {
        {&C::sector_with_start_photocell, {"SS", "TM", "AL"}, {"CC", "MA", "", "XX"}},
        {&C::sector_with_startdoor, {"SB", "AL", "FS"}, {"NK", "", "sb"}},
        {&C::sector_without_homologation, {"NK"}, {"AL", ""}},
        {&C::sector_with_TDnumber, {"AL", "FS", "SB", "MA"}, {"CC", "NK"}},
        {&C::sector_with_photofinish, {"CC", "NK", "SB", "FS", "AL"}, {"TM"}},
        {&C::sector_no_error, {"CC", "NK"}, {"AL"}},
    };
    for (const auto& k : cases) {
        for (const auto& s : k.listed)
            EXPECT_TRUE((c.*k.list).contains(s)) << s.toStdString();
        for (const auto& s : k.notListed)
            EXPECT_FALSE((c.*k.list).contains(s)) << s.toStdString();
    }
    // The size narrows what the samples leave open for this list: besides SS, TM and AL it has
    // three more entries.
    EXPECT_EQ(c.sector_with_start_photocell.size(), 6);
}

// The same code can mean different things in different sectors, so the names are kept in one table
// per sector and checked that way.
TEST(DisciplineNames, OwnCodesPerSector)
{
    const C& c = check();
    // The total also bounds the tables that have no size check of their own: 26 less 11 for CC, 6
    // for NK and 3 for AL leaves 6 for FS, SB and TM together.
    EXPECT_EQ(c.disciplines_CC.size() + c.disciplines_NK.size() + c.disciplines_FS.size()
                  + c.disciplines_SB.size() + c.disciplines_AL.size() + c.disciplines_TM.size(),
              26);
    EXPECT_EQ(c.disciplines_CC.size(), 11);
    EXPECT_EQ(c.disciplines_NK.size(), 6);
    EXPECT_EQ(c.disciplines_AL.size(), 3);
    EXPECT_EQ(c.disciplines_CC.at("IN"), "Interval Start");
    EXPECT_EQ(c.disciplines_CC.at("OT"), "Other");
    // MS and TS exist in both CC and NK under different names, so a code can't be turned into a
    // name without its sector.
    EXPECT_EQ(c.disciplines_CC.at("MS"), "Mass Start");
    EXPECT_EQ(c.disciplines_NK.at("MS"), "Individual Mass Start");
    EXPECT_EQ(c.disciplines_CC.at("TS"), "Team Sprint Final");
    EXPECT_EQ(c.disciplines_NK.at("TS"), "Team Sprint");
    EXPECT_EQ(c.disciplines_TM.at("PSF"), "Parallel Sprint Final");
    EXPECT_EQ(c.disciplines_FS.at("SXQF"), "Ski Cross Qualification + Final");
    EXPECT_EQ(c.disciplines_SB.at("SBXF"), "Snowboard Cross Final");
    // AL has names here for three codes only, though the rule tables use others with it, such as
    // CAR and PAR. A code missing from a name table is therefore not an invalid discipline.
    EXPECT_FALSE(c.disciplines_AL.contains("IN"));
    EXPECT_EQ(c.disciplines_AL.keys(), (QStringList{"PARQ", "PSLQ", "PGSQ"}));
}

// The longer lists are checked by size plus samples: the size catches an added or dropped entry,
// the samples catch a changed one.
TEST(CodeLists, GendersDeviceNamesAndCategories)
{
    const C& c = check();
    EXPECT_EQ(c.Genders, (QStringList{"A", "M", "W"}));
    EXPECT_EQ(c.not_homologated_device_categories.size(), 7);
    EXPECT_EQ(c.not_homologated_device_categories.first(), "PHOTOFINISH");

    ASSERT_EQ(c.notvaliddevice_name_1.size(), 23);
    // size() counts UTF-16 units, so 1 means a single character here and the section sign passes
    // like the ASCII ones.
    for (const auto& n : c.notvaliddevice_name_1)
        EXPECT_EQ(n.size(), 1) << n.toStdString();
    // char16_t holds the section sign U+00A7, which lies outside ASCII, in one unit. The explicit
    // QChar then makes a one-character string of it.
    for (const char16_t ch : {u'-', u'\u00A7', u'\\', u'"', u'@', u'\'', u'>'})
        EXPECT_TRUE(c.notvaliddevice_name_1.contains(QString(QChar(ch))));
    // A name isn't refused for being one character long: a digit, a letter in either case and a
    // comma are outside the list.
    for (const char* ok : {"0", "X", "x", ","})
        EXPECT_FALSE(c.notvaliddevice_name_1.contains(ok)) << ok;

    ASSERT_EQ(c.notvaliddevice_name_X.size(), 17);
    for (const char* bad : {"N/A", "--", "..", "NO NAME", "NOT APPLICABLE", "N.A", "N.A."})
        EXPECT_TRUE(c.notvaliddevice_name_X.contains(bad)) << bad;
    // The whole name has to match, case included: -- is listed but --- is not, N/A is listed but
    // N/A2 is not, and lowercase none is not listed either.
    for (const char* ok : {"---", "NONE 2", "N/A2", "NOTE", "none"})
        EXPECT_FALSE(c.notvaliddevice_name_X.contains(ok)) << ok;

    EXPECT_EQ(c.transponderchipcategory.at(100), "active");
    EXPECT_EQ(c.transponderchipcategory.at(101), "passive");
    EXPECT_EQ(c.transponderdecodercategory.at(103), "passive");
    EXPECT_EQ(c.heatstartgatecategory.at(110), "with wand");
    EXPECT_EQ(c.heatstartgatecategory.at(111), "with photo cell");
    // The three tables share one type, so pointers let a single loop check them without copying.
    // Key 10 must be absent, which a lookup by leading digits of 100 or 103 would get wrong.
    for (const CategoryNameTable* t :
         {&c.transponderchipcategory, &c.transponderdecodercategory, &c.heatstartgatecategory}) {
        EXPECT_EQ(t->size(), 2);
        EXPECT_FALSE(t->contains(10));
    }
}

TEST(CategoryLists, UnconsultedListsHoldTheirCodes)
{
    const C& c = check();
    // Both lists must equal these five categories in this order, so a change to only one of them
    // fails.
    const QStringList finals{"OWG", "WSC", "WC", "WJC", "QUA"};
    EXPECT_EQ(c.FS_categories_SX_with_racesheet, finals);
    EXPECT_EQ(c.SB_categories_SBX_with_racesheet, finals);
    // These are the two longest lists, 23 codes for CC and 46 for NK in the shape string. The
    // first entry of one and the last of the other show that no code was put in front of DI or
    // behind TspS.
    EXPECT_EQ(c.disciplines_exclude_from_parameter_update.at("CC").first(), "DI");
    EXPECT_EQ(c.disciplines_exclude_from_parameter_update.at("NK").last(), "TspS");
}
