// The Timing Devices and Support Devices pages over a small local reference database.
#include "SettingsWindowFixture.h"
#include "support/TestLists.h"
#include "report/ReportSession.h"

#include "dialogs/FakeDialogHost.h"
#include "services/Config.h"
#include "support/PickerDb.h"

#include <QTimer>

namespace {

// Gives each test its own reference database through the global application state. A test stores
// settings, opens the window and then reaches its controls by name through popup, text and label.
class DevicePagesTest : public SettingsWindowTest {
protected:
    // The base class sets up first, since the steps after it change the shared state. A checker is
    // made only when there is none and TearDown leaves it in place, so a test that adds entries to
    // its Racesheet has to remove them.
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        if (!appState().RacesheetCheck)
            appState().RacesheetCheck = new ClassRacesheetCheck();
        // The brand list and the remembered row are global. Clearing them keeps what an earlier
        // test left there from deciding which brands are offered or which choice counts as new.
        testLists().timingdevicebrand.clear();
        testPickerState().cbo_oldindex = 0;
        db = PickerDb::make();
        ASSERT_TRUE(db);
        appState().Databaseoperation = db.get();
    }
    // The base class cleans up while the database still exists. The global pointer is then cleared
    // before the object it points to is destroyed, and PickerDb::remove comes last, when nothing
    // holds the database any more.
    void TearDown() override
    {
        SettingsWindowTest::TearDown();
        appState().Databaseoperation = nullptr;
        db.reset();
        PickerDb::remove();
    }
    PopupMenu* popup(const char* name) { return w->control<PopupMenu>(name); }
    QString text(const char* name) { return w->control<QLineEdit>(name)->text(); }
    QString label(const char* name) { return w->control<QLabel>(name)->text(); }

    // Owned here; the application state only holds a plain pointer to it, valid from SetUp to
    // TearDown.
    std::unique_ptr<ClassDatabaseOperation> db;
};

