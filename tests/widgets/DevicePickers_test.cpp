// The device and company pickers on plain pop-ups over a small local reference database.
#include "widgets/DevicePickers.h"
#include "support/TestLists.h"

#include "report/ClassRacesheetCheck.h"
#include "services/AppState.h"
#include "services/ClassSettings.h"
#include "services/ClassLog.h"
#include "support/TestErrors.h"
#include "support/PickerDb.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Plays the window that owns the pickers. The plain fields are what a test changes between two
// calls: state is 1 while the window opens and 0 while the user edits. The queries and lists go
// through db, which must be set before a picker is called.
struct Context : PickerContext {
    explicit Context(ClassLog* log) : PickerContext(testPickerState(), log, appState().RacesheetCheck) {}
    ClassDatabaseOperation* db = nullptr;
    qint64 state = 0;
    QWidget* group = nullptr;
    QWidget* startClock = nullptr;
    // The same season the test database is built around, so a model homologated for it counts as
    // valid and one of the season before as expired.
    QString season = QString::number(PickerDb::season());
    qint64 formState() const override { return state; }
    // With group set to null no widget matches, which is how a test plays a window outside the
    // main one.
    bool isMainDeviceGroup(const QWidget* c) const override { return c && c == group; }
    const QWidget* mainStartClockHomologation() const override { return startClock; }
    bool setTimingDeviceModel(const QList<qint64>& t, const QString& id) override
    {
        return db->SQLite_Set_TimingDeviceModel(t, id);
    }
    bool setResultCompany() override { return db->SQLite_Set_ResultCompany(); }
    const ReferenceLists& lists() const override { return db->lists(); }
    qint64 settingsWindowOpen() const override { return 0; }
    QString currentSeason() const override { return season; }
};

QStringList texts(const PopupMenu* m)
{
    QStringList out;
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->itemText(i);
    return out;
}

// A row without a tag reads as an empty string here, since an invalid QVariant converts to one.
QStringList tags(const PopupMenu* m)
{
    QStringList out;
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->itemData(i).toString();
    return out;
}

// Builds one timer row of brand, model, serial number, homologation, warning and status over a
// fresh database for each test. The reference lists and picker state are shared by the whole
// program, so SetUp has to reset them. The tests call the picker functions themselves instead of
// relying on connected signals.
class DevicePickersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Context copies this pointer when the fixture is constructed, which happens after the
        // suite's set-up, so the checker has to be made here and not in SetUp. It is made once and
        // kept for later suites.
        if (!appState().RacesheetCheck)
            appState().RacesheetCheck = new ClassRacesheetCheck();
    }
    void SetUp() override
    {
        // The settings outlive a test and one below switches the sector, so it is set to AL again
        // each time.
        ClassSettings::SetItems(OrderedMap{{QStringLiteral("sector"), QStringLiteral("AL")}});
        db = PickerDb::make();
        ASSERT_TRUE(db);
        context.db = db.get();
        context.group = &group;
        PickerState& s = testPickerState();
        // Rows left by the test before would otherwise still be in the shared lists when the next
        // one fills its pop-ups.
        testLists().timingdevicebrand.clear();
        testLists().timermodel = testLists().startclockmodel = OrderedMap();
        s.cbo_oldindex = 0;
        s.manualChange = false;
        // Errors caught inside the pickers reach the test by this way alone. Several tests end by
        // checking that the list stayed empty.
        handler.handler = [this](const std::exception&, const QString& where) { errors << where; };
        // Making group the parent also hands over ownership: the controls are created with new and
        // deleted along with it. The casts give the list a single element type, which the loop
        // needs.
        for (QWidget* w : {static_cast<QWidget*>(brand), static_cast<QWidget*>(model), static_cast<QWidget*>(serial),
                           static_cast<QWidget*>(homologation), static_cast<QWidget*>(warning),
                           static_cast<QWidget*>(status)})
            w->setParent(&group);
        // The names count: the pickers treat a model pop-up named as one of the settings window
        // differently, which a test below shows by renaming it.
        brand->setObjectName("cbo_timerA_brand");
        model->setObjectName("cbo_timerA_model");
        // The group has to be shown and active for the focus test, as a control in an inactive
        // window doesn't get the keyboard focus.
        group.show();
        QApplication::setActiveWindow(&group);
    }
    void TearDown() override
    {
        handler.handler = nullptr;
        // The database object goes before its files are removed.
        db.reset();
        PickerDb::remove();
    }

    // Brand and model of timer A for a company, the models of `typeIds`.
    void chooseCompany(const QString& company, const QList<qint64>& typeIds = {1}, const QString& wanted = {})
    {
        // The order is that of the data: the query fills the brand list, the brand pop-up is
        // filled from it with the company selected, and the models are then read for that brand. A
        // failed assertion leaves this helper only, not the test that called it.
        ASSERT_TRUE(db->SQLite_Set_TimingDeviceBrand());
        DevicePickers::Load_timingdevicebrand(context, brand, company);
        DevicePickers::Change_timingdevicemodel(context, typeIds, brand, model, wanted, serial, homologation,
                                                status, warning);
    }
    void chooseModel(const QString& text)
    {
        // No handler is connected to the model's signal in this fixture, so the homologation step
        // has to be called by hand after the selection.
        model->setSelectedRowIndex(model->findText(text));
        DevicePickers::Change_timingdevicehomologation(context, model, serial, homologation, warning, status);
    }
    QString picture() const { return status->property("picture").toString(); }

    std::unique_ptr<ClassDatabaseOperation> db;
    TestErrors handler;
    ClassLog log{QString(), QString(), nullptr, {}, &handler};
    // Members are constructed in the order they are declared: handler before log and log before
    // context, as each takes the address of the one before. Reordering them would pass on the
    // address of an object that doesn't exist yet.
    Context context{&log};
    QWidget group;
    PopupMenu* brand = new PopupMenu;
    PopupMenu* model = new PopupMenu;
    TextField* serial = new TextField;
    TextField* homologation = new TextField;
    Label* warning = new Label;
    Canvas* status = new Canvas;
    QStringList errors;
};

