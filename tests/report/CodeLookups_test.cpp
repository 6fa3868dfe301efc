// The system's discipline and category codes for calendar races, and the descriptions.
#include "CheckerFixture.h"

using CodeTest = CheckerTest;

namespace {

// Competition data as the competition query delivers them, with the entries given.
OrderedMap calendar(std::initializer_list<OrderedMap::Entry> entries)
{
    // Gives the look-ups their usual keys, with the flags at "0", so that a row fails on its codes
    // and not on a missing key. insert replaces the default of a key that is given, or adds a new
    // one such as Eventdescription.
    OrderedMap m{{"Catcode", ""},  {"Selcat", ""},  {"Disciplinecode", ""}, {"Masse", "0"},
                 {"Pursuit", "0"}, {"Qualif", "0"}, {"Finale", "0"}};
    for (const auto& e : entries)
        m.insert(e.first, e.second);
    return m;
}

} // namespace

// Runs rows of sector, competition data and selected code through Get_Disciplinecode. Rules match
// without regard to case, but where a sector passes unmatched codes through they come back as
// given: MA returns pgs in lower case and FS returns " SX" with its blank. The selected code
// matters for cross events: SX in category WC gives SXQF when SXQF is selected and SXF when
// nothing is, while MO stays MO whatever is selected.
TEST_F(CodeTest, DisciplineCodesBySector)
{
    const struct {
        const char* sector;
        OrderedMap data;
        const char* selected;
        const char* expected;
    } cases[] = {
        // AL: qualification categories turn parallel events into their qualification codes.
        {"al", calendar({{"Catcode", "fqua"}, {"Disciplinecode", "pgs"}}), "", "PGSQ"},
        {"AL", calendar({{"Catcode", "EQUA"}, {"Disciplinecode", "PSL"}}), "", "PSLQ"},
        {"AL", calendar({{"Catcode", "WQUA"}, {"Disciplinecode", "PAR"}}), "", "PARQ"},
        {"AL", calendar({{"Catcode", "WQUA"}, {"Disciplinecode", "GS"}}), "", "GS"},
        {"AL", calendar({{"Catcode", "WC"}, {"Disciplinecode", "PGS"}}), "", "PGS"},
        // CC: the flags come first; no code passes through.
        {"CC", calendar({{"Masse", "1"}, {"Disciplinecode", "Skt"}}), "", "MS"},
        {"CC", calendar({{"Masse", "1"}, {"Pursuit", "1"}}), "", "MS"},
        {"CC", calendar({{"Pursuit", "1"}, {"Disciplinecode", "SP"}}), "", "PU"},
        {"CC", calendar({{"Disciplinecode", "Skt"}}), "", "SA"},
        {"CC", calendar({{"Disciplinecode", "TE"}}), "", "RE"},
        {"CC", calendar({{"Disciplinecode", "tsp"}}), "", "TS"},
        {"CC", calendar({{"Disciplinecode", "Mar"}}), "", "MA"},
        {"CC", calendar({{"Disciplinecode", "Ml"}}), "", "MA"},
        {"CC", calendar({{"Disciplinecode", "SP"}, {"Qualif", "1"}, {"Finale", "1"}}), "", "SQ"},
        {"CC", calendar({{"Disciplinecode", "SP"}, {"Finale", "1"}}), "", "SF"},
        {"CC", calendar({{"Disciplinecode", "SP"}}), "", "IN"},
        {"CC", calendar({{"Disciplinecode", "TSPQ"}}), "", "TSPQ"},
        {"CC", calendar({{"Disciplinecode", "15KM"}}), "", "IN"},
        // FS and SB cross.
        {"FS", calendar({{"Catcode", "WC"}, {"Disciplinecode", "SX"}}), "SXQF", "SXQF"},
        {"FS", calendar({{"Catcode", "WC"}, {"Disciplinecode", "SX"}}), "", "SXF"},
        {"FS", calendar({{"Catcode", "WC"}, {"Disciplinecode", "SX"}, {"Selcat", "wc qua"}}), "", "SXQF"},
        {"FS", calendar({{"Catcode", "QUA"}, {"Disciplinecode", "SX"}}), "", "SXQF"},
        {"FS", calendar({{"Catcode", "WC"}, {"Disciplinecode", "MO"}}), "SXQF", "MO"},
        {"FS", calendar({{"Catcode", "WC"}, {"Disciplinecode", " SX"}}), "", " SX"},
        {"SB", calendar({{"Catcode", "OWG"}, {"Disciplinecode", "sbx"}}), "", "SBXF"},
        {"SB", calendar({{"Catcode", "EC"}, {"Disciplinecode", "SBX"}}), "", "SBXQF"},
        {"SB", calendar({{"Catcode", "WC"}, {"Disciplinecode", "SBX"}}), "SBXF", "SBXF"},
        // NK families; nothing else passes.
        {"NK", calendar({{"Disciplinecode", "TspL"}}), "", "TS"},
        {"NK", calendar({{"Disciplinecode", "GUN"}}), "", "GU"},
        {"NK", calendar({{"Disciplinecode", "TEM"}}), "", "TE"},
        {"NK", calendar({{"Disciplinecode", "MSS"}}), "", "MS"},
        {"NK", calendar({{"Disciplinecode", "SP"}}), "", "SP"},
        {"NK", calendar({{"Disciplinecode", "HS"}}), "", ""},
        // TM and the sectors without a rule.
        {"TM", calendar({{"Disciplinecode", "ps"}}), "", "PSQF"},
        {"TM", calendar({{"Disciplinecode", "GS"}}), "", "GS"},
        {"MA", calendar({{"Catcode", "WQUA"}, {"Disciplinecode", "pgs"}}), "", "pgs"},
        {"GS", calendar({{"Disciplinecode", "SL"}}), "", "SL"},
        {"SS", calendar({{"Disciplinecode", "S1"}}), "", "S1"},
        {"", calendar({{"Disciplinecode", "SL"}}), "", "SL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check->Get_Disciplinecode(c.sector, c.data, c.selected), c.expected)
            << c.sector << " " << c.data.value("Disciplinecode").toString().toStdString();
    // No row may take the error path. Even HS in NK, which has no rule, gives an empty string
    // without a report.
    EXPECT_TRUE(reports.isEmpty());

    // Only the keys on the path are needed; a missing one fails the look-up.
    EXPECT_EQ(check->Get_Disciplinecode("CC", OrderedMap{{"Masse", "1"}}, ""), "MS");
    // The AL path reads the category and the discipline but none of the flags, so these two keys
    // are enough.
    EXPECT_EQ(check->Get_Disciplinecode("AL", OrderedMap{{"Catcode", "WC"}, {"Disciplinecode", "SL"}}, ""), "SL");
    EXPECT_TRUE(reports.isEmpty());
    // The CC path needs its flags and none is present, so the look-up reports a failure and
    // returns an empty string. With the flags at "0" the same SP gives IN in the table above.
    EXPECT_EQ(check->Get_Disciplinecode("CC", OrderedMap{{"Disciplinecode", "SP"}}, ""), "");
    EXPECT_EQ(check->Get_Disciplinecode("CC", OrderedMap(), ""), "");
    // Both failures above must have reported once. takeReports also empties the list, so later
    // checks start from nothing.
    EXPECT_EQ(takeReports(), (QStringList{"ClassRacesheetCheck.Get_Disciplinecode",
                                          "ClassRacesheetCheck.Get_Disciplinecode"}));
}

// Get_Categorycode replaces the category QUA by the one named in Selcat, but only for parallel
// events in SB and cross events in FS. SB with QUA, WSC and PGS gives WSC, while the same kind of
// row with GS keeps QUA. Selcat must also name a category that is taken over: FS with OWG gives
// OWG, with EC it stays QUA. An empty or missing Selcat leaves the category as it was passed,
// including its case.
TEST_F(CodeTest, CategoryCodesResolveQualificationsOfParallelAndCrossEvents)
{
    const struct {
        const char* sector;
        OrderedMap data;
        const char* expected;
    } cases[] = {
        {"SB", calendar({{"Catcode", "QUA"}, {"Selcat", "WSC"}, {"Disciplinecode", "PGS"}}), "WSC"},
        {"SB", calendar({{"Catcode", "QUA"}, {"Selcat", "WC"}, {"Disciplinecode", "GS"}}), "QUA"},
        {"FS", calendar({{"Catcode", "QUA"}, {"Selcat", "OWG"}, {"Disciplinecode", "SX"}}), "OWG"},
        {"FS", calendar({{"Catcode", "QUA"}, {"Selcat", "OWG"}, {"Disciplinecode", "MO"}}), "QUA"},
        {"AL", calendar({{"Catcode", "QUA"}, {"Selcat", "WC"}, {"Disciplinecode", "PGS"}}), "QUA"},
        {"FS", calendar({{"Catcode", "QUA"}, {"Selcat", "EC"}, {"Disciplinecode", "SX"}}), "QUA"},
        {"SB", calendar({{"Catcode", "qua"}, {"Selcat", "WC"}, {"Disciplinecode", "psl"}}), "WC"},
        {"SB", calendar({{"Catcode", "qua"}, {"Disciplinecode", "psl"}}), "qua"},
        {"SB", calendar({{"Catcode", "SPWQ"}, {"Selcat", "WC"}, {"Disciplinecode", "PGS"}}), "SPWQ"}, // equality only
        {"SB", OrderedMap{{"Catcode", "QUA"}, {"Disciplinecode", "PGS"}}, "QUA"},                 // no Selcat
    };
    for (const auto& c : cases)
        EXPECT_EQ(check->Get_Categorycode(c.sector, c.data), c.expected) << c.sector;

    // CategoryConversion is called directly here, without the sector and discipline conditions.
    // Selcat may name several categories; WC wins in this text although WSC stands first.
    EXPECT_EQ(check->CategoryConversion(OrderedMap{{"Catcode", "QUA"}, {"Selcat", "WSC WC"}}), "WC");
    // SPWQ takes over OWG but not WJC, whereas a category that contains QUA, such as xQUAx, does
    // take over WJC and returns it in upper case.
    EXPECT_EQ(check->CategoryConversion(OrderedMap{{"Catcode", "SPWQ"}, {"Selcat", "WJC"}}), "SPWQ");
    EXPECT_EQ(check->CategoryConversion(OrderedMap{{"Catcode", "SPWQ"}, {"Selcat", "OWG"}}), "OWG");
    EXPECT_EQ(check->CategoryConversion(OrderedMap{{"Catcode", "xQUAx"}, {"Selcat", "wjc"}}), "WJC");
    // A missing Selcat gives an empty string here, without a report, while Get_Categorycode
    // answers the same gap by keeping QUA.
    EXPECT_EQ(check->CategoryConversion(OrderedMap{{"Catcode", "QUA"}}), "");
    EXPECT_TRUE(reports.isEmpty());

    // Catcode is required, and so is Disciplinecode once the category is QUA in FS. Each gap costs
    // one report and an empty answer.
    EXPECT_EQ(check->Get_Categorycode("SB", OrderedMap{{"Selcat", "WC"}}), "");
    EXPECT_EQ(check->Get_Categorycode("FS", OrderedMap{{"Catcode", "QUA"}, {"Selcat", "WC"}}), "");
    EXPECT_EQ(takeReports(), (QStringList{"ClassRacesheetCheck.Get_Categorycode",
                                          "ClassRacesheetCheck.Get_Categorycode"}));
}

// A description comes from the sector's table if the code is in it, otherwise from the
// Eventdescription of the calendar data. The empty maps in the loop show that a table hit reads no
// competition data.
TEST_F(CodeTest, EventDescriptionsFromTheSectorsTablesThenTheCalendar)
{
    // Every entry of the six tables, written out from the rules.
    const struct {
        const char* sector;
        const char* code;
        const char* description;
    } tables[] = {
        {"AL", "PARQ", "Parallel Qualification"},
        {"AL", "PSLQ", "Parallel Slalom Qualification"},
        {"AL", "PGSQ", "Parallel Giant Slalom Qualification"},
        {"CC", "IN", "Interval Start"},
        {"CC", "MS", "Mass Start"},
        {"CC", "SA", "Skiathlon"},
        {"CC", "SQ", "Sprint Qualification"},
        {"CC", "SF", "Sprint Final"},
        {"CC", "PU", "Pursuit"},
        {"CC", "RE", "Relay"},
        {"CC", "TSPQ", "Team Sprint Qualification"},
        {"CC", "TS", "Team Sprint Final"},
        {"CC", "MA", "Marathon/Popular"},
        {"CC", "OT", "Other"},
        {"FS", "SXQF", "Ski Cross Qualification + Final"},
        {"FS", "SXF", "Ski Cross Final"},
        {"NK", "GU", "Individual Gundersen"},
        {"NK", "MS", "Individual Mass Start"},
        {"NK", "IC", "Individual Compact"},
        {"NK", "SSP", "Super Sprint"},
        {"NK", "TE", "Team"},
        {"NK", "TS", "Team Sprint"},
        {"SB", "SBXQF", "Snowboard Cross Qualification + Final"},
        {"SB", "SBXF", "Snowboard Cross Final"},
        {"TM", "PSQF", "Parallel Sprint Qualification + Final"},
        {"TM", "PSF", "Parallel Sprint Final"},
    };
    // Guards the list against a lost or added row: AL 3, CC 11, FS 2, NK 6, SB 2 and TM 2 make 26.
    ASSERT_EQ(std::size(tables), 26u);
    for (const auto& t : tables) {
        EXPECT_EQ(check->Get_Eventdescription(t.sector, OrderedMap(), t.code), t.description) << t.sector << t.code;
        // The same look-up in lower case must find the same text, as neither sector nor code is
        // case-sensitive.
        EXPECT_EQ(check->Get_Eventdescription(QString(t.sector).toLower(), OrderedMap(), QString(t.code).toLower()),
                  t.description);
    }
    EXPECT_TRUE(reports.isEmpty());

    // XX is in no table, so the code is worked out from the data: WQUA with PSL in AL gives PSLQ,
    // and its table text takes precedence over the calendar's "Parallel SL".
    const OrderedMap pslQualification =
        calendar({{"Catcode", "WQUA"}, {"Disciplinecode", "PSL"}, {"Eventdescription", "Parallel SL"}});
    EXPECT_EQ(check->Get_Eventdescription("AL", pslQualification, "XX"), "Parallel Slalom Qualification");
    // SL stays SL after that step and AL's table has no such code, so the calendar's text is the
    // answer.
    EXPECT_EQ(check->Get_Eventdescription("AL", calendar({{"Disciplinecode", "SL"}, {"Eventdescription", "Slalom"}}), "SL"),
              "Slalom");
    // MA has no table at all and goes straight to the calendar's text.
    EXPECT_EQ(check->Get_Eventdescription("MA", calendar({{"Disciplinecode", "SL"}, {"Eventdescription", "Slalom"}}), "SL"),
              "Slalom");
    EXPECT_TRUE(reports.isEmpty());
    // calendar does not set Eventdescription by default, so the last source is missing here and
    // the look-up reports a failure.
    EXPECT_EQ(check->Get_Eventdescription("AL", calendar({{"Disciplinecode", "SL"}}), "SL"), "");
    EXPECT_EQ(check->Get_Eventdescription("SS", OrderedMap(), "A"), "");
    // The AL call leaves one report. The SS call leaves two, because it first asks
    // Get_Disciplinecode, which fails on the empty map and reports for itself, and then fails on
    // the missing description. The order of the list follows from that nesting.
    EXPECT_EQ(takeReports(), (QStringList{"ClassRacesheetCheck.Get_Eventdescription",
                                          "ClassRacesheetCheck.Get_Disciplinecode",
                                          "ClassRacesheetCheck.Get_Eventdescription"}));
}

// Gender letters match without regard to case but are not trimmed, so "m" gives Men and " W" gives
// nothing. An unknown letter is an empty answer, not an error, which is why no report may appear.
TEST_F(CodeTest, GenderAndCategoryDescriptions)
{
    EXPECT_EQ(check->Get_GenderDescription("W"), "Women");
    EXPECT_EQ(check->Get_GenderDescription("m"), "Men");
    EXPECT_EQ(check->Get_GenderDescription("A"), "Mixed");
    for (const char* other : {"", "X", "Select", " W"})
        EXPECT_EQ(check->Get_GenderDescription(other), "") << other;

    // The category description is passed on untouched, outer blanks included.
    EXPECT_EQ(check->Get_CategoreDescription(OrderedMap{{"Categorydescription", " World Cup "}}), " World Cup ");
    // calendar({}) has no Categorydescription key. Here the gap yields an empty string without a
    // report, unlike a missing key in the code look-ups.
    EXPECT_EQ(check->Get_CategoreDescription(calendar({})), "");
    EXPECT_TRUE(reports.isEmpty());
}
