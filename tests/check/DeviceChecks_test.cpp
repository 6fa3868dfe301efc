// The timing-device and support-device checks over the full form: every message they can give,
// which message remains where several steps write one place, the keys written for rows in use,
// the device categories, the required devices, and the messages that stand without a flag.
#include "CheckFixture.h"
#include "report/ReportSession.h"

#include "check/DeviceRows.h"
#include "check/PageChecks.h"

namespace {

// Device rows of both pages by their controls (no serial or homologation field: "").
struct Controls {
    // Control names, used as keys into the form. A missing field is an empty string and not a null
    // pointer, because use() tests the first character of the name.
    const char* brand;
    const char* model;
    const char* serial;
    const char* homologation;
};
// The tests address rows by their index: 0 and 2 are timer A and its start unit, 4 and 5 the start
// devices, 6 the start clock, 7 to 10 the finish cells A1, B1, A2, B2, 11 and 12 photo finish, 13
// to 16 chips, decoder, heat start gates and video start. A new row belongs at the end, otherwise
// those numbers point to other devices.
const Controls kRows[] = {
    {"cbo_timerA_brand", "cbo_timerA_model", "txt_timerA_serial", "txt_timerA_homologation"},
    {"cbo_timerB_brand", "cbo_timerB_model", "txt_timerB_serial", "txt_timerB_homologation"},
    {"cbo_timerAstart_brand", "cbo_timerAstart_model", "txt_timerAstart_serial", "txt_timerAstart_homologation"},
    {"cbo_timerBstart_brand", "cbo_timerBstart_model", "txt_timerBstart_serial", "txt_timerBstart_homologation"},
    {"cbo_startdevice_brand1", "cbo_startdevice_model1", "txt_startdevice_serial1", "txt_startdevice_homologation1"},
    {"cbo_startdevice_brand2", "cbo_startdevice_model2", "txt_startdevice_serial2", "txt_startdevice_homologation2"},
    {"cbo_startclock_brand", "cbo_startclock_model", "txt_startclock_serial", ""},
    {"cbo_finishcellsA_brand1", "cbo_finishcellsA_model1", "txt_finishcellsA_serial1", "txt_finishcellsA_homologation1"},
    {"cbo_finishcellsB_brand1", "cbo_finishcellsB_model1", "txt_finishcellsB_serial1", "txt_finishcellsB_homologation1"},
    {"cbo_finishcellsA_brand2", "cbo_finishcellsA_model2", "txt_finishcellsA_serial2", "txt_finishcellsA_homologation2"},
    {"cbo_finishcellsB_brand2", "cbo_finishcellsB_model2", "txt_finishcellsB_serial2", "txt_finishcellsB_homologation2"},
    {"cbo_photofinishA_brand", "cbo_photofinishA_model", "txt_photofinishA_serial", ""},
    {"cbo_photofinishB_brand", "cbo_photofinishB_model", "txt_photofinishB_serial", ""},
    {"cbo_transponder_brand", "cbo_transponder_model", "", ""},
    {"cbo_transponder_decoder_brand", "cbo_transponder_decoder_model", "", ""},
    {"cbo_heatstartgates_brand", "cbo_heatstartgates_model", "", ""},
    {"cbo_videostart_brand", "cbo_videostart_model", "", ""},
    {"cbo_videofinish_brand", "cbo_videofinish_model", "", ""},
};

// At namespace scope, so the lambdas in the table of forms can use it without a capture. It has to
// stay behind kRows and moves with index 4.
const Controls& kStartDevice1 = kRows[4];

// The device pages with nothing chosen; every brand and model pop-up also offers a placeholder
// and a name of a decoder, every brand a name with blanks around it.
MemoryForm devicePages()
{
    MemoryForm f;
    reportform::devices(f);
    // The extra rows feed particular rules. "N/A" is a placeholder that counts as no valid name, "
    // Brand X " shows whether blanks survive into the report, and the two decoder names set off
    // the message about a transponder or photo finish system entered as timer or finish cells.
    for (const Controls& c : kRows) {
            f.addRow(c.brand, "N/A", 90);
            f.addRow(c.brand, " Brand X ", 91);
            f.addRow(c.model, "N/A", "90");
            f.addRow(c.model, "Decoder DX", "DX,2026,102");
            f.addRow(c.model, "Select DECODER", "91");
    }
    return f;
}

void choose(MemoryForm& f, const char* popup, const QString& text)
{
    // Takes the first row whose text matches exactly, blanks included, so " Brand X " must be
    // asked for with its blanks.
    for (int i = 0; i < f.rowCount(popup); ++i)
        if (f.rowText(popup, i) == text) {
            f.setSelectedIndex(popup, i);
            // A row whose brand pop-up is hidden does not count as in use, so choosing a value
            // also shows the control. A test that wants a hidden control with a value must hide it
            // after this call.
            f.setVisible(popup, true);
            return;
        }
    // FAIL() marks the test as failed and returns from this helper only. The calling test runs on
    // with the pop-up unchanged, so look at this message first when later expectations fail as
    // well.
    FAIL() << "no row " << text.toStdString() << " in " << popup;
}

// A row in use with these values (a field the row lacks is left out).
void use(MemoryForm& f, const Controls& c, const QString& brand, const QString& model, const QString& serial,
         const QString& homologation)
{
    choose(f, c.brand, brand);
    choose(f, c.model, model);
    // For a name of "" the first character is the terminating zero, which makes the condition
    // false, and the form is not asked for a control without a name.
    if (*c.serial)
        f.setText(c.serial, serial);
    if (*c.homologation)
        f.setText(c.homologation, homologation);
}
void useAll(MemoryForm& f, const QString& brand, const QString& model, const QString& serial,
            const QString& homologation)
{
    // Identical values in all rows make every pair of devices look like one device, which is what
    // the messages about equal serial numbers need.
    for (const Controls& c : kRows)
        use(f, c, brand, model, serial, homologation);
}
// Every row shown, none chosen.
void showAll(MemoryForm& f)
{
    // The brand pop-up alone stands for its row: shown without a choice, it brings up the messages
    // about a missing brand or a device that must be used.
    for (const Controls& c : kRows)
        f.setVisible(c.brand, true);
}

QString listed(const OrderedMap& issues)
{
    // One "control = message" line per issue, in the order of the map. Some tests compare this
    // text as a whole, so the separator and the order matter beyond the failure output.
    QStringList out;
    for (const QString& k : issues.keys())
        out << k + " = " + issues.value(k).toString();
    return out.join("\n");
}

// Drives the two device pages one at a time. The race comes from on(), the form from pages, and
// devices() or support() then runs one page check on an empty issue map and a newly defined
// report. Results are read by control through at() and by report key through report() and
// issueOf(). The inherited form is the completely filled one; tests copy it into pages when they
// want to start without issues.
class DeviceChecksTest : public ReportCheckTest {
protected:
    void SetUp() override
    {
        ReportCheckTest::SetUp();
        check->Define_Racesheet();
    }
    // The race: sector with the category's race level, and the discipline.
    void on(const QString& sector, const QString& discipline, qint64 level)
    {
        race(sector, level);
        // Written into the string that sources() hands out by pointer, so a context that already
        // exists sees the new discipline too. One of the tests below changes the race between two
        // steps of one engine this way.
        appState().session->race.competition = discipline;
    }
    bool devices()
    {
        issues = OrderedMap();
        // Without a newly defined report, values and issue texts of the previous run would still
        // stand under their keys, and a test that runs the check several times would read old
        // results.
        check->Define_Racesheet();
        CheckContext ctx(pages, issues, sources());
        const bool found = PageChecks::Check_Data_TimingDevices(ctx);
        // The two rule texts live in the context, which ends with this function, so they are
        // copied out for the test. Both are empty when the configuration rules are met.
        checktimer = ctx.checktimer;
        checkfinishdevice = ctx.checkfinishdevice;
        return found;
    }
    bool support()
    {
        // The same preparation as in devices(), so issues found there are gone after this call.
        // checktimer and checkfinishdevice are left alone and still belong to the last devices()
        // run.
        issues = OrderedMap();
        check->Define_Racesheet();
        CheckContext ctx(pages, issues, sources());
        return PageChecks::Check_Data_TimingSupportDevices(ctx);
    }
    // A control without an issue gives "", so an expectation of "" means that nothing was reported
    // there.
    QString at(const char* control) const { return issues.value(QLatin1String(control)).toString(); }

