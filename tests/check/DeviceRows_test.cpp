// The device-row engine over the timers and start units: messages, which message remains, the
// keys a row in use writes, the same device entered twice.
#include "CheckFixture.h"

#include "check/DeviceRows.h"

namespace {

// Tail of the model message; its leading space lets the tests put a row label in front, as in
// "Timer A" + kKind.
const char* const kKind = " model seems to be Transponder System or Photo Finish System. Please enter only Timer as "
                          "Timer. Transponder and/or Photo Finish systems should be only entered in the dedicated "
                          "fields in the report.";

// The four device rows with the not-used boxes; every row shows its first row ("Select ...").
MemoryForm deviceForm()
{
    // The texts are picked for the checks: "ALGE " ends in a space to show that a brand is
    // reported untrimmed, and "Photo Other" matches both the 'Other' and the photo-system
    // condition.
    MemoryForm f;
    const reportform::Rows brands = {{"Select ...", 0}, {"ALGE ", 1}, {"Other", 2}, {"N/A", 3}};
    const reportform::Rows models = {{"Select ...", 0}, {"Timy3", 1}, {"N/A", 2}, {"Photo Other", 3}};
    for (const char* unit : {"timerA", "timerB", "timerAstart", "timerBstart"}) {
        const QString u = QLatin1String(unit);
        f.addPopup("cbo_" + u + "_brand", brands, 0)
            .addPopup("cbo_" + u + "_model", models, 0)
            .addText("txt_" + u + "_serial")
            .addText("txt_" + u + "_homologation");
    }
    // Only systems A and B have a not-used box with a reason; the start units have none.
    f.addCheck("chk_systemA_notused").addCheck("chk_systemB_notused").addText("txt_systemA_notused").addText(
        "txt_systemB_notused");
    return f;
}

// Fills one row. brand and model are positions in the lists of deviceForm(), so 1, 1 selects "ALGE
// " and "Timy3", and 3, 2 selects "N/A" in both. Visibility and the not-used boxes stay as they
// were, so a later scenario in the same test inherits them.
void use(MemoryForm& f, const char* unit, int brand, int model, const QString& serial, const QString& homologation)
{
    const QString u = QLatin1String(unit);
    f.setSelectedIndex("cbo_" + u + "_brand", brand);
    f.setSelectedIndex("cbo_" + u + "_model", model);
    f.setText("txt_" + u + "_serial", serial);
    f.setText("txt_" + u + "_homologation", homologation);
}

class DeviceRowsTest : public ReportCheckTest {
protected:
    void SetUp() override
    {
        ReportCheckTest::SetUp();
        // run() does not repeat this call, so a test that reads report keys after a further
        // scenario calls it again itself.
        check->Define_Racesheet();
        ClassSettings::SetItem("sector", "AL");
    }
    // Runs the engine on the current form and returns its overall issue flag. The message map
    // starts empty each time, while the form and the Racesheet carry over from the previous run.
    bool run()
    {
        issues = OrderedMap();
        CheckContext ctx(devices, issues, sources());
        DeviceRows::Engine engine(ctx);
        engine.timersAndStartUnits();
        return engine.issue();
    }
    // Gives the raw value, so that the not-used flags can be compared as booleans.
    QVariant model(const char* key) { return check->Racesheet.value(key); }

    MemoryForm devices = deviceForm();
    OrderedMap issues;
};

} // namespace