TEST_F(DevicePickersTest, BrandPopupListsCompaniesByNameWithTagsAndFindsTheSavedBrandInAnyCase)
{
    ASSERT_TRUE(db->SQLite_Set_TimingDeviceBrand());
    // A value no row index can have, so a handler that was never called shows as -2.
    qint64 oldIndexSeen = -2;
    QObject::connect(brand, &PopupMenu::selectionChanged, brand, [&] { oldIndexSeen = testPickerState().cbo_oldindex; });
    DevicePickers::Load_timingdevicebrand(context, brand, "timer co");
    EXPECT_EQ(texts(brand), (QStringList{"Select ...", "Fed Timing", "OWN CO", "Timer Co", "Other"}));
    // The tags are the companies' ids, and their order 6, 1005, 5 shows that the rows are sorted
    // by name and not by id. "Select ..." and "Other" frame the list with the fixed tags 0 and 99.
    EXPECT_EQ(tags(brand), (QStringList{"0", "6", "1005", "5", "99"}));
    EXPECT_EQ(brand->selectedRowIndex(), 3);
    // The remembered row has to be updated before the signal goes out. A handler that compares the
    // two would otherwise take the restored brand for a change.
    EXPECT_EQ(oldIndexSeen, 3) << "the handler sees the restored row as the remembered one";

    // A name the list lacks, and the empty default, select "Select ..."; a second fill does not add rows.
    for (const QString& selected : {QString("Nobody"), QString()}) {
        DevicePickers::Load_timingdevicebrand(context, brand, selected);
        EXPECT_EQ(brand->selectedRowIndex(), 0);
        EXPECT_EQ(brand->rowCount(), 5);
    }
}