    MemoryForm pages = devicePages();
    OrderedMap issues;
    QString checktimer;
    QString checkfinishdevice;
};

} // namespace

TEST_F(DeviceChecksTest, FullFormOfASlalomHasNothingToReport)
{
    on("AL", "SL", 0);
    // The filled form instead of the empty device pages. This is the base line for the other
    // tests: whatever they find after changing a copy of it comes from their change.
    pages = form;
    EXPECT_FALSE(devices()) << listed(issues).toStdString();
    EXPECT_FALSE(support()) << listed(issues).toStdString();
}

// Every message of the two checks, written out as the officials read them.
const QStringList kGolden = {
    // Timers and their start units.
    "Timer A brand not valid. Please enter/add the brand name of the device.",
    "Timer A brand is 'Other'. Please enter/add the brand name of the device.",
    "Timer A model",
    "Timer A model is 'Other'. Please enter/add the model name of the device.",
    "Timer A model seems to be Transponder System or Photo Finish System. Please enter only Timer as Timer. "
    "Transponder and/or Photo Finish systems should be only entered in the dedicated fields in the report.",
    "Timer A serial number",
    "Timer A homologation number",
    "Reason system A not used",
    "Timer B brand not valid. Please enter/add the brand name of the device.",
    "Timer B brand is 'Other'. Please enter/add the brand name of the device.",
    "Timer B model",
    "Timer B model is 'Other'. Please enter/add the model name of the device.",
    "Timer B model seems to be Transponder System or Photo Finish System. Please enter only Timer as Timer. "
    "Transponder and/or Photo Finish systems should be only entered in the dedicated fields in the report.",
    "Timer B serial number",
    "Timer B homologation number",
    "Reason system B not used",
    "Serial numbers of Timer A and Timer B  seem to the same. Timer A and B should be different devices.",
    "Timer A Start brand not valid. Please enter/add the brand name of the device.",
    "Timer A Start brand is 'Other'. Please enter/add the brand name of the device.",
    "Timer A start model",
    "Timer A start model is 'Other'. Please enter/add the model name of the device.",
    "Timer A Start model seems to be Transponder System or Photo Finish System. Please enter only Timer as Timer. "
    "Transponder and/or Photo Finish systems should be only entered in the dedicated fields in the report.",
    "Timer A Start serial number",
    "Timer A Start homolgation number",
    "Timer B Start brand not valid. Please enter/add the brand name of the device.",
    "Timer B Start brand is 'Other'. Please enter/add the brand name of the device.",
    "Timer B start model",
    "Timer B start model is 'Other'. Please enter/add the model name of the device.",
    "Timer B Start model seems to be Transponder System or Photo Finish System. Please enter only Timer as Timer. "
    "Transponder and/or Photo Finish systems should be only entered in the dedicated fields in the report.",
    "Timer B start serial number",
    "Timer B start homologation number",
    "Serial numbers of Timer A (at finish) and Timer A Start seem to the same. Timer A Start should be only used if "
    "it is a separate device.",
    "Serial numbers of Timer B (at finish) and Timer B Start seem to the same. Timer B Start should be only used if "
    "it is a separate device.",
    "Serial numbers of Timer A Start and Timer B Start seem to the same. Timer A Start and B Start should be "
    "different devices.",
    // Start devices.
    "Start device brand not valid. Please enter/add the brand name of the device.",
    "Start device brand is 'Other'. Please enter/add the brand name of the device.",
    "Start device model is 'Other'. Please enter/add the model name of the device.",
    "Start gate or Start door used as start device for Sprint Finals. Heat start gates should be used.",
    "Start device brand blue course", "Start device brand Qualification", "Start device brand",
    "Start device model blue course", "Start device model Qualification ", "Start device model",
    "Start device serial number blue course", "Start device serial number Qualification ", "Start device serial number",
    "Start device homologation number blue course", "Start device homologation number Qualification ",
    "Start device homologation number",
    "Start device 2 brand not valid. Please enter/add the brand name of the device.",
    "Start device 2 brand is 'Other'. Please enter/add the brand name of the device.",
    "Start device brand red course", "Start device brand Finals", "Start device 2 brand",
    "Start device model red course", "Start device model Finals", "Start device 2 model",
    "Start device serial number red course", "Start device serial Finals", "Start device 2 serial number",
    "Start device homologation number red course", "Start device homologation number FInals",
    "Start device 2 homologation number",
    "Serial numbers of Start Devices A and B seem to the same. Start Devices A and B should be different devices.",
    "Start device used for this compeititon?",
    // Start clock.
    "Start clock brand not valid. Please enter/add the brand name of the device.",
    "Start clock brand is 'Other'. Please enter/add the brand name of the device.",
    "Start clock model",
    "Start clock  model is 'Other'. Please enter/add the model name of the device.",
    "Start clock serial",
    "Start clock or beep must be used.",
    // Finish cells, first course.
    "Finish cells A brand not valid. Please enter/add the brand name of the device.",
    "Finish cells A brand is 'Other'. Please enter/add the brand name of the device.",
    "Finish cells A model blue course", "Finish cells A model",
    "Finish cells A model blue course is 'Other'. Please enter/add the model name of the device.",
    "Finish cells A model seems to be Transponder System or Photo Finish System. Please enter only Finish Cells as "
    "Finish Cells. Transponder and/or Photo Finish systems should be only entered in the dedicated fields in the report.",
    "Finish cells A serial number blue course", "Finish cells A serial number",
    "Finish cells A homologation number blue course", "Finish cells A homologation number",
    "Finish cells B brand not valid. Please enter/add the brand name of the device.",
    "Finish cells B brand is 'Other'. Please enter/add the brand name of the device.",
    "Finish cells B model blue course", "Finish cells B model",
    "Finish cells B model blue course is 'Other'. Please enter/add the model name of the device.",
    "Finish cells B model seems to be Transponder System or Photo Finish System. Please enter only Finish Cells as "
    "Finish Cells. Transponder and/or Photo Finish systems should be only entered in the dedicated fields in the report.",
    "Finish cells B serial number blue course", "Finish cells B serial number",
    "Finish cells B homologation number blue course", "Finish cells B homologation number",
    "Serial numbers of Finish Cells A and B seem to the same. Finish Cell A and B should be different devices.",
    "Finish cells B must be used",
    // Finish cells, red course.
    "Finish cells A brand red course brand not valid. Please enter/add the brand name of the device.",
    "Finish cells A brand red course is 'Other'. Please enter/add the brand name of the device.",
    "Finish cells A model red course",
    "Finish cells A model red course is 'Other'. Please enter/add the model name of the device.",
    "Finish cells A serial number red course",
    "Finish cells A homologation number red course",
    "Finish cells A brand red course must be used",
    "Finish cells B brand red course brand not valid. Please enter/add the brand name of the device.",
    "Finish cells B brand red course is 'Other'. Please enter/add the brand name of the device.",
    "Finish cells B model red course",
    "Finish cells B model red course is 'Other'. Please enter/add the model name of the device.",
    "Finish cells B model red course seems to be Transponder System or Photo Finish System. Please enter only Finish "
    "Cells as Finish Cells. Transponder and/or Photo Finish systems should be only entered in the dedicated fields in "
    "the report.",
    "Finish cells B serial number red course",
    "Finish cells B homologation number red course",
    "Finish cells B brand red course must be used",
    "Serial numbers of Finish Cells A blue course and red course seem to the same. Finish Cells A blue course and red "
    "course should be different devices.",
    "Serial numbesr of Finish Cells B blue course and red course seem to the same. Finish Cells B blue course and red "
    "course should be different devices.",
    "Serial numbers of Finish Cell A and B red course seem to the same. Finish Cells A and B red course should be "
    "different devices.",
    // Photo finish.
    "Photo finish A brand not valid. Please enter/add the brand name of the device.",
    "Photo finish A brand is 'Other'. Please enter/add the brand name of the device.",
    "Photo finish A model",
    "Photo finish A model is 'Other'. Please enter/add the model name of the device.",
    "Photo finish A serial number",
    "Photo finish B brand not valid. Please enter/add the brand name of the device.",
    "Photo finish B brand is 'Other'. Please enter/add the brand name of the device.",
    "Photo finish B model",
    "Photo finish B model is 'Other'. Please enter/add the model name of the device.",
    "Photo finish B serial number",
    "Serial numbers of Photo Finish A and B seem to the same. Photo Finish A and B should be different devices.",
    // Connections.
    "Connection for system A", "Timer A Start must be used for wireless connection",
    "Connection for system B", "Timer B Start must be used for wireless connection",
    "Information about usage voice connection not provided",
    // Support devices and result software.
    "Transponder chip brand not valid. Please enter/add the brand name of the device.",
    "Transponder chip brand is 'Other'. Please enter/add the brand name of the device.",
    "Transponder chip model",
    "Transponder chip model is 'Other'. Please enter/add the model name of the device.",
    "Transponder decoder brand not valid. Please enter/add the brand name of the device.",
    "Transponder decoder brand is 'Other'. Please enter/add the brand name of the device.",
    "Transponder decoder model",
    "Transponder decoder model is 'Other'. Please enter/add the model name of the device.",
    "Heat start gates brand not valid. Please enter/add the brand name of the device.",
    "Heat start gates brand is 'Other'. Please enter/add the brand name of the device.",
    "Heat start gates model",
    "Heat start gates model is 'Other'. Please enter/add the model name of the device.",
    "Video start gates brand not valid. Please enter/add the brand name of the device.",
    "Video start brand is 'Other'. Please enter/add the brand name of the device.",
    "Video start model",
    "Video start model is 'Other'. Please enter/add the model name of the device.",
    "Video start resolution", "Video start frequency", "Video start control must be used",
    "Video finish brand not valid. Please enter/add the brand name of the device.",
    "Video finish brand is 'Other'. Please enter/add the brand name of the device.",
    "Video finish model",
    "Video finish model is 'Other'. Please enter/add the model name of the device.",
    "Video finish resolution", "Video finish frequency",
    "Result software brand/company",
    "Result software brand/company not valid. Please enter/add the brand/company name of the software.",
    "Result software brand is 'Other'. Please enter/add the brand name of the software.",
    "Result software name and/or version",
    "Result software name and/or version is 'Other'. Please enter the software name and/or version.",
};

