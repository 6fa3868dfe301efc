// Device-entry validators: names, serial numbers, homologations, rows in use, connections,
// device categories, software versions.
#include "CheckerFixture.h"

#include "report/MemoryForm.h"

namespace {

using C = ClassRacesheetCheck;

// Written out from the rules, not taken from the code's tables.
const QStringList singleCharacters = {"-", ".", ":", "_", "?", "!", QStringLiteral("\u00A7"), "&", "%", "$", "(", ")",
                                      "|", "/", "\\", "'", "\"", "@", "+", "*", "#", "<", ">"};
// These are compared with the whole value, ignoring case and outer blanks. A longer run such as
// "---" is therefore accepted although "--" is refused.
const QStringList placeholderWords = {"N/A", "--", "..", "__", ",,", ";;", "NO", "NO NAME", "UNKNOWN", "NONAME",
                                      "NA", "N.A", "N.A.", "NONE", "NOT", "NOTAPPLICABLE", "NOT APPLICABLE"};
// Shorter than the list above by NO, N.A., NOT, NOTAPPLICABLE and NOT APPLICABLE, which are
// accepted as serial numbers but refused as model or brand.
const QStringList serialWords = {"N/A", "--", "..", "__", ",,", ";;", "NO NAME", "UNKNOWN", "NONAME", "NA", "N.A",
                                 "NONE"};
// Unlike the lists above, these are looked for anywhere inside a model name, so a short entry such
// as TAG or CAM also hits ordinary words.
const QStringList decoderPhotoWords = {"DECODER", "SYSTEM 5000", "5000", "5000s", "RACE RESULT", "PHOTO",
                                       "CHIP", "TAG", "CAM", "LYNX", "RECEIVER", "ULTRA", "OPTIC", "UHF",
                                       "TCTRC", "TCTRT", "TRSK", "ACTIVE"};

} // namespace

using DeviceTest = CheckerTest;

// Model and brand follow the same rule, the serial number a looser one for words and a stricter
// one for "0". The sizes are asserted first so that an entry lost from a list cannot quietly
// shrink the test.
TEST_F(DeviceTest, NamesAndSerialNumbersRefuseTheirPlaceholders)
{
    ASSERT_EQ(singleCharacters.size(), 23);
    ASSERT_EQ(placeholderWords.size(), 17);
    ASSERT_EQ(serialWords.size(), 12);
    for (const QString& c : singleCharacters) {
        EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Model(c)) << c.toStdString();
        EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Brand(c)) << c.toStdString();
        EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Serial(c)) << c.toStdString();
    }
    for (const QString& w : placeholderWords) {
        // Tries the word as listed, in lower case and with blanks around it, since the validators
        // trim and ignore case.
        for (const QString& form : {w, w.toLower(), QStringLiteral("  ") + w + QStringLiteral(" ")}) {
            EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Model(form)) << form.toStdString();
            EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Brand(form)) << form.toStdString();
            // A word missing from serialWords must be accepted, so this checks both directions:
            // "NONE" is refused and "NOT" passes.
            EXPECT_EQ(check->DataCheck_TimingDevices_Device_Serial(form), !serialWords.contains(w))
                << form.toStdString();
        }
    }

    // "preselected" is refused like the prompt "Select ...", so the prompt is recognised by a part
    // of the text. "0" passes as a model but not as a serial number.
    const struct {
        const char* value;
        bool model;
        bool serial;
    } cases[] = {
        {"0", true, false},        {"x", true, true},       {"---", true, true},     {"??", true, true},
        {" NT 400 ", true, true},  {"  ", false, false},    {"", false, false},      {"Select ...", false, false},
        {"preselected", false, false}, {"Not applicable", false, true}, {"n.a.", false, true},
        {"Other", true, true},
    };
    // The brand is held against the model column because both validators must agree on each value.
    for (const auto& c : cases) {
        EXPECT_EQ(check->DataCheck_TimingDevices_Device_Model(c.value), c.model) << '"' << c.value << '"';
        EXPECT_EQ(check->DataCheck_TimingDevices_Device_Brand(c.value), c.model) << '"' << c.value << '"';
        EXPECT_EQ(check->DataCheck_TimingDevices_Device_Serial(c.value), c.serial) << '"' << c.value << '"';
    }
    EXPECT_TRUE(reports.isEmpty());
}