TEST_F(DevicePickersTest, CascadeFillsTheCompanysModelsAndEnablesOrDisablesTheRow)
{
    context.state = 1; // an empty pop-up counts as showing "Other" while the user edits
    chooseCompany("Timer Co", {1}, "t-valid");
    EXPECT_EQ(texts(model), (QStringList{"Select ...", "T-Expired", "T-None", "T-Valid", "Other"}));
    const QString now = QString::number(PickerDb::season()), last = QString::number(PickerDb::season() - 1);
    // A tag joins three parts with commas, the last being the device type asked for. For T-Expired
    // these are the number B-2, last season and type 1; T-None has no number and carries 2 and
    // 9999 in the first two places.
    EXPECT_EQ(tags(model), (QStringList{"0", "B-2," + last + ",1", "2,9999,1", "A-1," + now + ",1", "999"}));
    EXPECT_EQ(model->selectedRowText(), "T-Valid");
    EXPECT_TRUE(model->isEnabled() && serial->isEnabled() && homologation->isEnabled());

    // "Select ..." as brand: nothing rebuilt, the row disabled and back on its first row.
    brand->setSelectedRowIndex(0);
    // The brand decides before the wanted model does: T-Valid is passed and is still in the list,
    // yet row 0 gets selected. The five rows stay as they were.
    DevicePickers::Change_timingdevicemodel(context, {1}, brand, model, "T-Valid", serial, homologation, status,
                                            warning);
    EXPECT_FALSE(model->isEnabled() || serial->isEnabled() || homologation->isEnabled());
    EXPECT_EQ(model->selectedRowIndex(), 0);
    EXPECT_EQ(model->rowCount(), 5);

    // The main window's start-clock homologation field keeps its enabled state.
    context.startClock = homologation;
    // The field was disabled by the call before, so it is enabled by hand first. The brand is
    // still "Select ...", which would disable it again if it weren't the start clock's field.
    homologation->setEnabled(true);
    DevicePickers::Change_timingdevicemodel(context, {1}, brand, model, {}, serial, homologation, status, warning);
    EXPECT_TRUE(homologation->isEnabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();
}

TEST_F(DevicePickersTest, OtherShownWhileTheUserEditsStartsAgainFromSelectInTheMainWindowOnly)
{
    chooseCompany("Timer Co");
    // "Other" is the last row. The state is 0 and the group is the main window's, and it takes
    // both for the wanted model to be dropped.
    model->setSelectedRowIndex(model->lastRowIndex());
    DevicePickers::Change_timingdevicemodel(context, {1}, brand, model, "T-Valid", serial, homologation, status,
                                            warning);
    EXPECT_EQ(model->selectedRowIndex(), 0) << "the wanted model is dropped";

    // While the window opens the caller's model stands; outside the main window's groups too.
    for (qint64 state : {1, 0}) {
        // Each pass breaks one of the two conditions: first the window is opening in the main
        // group, then the user edits but the group is not the main one.
        context.state = state;
        context.group = state == 1 ? &group : nullptr;
        // The pass before left T-Valid selected, so "Other" has to be chosen again to meet the
        // same starting point.
        model->setSelectedRowIndex(model->lastRowIndex());
        DevicePickers::Change_timingdevicemodel(context, {1}, brand, model, "T-Valid", serial, homologation, status,
                                                warning);
        EXPECT_EQ(model->selectedRowText(), "T-Valid") << state;
    }
}

TEST_F(DevicePickersTest, HomologationStatusFollowsTheChosenModelRow)
{
    // Type 1 is a timer here and type 40 a start clock, and the same finding shows differently. An
    // expired timer gets a text and the attention picture, an expired clock neither; without a
    // homologation the timer gets the picture too, the clock just a text.
    struct Case {
        QList<qint64> typeIds;
        QString model, number, label, picture;
    } cases[] = {
        {{1}, "T-Valid", "A-1", "", "check_20"},
        {{1}, "T-Expired", "B-2", DevicePickers::expiredText(QString::number(PickerDb::season() - 1)), "attention_20"},
        {{1}, "T-None", "", "no valid homologation", "attention_20"},
        {{40}, "Clock valid", "K-1", "", "check_20"},
        {{40}, "Clock none", "", DevicePickers::contactZevText(), ""},
        // An expired start clock shows nothing: the check mark of the row before goes.
        {{40}, "Clock expired", "K-2", "", ""},
        {{1}, "Select ...", "", "", ""},
    };
    for (const Case& c : cases) {
        chooseCompany("Timer Co", c.typeIds);
        // A valid model goes first, so the check mark is standing when the model under test is
        // chosen. Without this step a picture that isn't cleared would go unnoticed in the cases
        // that expect none.
        chooseModel(c.typeIds.first() == 40 ? "Clock valid" : "T-Valid");
        chooseModel(c.model);
        EXPECT_EQ(homologation->text(), c.number) << c.model.toStdString();
        EXPECT_EQ(warning->text(), c.label) << c.model.toStdString();
        EXPECT_EQ(picture(), c.picture) << c.model.toStdString();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();
}

TEST_F(DevicePickersTest, NoStatusWhereTheSectorNeedsNoHomologationOrTheSeasonIsUnknown)
{
    chooseCompany("Timer Co");
    chooseModel("T-Expired");
    // Makes sure that a status stands in sector AL, so its absence after the switch to NK comes
    // from the sector.
    ASSERT_EQ(picture(), "attention_20");

    ClassSettings::SetItem(QStringLiteral("sector"), QStringLiteral("NK"));
    chooseModel("T-Valid");
    EXPECT_EQ(homologation->text(), "A-1") << "the number is still written";
    EXPECT_EQ(picture(), "");
    EXPECT_EQ(warning->text(), "");

    // The settings window's pop-ups show the status in every sector.
    model->setObjectName("cbo_pref_timerA_model");
    chooseModel("T-Valid");
    EXPECT_EQ(picture(), "check_20");

    // With AL and the settings window's name both in force a status would be shown, so the empty
    // season alone has to hold it back.
    ClassSettings::SetItem(QStringLiteral("sector"), QStringLiteral("AL"));
    context.season.clear();
    chooseModel("T-Expired");
    EXPECT_EQ(picture(), "") << "never a status without a season";
    EXPECT_EQ(warning->text(), "");
}

TEST_F(DevicePickersTest, ChoiceByHandEmptiesAndFocusesTheSerialAProgrammaticOneDoesNot)
{
    chooseCompany("Timer Co");
    serial->setText("SN-1");
    testPickerState().manualChange = false;
    chooseModel("T-Expired");
    EXPECT_EQ(serial->text(), "SN-1");

    testPickerState().manualChange = true;
    // The focus starts on the model, so finding it on the serial number below proves that the call
    // moved it.
    model->setFocus();
    chooseModel("T-Valid");
    EXPECT_EQ(serial->text(), "");
    EXPECT_TRUE(serial->hasFocus() || QApplication::focusWidget() == serial);
    // The mark is used up by the choice it belongs to. Left standing, it would make the next
    // selection by the program empty the serial number.
    EXPECT_FALSE(testPickerState().manualChange);

    // While the window opens the mark is only reset.
    serial->setText("SN-2");
    testPickerState().manualChange = true;
    context.state = 1;
    chooseModel("T-None");
    EXPECT_EQ(serial->text(), "SN-2");
    EXPECT_FALSE(testPickerState().manualChange);
}

TEST_F(DevicePickersTest, ResultSoftwarePopupHasSelectCompaniesSeparatorAndOtherWithTagsOnTheirRows)
{
    PopupMenu software;
    software.setObjectName("cbo_software_brand");
    // Adds a second company, so the order by name and the search regardless of case have something
    // to work on.
    PickerDb::exec("INSERT INTO resultcompany (Companyname) VALUES ('Zeta Results')");
    ASSERT_TRUE(DevicePickers::Load_resultcompany(context, &software, "zeta results"));
    EXPECT_EQ(texts(&software), (QStringList{"Select...", "Alge Timing", "Zeta Results", "", "Other"}));
    // The tags are the company names, not ids. The separator is a row of its own with empty text
    // and tag, so "Other" sits one row further down than the companies alone would put it. A tag
    // set on the wrong row would show here.
    EXPECT_EQ(tags(&software), (QStringList{"", "Alge Timing", "Zeta Results", "", "Other"}));
    EXPECT_EQ(software.selectedRowText(), "Zeta Results");
    DevicePickers::Load_resultcompany(context, &software, "other");
    EXPECT_EQ(software.selectedRowTag().toString(), "Other");

    // A failing query leaves "Select..." alone.
    PickerDb::exec("ALTER TABLE resultcompany RENAME TO moved");
    EXPECT_TRUE(DevicePickers::Load_resultcompany(context, &software, "Alge Timing"));
    EXPECT_EQ(texts(&software), QStringList{"Select..."});
    EXPECT_EQ(software.selectedRowIndex(), 0);
}

TEST_F(DevicePickersTest, SpecificationWordGoesToTheLabelAndTheReportKeyOfItsRow)
{
    OrderedMap report;
    struct Case {
        qint64 code;
        QString word, key;
    } cases[] = {
        {100, "active", "Transponder_category"},         {101, "passive", "Transponder_category"},
        {102, "active", "Transponder_decoder_category"}, {103, "passive", "Transponder_decoder_category"},
        {110, "with wand", "Heatstartgates_category"},   {111, "with photo cell", "Heatstartgates_category"},
    };
    for (const Case& c : cases) {
        // The old text makes a call that writes nothing visible, and it keeps the word of the case
        // before from passing for this one.
        warning->setText("before");
        // The model pop-up is empty in this test, so the word can come from the code alone: 100
        // gives "active" and 101 "passive" under the same report key.
        DevicePickers::Change_timingsupportdevicespecification(context, {c.code}, model, {}, warning, &report);
        EXPECT_EQ(warning->text(), c.word) << c.code;
        EXPECT_EQ(report.value(c.key).toString(), c.word) << c.code;
    }
    // The report must not get a second entry under this other spelling of the key.
    EXPECT_FALSE(report.contains("Heatstatrgates_category"));
    // Codes of no row (0, and video on a label row) change nothing.
    for (qint64 code : {0, 130}) {
        DevicePickers::Change_timingsupportdevicespecification(context, {code}, model, {}, warning, &report);
        // The text is still that of code 111, the last one in the table above.
        EXPECT_EQ(warning->text(), "with photo cell");
    }
}

TEST_F(DevicePickersTest, VideoPopupsFollowTheModelAndTakeTheSavedDefaultsWhileTheProgramFills)
{
    OrderedMap report;
    PopupMenu resolution, frequency;
    resolution.setObjectName("cbo_videostart_resolution");
    frequency.setObjectName("cbo_videostart_frequency");
    DevicePickers::Get_Resolutions(&resolution);
    DevicePickers::Get_Frequencies(&frequency);
    // Stops the test before row 6 is read if the list is shorter. Text and tag differ in that row:
    // ">100 fps" is shown, "100+" is the value.
    ASSERT_EQ(frequency.rowCount(), 7);
    EXPECT_EQ(frequency.rowText(6), ">100 fps");
    EXPECT_EQ(frequency.rowTag(6).toString(), "100+");
    EXPECT_EQ(resolution.rowTag(5).toString(), "2160p");
    EXPECT_EQ(frequency.selectedRowIndex(), 0);

    // One saved value differs from its row in case only, the other has no row. Both go into the
    // report as they were saved, 1080P and 999, while the pop-ups show the row 1080p and row 0.
    ClassSettings::SetItem("videostart_resolution", "1080P");
    ClassSettings::SetItem("videostart_frequency", "999");
    model->addRow("Select ...", "0");
    // The last part of the tag is 130, the video type passed to the call below.
    model->addRow("Cam", "1,9999,130");
    model->setSelectedRowIndex(1);
    context.state = 1;
    // Video takes the two pop-ups in place of a label, so the label is null here.
    DevicePickers::Change_timingsupportdevicespecification(context, {130}, model, {&resolution, &frequency}, nullptr,
                                                           &report);
    EXPECT_TRUE(resolution.isEnabled() && frequency.isEnabled());
    EXPECT_EQ(resolution.selectedRowText(), "1080p");
    EXPECT_EQ(frequency.selectedRowIndex(), 0) << "a saved value no row carries";
    EXPECT_EQ(report.value("Videostart_resolution").toString(), "1080P");
    EXPECT_EQ(report.value("Videostart_frequency").toString(), "999");

    // "Select ..." as model: both back on row 0 and disabled.
    model->setSelectedRowIndex(0);
    DevicePickers::Change_timingsupportdevicespecification(context, {130}, model, {&resolution, &frequency}, nullptr,
                                                           &report);
    EXPECT_FALSE(resolution.isEnabled() || frequency.isEnabled());
    EXPECT_EQ(resolution.selectedRowIndex(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();
}

}