// Runs both page checks over a table of filled forms and races, gathers every text they leave on a
// control or under a report key, and compares that set with kGolden in both directions. A changed
// wording therefore fails twice, once as missing and once as unexpected. A new message needs an
// entry in kGolden and a case that brings it out.
TEST_F(DeviceChecksTest, EveryMessageOfBothPagesComesFromTheTableOfForms)
{
    struct Case {
        const char* name;
        const char* sector;
        const char* discipline;
        qint64 level;
        // A std::function and not a plain function pointer, because one of the cases captures
        // oneDevice.
        std::function<void(MemoryForm&)> fill;
    };
    // Placeholders and blanks in every field. The two "not used" boxes are ticked without a reason
    // being entered, which brings up the "Reason system A not used" and "Reason system B not used"
    // messages.
    const auto invalid = [](MemoryForm& f) {
        useAll(f, "N/A", "N/A", " ", "");
        for (const char* box : {"chk_systemA_notused", "chk_systemB_notused"})
            f.setChecked(box, true);
        choose(f, "cbo_software_brand", "-");
        f.setText("txt_software_version", "n/a");
    };
    // "Other" is accepted as a choice but asks for the real name, so it has messages of its own.
    // Serial, homologation, resolution and frequency are filled in, which keeps this form to the
    // messages a chosen "Other" can give.
    const auto other = [](MemoryForm& f) {
        useAll(f, "Other", "Other", "1", "H");
        for (const char* popup : {"cbo_videostart_resolution", "cbo_videostart_frequency",
                                  "cbo_videofinish_resolution", "cbo_videofinish_frequency"})
            f.setSelectedIndex(popup, 1);
        choose(f, "cbo_software_brand", "Other");
        // The version is free text: "Other 2" must give the 'Other' message although it is not the
        // bare word.
        f.setText("txt_software_version", "Other 2");
    };
    // One device everywhere: the pairs, and the model kind of the rows that have it.
    const auto oneDevice = [](MemoryForm& f) { useAll(f, "ALGE", "Decoder DX", "77", "H"); };
    // Shown but not chosen. This brings out the "must be used" messages, which a row in use can
    // never give.
    const auto nothingChosen = [](MemoryForm& f) { showAll(f); };
    const Case cases[] = {
        {"one course, plain labels", "AL", "SL", 0, invalid},
        {"two courses", "AL", "PGS", 0, invalid},
        {"qualification and two finals", "SS", "A", 0, invalid},
        {"second start device without a label of its own", "FS", "MO", 1, invalid},
        {"start clock", "AL", "GS", 0, invalid},
        {"'Other' everywhere", "AL", "PGS", 0, other},
        {"'Other' start clock", "AL", "GS", 0, other},
        {"one device everywhere", "AL", "PGS", 0, oneDevice},
        {"timer B start alone is timer B", "AL", "PGS", 0,
         [oneDevice](MemoryForm& f) {
             oneDevice(f);
             // oneDevice() has just set all serials to 77. With 78 here, timer A no longer equals
             // its start unit, nor does one start unit equal the other. Of the pairs with a start
             // unit only timer B and timer B start still match, so their message is left standing.
             f.setText("txt_timerAstart_serial", "78");
         }},
        {"nothing chosen, two courses", "AL", "PGS", 0, nothingChosen},
        {"nothing chosen, qualification and finals", "SS", "A", 0, nothingChosen},
        {"nothing chosen, plain labels", "FS", "MO", 1, nothingChosen},
        {"nothing chosen, start clock", "AL", "GS", 0, nothingChosen},
        {"nothing chosen, one final", "FS", "SXQF", 1, nothingChosen},
        {"start gate at sprint finals", "CC", "SF", 0,
         [](MemoryForm& f) { use(f, kStartDevice1, "ALGE", "Start gate SG1", "5", "H"); }},
        {"start device where there is none, video start required", "NK", "GU", 0,
         [](MemoryForm& f) { use(f, kStartDevice1, "ALGE", "Start gate SG1", "5", "H"); }},
        {"connection A missing, B wireless", "AL", "SL", 0,
         [](MemoryForm& f) { choose(f, "cbo_connectionB", "Radio"); }},
        {"connection B missing, A wireless", "AL", "SL", 0,
         [](MemoryForm& f) { choose(f, "cbo_connectionA", "WLAN"); }},
        {"result software hidden", "AL", "SL", 0,
         [](MemoryForm& f) {
             // choose() makes the pop-up visible, so hiding it has to come second.
             choose(f, "cbo_software_brand", "Vola");
             f.setVisible("cbo_software_brand", false);
         }},
    };
    check->Define_Racesheet();
    // The state of the report's issues before a check has run. Below, only texts that differ from
    // it count as messages, so starting values are not taken for findings.
    const OrderedMap fresh = check->CheckIssues;
    // A set, because many cases give the same message and it only matters whether a text turned up
    // at all.
    QSet<QString> produced;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case. Values left by the case before would mix into this one, and a
        // message could seem to come from the wrong form.
        pages = devicePages();
        c.fill(pages);
        on(c.sector, c.discipline, c.level);
        for (bool support : {false, true}) {
            // The loop variable hides the method of the same name, hence this->. The returned
            // flags are not needed here. Each call empties the issues first, so the texts must be
            // collected inside this loop, before the second check runs.
            support ? this->support() : devices();
            for (const QString& k : issues.keys())
                produced << issues.value(k).toString();
            // Some texts remain only under a report key, because a later step has written over
            // them on the control. Reading the controls alone would lose them.
            for (const QString& k : check->CheckIssues.keys())
                if (check->CheckIssues.value(k) != fresh.value(k))
                    produced << check->CheckIssues.value(k).toString();
        }
    }
    // The two configuration rules leave their own texts under the device keys, and the same with
    // their beginning on the controls.
    const auto rule = [&](const QString& m) {
        // Accepts a text that begins with one of the rule prefixes, or whose prefixed form was
        // produced as well. "Finish cells ..." under a key, for instance, passes if "Finish device
        // check: Finish cells ..." stood on a control. The lambda looks into produced by
        // reference, so it may only be used once all cases have run.
        return m.startsWith("Timing device check: ") || m.startsWith("Finish device check: ")
               || m == "Timer A and B must be used at finish" // its control then shows a timer's own message
               || produced.contains("Timing device check: " + m) || produced.contains("Finish device check: " + m);
    };
    QStringList unexpected;
    for (const QString& m : produced)
        if (!kGolden.contains(m) && !rule(m))
            unexpected << m;
    QStringList missing;
    for (const QString& m : kGolden)
        if (!produced.contains(m))
            missing << m;
    // A QSet has no fixed order, so the list is sorted to make two failure outputs comparable. The
    // missing texts already follow the order of kGolden.
    unexpected.sort();
    EXPECT_TRUE(missing.isEmpty()) << "missing:\n" << missing.join("\n").toStdString();
    EXPECT_TRUE(unexpected.isEmpty()) << "unexpected:\n" << unexpected.join("\n").toStdString();
}