// An empty homologation is an error only where one is required: AL needs it, NK does not. For
// start devices the discipline counts as well, so CC with PU passes without one.
TEST_F(DeviceTest, HomologationIsRequiredWhereTheSectorAndStartDeviceNeedIt)
{
    // Blanks count as empty, so two spaces do not satisfy the requirement.
    EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Homologation("AL", "  "));
    EXPECT_TRUE(check->DataCheck_TimingDevices_Device_Homologation("NK", ""));
    EXPECT_TRUE(check->DataCheck_TimingDevices_Device_Homologation("AL", "x"));

    EXPECT_FALSE(check->DataCheck_TimingDevices_StartDevice_Homologation("AL", "SL", " "));
    EXPECT_TRUE(check->DataCheck_TimingDevices_StartDevice_Homologation("CC", "PU", ""));  // start device without
    EXPECT_TRUE(check->DataCheck_TimingDevices_StartDevice_Homologation("NK", "GU", ""));  // sector without
    EXPECT_TRUE(check->DataCheck_TimingDevices_StartDevice_Homologation("AL", "SL", "S-1"));

    EXPECT_FALSE(check->DataCheck_TimingDevices_Device_NotUsed_Reason(" "));
    EXPECT_TRUE(check->DataCheck_TimingDevices_Device_NotUsed_Reason("flat battery"));
    EXPECT_TRUE(reports.isEmpty());
}

// A device row is in use when its brand pop-up is visible, stands on an entry other than the
// first, and the brand text is not a placeholder. The steps below break one condition at a time.
TEST_F(DeviceTest, RowInUseFollowsThePopUpsVisibilityAndRow)
{
    MemoryForm form;
    form.addPopup("cbo_timerA_brand", {{"Select ...", 0}, {"Acme", 1}}, 1);
    EXPECT_TRUE(check->DataCheck_TimingDevices_Device_Brand_used(&form, "cbo_timerA_brand", "Acme"));
    // Entry 1 is still selected here, so the brand text alone turns the answer to false.
    EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Brand_used(&form, "cbo_timerA_brand", "Select ..."));
    // Index 0 is the prompt entry. The row is then unused even though the text passed in says
    // Acme.
    form.setSelectedIndex("cbo_timerA_brand", 0);
    EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Brand_used(&form, "cbo_timerA_brand", "Acme"));
    // The selection goes back to a real entry first, so that hiding the pop-up is the only reason
    // for the next false.
    form.setSelectedIndex("cbo_timerA_brand", 1);
    form.setVisible("cbo_timerA_brand", false);
    EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Brand_used(&form, "cbo_timerA_brand", "Acme"));
    // Without a form there is no pop-up to ask and the brand text decides alone.
    EXPECT_TRUE(check->DataCheck_TimingDevices_Device_Brand_used(nullptr, QString(), "Other"));
    EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Brand_used(nullptr, QString(), " "));
    EXPECT_TRUE(reports.isEmpty());

    // A pop-up name the form does not have is a failure, not an unused row: the answer is false as
    // well, but with a report.
    EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Brand_used(&form, "cbo_nowhere", "Acme"));
    EXPECT_EQ(takeReports(), QStringList{"ClassRacesheetCheck.DataCheck_TimingDevices_Device_Brand_used"});
}

TEST_F(DeviceTest, ConnectionsVideoSettingsOtherAndDoubleEntries)
{
    // Connection names are trimmed and then compared whole, so " Radio " is wireless while "Radio
    // link" is not.
    EXPECT_TRUE(check->DataCheck_TimingDevices_Wireless_Connection_used(" Radio "));
    EXPECT_TRUE(check->DataCheck_TimingDevices_Wireless_Connection_used("WLAN"));
    EXPECT_TRUE(check->DataCheck_TimingDevices_Wireless_Connection_used("Mobile"));
    for (const char* wired : {"Cable", "LAN", "USB", "No connection", "Not used", "Other", "", "Radio link"})
        EXPECT_FALSE(check->DataCheck_TimingDevices_Wireless_Connection_used(wired)) << wired;

    using One = bool (C::*)(const QString&) const;
    // The three validators share one signature and one rule, so pointers to members run the same
    // checks on each: some text is required, and neither blanks nor the prompt will do.
    for (One m : {&C::DataCheck_TimingDevices_Connection, &C::DataCheck_TimingDevices_Device_Frequency,
                  &C::DataCheck_TimingDevices_Device_Resolution}) {
        EXPECT_TRUE(((*check).*m)("Cable"));
        EXPECT_FALSE(((*check).*m)(" "));
        EXPECT_FALSE(((*check).*m)("Select ..."));
    }

    EXPECT_TRUE(check->DataCheck_TimingDevices_Device_Other("Other"));
    // "other" is found inside a longer text and without regard to case.
    EXPECT_TRUE(check->DataCheck_TimingDevices_Device_Other("two others"));
    EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Other("  "));

    // A double entry needs the same brand, model and serial number. Serial numbers are trimmed
    // first, so " 123" equals "123 ", but two blank ones do not count as a double.
    EXPECT_TRUE(check->DataCheck_TimingDevice_Double_Serial("Acme", "T1", " 123", "Acme", "T1", "123 "));
    EXPECT_FALSE(check->DataCheck_TimingDevice_Double_Serial("Acme", "T1", "", "Acme", "T1", " "));
    EXPECT_FALSE(check->DataCheck_TimingDevice_Double_Serial("Acme", "T1", "123", "Acme", "T2", "123"));
    EXPECT_FALSE(check->DataCheck_TimingDevice_Double_Serial("Acme", "T1", "123", "Zeta", "T1", "123"));
    EXPECT_TRUE(reports.isEmpty());
}