TEST_F(DevicePagesTest, OpeningRestoresBrandsModelsAndTheirHomologation)
{
    const QString last = QString::number(PickerDb::season() - 1);
    // The values cover the awkward cases: a brand in other letter case that must still find "Timer
    // Co", an expired model, a company missing from the list and a connection number beyond the
    // last row.
    store({{"timerA_brand", "timer co"}, {"timerA_model", "T-Valid"}, {"timerA_serial", "S-1"},
           {"timerB_brand", "Timer Co"}, {"timerB_model", "T-Expired"},
           {"startclock_brand", "Timer Co"}, {"startclock_model", "Clock none"},
           {"finishcellsA_brand", "Gone Co"}, {"connectionA", 2}, {"connectionB", 9}, {"connectionvoicecom", 1},
           {"lastdeviceupdate", "5.3.2024"}});
    openWindow();
    EXPECT_EQ(popup("cbo_pref_timerA_brand")->selectedRowText(), "Timer Co");
    EXPECT_EQ(popup("cbo_pref_timerA_model")->selectedRowText(), "T-Valid");
    EXPECT_EQ(text("txt_pref_timerA_serial"), "S-1");
    EXPECT_EQ(text("txt_pref_timerA_homologation"), "A-1");
    EXPECT_EQ(label("lbl_pref_timerA_warning"), "");
    EXPECT_EQ(popup("cbo_pref_timerB_model")->selectedRowText(), "T-Expired");
    // The year in the warning is the last season in which the homologation was valid, here the one
    // before the database's current season.
    EXPECT_EQ(label("lbl_pref_timerB_warning"), "homologation\nexpired (" + last + ")");
    EXPECT_EQ(popup("cbo_pref_startclock_model")->selectedRowText(), "Clock none");
    // A brand no longer in the list: its first row, the model pop-up disabled.
    EXPECT_EQ(popup("cbo_pref_finishcellsA_brand1")->selectedRowIndex(), 0);
    EXPECT_FALSE(popup("cbo_pref_finishcellsA_model1")->isEnabled());
    EXPECT_EQ(popup("cbo_pref_connectionA")->selectedRowText(), "Radio");
    EXPECT_EQ(popup("cbo_pref_connectionB")->selectedRowIndex(), 0); // 9 lies outside the rows
    EXPECT_EQ(popup("cbo_pref_connectionVoice")->selectedRowText(), "Not used");
    EXPECT_EQ(label("lbl_deviceupdate"), "5.3.2024");
    // Mode 0 means that the window has finished filling itself and now treats a change as the
    // user's.
    EXPECT_EQ(w->open(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(DevicePagesTest, ChoosingABrandRefillsItsModelsAndSaveStoresTheRows)
{
    // No device setting is stored, so the rows start empty and the date of the last update falls
    // back to "never updated".
    store({{"emailsend", 0}});
    openWindow();
    EXPECT_EQ(label("lbl_deviceupdate"), "never updated");
    PopupMenu* brand = popup("cbo_pref_timerAstart_brand");
    PopupMenu* model = popup("cbo_pref_timerAstart_model");
    int row = -1;
    for (int i = 0; i < brand->rowCount(); ++i)
        if (brand->rowText(i) == "Timer Co")
            row = i;
    // Row 0 is the "Select ..." row and -1 means not found, so only a row above 0 is a real
    // company.
    ASSERT_GT(row, 0);
    // A choice made in code has no mouse-down to record the row shown before. The picker compares
    // the new row with this one to tell a real change from the same row chosen again, so it is set
    // first.
    testPickerState().cbo_oldindex = brand->selectedRowIndex();
    brand->setSelectedRowIndex(row);
    EXPECT_TRUE(model->isEnabled());
    QStringList models;
    for (int i = 0; i < model->rowCount(); ++i)
        models << model->rowText(i);
    // The comparison binds tighter than &&, so this asks for both: T-Valid is offered and F-Timer
    // is not.
    EXPECT_TRUE(models.contains("T-Valid") && models.contains("F-Timer") == false) << models.join(",").toStdString();
    model->setSelectedRowIndex(int(models.indexOf("T-Valid")));
    EXPECT_EQ(text("txt_pref_timerAstart_homologation"), "A-1");
    // The spaces around the number are there to be trimmed: the stored serial below is "77".
    w->control<QLineEdit>("txt_pref_timerAstart_serial")->setText(" 77 ");
    // One pop-up feeds two settings: row 8 is stored as connectionvoicecom "8" and also sets
    // chkvoicecom to "1".
    popup("cbo_pref_connectionVoice")->setSelectedRowIndex(8);
    popup("cbo_pref_connectionA")->setSelectedRowIndex(0);
    w->btn_save()->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    w.reset();
    // Clearing the items and building the settings anew makes the values below come from what the
    // save stored, not from what was still in memory.
    ClassSettings::ClearItems();
    ClassSettings again(appState().Log, nullptr, ProgramVersion{appState().versionName, appState().versionNumber});
    // Besides the edited row the list names rows left alone. Those are stored as empty text, while
    // the connection pop-up on its first row is stored as "0".
    const struct {
        const char* key;
        const char* value;
    } expected[] = {
        {"timerAstart_brand", "Timer Co"}, {"timerAstart_model", "T-Valid"}, {"timerAstart_serial", "77"},
        {"timerAstart_homologation", "A-1"}, {"timerA_brand", ""}, {"connectionA", "0"}, {"chkvoicecom", "1"},
        {"connectionvoicecom", "8"}, {"lastdeviceupdate", ""}, {"videostart_resolution", ""}, {"transponder_serial", ""},
    };
    for (const auto& e : expected)
        EXPECT_EQ(ClassSettings::ItemText(e.key), e.value) << e.key;
}

TEST_F(DevicePagesTest, VideoFormatsRoundTripTheirTags)
{
    // Resolution and frequency are matched by row tag, not by the text shown. "9999p" matches no
    // tag, so that pop-up falls back to row 0 and the save stores an empty value for it.
    store({{"videostart_resolution", "2160p"}, {"videostart_frequency", "100+"}, {"videofinish_resolution", "9999p"}});
    openWindow();
    EXPECT_EQ(popup("cbo_pref_videostart_resolution")->selectedRowTag().toString(), "2160p");
    EXPECT_EQ(popup("cbo_pref_videostart_frequency")->selectedRowTag().toString(), "100+");
    EXPECT_EQ(popup("cbo_pref_videofinish_resolution")->selectedRowIndex(), 0);
    EXPECT_FALSE(popup("cbo_pref_videostart_resolution")->isEnabled()); // no model chosen
    // The format pop-ups are disabled for want of a model, yet their tags must be saved all the
    // same; otherwise opening and saving the window would lose the stored formats.
    w->btn_save()->click();
    EXPECT_EQ(ClassSettings::ItemText("videostart_resolution"), "2160p");
    EXPECT_EQ(ClassSettings::ItemText("videostart_frequency"), "100+");
    EXPECT_EQ(ClassSettings::ItemText("videofinish_resolution"), "");
}

TEST_F(DevicePagesTest, DevicePagesRenderWithDataInBothAppearances)
{
    const QString last = QString::number(PickerDb::season() - 1);
    // These rows add a model for photo finish, transponder and video, which the settings below
    // select. 'Photo old' ended last season on purpose: a timer would show a warning for that, a
    // photo-finish row must not.
    PickerDb::exec("INSERT INTO timingdevices (Recid,Companyid,Devicecategory,Devicemodel,Comments,Codex,untilseason,"
                   "Valid,Other,Precision) VALUES (111,5,30,'Photo old','','P-1','" + last + "',1,0,0),"
                   "(112,5,100,'Chip A','','','',1,0,0),(113,5,130,'Cam 4K','','','',1,0,0)");
    PickerDb::exec("INSERT INTO timingcategory (Recid,Catcode,Description) VALUES (9,130,'Video')");
    // Fills nearly every kind of row, so that the rendered pages show brands, models, serial
    // numbers, formats and connections rather than empty fields.
    store({{"timerA_brand", "Timer Co"}, {"timerA_model", "T-Valid"}, {"timerA_serial", "S-1"},
           {"timerB_brand", "Timer Co"}, {"timerB_model", "T-Expired"}, {"timerB_serial", "S-2"},
           {"startclock_brand", "Timer Co"}, {"startclock_model", "Clock valid"},
           {"finishcellsA_brand", "Timer Co"}, {"finishcellsA_model", "Cell"}, {"connectionA", 1},
           {"photofinishA_brand", "Timer Co"}, {"photofinishA_model", "Photo old"}, {"photofinishA_serial", "PF-7"},
           {"transponder_brand", "Timer Co"}, {"transponder_model", "Chip A"}, {"videostart_brand", "Timer Co"},
           {"videostart_model", "Cam 4K"}, {"videostart_resolution", "2160p"}, {"videostart_frequency", "100+"},
           {"connectionB", 2}, {"connectionvoicecom", 3}, {"lastdeviceupdate", "5.3.2024"},
           {"software_brand", "Alge Timing"}, {"software_version", "Results 4.2"}});
    // Downhill and sprint races use photo finish: its rows show, without a homologation state.
    auto sector = [&](const char* code, const char* discipline) {
        // The returned function runs later, inside renderPages, when the parameters of sector are
        // gone; it therefore copies code and discipline instead of referring to them.
        return [this, code, discipline] {
            // Both the stored sector and the discipline must be in place before
            // EnableDisableControls, which decides by them which rows to show.
            ClassSettings::SetItem("sector", code);
            appState().session->race.competition = discipline;
            w->EnableDisableControls(code);
            EXPECT_FALSE(w->control<QWidget>("cbo_pref_photofinishA_model")->isHidden());
            EXPECT_EQ(w->control<QLabel>("lbl_pref_photofinishA_warning")->text(), "");
        };
    };
    renderPages({2, 3}, QStringLiteral("devices-AL-page"), sector("AL", "DH"));
    renderPages({2}, QStringLiteral("devices-NK-page"), sector("NK", "SP"));
    // The session belongs to the application state and outlives this test, so the discipline is
    // taken back.
    appState().session->race.competition.clear();
}

TEST_F(DevicePagesTest, DisciplineDecidesTheHomologationColumnAndThePhotoFinishRows)
{
    openWindow();
    // The window is not shown in this test, so isVisible would be false for every control.
    // isHidden tells whether the control itself was hidden.
    auto shown = [&](const char* name) { return !w->control<QWidget>(name)->isHidden(); };
    // In the first two cases the argument and the stored sector disagree and the argument has to
    // win: "NK" over a stored "AL" hides the column, "AL" over a stored "NK" shows it. The last
    // case passes an empty argument with "AL" stored and expects the column.
    struct Case {
        const char* argument;
        const char* storedSector;
        const char* competition;
        bool homologation;
    } cases[] = {{"NK", "AL", "", false}, {"AL", "NK", "", true}, {"", "AL", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        ClassSettings::SetItem("sector", c.storedSector);
        appState().session->race.competition = c.competition;
        w->EnableDisableControls(c.argument);
        for (const char* n : {"lbl_pref_homologation", "txt_pref_timerA_homologation", "can_pref_finishcellsB2",
                              "lbl_pref_startdevice_warning2", "txt_pref_startclock_homologation"})
            EXPECT_EQ(shown(n), c.homologation) << n;
        // These two stay hidden in each case, even where the homologation column is shown.
        EXPECT_FALSE(shown("can_pref_startclock"));
        EXPECT_FALSE(shown("txt_pref_photofinishA_homologation"));
        // No race discipline chosen: no photo finish.
        EXPECT_FALSE(shown("cbo_pref_photofinishA_brand") || shown("lbl_pref_photopfinishB"));
    }
    // The expected value is asked for AL and DH although the call below passes "NK": the
    // photo-finish rows go by the stored sector and the race's discipline, unlike the homologation
    // column.
    const bool photo = appState().RacesheetCheck->Has_photofinish("AL", "DH");
    ClassSettings::SetItem("sector", "AL");
    appState().session->race.competition = "DH";
    w->EnableDisableControls("NK");
    EXPECT_EQ(shown("txt_pref_photofinishB_serial"), photo);
    appState().session->race.competition.clear();
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DevicePagesTest, PageResetEmptiesTheDefaultsAndKeepsTheOtherRows)
{
    // Holds values of both kinds: fields that the reset of panel 3 empties, and the timerAstart
    // row, which has to survive it.
    store({{"timekeepercompany", "X"}, {"timerA_brand", "Timer Co"}, {"timerA_model", "T-Valid"},
           {"timerAstart_brand", "Timer Co"}, {"timerAstart_serial", "keep"}, {"connectionA", 2},
           {"software_version", "v1"}});
    openWindow();
    // The reset works on the selected page, so the panel has to be chosen before the call.
    w->tab_settings()->setSelectedPanelIndex(3);
    w->ClearFormDataOnPage();
    EXPECT_EQ(text("txt_pref_timekeepercompany"), "");
    EXPECT_EQ(popup("cbo_pref_timerA_brand")->selectedRowIndex(), 0);
    // Only brands are plain choices; the model and its homologation have to follow the brand back
    // to the start, or the row would show a model without a company.
    EXPECT_EQ(popup("cbo_pref_timerA_model")->selectedRowIndex(), 0);
    EXPECT_EQ(text("txt_pref_timerA_homologation"), "");
    EXPECT_EQ(popup("cbo_pref_connectionA")->selectedRowIndex(), 0);
    EXPECT_EQ(text("txt_pref_software_version"), "");
    EXPECT_EQ(popup("cbo_pref_timerAstart_brand")->selectedRowText(), "Timer Co");
    EXPECT_EQ(text("txt_pref_timerAstart_serial"), "keep");
    EXPECT_EQ(w->tab_settings()->selectedPanelIndex(), 3);
    // The reset changes the form only. The stored value stays until the window is saved, so
    // closing without saving keeps it.
    EXPECT_EQ(ClassSettings::ItemText("timekeepercompany"), "X");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(DevicePagesTest, BrandAndModelPickersWhileTheUserEdits)
{
    // A model with code 'Z-9' and the season '9999'. The code must not be shown: the row is
    // expected to have an empty homologation and the warning "no valid homologation".
    PickerDb::exec("INSERT INTO timingdevices (Recid,Companyid,Devicecategory,Devicemodel,Comments,Codex,untilseason,"
                   "Valid,Other,Precision) VALUES (108,5,1,'T-Forever','','Z-9','9999',1,0,1000)");
    openWindow();
    PopupMenu* brand = popup("cbo_pref_timerB_brand");
    PopupMenu* model = popup("cbo_pref_timerB_model");
    // Gives -1 when no row has the text, so a check for more than 0 rules out both a missing entry
    // and the "Select ..." row.
    auto rowOf = [](PopupMenu* p, const QString& text) {
        for (int i = 0; i < p->rowCount(); ++i)
            if (p->rowText(i) == text)
                return i;
        return -1;
    };
    // The old row has to be read before the new one is set. Read afterwards, it would equal the
    // new row, and each choice would look like the same row chosen again.
    auto choose = [&](PopupMenu* p, int row, bool click = true) {
        if (click)
            testPickerState().cbo_oldindex = p->selectedRowIndex(); // the mouse-down before the choice
        p->setSelectedRowIndex(row);
    };
    // A new brand refills and enables the model pop-up.
    choose(brand, rowOf(brand, "Timer Co"));
    ASSERT_TRUE(model->isEnabled());
    ASSERT_GT(rowOf(model, "T-Forever"), 0);
    // The same row again (the menu opened and closed) keeps the model list as it is.
    model->addRow("marker");
    // The marker comes from no database list, so a refill would drop it; finding it still in the
    // last row proves that the list was left alone.
    choose(brand, brand->selectedRowIndex());
    EXPECT_EQ(rowOf(model, "marker"), model->lastRowIndex());
    // Models: valid, expired, "9999".
    const QString last = QString::number(PickerDb::season() - 1);
    // A null warning stands for the expired text, which holds last season's year and can only be
    // put together at run time.
    struct Case {
        const char* model;
        const char* homologation;
        const char* warning;
    } cases[] = {{"T-Valid", "A-1", ""}, {"T-Expired", "B-2", nullptr}, {"T-Forever", "", "no valid homologation"}};
    // The way through another company forces a refill, which also removes the marker. Without it
    // "Other" would not be the last row, as the check further down requires.
    choose(brand, rowOf(brand, "Fed Timing"));
    choose(brand, rowOf(brand, "Timer Co"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        choose(model, rowOf(model, c.model));
        EXPECT_EQ(text("txt_pref_timerB_homologation"), c.homologation);
        EXPECT_EQ(label("lbl_pref_timerB_warning"),
                  c.warning ? QString(c.warning) : "homologation\nexpired (" + last + ")");
    }
    // "Other", the model list's last row, opens the window that adds a device of the brand.
    ASSERT_EQ(rowOf(model, "Other"), model->lastRowIndex());
    choose(model, rowOf(model, "Other"));
    // The window is told the model pop-up's name and the tag of the chosen brand row, so the new
    // device can go to that company.
    EXPECT_EQ(host.added.last(), "device cbo_pref_timerB_model " + brand->selectedRowTag().toString());
    // "Other" as brand opens the window that adds a company; the model goes back to its first row.
    ASSERT_GT(rowOf(brand, "Other"), 0);
    choose(brand, rowOf(brand, "Other"));
    EXPECT_EQ(host.added.last(), "company cbo_pref_timerB_brand");
    // The first row disables the model pop-up and empties the row.
    choose(brand, 0);
    // Going back to the first brand row has to clear the whole row, so that no model or
    // homologation of the former company stays behind.
    EXPECT_FALSE(model->isEnabled());
    EXPECT_EQ(model->selectedRowIndex(), 0);
    EXPECT_EQ(text("txt_pref_timerB_homologation"), "");
    // The start clock's models come from its own category.
    PopupMenu* clock = popup("cbo_pref_startclock_brand");
    choose(clock, rowOf(clock, "Timer Co"));
    EXPECT_GT(rowOf(popup("cbo_pref_startclock_model"), "Clock valid"), 0);
    EXPECT_EQ(rowOf(popup("cbo_pref_startclock_model"), "T-Valid"), -1);
    // Nothing of this opens a window while the window opens.
    host.added.clear();
    // With "Other" stored as the brand, opening the window selects the very row that opened the
    // add-company window for the user above. The old window is destroyed first, so the new one
    // fills itself from these settings.
    store({{"timerB_brand", "Other"}});
    w.reset();
    openWindow();
    EXPECT_TRUE(host.added.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(DevicePagesTest, PickersFollowTheWindowModeForEveryKindOfChoice)
{
    // A refresh against a closed local port: the window stays in mode 2 until its timer runs.
    FakeDialogHost dialogs;
    const char* env[] = {"RACESHEET_SERVER_HOST", "RACESHEET_SERVER_PORT", "RACESHEET_PROBE_HOST",
                         "RACESHEET_SERVER_CONNECT_TIMEOUT"};
    // Matches env entry by entry. Port 1 on the local machine is expected to refuse the
    // connection, so the refresh fails without reaching any server, and the short timeout bounds
    // the wait.
    const char* values[] = {"127.0.0.1", "1", "localhost", "2"};
    for (int i = 0; i < 4; ++i)
        qputenv(env[i], values[i]);
    // The configuration is read again after the variables are set, otherwise the refresh would use
    // the earlier server settings. The same pair of steps at the end of the test undoes it.
    Config::reload();
    ClassLog::setWriteToLogFile(1);
    auto rowOf = [](PopupMenu* p, const QString& text) {
        for (int i = 0; i < p->rowCount(); ++i)
            if (p->rowText(i) == text)
                return i;
        return -1;
    };
    // Same chooses the current row again, New another company or model, Other the row "Other", and
    // First row 0.
    enum Pick { Same, New, Other, First };
    struct Case {
        qint64 mode;
        const char* stem; // the row; "timerA" brand or model, "startclock" model
        bool brand;
        Pick pick;
        const char* window;       // what the choice opened, "" for nothing
        const char* model;        // the model pop-up's row afterwards
        const char* homologation; // the row's homologation field afterwards
    } cases[] = {
        // The user works in the window.
        {0, "timerA", true, Same, "", "T-Valid", "stale"},
        {0, "timerA", true, New, "", "Select ...", ""},
        {0, "timerA", true, Other, "company cbo_pref_timerA_brand", "Select ...", ""},
        {0, "timerA", true, First, "", "Select ...", ""},
        {0, "timerA", false, Same, "", "T-Valid", "stale"},
        {0, "timerA", false, New, "", "T-Expired", "B-2"},
        {0, "timerA", false, Other, "device cbo_pref_timerA_model 5", "Other", ""},
        {0, "timerA", false, First, "", "Select ...", ""},
        {0, "startclock", false, Same, "", "Clock valid", "stale"},
        {0, "startclock", false, New, "", "Clock expired", "K-2"},
        {0, "startclock", false, Other, "device cbo_pref_startclock_model 5", "Other", ""},
        // The window fills itself from the settings: the stored brand and model are the choice.
        {1, "timerA", true, Same, "", "T-Valid", "A-1"},
        {1, "timerA", true, Other, "", "Select ...", ""},
        {1, "timerA", true, First, "", "", ""}, // no brand: the model pop-up is never filled
        {1, "timerA", false, New, "", "T-Expired", "B-2"},
        {1, "timerA", false, Other, "", "Other", ""},
        {1, "timerA", false, First, "", "Select ...", ""},
        {1, "startclock", false, New, "", "Clock expired", "K-2"},
        // The reference lists are refreshed: "Other" opens nothing, the same row is shown afresh.
        {2, "timerA", true, Same, "", "T-Valid", "A-1"},
        {2, "timerA", true, New, "", "Select ...", ""},
        {2, "timerA", true, Other, "", "Select ...", ""},
        {2, "timerA", true, First, "", "Select ...", ""},
        {2, "timerA", false, Same, "", "T-Valid", "A-1"},
        {2, "timerA", false, New, "", "T-Expired", "B-2"},
        {2, "timerA", false, Other, "", "Other", ""},
        {2, "timerA", false, First, "", "Select ...", ""},
        {2, "startclock", false, Same, "", "Clock valid", "K-1"},
        {2, "startclock", false, Other, "", "Other", ""},
    };
    // Each case opens a fresh window. The homologation shows whether the row was worked out again:
    // choosing the same timer brand again leaves "stale" in mode 0, but in mode 2 it replaces it
    // with "A-1".
    for (const auto& c : cases) {
        const QString stem = QString::fromLatin1(c.stem);
        SCOPED_TRACE(QString("mode %1 %2 %3 pick %4").arg(c.mode).arg(stem).arg(c.brand ? "brand" : "model").arg(c.pick)
                         .toStdString());
        const QString firstModel = stem == "timerA" ? "T-Valid" : "Clock valid";
        const QString newModel = stem == "timerA" ? "T-Expired" : "Clock expired";
        // The starting point of each case is a valid company and model. Only mode 1 changes them,
        // because there the choice has to be in the settings before the window opens.
        QString storedBrand = "Timer Co", storedModel = firstModel;
        if (c.mode == 1) {
            // A null string means that there is no special row to store, as for Same and New.
            // First gives an empty string that is not null, so the isNull tests below keep "store
            // nothing chosen" apart from "leave the default".
            const QString picked = c.pick == Other ? "Other" : c.pick == First ? "" : QString();
            if (c.brand && !picked.isNull())
                storedBrand = picked;
            else if (!c.brand)
                storedModel = picked.isNull() ? newModel : picked;
        }
        store({{stem + "_brand", storedBrand}, {stem + "_model", storedModel}, {stem + "_serial", "S"}});
        host.added.clear();
        openWindow();
        PopupMenu* brand = popup(qPrintable("cbo_pref_" + stem + "_brand"));
        PopupMenu* model = popup(qPrintable("cbo_pref_" + stem + "_model"));
        auto* homologation = w->control<QLineEdit>("txt_pref_" + stem + "_homologation");
        // In mode 1 the choice was already made while the window opened, so only the other two
        // modes choose a row here.
        if (c.mode != 1) {
            if (c.mode == 2) {
                // Starts the refresh. No events are processed between here and the choice below,
                // so the choice is certain to fall within mode 2.
                w->btn_updatedevices_Pressed();
                ASSERT_EQ(w->open(), 2);
            }
            PopupMenu* picker = c.brand ? brand : model;
            // A value that no device has. If it is still there afterwards, the choice did not
            // touch the field; an empty field or a code means that the row was worked out anew.
            homologation->setText("stale");
            // New takes the second company for a brand pop-up and the expired model for a model
            // pop-up, so it differs from the stored row in both.
            const int row = c.pick == Same ? picker->selectedRowIndex()
                : c.pick == First          ? 0
                : c.pick == Other          ? rowOf(picker, "Other")
                : c.brand                  ? rowOf(picker, "Fed Timing")
                                           : rowOf(picker, newModel);
            // First is row 0 and has to pass, so its bound is -1. For the other picks 0 would be
            // the "Select ..." row and -1 a missing entry, and both stop the test.
            ASSERT_GT(row, c.pick == First ? -1 : 0);
            testPickerState().cbo_oldindex = picker->selectedRowIndex(); // the mouse-down before the choice
            picker->setSelectedRowIndex(row);
        }
        // An empty list joins to an empty string, which is how the cases write that no window was
        // opened. A second window would show up after a semicolon.
        EXPECT_EQ(host.added.join(";"), c.window);
        EXPECT_EQ(model->selectedRowText(), c.model);
        EXPECT_EQ(homologation->text(), c.homologation);
        if (c.brand && c.pick == First) {
            EXPECT_FALSE(model->isEnabled());
        }
        if (c.mode == 2) {
            // Waiting runs the event loop, so the refresh can now fail and the window return to
            // mode 0. Waiting for that also keeps the refresh from running on into the next case.
            EXPECT_TRUE(QTest::qWaitFor([&] { return w->open() == 0; }, 20000));
            EXPECT_EQ(model->selectedRowText(), c.model); // the failed download changed nothing
        }
        w.reset();
    }
    // The variables hold for the whole process, so they are removed and the configuration is read
    // once more; later tests then no longer see the closed port.
    for (const char* e : env)
        qunsetenv(e);
    Config::reload();
}

TEST_F(DevicePagesTest, SupportModelsShowTheirSpecificationAndLeaveTheReportAlone)
{
    // Two chips that differ in their category: 100 has to give "active" and 101 "passive".
    PickerDb::exec("INSERT INTO timingdevices (Recid,Companyid,Devicecategory,Devicemodel,Comments,Codex,untilseason,"
                   "Valid,Other,Precision) VALUES (109,5,100,'Chip A','','','',1,0,0),(110,5,101,'Chip P','','','',1,0,0)");
    // The report keeps its category under a key of its own. The window has to work out the
    // specification without writing to it, so a recognisable text is put there and must still be
    // there at the end.
    appState().RacesheetCheck->Racesheet.insert("Transponder_category", "from the report");
    store({{"transponder_brand", "Timer Co"}, {"transponder_model", "Chip P"}});
    openWindow();
    EXPECT_EQ(popup("cbo_pref_transponder_model")->selectedRowText(), "Chip P");
    EXPECT_EQ(label("lbl_pref_transponder_specification"), "passive");
    PopupMenu* model = popup("cbo_pref_transponder_model");
    // If Chip A were missing, nothing would be selected and the label would still read "passive",
    // so the check after the loop catches that as well.
    for (int i = 0; i < model->rowCount(); ++i)
        if (model->rowText(i) == "Chip A")
            model->setSelectedRowIndex(i);
    EXPECT_EQ(label("lbl_pref_transponder_specification"), "active");
    model->setSelectedRowIndex(0);
    EXPECT_EQ(label("lbl_pref_transponder_specification"), "");
    EXPECT_EQ(appState().RacesheetCheck->Racesheet.value("Transponder_category").toString(), "from the report");
    // The checker is shared with later tests, so the entry is taken out again.
    appState().RacesheetCheck->Racesheet.remove("Transponder_category");
}

TEST_F(DevicePagesTest, SupportModelCategoriesGiveTheirSpecificationAndStoreTheModel)
{
    // Two statements in one call: the categories that these rows need, then one device for each of
    // the seven codes 100 to 103, 110, 111 and 130. All belong to company 5, so only the category
    // can keep a model out of a row.
    PickerDb::exec("INSERT INTO timingcategory (Recid,Catcode,Description) VALUES (20,102,'Decoder active'),"
                   "(21,103,'Decoder passive'),(22,110,'Gate wand'),(23,111,'Gate cell'),(24,130,'Video');"
                   "INSERT INTO timingdevices (Recid,Companyid,Devicecategory,Devicemodel,Comments,Codex,untilseason,"
                   "Valid,Other,Precision) VALUES (120,5,100,'Chip A','','','',1,0,0),(121,5,101,'Chip P','','','',1,0,0),"
                   "(122,5,102,'Dec A','','','',1,0,0),(123,5,103,'Dec P','','','',1,0,0),"
                   "(124,5,110,'Gate W','','','',1,0,0),(125,5,111,'Gate P','','','',1,0,0),"
                   "(126,5,130,'Cam','','','',1,0,0)");
    // The foreign model is from the same company but another row's category, so it shows that the
    // list is narrowed by category and not just by brand.
    struct Case {
        const char* stem;
        const char* model;
        const char* label;     // nullptr: the row has video formats instead
        const char* reportKey; // left as the report had it
        const char* foreign;   // a model of another row's category, not offered
    } cases[] = {
        {"transponder", "Chip A", "active", "Transponder_category", "Dec A"},
        {"transponder", "Chip P", "passive", "Transponder_category", "Gate W"},
        {"transponder_decoder", "Dec A", "active", "Transponder_decoder_category", "Chip A"},
        {"transponder_decoder", "Dec P", "passive", "Transponder_decoder_category", "Cam"},
        {"heatstartgates", "Gate W", "with wand", "Heatstartgates_category", "Chip P"},
        {"heatstartgates", "Gate P", "with photo cell", "Heatstartgates_category", "Cam"},
        {"videostart", "Cam", nullptr, nullptr, "Gate P"},
        {"videofinish", "Cam", nullptr, nullptr, "Chip A"},
    };
    for (const auto& c : cases) {
        const QString stem = QString::fromLatin1(c.stem);
        SCOPED_TRACE(stem.toStdString() + " " + c.model);
        if (c.reportKey)
            appState().RacesheetCheck->Racesheet.insert(c.reportKey, "from the report");
        // The brand is stored without a model, so the window opens with a filled model list and
        // nothing chosen; the choice below is then a real change.
        store({{stem + "_brand", "Timer Co"}, {stem + "_model", ""}});
        openWindow();
        PopupMenu* model = popup(qPrintable("cbo_pref_" + stem + "_model"));
        int row = -1;
        QStringList offered;
        for (int i = 0; i < model->rowCount(); ++i) {
            // The texts are collected for the check on the foreign model and to show in a failure
            // message what was offered.
            offered << model->rowText(i);
            if (model->rowText(i) == c.model)
                row = i;
        }
        ASSERT_GT(row, 0) << offered.join(",").toStdString();
        EXPECT_FALSE(offered.contains(c.foreign)) << offered.join(",").toStdString();
        model->setSelectedRowIndex(row);
        if (c.label) {
            EXPECT_EQ(label(qPrintable("lbl_pref_" + stem + "_specification")), c.label);
            // Checked before the entry is removed, so that the next case with the same key starts
            // from its own insert.
            EXPECT_EQ(appState().RacesheetCheck->Racesheet.value(c.reportKey).toString(), "from the report");
            appState().RacesheetCheck->Racesheet.remove(c.reportKey);
        } else {
            // Choosing a camera enables both format pop-ups, which stay disabled as long as the
            // row has no model.
            EXPECT_TRUE(popup(qPrintable("cbo_pref_" + stem + "_resolution"))->isEnabled());
            EXPECT_TRUE(popup(qPrintable("cbo_pref_" + stem + "_frequency"))->isEnabled());
        }
        w->btn_save()->click();
        EXPECT_EQ(ClassSettings::ItemText(stem + "_model"), c.model);
        // The window is destroyed before the next case stores its settings, so each case is read
        // by a newly opened one.
        w.reset();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// Photo-finish rows pick a company, a model and a serial number and show no homologation state.
TEST_F(DevicePagesTest, PhotoFinishRowsKeepNoHomologationState)
{
    const QString last = QString::number(PickerDb::season() - 1);
    // One model ended last season and one has the season '9999'. On a timer row these would give
    // the expired and the "no valid homologation" warning; here both have to leave the row blank.
    PickerDb::exec("INSERT INTO timingdevices (Recid,Companyid,Devicecategory,Devicemodel,Comments,Codex,untilseason,"
                   "Valid,Other,Precision) VALUES (111,5,30,'Photo old','','P-1','" + last + "',1,0,0),"
                   "(112,5,30,'Photo new','','P-2','9999',1,0,0)");
    store({{"photofinishA_brand", "Timer Co"}, {"photofinishA_model", "Photo old"}, {"photofinishA_serial", "PS"},
           {"emailsend", 0}});
    openWindow();
    PopupMenu* model = popup("cbo_pref_photofinishA_model");
    // Checks the three places where a row can show its homologation: the code, the warning text
    // and the picture behind the canvas.
    auto blank = [&] {
        EXPECT_EQ(text("txt_pref_photofinishA_homologation"), "");
        EXPECT_EQ(label("lbl_pref_photofinishA_warning"), "");
        EXPECT_TRUE(w->control<Canvas>("can_pref_photofinishA")->backdrop().isNull());
    };
    EXPECT_EQ(model->selectedRowText(), "Photo old");
    EXPECT_TRUE(model->isEnabled() && w->control<QWidget>("txt_pref_photofinishA_serial")->isEnabled());
    blank();
    // Covers a real model, the row that opens a window and the first row. The stored 'Photo old'
    // was already checked right after opening.
    for (const char* pick : {"Photo new", "Other", "Select ..."}) {
        SCOPED_TRACE(pick);
        for (int i = 0; i < model->rowCount(); ++i)
            if (model->rowText(i) == pick)
                model->setSelectedRowIndex(i);
        EXPECT_EQ(model->selectedRowText(), pick);
        blank();
    }
    // Comparing the whole list shows that only "Other" opened a window, and only once. The 5 is
    // the company's number.
    EXPECT_EQ(host.added, QStringList{"device cbo_pref_photofinishA_model 5"});
    // "Select ..." as company disables the model and the serial field.
    popup("cbo_pref_photofinishA_brand")->setSelectedRowIndex(0);
    EXPECT_FALSE(model->isEnabled());
    EXPECT_FALSE(w->control<QWidget>("txt_pref_photofinishA_serial")->isEnabled());
    w->btn_save()->click();
    EXPECT_EQ(ClassSettings::ItemText("photofinishA_homologation"), "");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// Each brand choice first tells the add windows its row's device categories, the start devices'
// included: "Other" after a start-clock choice finds the start devices' codes, not 40.
TEST_F(DevicePagesTest, EveryBrandChoiceSetsItsDeviceCategoriesFirst)
{
    // The start devices share five categories, 20 among them, which the finish cells use alone.
    // The lists are compared as a whole, so a partial match does not pass.
    const QList<qint64> start = {10, 15, 16, 17, 20};
    const struct {
        const char* brand;
        QList<qint64> codes;
    } cases[] = {
        {"cbo_pref_timerA_brand", {1}},
        {"cbo_pref_timerB_brand", {1}},
        {"cbo_pref_timerAstart_brand", {1}},
        {"cbo_pref_timerBstart_brand", {1}},
        {"cbo_pref_startdevice_brand1", start},
        {"cbo_pref_startdevice_brand2", start},
        {"cbo_pref_startclock_brand", {40}},
        {"cbo_pref_finishcellsA_brand1", {20}},
        {"cbo_pref_finishcellsB_brand1", {20}},
        {"cbo_pref_finishcellsA_brand2", {20}},
        {"cbo_pref_finishcellsB_brand2", {20}},
        {"cbo_pref_photofinishA_brand", {30}},
        {"cbo_pref_photofinishB_brand", {30}},
        {"cbo_pref_transponder_brand", {100, 101}},
        {"cbo_pref_transponder_decoder_brand", {102, 103}},
        {"cbo_pref_heatstartgates_brand", {110, 111}},
        {"cbo_pref_videostart_brand", {130}},
        {"cbo_pref_videofinish_brand", {130}},
    };
    openWindow();
    auto rowOf = [](PopupMenu* p, const QString& text) {
        for (int i = 0; i < p->rowCount(); ++i)
            if (p->rowText(i) == text)
                return i;
        return -1;
    };
    // Records the old row first, as a mouse-down would, so that choosing a different row counts as
    // a change.
    auto choose = [](PopupMenu* p, int row) {
        testPickerState().cbo_oldindex = p->selectedRowIndex();
        p->setSelectedRowIndex(row);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brand);
        // Another row's brand chosen just before.
        PopupMenu* before = popup(c.codes == QList<qint64>{40} ? "cbo_pref_timerA_brand" : "cbo_pref_startclock_brand");
        // The start clock's {40} differs from each other row's codes. For the start clock itself
        // timer A with {1} is used, so the codes in place beforehand are wrong for the row under
        // test.
        choose(before, rowOf(before, "Fed Timing"));
        // Without this difference the checks below would pass even if the brand choice set
        // nothing.
        ASSERT_NE(host.deviceCategory, c.codes);
        // "Other": the add-company window opens with the row's categories in place.
        PopupMenu* brand = popup(c.brand);
        // Emptied so that exactly one entry afterwards must come from this choice; that entry
        // holds the categories in force when the add window was opened.
        host.addedCategories.clear();
        choose(brand, rowOf(brand, "Other"));
        ASSERT_EQ(host.addedCategories.size(), 1);
        EXPECT_EQ(host.addedCategories[0], c.codes);
        // A company: the categories are set even when the same row is chosen again.
        choose(before, 0);
        // The choice before this one put the other row's codes back in place, so the right codes
        // can only come from choosing this unchanged row.
        choose(brand, brand->selectedRowIndex());
        EXPECT_EQ(host.deviceCategory, c.codes);
    }
    // "Other" as the model of a start device finds the start devices' codes as well.
    PopupMenu* brand = popup("cbo_pref_startdevice_brand2");
    choose(brand, rowOf(brand, "Timer Co"));
    // Chosen after the start device, so the codes in force are now the start clock's {40}.
    choose(popup("cbo_pref_startclock_brand"), rowOf(popup("cbo_pref_startclock_brand"), "Timer Co"));
    host.addedCategories.clear();
    PopupMenu* model = popup("cbo_pref_startdevice_model2");
    // The same company again: the model list stays, but the codes have to change from {40} back to
    // the start devices' before "Other" is chosen as the model.
    choose(brand, brand->selectedRowIndex());
    choose(model, rowOf(model, "Other"));
    EXPECT_EQ(host.added.last(), "device cbo_pref_startdevice_model2 5");
    EXPECT_EQ(host.addedCategories, QList<QList<qint64>>{start});
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// Every timer and finish-cell brand ends a choice by moving the focus on, the red course's
// System B finish cells too: to its model pop-up, or past a disabled row to the next brand.
TEST_F(DevicePagesTest, TimerAndFinishCellBrandsMoveTheFocusOn)
{
    // The first four names lack the "_brand" part and get it in the loop. The finish cells already
    // carry it, because their control names end in the number of the course.
    const char* stems[] = {"timerA", "timerB", "timerAstart", "timerBstart", "finishcellsA_brand1",
                           "finishcellsB_brand1", "finishcellsA_brand2", "finishcellsB_brand2"};
    QList<std::pair<QString, QVariant>> stored;
    // The settings of the first course have no number, so "finishcellsA_brand" fills the control
    // "cbo_pref_finishcellsA_brand1"; only the second course's keys end in 2.
    for (const char* key : {"timerA", "timerB", "timerAstart", "timerBstart", "finishcellsA", "finishcellsB"})
        stored.push_back({QLatin1String(key) + "_brand", "Timer Co"});
    stored.push_back({"finishcellsA_brand2", "Timer Co"});
    stored.push_back({"finishcellsB_brand2", "Timer Co"});
    store(stored);
    openWindow();
    w->show();
    // Keyboard focus needs a window that is really on the screen, and the panel with these rows
    // has to be the selected one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->tab_settings()->setSelectedPanelIndex(2);
    for (const char* stem : stems) {
        const QString s = QLatin1String(stem);
        // "timerA" gives cbo_pref_timerA_brand and then cbo_pref_timerA_model;
        // "finishcellsB_brand2" gives cbo_pref_finishcellsB_brand2 and then
        // cbo_pref_finishcellsB_model2.
        const QString brandName = s.contains("_brand") ? "cbo_pref_" + s : "cbo_pref_" + s + "_brand";
        QString modelName = brandName;
        modelName.replace("_brand", "_model");
        SCOPED_TRACE(brandName.toStdString());
        PopupMenu* brand = w->control<PopupMenu>(brandName);
        // The stored company must have been found and its model pop-up enabled, since a disabled
        // pop-up cannot take the focus and would be passed over.
        ASSERT_GT(brand->selectedRowIndex(), 0);
        ASSERT_TRUE(w->control<PopupMenu>(modelName)->isEnabled());
        // The row already chosen: no refill, only the focus step.
        brand->setFocus();
        testPickerState().cbo_oldindex = brand->selectedRowIndex();
        brand->setSelectedRowIndex(brand->selectedRowIndex());
        EXPECT_EQ(QApplication::focusWidget(), w->control<QWidget>(modelName));
    }
    // "Select ..." disables the red course's B row: the focus goes on to photo finish A's brand.
    PopupMenu* brand = popup("cbo_pref_finishcellsB_brand2");
    brand->setFocus();
    testPickerState().cbo_oldindex = brand->selectedRowIndex();
    brand->setSelectedRowIndex(0);
    EXPECT_FALSE(popup("cbo_pref_finishcellsB_model2")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), popup("cbo_pref_photofinishA_brand"));
    // Once more with the first row already chosen: the model pop-up stays disabled, and the focus
    // must still move on although nothing changed.
    brand->setFocus();
    testPickerState().cbo_oldindex = 0;
    brand->setSelectedRowIndex(0);
    EXPECT_EQ(QApplication::focusWidget(), popup("cbo_pref_photofinishA_brand"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(DevicePagesTest, ReturnWalksPastHiddenDeviceFields)
{
    openWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->tab_settings()->setSelectedPanelIndex(2);
    // The start clock's homologation is hidden; its model pop-up and the next row's brand follow.
    QWidget* serial = w->control<QWidget>("txt_pref_startclock_serial");
    // Enabled explicitly, because a disabled pop-up could not take the focus and the walk would
    // not stop at it.
    popup("cbo_pref_finishcellsA_brand1")->setEnabled(true);
    press(serial);
    EXPECT_EQ(QApplication::focusWidget(), popup("cbo_pref_finishcellsA_brand1"));
    // A second start point, from a text field to the first timer's brand, checks the step into the
    // device rows.
    press(w->control<QWidget>("txt_pref_timekeeperemail"));
    EXPECT_EQ(QApplication::focusWidget(), popup("cbo_pref_timerA_brand"));
}

}