// Several steps write to the same control or report key, and the last one wins. The expectations
// below pin down that order, so moving a step inside the check changes which text the user reads
// even though the same rules fire.
TEST_F(DeviceChecksTest, WhichMessageRemainsWhereSeveralStepsWriteOnePlace)
{
    // The message for a finish-cell model that looks like another kind of system, with only the
    // label differing.
    const auto kindOf = [](const char* label) {
        return QLatin1String(label)
               + " seems to be Transponder System or Photo Finish System. Please enter only Finish Cells as Finish "
                 "Cells. Transponder and/or Photo Finish systems should be only entered in the dedicated fields in the "
                 "report.";
    };
    // Parallel giant slalom has a blue and a red course, so the second pair of finish cells and
    // the start units are compared too.
    on("AL", "PGS", 0);
    // Timer A and its start unit with the same placeholder serial: the pair replaces the label.
    use(pages, kRows[0], "ALGE", "Timy3", "N/A", "H");
    use(pages, kRows[2], "ALGE", "Timy3", "N/A", "H");
    // All four finish cells one device with a placeholder serial, a model that looks like a decoder.
    use(pages, kRows[7], "N/A", "Select DECODER", " N/A ", "H");
    for (int row : {8, 9, 10})
        use(pages, kRows[row], "N/A", "Select DECODER", "N/A", "H");
    EXPECT_TRUE(devices());
    EXPECT_EQ(at("txt_timerAstart_serial"), "Serial numbers of Timer A (at finish) and Timer A Start seem to the same. "
                                             "Timer A Start should be only used if it is a separate device.");
    // The pair message goes to the second device of a pair, here the start unit. Timer A keeps the
    // label for its own placeholder serial.
    EXPECT_EQ(at("txt_timerA_serial"), "Timer A serial number");
    EXPECT_EQ(at("cbo_finishcellsA_model1"), kindOf("Finish cells A model"));
    EXPECT_EQ(issueOf("A_cel_model"), kindOf("Finish cells A model"));
    const QString cells = "Serial numbers of Finish Cells A and B seem to the same. Finish Cell A and B should be "
                          "different devices.";
    const QString courses = "Serial numbers of Finish Cells A blue course and red course seem to the same. Finish "
                            "Cells A blue course and red course should be different devices.";
    const QString bCourses = "Serial numbesr of Finish Cells B blue course and red course seem to the same. Finish "
                             "Cells B blue course and red course should be different devices.";
    const QString red = "Serial numbers of Finish Cell A and B red course seem to the same. Finish Cells A and B red "
                        "course should be different devices.";
    // On the controls each pair marks its second device: A1 with B1 marks B1, A1 with A2 marks A2,
    // B1 with B2 and then A2 with B2 both mark B2, where the red-course text remains. A1 is never
    // second and keeps its own label.
    EXPECT_EQ(at("txt_finishcellsB_serial1"), cells);
    EXPECT_EQ(at("txt_finishcellsA_serial1"), "Finish cells A serial number blue course");
    EXPECT_EQ(at("txt_finishcellsA_serial2"), courses);
    EXPECT_EQ(at("txt_finishcellsB_serial2"), red);
    // Under the report keys the result differs from the controls. A1 holds the text of its pair
    // with A2, B1 that of its pair with B2, and A2 and B2 both end with the red-course text. The B
    // course text is thus visible under B_cel_serial only.
    EXPECT_EQ(issueOf("A_cel_serial"), courses);
    EXPECT_EQ(issueOf("B_cel_serial"), bCourses);
    EXPECT_EQ(issueOf("A2_cel_serial"), red);
    EXPECT_EQ(issueOf("B2_cel_serial"), red);
    // The finish-device rule comes last on cells A's brand, over its own brand message.
    EXPECT_TRUE(checkfinishdevice.startsWith("Finish device check: ")) << checkfinishdevice.toStdString();
    EXPECT_EQ(at("cbo_finishcellsA_brand1"), checkfinishdevice);
    EXPECT_EQ(issueOf("A_cel_brand"), checkfinishdevice);
}

