// Page 0: the 28 event-data values copied, 21 of them judged, and the chief-of-timing gate.
#include "CheckFixture.h"

#include "check/PageChecks.h"

namespace {

// Supplies one repeatable call of the page check. A test edits the fixture's form, run() judges
// it, and the outcome is read in two ways: issues holds the messages by control name, while
// report() and issueOf() give the stored value and the message by report key.
class EventDataCheckTest : public ReportCheckTest {
protected:
    bool run()
    {
        // Model and issue map are renewed on each call, so a test can edit the form and run again
        // in a loop without values or messages of the previous pass showing up.
        check->Define_Racesheet();
        issues = OrderedMap();
        CheckContext ctx(form, issues, sources());
        return PageChecks::Check_Data_Raceheader(ctx);
    }
    OrderedMap issues;
};

} // namespace

TEST_F(EventDataCheckTest, AcceptableFormCopiesAllValuesTrimmedWhereTheTableSays)
{
    // These three texts have a blank at both ends. The last name is expected back with its blanks,
    // the phone number and the email without them, so trimming is settled field by field and not
    // for the page as a whole.
    form.setText("txt_tdlastname", " O'Brien ");
    form.setText("txt_cotphonenbr", " +41 79 ");
    form.setText("txt_cotemail", " max@example.ch ");
    EXPECT_FALSE(run());
    EXPECT_TRUE(issues.isEmpty()) << issues.keys().join(", ").toStdString();
    // A pop-up supplies its tag and its label under separate keys: the gender row gives Gender "M"
    // and Genderdescription "Men", the event row gives Disciplinecode "SL" and Eventdescription
    // "Slalom".
    const std::pair<const char*, const char*> expected[] = {
        {"Sectorcode", "AL"}, {"Seasoncode", "2025"}, {"Location", " Sölden "}, {"Nation", "AUT"},
        {"Eventname", "Coupe d'Europe"}, {"Racedate", "5.3.2025"}, {"Racecodex", "123"}, {"Nat_code", "A1"},
        {"Catcode", "EC"}, {"Disciplinecode", "SL"}, {"Eventdescription", "Slalom"}, {"Gender", "M"},
        {"Genderdescription", "Men"}, {"Tdnumber", "T123"}, {"Tdlastname", " O'Brien "}, {"Tdfirstname", "Zoë"},
        {"Tdnation", " IRL "}, {"Tcompany", "Alge Timing"}, {"Tlastname", "Huber"}, {"Tfirstname", "Anna"},
        {"Tnation", "AUT"}, {"Ttel", "+43 664 1234567"}, {"Temail", "anna@timing.example.at"},
        {"CTlastname", "Berger"}, {"CTfirstname", "Max"}, {"CTnation", "AUT"}, {"CTtel", "+41 79"},
        {"CTemail", "max@example.ch"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(report(key), QString::fromUtf8(value)) << key;
}

TEST_F(EventDataCheckTest, EveryRefusedFieldGetsItsMessageOnControlAndReportKey)
{
    form.setSelectedIndex("cbo_discipline", 0);
    form.setText("txt_season", "2024");
    form.setText("txt_location", "  ");
    form.setText("txt_nation", "AU");
    form.setText("txt_date", "32.1.2025");
    form.setText("txt_racecodex", "12345");
    form.setSelectedIndex("cbo_category", 0);
    form.setSelectedIndex("cbo_event", -1); // no row chosen
    form.setSelectedIndex("cbo_gender", 0);
    form.setText("txt_tdnumber", "-");
    form.setText("txt_tdlastname", "none");
    form.setText("txt_tdfirstname", "1abc");
    // Three letters alone do not make a nation: "ZZZ" is refused here just as the two-letter "AU"
    // is above.
    form.setText("txt_tdnation", "ZZZ");
    form.setText("txt_timekeeperlastname", "");
    form.setText("txt_timekeeperfirstname", "No");
    form.setText("txt_timekeepernation", "XYZ");
    form.setText("txt_timekeeperphonenbr", "0123");
    form.setText("txt_timekeeperemail", "anna@");
    // The chief of timing's last name stays "Berger", which keeps the group judged. With an
    // unacceptable last name the three entries from here on would raise nothing.
    form.setText("txt_cotfirstname", "NON");
    form.setText("txt_cotnation", "A");
    form.setText("txt_cotemail", "max.example.ch");
    EXPECT_TRUE(run());

    const struct {
        const char* control;
        const char* key;
        const char* message;
    } expected[] = {
        {"cbo_discipline", "Sectorcode", "ZEV discipline"},
        {"txt_season", "Seasoncode", "Season"},
        {"txt_location", "Location", "Location"},
        {"txt_nation", "Nation", "Nation"},
        {"txt_date", "Racedate", "Competition date"},
        {"txt_racecodex", "Racecodex", "Competition codex"},
        {"cbo_category", "Catcode", "Category"},
        {"cbo_event", "Disciplinecode", "Event"},
        {"cbo_gender", "Gender", "Gender"},
        {"txt_tdnumber", "Tdnumber", "TD number"},
        {"txt_tdlastname", "Tdlastname", "TD last name"},
        {"txt_tdfirstname", "Tdfirstname", "TD first name"},
        {"txt_tdnation", "Tdnation", "TD nation"},
        {"txt_timekeeperlastname", "Tlastname", "Timekeeper last name"},
        {"txt_timekeeperfirstname", "Tfirstname", "Timekeeper first name"},
        {"txt_timekeepernation", "Tnation", "Timekeeper nation"},
        {"txt_timekeeperphonenbr", "Ttel",
         "Timekeeper phone (Please use the international phone number format with leading + or 00 and country code)."},
        {"txt_timekeeperemail", "Temail", "Timekeeper email"},
        {"txt_cotfirstname", "CTfirstname", "Chief of Timing and Calculation first name"},
        {"txt_cotnation", "CTnation", "Chief of Timing and Calculation nation"},
        {"txt_cotemail", "CTemail", "Chief of Timing and Calculation email not valid"},
    };
    QStringList controls;
    for (const auto& e : expected) {
        controls << e.control;
        EXPECT_EQ(issues.value(e.control).toString(), e.message) << e.control;
        EXPECT_EQ(issueOf(e.key), e.message) << e.key;
    }
    // Comparing the whole key list proves two things at once: no other control was reported, and
    // the findings come in the order of the table above.
    EXPECT_EQ(issues.keys(), controls);
    EXPECT_EQ(report("Disciplinecode"), ""); // no row: nothing to store
    EXPECT_TRUE(checkerLog().contains("[ERROR] | ClassRacesheetCheck.DataCheck_Raceheader_RaceDate || Day out of range"));
}

TEST_F(EventDataCheckTest, ChiefOfTimingGroupIsTakenOnlyWithAnAcceptableLastName)
{
    // The names cover a blank field, a word for "none" and a leading digit. The first name "1x"
    // and the email "broken" would be reported if the group were judged, and the valid phone
    // number would be stored if it were copied, so silence and empty keys show the gate at work.
    for (const char* lastName : {"", "NONE", "7abc"}) {
        SCOPED_TRACE(lastName);
        form.setText("txt_cotlastname", lastName);
        form.setText("txt_cotfirstname", "1x");
        form.setText("txt_cotemail", "broken");
        form.setText("txt_cotphonenbr", "+41 79");
        EXPECT_FALSE(run());
        EXPECT_TRUE(issues.isEmpty());
        for (const char* key : {"CTlastname", "CTfirstname", "CTnation", "CTtel", "CTemail"})
            EXPECT_EQ(report(key), "") << key;
    }
}

TEST_F(EventDataCheckTest, TdNumberIsNeededOnlyInItsSectors)
{
    // The sector is taken from ClassSettings. The form's discipline pop-up stays on "AL"
    // throughout, yet "TM" and "CC" ask for no number, so the setting decides and not the pop-up.
    for (const auto& [sector, needed] : {std::pair{"AL", true}, {"FS", true}, {"TM", false}, {"CC", false}}) {
        SCOPED_TRACE(sector);
        ClassSettings::SetItem("sector", sector);
        // A dash counts as no number, even with blanks around it.
        for (const char* number : {"", " - "}) {
            form.setText("txt_tdnumber", number);
            run();
            EXPECT_EQ(issues.contains("txt_tdnumber"), needed) << '"' << number << '"';
        }
    }
}