TEST_F(DeviceRowsTest, EveryMessageOfTheTimersAndStartUnits)
{
    // "N/A" for brand and model, a serial of blanks and an empty homologation number make all four
    // controls of each row fail.
    for (const char* unit : {"timerA", "timerB", "timerAstart", "timerBstart"})
        use(devices, unit, 3, 2, "  ", "");
    devices.setChecked("chk_systemA_notused", true);
    devices.setChecked("chk_systemB_notused", true);
    // Blanks count as no reason, just like the reason for system A, which is never filled in.
    devices.setText("txt_systemB_notused", "   ");
    EXPECT_TRUE(run());
    // The order matters as well as the texts: four messages per row, with the not-used reason
    // directly after its timer, 4 x 4 + 2 = 18 entries.
    const QList<std::pair<QString, QString>> golden = {
        {"cbo_timerA_brand", "Timer A brand not valid. Please enter/add the brand name of the device."},
        {"cbo_timerA_model", "Timer A model"},
        {"txt_timerA_serial", "Timer A serial number"},
        {"txt_timerA_homologation", "Timer A homologation number"},
        {"txt_systemA_notused", "Reason system A not used"},
        {"cbo_timerB_brand", "Timer B brand not valid. Please enter/add the brand name of the device."},
        {"cbo_timerB_model", "Timer B model"},
        {"txt_timerB_serial", "Timer B serial number"},
        {"txt_timerB_homologation", "Timer B homologation number"},
        {"txt_systemB_notused", "Reason system B not used"},
        {"cbo_timerAstart_brand", "Timer A Start brand not valid. Please enter/add the brand name of the device."},
        {"cbo_timerAstart_model", "Timer A start model"},
        {"txt_timerAstart_serial", "Timer A Start serial number"},
        {"txt_timerAstart_homologation", "Timer A Start homolgation number"},
        {"cbo_timerBstart_brand", "Timer B Start brand not valid. Please enter/add the brand name of the device."},
        {"cbo_timerBstart_model", "Timer B start model"},
        {"txt_timerBstart_serial", "Timer B start serial number"},
        {"txt_timerBstart_homologation", "Timer B start homologation number"},
    };
    QStringList keys;
    for (const auto& [control, message] : golden) {
        keys << control;
        EXPECT_EQ(issues.value(control).toString().toStdString(), message.toStdString());
    }
    // Comparing the whole list also catches extra messages and a changed order, which the lookups
    // in the loop would miss.
    EXPECT_EQ(issues.keys(), keys);
    // The same message can be found under the report key too, not just under the control name.
    EXPECT_EQ(issueOf("A_start_homol"), "Timer A Start homolgation number");
    EXPECT_EQ(issueOf("B_notused"), "Reason system B not used");
    // Rejected brands and models are not written; serials are, trimmed.
    EXPECT_EQ(report("A_brand"), "");
    EXPECT_EQ(report("B_start_model"), "");
    EXPECT_EQ(report("A_serial"), "");

    // 'Other' brands and models that also name a photo system: the model-kind message remains.
    for (const char* unit : {"timerA", "timerB", "timerAstart", "timerBstart"})
        use(devices, unit, 2, 3, "1", "H1");
    check->Define_Racesheet();
    run();
    EXPECT_EQ(issues.value("cbo_timerA_brand").toString(),
              "Timer A brand is 'Other'. Please enter/add the brand name of the device.");
    EXPECT_EQ(report("A_brand"), "Other"); // passes the brand check, then reported
    for (const char* label : {"Timer A", "Timer B", "Timer A Start", "Timer B Start"}) {
        // Derives the control name from the label: "Timer A Start" becomes "TimerAStart", then
        // "TimerAstart"; mid(1) drops the capital T, which gives "cbo_timerAstart_model".
        const QString u = QString::fromLatin1(label).remove(' ').replace("Start", "start");
        const QString control = "cbo_t" + u.mid(1) + "_model";
        // There is one entry per control, so of the two conditions that "Photo Other" meets only
        // one message can be seen here.
        EXPECT_EQ(issues.value(control).toString(), QLatin1String(label) + kKind) << control.toStdString();
    }
    EXPECT_EQ(issueOf("B_start_model"), QLatin1String("Timer B Start") + kKind);
}