TEST_F(DeviceChecksTest, TheTimingRuleStandsOnTimerABrandUntilTheTimerHasAMessageOfItsOwn)
{
    on("AL", "SL", 0);
    pages = form;
    // Row 0 is the one for no choice, so timer B counts as missing and the rule that both timers
    // are needed at the finish applies.
    pages.setSelectedIndex("cbo_timerB_brand", 0);
    EXPECT_TRUE(devices());
    EXPECT_EQ(checktimer, "Timing device check: Timer A and B must be used at finish");
    EXPECT_EQ(at("cbo_timerA_brand"), checktimer);
    // The rule marks two places: the control of timer A with the prefix, and the report key of
    // timer B without it. The key of timer A stays empty.
    EXPECT_EQ(issueOf("B_brand"), "Timer A and B must be used at finish");
    EXPECT_EQ(issueOf("A_brand"), "");

    // The full form offers no placeholder brand, so one is added. pages is a copy, so form keeps
    // its own rows and can be used again below.
    pages.addRow("cbo_timerA_brand", "N/A", 9);
    choose(pages, "cbo_timerA_brand", "N/A");
    devices();
    // Timer A's own brand message now takes the place of the rule's text on the control and also
    // fills the key that was empty before.
    EXPECT_EQ(at("cbo_timerA_brand"), "Timer A brand not valid. Please enter/add the brand name of the device.");
    EXPECT_EQ(issueOf("A_brand"), "Timer A brand not valid. Please enter/add the brand name of the device.");

    // A second run after the form was put right starts empty.
    pages = form;
    EXPECT_FALSE(devices());
    EXPECT_EQ(checktimer, "");
    EXPECT_EQ(checkfinishdevice, "");
}