// A model is refused if it contains one of the fixed words or the name of certain models in the
// device table. Both searches ignore case.
TEST_F(DeviceTest, ModelsNamingTranspondersDecodersOrPhotoFinishAreRefused)
{
    ASSERT_EQ(decoderPhotoWords.size(), 18);
    for (const QString& w : decoderPhotoWords) {
        EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Model_Decoder_Photo(QStringLiteral("Acme ") + w.toLower()))
            << w.toStdString();
    }
    // Both rows add a model to the database, but only Finishline, stored under category 30, makes
    // a name refused. Quartz under category 1 must leave "Acme Quartz" accepted.
    exec("INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Codex) VALUES (5,30,'Finishline','P-9')");
    exec("INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Codex) VALUES (1,1,'Quartz','T-9')");
    // Scampi is refused for the CAM inside it. An empty model passes, as this check does not ask
    // whether a model was entered.
    const struct {
        const char* model;
        bool accepted;
    } cases[] = {
        {"photo X1", false},       {"Model 5000X", false}, {"Vintage", false},  // TAG inside a word
        {"Scampi", false},         {"NT 400", true},       {"", true},
        {"Acme  Timer", true},     {"Acme finishline", false},                  // a model of the database
        {"Acme Quartz", true},     {"Race  Result", true},                      // two blanks: no match
        {"race result", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check->DataCheck_TimingDevices_Device_Model_Decoder_Photo(c.model), c.accepted) << c.model;
    EXPECT_TRUE(reports.isEmpty());

    // Without the database the table cannot be read. The check then refuses even NT 400, accepted
    // above, and reports the failure.
    check->Databaseoperation.reset();
    EXPECT_FALSE(check->DataCheck_TimingDevices_Device_Model_Decoder_Photo("NT 400"));
    EXPECT_EQ(takeReports(), QStringList{"ClassRacesheetCheck.DataCheck_TimingDevices_Device_Model_Decoder_Photo"});
}

// A category is valid only within its device group: 101 and 102 belong to the transponder groups,
// 111 to Heatstartgates. The group name ignores case, and an unknown or empty category is invalid.
TEST_F(DeviceTest, DeviceCategoriesBelongToTheirGroups)
{
    const struct {
        const char* group;
        const char* category;
        bool valid;
    } cases[] = {
        {"Start2", "10", true},         {"Start", "20", true},          {"start", "17", true},
        {"Start", "100", false},        {"Transponder", "101", true},   {"Transponder_decoder", "102", true},
        {"Transponder", "103", false},  {"Heatstartgates", "111", true}, {"Transponder", "110", false},
        {"Start", "999", false},        {"Heatstartgates", "", false},
    };
    for (const auto& c : cases) {
        // Moves the start of the log window to the current end of the file, so that checkerLog
        // returns only what this row writes.
        markLog();
        EXPECT_EQ(check->DataCheck_TimingDevices_Device_Category(c.group, c.category), c.valid)
            << c.group << " " << c.category;
        // A valid category must log nothing, an invalid one exactly one debug line. The spacing
        // around the inserted values is part of the expected text.
        const QStringList expected = c.valid
            ? QStringList()
            : QStringList{QStringLiteral("[DEBUG] | ClassRacesheetCheck.DataCheck_TimingDevices_Device_Category || "
                                         "category value  %1 for device%2 not valid")
                              .arg(QLatin1String(c.category), QLatin1String(c.group))};
        EXPECT_EQ(checkerLog(), expected);
    }
}