TEST_F(DeviceRowsTest, OnlyRowsInUseWriteTheirKeys)
{
    use(devices, "timerA", 1, 1, " 1234 ", " H-17 ");
    // A ticked box with a reason is accepted even though timer A is in use.
    devices.setChecked("chk_systemA_notused", true);
    devices.setText("txt_systemA_notused", "  cable broken ");
    use(devices, "timerB", 0, 1, "99", "H-1"); // first row: not in use
    use(devices, "timerAstart", 1, 1, "77", "H-2");
    // Hiding the brand popup alone is enough to take the row out of use, although its serial and
    // homologation number are still filled.
    devices.setVisible("cbo_timerAstart_brand", false); // hidden: not in use
    EXPECT_FALSE(run()) << issues.keys().join(", ").toStdString();
    EXPECT_EQ(report("A_brand"), "ALGE "); // as selected
    EXPECT_EQ(report("A_model"), "Timy3");
    EXPECT_EQ(report("A_serial"), "1234");
    EXPECT_EQ(report("A_homol"), "H-17");
    EXPECT_EQ(model("A_Timer_notused"), QVariant(true));
    EXPECT_EQ(report("A_notused"), "cable broken");
    for (const char* key : {"B_brand", "B_model", "B_serial", "B_homol", "B_notused", "A_start_brand", "A_start_serial"})
        EXPECT_EQ(report(key), "") << key;
    // The state of the box is expected in the report although timer B itself is not in use.
    EXPECT_EQ(model("B_Timer_notused"), QVariant(false));

    // A reason is required for a ticked box whether the timer is in use or not; not copied without it.
    devices.setChecked("chk_systemB_notused", true);
    check->Define_Racesheet();
    EXPECT_TRUE(run());
    // System A stays ticked from above but has its reason, so only system B is reported.
    EXPECT_EQ(issues.keys(), QStringList{"txt_systemB_notused"});
    EXPECT_EQ(report("B_notused"), "");
}

TEST_F(DeviceRowsTest, TheSameDeviceTwiceIsShownOnTheSecondSerial)
{
    const QString ab = "Serial numbers of Timer A and Timer B  seem to the same. Timer A and B should be different devices.";
    const QString bStart = "Serial numbers of Timer B (at finish) and Timer B Start seem to the same. Timer B Start "
                           "should be only used if it is a separate device.";
    const QString starts = "Serial numbers of Timer A Start and Timer B Start seem to the same. Timer A Start and B "
                           "Start should be different devices.";
    const QString aStart = "Serial numbers of Timer A (at finish) and Timer A Start seem to the same. Timer A Start "
                           "should be only used if it is a separate device.";

    // Timers A and B one device: on B's serial, under both serial keys.
    use(devices, "timerA", 1, 1, "123", "H1");
    // The blanks around 123 must not hide the match with timer A.
    use(devices, "timerB", 1, 1, " 123 ", "H1");
    EXPECT_TRUE(run());
    EXPECT_EQ(issues.keys(), QStringList{"txt_timerB_serial"});
    EXPECT_EQ(issues.value("txt_timerB_serial").toString(), ab);
    EXPECT_EQ(issueOf("A_serial"), ab);
    EXPECT_EQ(issueOf("B_serial"), ab);

    // Both start units are timer B as well: step 5 remains on B Start's serial and both start keys,
    // B's serial key keeps the timer-B/B-Start message.
    check->Define_Racesheet();
    // Timer A moves to another serial, while timer B keeps " 123 " from the scenario above. Three
    // rows now share 123: timer B and both start units.
    use(devices, "timerA", 1, 1, "1", "H1");
    use(devices, "timerAstart", 1, 1, "123", "H1");
    use(devices, "timerBstart", 1, 1, "123", "H1");
    run();
    EXPECT_EQ(issues.value("txt_timerBstart_serial").toString(), starts);
    EXPECT_EQ(issueOf("A_start_serial"), starts);
    EXPECT_EQ(issueOf("B_start_serial"), starts);
    // The message on the two start units goes to their own keys only, so it does not replace the
    // one stored here.
    EXPECT_EQ(issueOf("B_serial"), bStart);

    // A hidden start unit that still holds timer A's device is reported; empty serials never are.
    check->Define_Racesheet();
    // With timer B on 2 and B Start emptied, timer A and A Start are the only pair left with equal
    // serials.
    use(devices, "timerB", 1, 1, "2", "H1");
    use(devices, "timerBstart", 0, 0, "", "");
    use(devices, "timerAstart", 1, 1, "1", "H1");
    devices.setVisible("cbo_timerAstart_brand", false);
    run();
    // Being hidden keeps a row's keys out of the report, but its serial still takes part in the
    // comparison.
    EXPECT_EQ(issues.keys(), QStringList{"txt_timerAstart_serial"});
    EXPECT_EQ(issues.value("txt_timerAstart_serial").toString(), aStart);
    use(devices, "timerA", 1, 1, "", "H1");
    use(devices, "timerAstart", 1, 1, "", "H1");
    run();
    // Both serials are now empty and therefore equal. Only this control is checked, because timer
    // A is in use without a serial and gets a message of its own.
    EXPECT_FALSE(issues.contains("txt_timerAstart_serial"));
}