// Each race is checked twice. First both rows are shown without a choice, which gives the brand
// labels, then both are in use with placeholder serials, which gives the serial labels. A null
// brand2 or serial2 in the table means that the race has no second start device, so nothing may be
// reported for it even though its row is shown.
TEST_F(DeviceChecksTest, StartDevicesTakeTheirLabelsFromTheCoursesAndRunStructure)
{
    struct Case {
        const char* sector;
        const char* discipline;
        qint64 level;
        const char* brand1;
        const char* serial1;
        const char* brand2;
        const char* serial2;
    } cases[] = {
        {"AL", "SL", 0, "Start device brand", "Start device serial number", nullptr, nullptr},
        {"AL", "PGS", 0, "Start device brand blue course", "Start device serial number blue course",
         "Start device brand red course", "Start device serial number red course"},
        {"SS", "A", 0, "Start device brand Qualification", "Start device serial number Qualification ",
         "Start device brand Finals", "Start device serial Finals"},
        // One start device for both courses: no blue or red course.
        {"FS", "DM", 1, "Start device brand", "Start device serial number", nullptr, nullptr},
        {"FS", "MO", 1, "Start device brand", "Start device serial number", "Start device 2 brand",
         "Start device 2 serial number"},
        {"FS", "SXQF", 1, "Start device brand", "Start device serial number", "Start device brand Finals",
         "Start device 2 serial number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + " " + c.discipline);
        on(c.sector, c.discipline, c.level);
        pages = devicePages();
        showAll(pages);
        EXPECT_TRUE(devices());
        EXPECT_EQ(issueOf("Start_brand"), c.brand1);
        EXPECT_EQ(issueOf("Start2_brand"), c.brand2 ? c.brand2 : "");
        // In use with a placeholder serial.
        use(pages, kRows[4], "ALGE", "Start gate SG1", "N/A", "H");
        // Another model and another placeholder than in the first row. Two equal devices would
        // bring the message about equal serials, and that would cover the label expected here.
        use(pages, kRows[5], "ALGE", "Start gun SP", "--", "H");
        devices();
        EXPECT_EQ(at("txt_startdevice_serial1"), c.serial1);
        EXPECT_EQ(at("txt_startdevice_serial2"), c.serial2 ? c.serial2 : "");
        EXPECT_EQ(report("Start_category"), "10");
        // The category follows the chosen model, 10 for the gate and 16 for the gun. Where the
        // race takes no second device the gun is ignored and the starting value 0 remains.
        EXPECT_EQ(report("Start2_category"), c.serial2 ? "16" : "0");
    }

    // The same device twice where the two may not be one: on the second serial, under both keys.
    on("AL", "PGS", 0);
    // Row 4 still holds the same brand and model with serial "N/A" from the last pass of the loop.
    // With the blanks cut off, the two rows are now one device.
    use(pages, kRows[5], "ALGE", "Start gate SG1", " N/A ", "H");
    devices();
    const QString same = "Serial numbers of Start Devices A and B seem to the same. Start Devices A and B should be "
                         "different devices.";
    EXPECT_EQ(at("txt_startdevice_serial2"), same);
    EXPECT_EQ(at("txt_startdevice_serial1"), "Start device serial number blue course");
    EXPECT_EQ(issueOf("Start_serial"), same);
    EXPECT_EQ(issueOf("Start2_serial"), same);
    // The same form under a race where one device may serve both places: the pair message is gone
    // and the plain label for the placeholder serial shows again.
    on("FS", "SXQF", 1);
    devices();
    EXPECT_EQ(at("txt_startdevice_serial2"), "Start device 2 serial number");
}

TEST_F(DeviceChecksTest, RowsInUseWriteTheirKeysAndCategories)
{
    on("AL", "PGS", 0);
    // The report keeps the brand exactly as the pop-up has it, blanks included, but cuts the
    // blanks off typed fields: " 12 " becomes "12" and " H-1 " becomes "H-1".
    use(pages, kRows[4], " Brand X ", "Other", " 12 ", " H-1 ");
    use(pages, kRows[7], " Brand X ", "PR1a Delta", " 13 ", " H-2 ");
    use(pages, kRows[11], "ALGE", "Finish camera F9", " 14 ", "");
    use(pages, kRows[6], "ALGE", "Start clock SC1", " 15 ", "");
    // kRows lists no homologation field for the start clock, so the text is set by hand. The value
    // must not reach the report, neither here nor for a discipline that has a start clock.
    pages.setText("txt_startclock_homologation", "SC.1");
    // Photo finish B hidden with values, start device 2 on its first row: not in use.
    use(pages, kRows[12], "ALGE", "Finish camera F9", "16", "");
    // After use(), which has just made the pop-up visible. The values stay in the form, and only
    // the hidden brand keeps them out of the report.
    pages.setVisible("cbo_photofinishB_brand", false);
    pages.setVisible("cbo_startdevice_brand2", true);
    devices();
    const QList<std::pair<const char*, QVariant>> keys = {
        {"Start_brand", " Brand X "}, {"Start_model", "Other"},  {"Start_serial", "12"},   {"Start_homol", "H-1"},
        {"Start_category", ""},       {"A_cel_brand", " Brand X "}, {"A_cel_model", "PR1a Delta"},
        {"A_cel_serial", "13"},       {"A_cel_homol", "H-2"},    {"A_photo_brand", "ALGE"},
        {"A_photo_serial", "14"},     {"A_photo_homol", ""},     {"Startclock_serial", ""},
        {"Startclock_homol", ""},     {"B_photo_brand", ""},     {"B_photo_serial", ""},
        {"Start2_brand", ""},         {"Start2_category", 0},
    };
    // The start clock keys are empty although row 6 is filled, because this race has no start
    // clock. "Other" as model leaves the category empty, while an unused second start device keeps
    // the number 0.
    for (const auto& [key, value] : keys)
        EXPECT_EQ(check->Racesheet.value(key), value) << key;
    EXPECT_EQ(at("cbo_startdevice_model1"), "Start device model is 'Other'. Please enter/add the model name of the device.");

    // A start clock where the discipline has one; its homologation number is never taken.
    on("AL", "GS", 0);
    devices();
    EXPECT_EQ(report("Startclock_brand"), "ALGE");
    EXPECT_EQ(report("Startclock_serial"), "15");
    EXPECT_EQ(report("Startclock_homol"), "");

    // Support devices: chips by their kind, the decoder by its code, heat start gates by their kind.
    struct Category {
        // Index into kRows; key and value are the report entry expected after support() has run.
        int row;
        const char* model;
        const char* key;
        const char* value;
    } categories[] = {
        {13, "Chip active", "Transponder_category", "active"},
        {13, "Chip passive", "Transponder_category", "passive"},
        {14, "Decoder D1", "Transponder_decoder_category", "103"},
        {15, "Gate with wand", "Heatstartgates_category", "with wand"},
        {15, "Gate with cell", "Heatstartgates_category", "with photo cell"},
        {15, "Gate odd", "Heatstartgates_category", ""},
        {15, "Other", "Heatstartgates_category", ""},
    };
    for (const Category& c : categories) {
        // A new form each time, so the chips or gates of the previous entry cannot supply the
        // category. The last two entries expect "", which holds only if nothing is left over.
        pages = devicePages();
        use(pages, kRows[c.row], "ALGE", c.model, "", "");
        support();
        EXPECT_EQ(report(c.key), c.value) << c.model;
    }
    pages = form;
    support();
    EXPECT_EQ(report("Soft_brand"), "Vola");
    EXPECT_EQ(report("Soft_version"), "Vola 12.3");
}

TEST_F(DeviceChecksTest, ConnectionsAreCopiedAndJudgedForStartedRacesOnly)
{
    on("AL", "SL", 0);
    pages = form;
    pages.setSelectedIndex("cbo_connectionA", 0);
    pages.setSelectedIndex("cbo_connectionVoice", 0);
    choose(pages, "cbo_connectionB", "No connection");
    issues = OrderedMap();
    check->Define_Racesheet();
    CheckContext ctx(pages, issues, sources());
    // The engine is used directly to run the connection step alone. The messages of the timers and
    // other devices would otherwise fill the map, and the key list below could not be exact.
    DeviceRows::Engine engine(ctx);
    engine.connections();
    EXPECT_TRUE(engine.issue());
    EXPECT_EQ(issues.keys(), QStringList({"cbo_connectionA", "cbo_connectionVoice"}));
    // An unchosen connection is left out of the report, but the voice pop-up is copied as it
    // stands, with its "Select ..." text.
    EXPECT_EQ(report("A_connect"), "");
    EXPECT_EQ(report("B_connect"), "No connection");
    EXPECT_EQ(report("V_connect"), "Select ...");
    EXPECT_EQ(issueOf("V_connect"), ""); // the voice message stands on its control only

    // A start unit in use stands for the connection; a system not used is not judged but copied.
    use(pages, kRows[2], "ALGE", "Timy3", "3", "H");
    choose(pages, "cbo_connectionB", "Mobile");
    // "Mobile" would otherwise ask for timer B start as a wireless connection. The ticked box
    // silences the judgement, yet the connection still goes into the report.
    pages.setChecked("chk_systemB_notused", true);
    // devices() stands first because it fills issues; contains() then looks at the new map. Other
    // issues are allowed here, only one on connection A is not.
    EXPECT_FALSE(devices() && issues.contains("cbo_connectionA")) << listed(issues).toStdString();
    EXPECT_FALSE(issues.contains("cbo_timerBstart_brand"));
    EXPECT_EQ(report("B_connect"), "Mobile");

    // Without start device or gun nothing is copied or judged.
    on("NK", "GU", 0);
    devices();
    EXPECT_EQ(report("V_connect"), "");
    EXPECT_FALSE(issues.contains("cbo_connectionVoice"));
}

TEST_F(DeviceChecksTest, QuestionsWithoutAFlagAreShownOnlyWithOtherIssues)
{
    // A start device where the race has none, and no voice connection: listed, but no issue.
    on("NK", "GU", 0);
    use(pages, kRows[4], "ALGE", "Start gate SG1", "5", "");
    choose(pages, "cbo_connectionA", "Cable");
    choose(pages, "cbo_connectionB", "Cable");
    issues = OrderedMap();
    check->Define_Racesheet();
    CheckContext ctx(pages, issues, sources());
    // One engine for two races. Its context reads the discipline through a pointer, so the call to
    // on() in between takes effect: NK GU has no start device, which gives the question, and AL SL
    // is a started race, without which connections() would do nothing.
    DeviceRows::Engine engine(ctx);
    engine.startDevices();
    on("AL", "SL", 0);
    engine.connections();
    // Two entries in the map and still no issue: the flag is separate from the map, and these two
    // messages do not set it.
    EXPECT_FALSE(engine.issue());
    EXPECT_EQ(listed(issues), "cbo_startdevice_brand1 = Start device used for this compeititon?\n"
                              "cbo_connectionVoice = Information about usage voice connection not provided");
    EXPECT_EQ(issueOf("Start_brand"), "Start device used for this compeititon?");

    // The whole check of a clean slalom with only the voice message does not open the issues window.
    appState().session->race.competition = QStringLiteral("SL");
    // Set on form and not on pages, because the whole check was built over form in SetUp.
    form.setSelectedIndex("cbo_connectionVoice", 0);
    EXPECT_TRUE(whole->Check_Data("XML"));
    // The message is kept in checkdataissues although the window is not opened. Had another step
    // raised the flag, the user would see it in the same list.
    EXPECT_EQ(whole->checkdataissues.keys(), QStringList{"cbo_connectionVoice"});
    EXPECT_FALSE(window.calls.contains("showIssues XML"));
}

TEST_F(DeviceChecksTest, SupportDevicesAndResultSoftware)
{
    on("NK", "GU", 2); // video start optional at this level
    showAll(pages);
    // Only the result software raises the flag. Chips, decoder, gates and both video rows are
    // shown without a choice, but this race requires none of them, as the exact list below proves.
    EXPECT_TRUE(support());
    EXPECT_EQ(listed(issues), "cbo_software_brand = Result software brand/company not valid. Please enter/add the "
                              "brand/company name of the software.\n"
                              "txt_software_version = Result software name and/or version");
    EXPECT_EQ(report("Soft_brand"), "");
    // The same form one level lower: video start turns from optional to required, and its unchosen
    // row becomes an issue.
    on("NK", "GU", 1);
    support();
    EXPECT_EQ(at("cbo_videostart_brand"), "Video start control must be used");

    // Brand chosen, the rest not: the model, resolution and frequency each on their pop-up.
    use(pages, kRows[16], "ALGE", "Select ...", "", "");
    support();
    EXPECT_EQ(at("cbo_videostart_model"), "Video start model");
    EXPECT_EQ(at("cbo_videostart_resolution"), "Video start resolution");
    EXPECT_EQ(at("cbo_videostart_frequency"), "Video start frequency");
    EXPECT_FALSE(issues.contains("cbo_videostart_brand"));
    EXPECT_EQ(report("Videostart_brand"), "ALGE");
    // The report receives the text of the selected row, not its index: row 3 becomes "2160p (4K)"
    // and row 2 becomes ">100 fps".
    pages.setSelectedIndex("cbo_videostart_resolution", 3);
    pages.setSelectedIndex("cbo_videostart_frequency", 2);
    support();
    EXPECT_EQ(report("Videostart_resolution"), "2160p (4K)");
    EXPECT_EQ(report("Videostart_frequency"), ">100 fps");
    // Nothing of the support page goes into the report's issues.
    for (const char* key : {"Videostart_model", "Soft_brand", "Soft_version"})
        EXPECT_EQ(issueOf(key), "") << key;
}

TEST_F(DeviceChecksTest, AFailureInsideKeepsWhatWasFoundAndTellsTheUser)
{
    on("AL", "SL", 0);
    // Kept only to compare addresses at the end. The checker goes on owning the object.
    ReferenceLookups* own = check->Databaseoperation.get();
    pages = form;
    pages.setText("txt_timerA_serial", "");
    MemoryForm broken;
    // The same control names but with the wrong kind. Photo finish and the software brand are left
    // out altogether, so those names do not exist in this form.
    for (const QString& name : pages.names())
        if (!name.startsWith("cbo_photofinish") && name != "cbo_software_brand")
            broken.addText(name); // every control a text field: the first pop-up read fails
    pages = broken;
    // The failure does not leave the check: it counts as an issue, so a report cannot go out as if
    // the page had been checked.
    EXPECT_TRUE(devices());
    EXPECT_EQ(issues.value(CheckContext::internalErrorKey(1)).toString(), InternalErrorMessage);
    EXPECT_TRUE(support());
    // Each page has an error key of its own, 1 for the timing devices and 2 for the support
    // devices, so two failures can stand side by side in one issue map.
    EXPECT_EQ(issues.value(CheckContext::internalErrorKey(2)).toString(), InternalErrorMessage);
    // One report per failing page, named after the check it happened in, in the order of the two
    // calls.
    EXPECT_EQ(reports, QStringList({"win_mainwindow.Check_Data_TimingDevices",
                                    "win_mainwindow.Check_Data_TimingSupportDevices"}));
    // The checker has its own look-ups back.
    EXPECT_EQ(check->Databaseoperation.get(), own);
}