// Advice needs sector CC, discipline MS and an unsuitable start device together. Category 17 is
// fine for a mass start, and 20 draws no text in CC with IN or in AL.
TEST_F(DeviceTest, StartDeviceAdviceOnlyForCrossCountryMassStart)
{
    EXPECT_EQ(check->DataCheck_TimingDevices_StartDevice_Category("CC", "MS", "IG", "Door D2", "15"),
              "You have used Start Door IG Door D2 as start device for Mass Start. You should better use Noise "
              "Detector or Electronic Start Gun.");
    // The category picks the device name in the sentence: 15 reads Start Door, 10 reads Start
    // Gate. Brand and model follow as passed.
    EXPECT_EQ(check->DataCheck_TimingDevices_StartDevice_Category("CC", "MS", "NT", "Gate 10", "10"),
              "You have used Start Gate NT Gate 10 as start device for Mass Start. You should better use Noise "
              "Detector or Electronic Start Gun.");
    EXPECT_EQ(check->DataCheck_TimingDevices_StartDevice_Category("CC", "MS", "NT", "Cell", "17"), "");
    EXPECT_EQ(check->DataCheck_TimingDevices_StartDevice_Category("CC", "IN", "NT", "Cell", "20"), "");
    EXPECT_EQ(check->DataCheck_TimingDevices_StartDevice_Category("AL", "MS", "NT", "Cell", "20"), "");
}

// The answer is empty whatever brand comes first. The logged brand is the fourth argument, so
// "other" and "" still produce "Acme T1".
TEST_F(DeviceTest, HomologationCheckLogsAndAnswersEmpty)
{
    for (const char* brand : {"Acme", "other", ""}) {
        markLog();
        EXPECT_EQ(check->Check_Homologation_TimingDevice(brand, "T1", "3", "Acme", "T1", "2026"), "");
        EXPECT_EQ(checkerLog(), QStringList{"[DEBUG] | ClassRacesheetCheck.Check_Homologation_TimingDevice || "
                                            "check timing devices homologation for Acme T1"});
    }
}

// The first character alone decides: 1 and 4 miss the minimum, 5 meets it but draws the warning,
// and the other values pass both. "12.0" is therefore judged by its 1, and " 4" by its blank, as
// nothing is trimmed. In the last column true means no warning.
TEST_F(DeviceTest, SoftwareVersionsAreJudgedByTheirFirstCharacter)
{
    const struct {
        const char* version;
        bool minimum;
        bool noWarning;
    } cases[] = {
        {"", true, true},      {"   ", true, true},   {"4.2", false, true}, {"1", false, true},
        {"12.0", false, true}, {"5.0.1", true, false}, {"6", true, true},   {"0.9", true, true},
        {"v4", true, true},    {" 4", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check->DataCheck_MinimumSoftwareVersion(c.version), c.minimum) << '"' << c.version << '"';
        EXPECT_EQ(check->DataCheck_WarningSoftwareVersion(c.version), c.noWarning) << '"' << c.version << '"';
    }
    EXPECT_TRUE(reports.isEmpty());
}

// These two checks do not catch errors themselves. With the logger gone the exception reaches the
// caller and the error handler hears nothing. The category must be an invalid one such as 100 for
// Start, because a valid one writes no log line.
TEST_F(DeviceTest, CategoryAndHomologationChecksLetFailuresThrough)
{
    check->Log.reset();
    EXPECT_ANY_THROW(check->DataCheck_TimingDevices_Device_Category("Start", "100"));
    EXPECT_ANY_THROW(check->Check_Homologation_TimingDevice("Acme", "T1", "", "", "", ""));
    EXPECT_TRUE(reports.isEmpty());
}

// Define_Racesheet resets the report and then copies it to CheckIssues, so an issue entry starts
// with the report's default and type: a number, false or an empty text.
TEST_F(DeviceTest, IssuesStartAsACopyOfTheFreshReport)
{
    check->Define_Racesheet();
    EXPECT_EQ(check->CheckIssues, check->Racesheet);
    EXPECT_EQ(check->CheckIssues.at("Runs"), 1);
    EXPECT_EQ(check->CheckIssues.at("Racecodex"), 0);
    EXPECT_EQ(check->CheckIssues.at("A_Timer_notused"), false);
    EXPECT_EQ(check->CheckIssues.at("A_brand"), "");

    // Both maps are changed, so the next call has to reset the report itself before copying. A
    // mere copy would bring "Are" into the issues.
    check->CheckIssues.insert("A_brand", "Timer A brand");
    check->Racesheet.insert("Location", "Are");
    check->Define_Racesheet(); // every message of the last check is gone
    EXPECT_EQ(check->CheckIssues.at("A_brand"), "");
    EXPECT_EQ(check->CheckIssues.at("Location"), "");

    // Define_CheckIssues does not reset anything, so it must run after the report has its defaults
    // if the issues are to start empty.
    check->Racesheet.insert("Location", "Are");
    check->Define_CheckIssues(); // alone it copies the filled report
    EXPECT_EQ(check->CheckIssues.at("Location"), "Are");
}
