// The Timing Devices and Support Devices pages over a small local reference database.
#include "SettingsWindowFixture.h"

#include "support/PickerDb.h"

namespace {

class DevicePagesTest : public SettingsWindowTest {
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        if (!appState().RacesheetCheck)
            appState().RacesheetCheck = new ClassRacesheetCheck();
        appState().timingdevicebrand.clear();
        appState().cbo_oldindex = 0;
        db = PickerDb::make();
        ASSERT_TRUE(db);
        appState().Databaseoperation = db.get();
    }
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

    std::unique_ptr<ClassDatabaseOperation> db;
};

TEST_F(DevicePagesTest, OpeningRestoresBrandsModelsAndTheirHomologation)
{
    const QString last = QString::number(PickerDb::season() - 1);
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
    EXPECT_EQ(label("lbl_pref_timerB_warning"), "homologation\nexpired (" + last + ")");
    EXPECT_EQ(popup("cbo_pref_startclock_model")->selectedRowText(), "Clock none");
    // A brand no longer in the list: its first row, the model pop-up disabled.
    EXPECT_EQ(popup("cbo_pref_finishcellsA_brand1")->selectedRowIndex(), 0);
    EXPECT_FALSE(popup("cbo_pref_finishcellsA_model1")->isEnabled());
    EXPECT_EQ(popup("cbo_pref_connectionA")->selectedRowText(), "Radio");
    EXPECT_EQ(popup("cbo_pref_connectionB")->selectedRowIndex(), 0); // 9 lies outside the rows
    EXPECT_EQ(popup("cbo_pref_connectionVoice")->selectedRowText(), "Not used");
    EXPECT_EQ(label("lbl_deviceupdate"), "5.3.2024");
    EXPECT_EQ(w->open(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(DevicePagesTest, ChoosingABrandRefillsItsModelsAndSaveStoresTheRows)
{
    store({{"emailsend", 0}});
    openWindow();
    EXPECT_EQ(label("lbl_deviceupdate"), "never updated");
    PopupMenu* brand = popup("cbo_pref_timerAstart_brand");
    PopupMenu* model = popup("cbo_pref_timerAstart_model");
    int row = -1;
    for (int i = 0; i < brand->rowCount(); ++i)
        if (brand->rowText(i) == "Timer Co")
            row = i;
    ASSERT_GT(row, 0);
    appState().cbo_oldindex = brand->selectedRowIndex();
    brand->setSelectedRowIndex(row);
    EXPECT_TRUE(model->isEnabled());
    QStringList models;
    for (int i = 0; i < model->rowCount(); ++i)
        models << model->rowText(i);
    EXPECT_TRUE(models.contains("T-Valid") && models.contains("F-Timer") == false) << models.join(",").toStdString();
    model->setSelectedRowIndex(int(models.indexOf("T-Valid")));
    EXPECT_EQ(text("txt_pref_timerAstart_homologation"), "A-1");
    w->control<QLineEdit>("txt_pref_timerAstart_serial")->setText(" 77 ");
    popup("cbo_pref_connectionVoice")->setSelectedRowIndex(8);
    popup("cbo_pref_connectionA")->setSelectedRowIndex(0);
    w->btn_save()->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    w.reset();
    ClassSettings::ClearItems();
    ClassSettings again;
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
    store({{"videostart_resolution", "2160p"}, {"videostart_frequency", "100+"}, {"videofinish_resolution", "9999p"}});
    openWindow();
    EXPECT_EQ(popup("cbo_pref_videostart_resolution")->selectedRowTag().toString(), "2160p");
    EXPECT_EQ(popup("cbo_pref_videostart_frequency")->selectedRowTag().toString(), "100+");
    EXPECT_EQ(popup("cbo_pref_videofinish_resolution")->selectedRowIndex(), 0);
    EXPECT_FALSE(popup("cbo_pref_videostart_resolution")->isEnabled()); // no model chosen
    w->btn_save()->click();
    EXPECT_EQ(ClassSettings::ItemText("videostart_resolution"), "2160p");
    EXPECT_EQ(ClassSettings::ItemText("videostart_frequency"), "100+");
    EXPECT_EQ(ClassSettings::ItemText("videofinish_resolution"), "");
}

TEST_F(DevicePagesTest, DevicePagesRenderWithDataInBothAppearances)
{
    store({{"timerA_brand", "Timer Co"}, {"timerA_model", "T-Valid"}, {"timerA_serial", "S-1"},
           {"timerB_brand", "Timer Co"}, {"timerB_model", "T-Expired"}, {"timerB_serial", "S-2"},
           {"startclock_brand", "Timer Co"}, {"startclock_model", "Clock valid"},
           {"finishcellsA_brand", "Timer Co"}, {"finishcellsA_model", "Cell"}, {"connectionA", 1},
           {"connectionB", 2}, {"connectionvoicecom", 3}, {"lastdeviceupdate", "5.3.2024"},
           {"software_brand", "Alge Timing"}, {"software_version", "Results 4.2"}});
    renderPages({2, 3}, QStringLiteral("devices-AL-page"), [&] { w->EnableDisableControls("AL"); });
    renderPages({2}, QStringLiteral("devices-NK-page"), [&] { w->EnableDisableControls("NK"); });
}

TEST_F(DevicePagesTest, DisciplineDecidesTheHomologationColumnAndThePhotoFinishRows)
{
    openWindow();
    auto shown = [&](const char* name) { return !w->control<QWidget>(name)->isHidden(); };
    struct Case {
        const char* argument;
        const char* storedSector;
        const char* competition;
        bool homologation;
    } cases[] = {{"NK", "AL", "", false}, {"AL", "NK", "", true}, {"", "AL", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        ClassSettings::SetItem("sector", c.storedSector);
        appState().competition = c.competition;
        w->EnableDisableControls(c.argument);
        for (const char* n : {"lbl_pref_homologation", "txt_pref_timerA_homologation", "can_pref_finishcellsB2",
                              "lbl_pref_startdevice_warning2", "txt_pref_startclock_homologation"})
            EXPECT_EQ(shown(n), c.homologation) << n;
        EXPECT_FALSE(shown("can_pref_startclock"));
        EXPECT_FALSE(shown("txt_pref_photofinishA_homologation"));
        // No race discipline chosen: no photo finish.
        EXPECT_FALSE(shown("cbo_pref_photofinishA_brand") || shown("lbl_pref_photopfinishB"));
    }
    const bool photo = appState().RacesheetCheck->Has_photofinish("AL", "DH");
    ClassSettings::SetItem("sector", "AL");
    appState().competition = "DH";
    w->EnableDisableControls("NK");
    EXPECT_EQ(shown("txt_pref_photofinishB_serial"), photo);
    appState().competition.clear();
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DevicePagesTest, PageResetEmptiesTheDefaultsAndKeepsTheOtherRows)
{
    store({{"timekeepercompany", "X"}, {"timerA_brand", "Timer Co"}, {"timerA_model", "T-Valid"},
           {"timerAstart_brand", "Timer Co"}, {"timerAstart_serial", "keep"}, {"connectionA", 2},
           {"software_version", "v1"}});
    openWindow();
    w->tab_settings()->setSelectedPanelIndex(3);
    w->ClearFormDataOnPage();
    EXPECT_EQ(text("txt_pref_timekeepercompany"), "");
    EXPECT_EQ(popup("cbo_pref_timerA_brand")->selectedRowIndex(), 0);
    EXPECT_EQ(popup("cbo_pref_timerA_model")->selectedRowIndex(), 0);
    EXPECT_EQ(text("txt_pref_timerA_homologation"), "");
    EXPECT_EQ(popup("cbo_pref_connectionA")->selectedRowIndex(), 0);
    EXPECT_EQ(text("txt_pref_software_version"), "");
    EXPECT_EQ(popup("cbo_pref_timerAstart_brand")->selectedRowText(), "Timer Co");
    EXPECT_EQ(text("txt_pref_timerAstart_serial"), "keep");
    EXPECT_EQ(w->tab_settings()->selectedPanelIndex(), 3);
    EXPECT_EQ(ClassSettings::ItemText("timekeepercompany"), "X");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(DevicePagesTest, BrandAndModelPickersWhileTheUserEdits)
{
    PickerDb::exec("INSERT INTO timingdevices (Recid,Companyid,Devicecategory,Devicemodel,Comments,Codex,untilseason,"
                   "Valid,Other,Precision) VALUES (108,5,1,'T-Forever','','Z-9','9999',1,0,1000)");
    openWindow();
    PopupMenu* brand = popup("cbo_pref_timerB_brand");
    PopupMenu* model = popup("cbo_pref_timerB_model");
    auto rowOf = [](PopupMenu* p, const QString& text) {
        for (int i = 0; i < p->rowCount(); ++i)
            if (p->rowText(i) == text)
                return i;
        return -1;
    };
    auto choose = [&](PopupMenu* p, int row, bool click = true) {
        if (click)
            appState().cbo_oldindex = p->selectedRowIndex(); // the mouse-down before the choice
        p->setSelectedRowIndex(row);
    };
    // A new brand refills and enables the model pop-up.
    choose(brand, rowOf(brand, "Timer Co"));
    ASSERT_TRUE(model->isEnabled());
    ASSERT_GT(rowOf(model, "T-Forever"), 0);
    // The same row again (the menu opened and closed) keeps the model list as it is.
    model->addRow("marker");
    choose(brand, brand->selectedRowIndex());
    EXPECT_EQ(rowOf(model, "marker"), model->lastRowIndex());
    // Models: valid, expired, "9999".
    const QString last = QString::number(PickerDb::season() - 1);
    struct Case {
        const char* model;
        const char* homologation;
        const char* warning;
    } cases[] = {{"T-Valid", "A-1", ""}, {"T-Expired", "B-2", nullptr}, {"T-Forever", "", "no valid homologation"}};
    choose(brand, rowOf(brand, "Fed Timing"));
    choose(brand, rowOf(brand, "Timer Co"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        choose(model, rowOf(model, c.model));
        EXPECT_EQ(text("txt_pref_timerB_homologation"), c.homologation);
        EXPECT_EQ(label("lbl_pref_timerB_warning"),
                  c.warning ? QString(c.warning) : "homologation\nexpired (" + last + ")");
    }
    // "Other" as model opens the window that adds a device of the brand.
    if (rowOf(model, "Other") > 0) {
        choose(model, rowOf(model, "Other"));
        EXPECT_EQ(host.added.last(), "device cbo_pref_timerB_model " + brand->selectedRowTag().toString());
    }
    // "Other" as brand opens the window that adds a company; the model goes back to its first row.
    ASSERT_GT(rowOf(brand, "Other"), 0);
    choose(brand, rowOf(brand, "Other"));
    EXPECT_EQ(host.added.last(), "company cbo_pref_timerB_brand");
    // The first row disables the model pop-up and empties the row.
    choose(brand, 0);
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
    store({{"timerB_brand", "Other"}});
    w.reset();
    openWindow();
    EXPECT_TRUE(host.added.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(DevicePagesTest, SupportModelsShowTheirSpecificationAndLeaveTheReportAlone)
{
    PickerDb::exec("INSERT INTO timingdevices (Recid,Companyid,Devicecategory,Devicemodel,Comments,Codex,untilseason,"
                   "Valid,Other,Precision) VALUES (109,5,100,'Chip A','','','',1,0,0),(110,5,101,'Chip P','','','',1,0,0)");
    ClassRacesheetCheck::Racesheet.insert("Transponder_category", "from the report");
    store({{"transponder_brand", "Timer Co"}, {"transponder_model", "Chip P"}});
    openWindow();
    EXPECT_EQ(popup("cbo_pref_transponder_model")->selectedRowText(), "Chip P");
    EXPECT_EQ(label("lbl_pref_transponder_specification"), "passive");
    PopupMenu* model = popup("cbo_pref_transponder_model");
    for (int i = 0; i < model->rowCount(); ++i)
        if (model->rowText(i) == "Chip A")
            model->setSelectedRowIndex(i);
    EXPECT_EQ(label("lbl_pref_transponder_specification"), "active");
    model->setSelectedRowIndex(0);
    EXPECT_EQ(label("lbl_pref_transponder_specification"), "");
    EXPECT_EQ(ClassRacesheetCheck::Racesheet.value("Transponder_category").toString(), "from the report");
    ClassRacesheetCheck::Racesheet.remove("Transponder_category");
}

TEST_F(DevicePagesTest, ReturnWalksPastHiddenDeviceFields)
{
    openWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->tab_settings()->setSelectedPanelIndex(2);
    // The start clock's homologation is hidden; its model pop-up and the next row's brand follow.
    QWidget* serial = w->control<QWidget>("txt_pref_startclock_serial");
    popup("cbo_pref_finishcellsA_brand1")->setEnabled(true);
    press(serial);
    EXPECT_EQ(QApplication::focusWidget(), popup("cbo_pref_finishcellsA_brand1"));
    press(w->control<QWidget>("txt_pref_timekeeperemail"));
    EXPECT_EQ(QApplication::focusWidget(), popup("cbo_pref_timerA_brand"));
}

}
