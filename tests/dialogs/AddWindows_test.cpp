// The three "Add" windows over a small local reference database: what they store, what they
// refill, their clash and failure messages, and Return/Escape as Cancel.
#include "dialogs/win_add_resultcompany.h"
#include "support/PrintQString.h"
#include "support/TestLists.h"
#include "dialogs/win_add_timingcompany.h"
#include "dialogs/win_add_timingdevice.h"

#include "FakeDialogHost.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/UserDialogs.h"
#include "support/PickerDb.h"
#include "widgets/Controls.h"
#include "widgets/DevicePickers.h"

#include <QTest>
#include <gtest/gtest.h>
#include <map>


namespace {

// Drives the three Add windows with simulated keys and clicks, then reads the outcome from the
// database tables, the calling pop-up and the recorded messages. For each test AddWindowsTest
// opens a local database, and support() bundles it with the fake host, the message recorder and
// the picker context into the AddWindowSupport that a window takes. Context passes the pickers'
// reads and writes on to that same database. Settings, race data and the brand list live outside
// the fixture, so SetUp sets them again each time.
struct Messages : UserDialogs::Handler {
    QStringList shown;
    // Only records the text, so a click on Add returns at once and the test can go on to compare
    // the message.
    void message(const QString& text) override { shown << text; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
};

// Lets the pickers run without a main form: questions about the form get fixed answers, while
// lists and setters go to the test's database.
struct Context : PickerContext {
    Context() : PickerContext(testPickerState(), appState().Log, appState().RacesheetCheck) {}
    // Not owned. SetUp points it at the fixture's database; lists() and the two setters use it
    // without a null check, so no picker may load before that.
    ClassDatabaseOperation* db = nullptr;
    qint64 formState() const override { return 0; }
    bool isMainDeviceGroup(const QWidget*) const override { return false; }
    const QWidget* mainStartClockHomologation() const override { return nullptr; }
    bool setTimingDeviceModel(const QList<qint64>& t, const QString& id) override
    {
        return db->SQLite_Set_TimingDeviceModel(t, id);
    }
    bool setResultCompany() override { return db->SQLite_Set_ResultCompany(); }
    const ReferenceLists& lists() const override { return db->lists(); }
    qint64 settingsWindowOpen() const override { return 0; }
};

// Compared word for word in all three windows after an insert that the database refuses.
const QString kNotSaved = QStringLiteral("The entry could not be saved to the local database.");

class AddWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Context passes this pointer on in its constructor. GoogleTest calls SetUpTestSuite
        // before it builds the first fixture object, so the checker exists by then.
        if (!appState().RacesheetCheck)
            appState().RacesheetCheck = new ClassRacesheetCheck();
    }
    void SetUp() override
    {
        // The starting point for each test; the device type test below changes both sector and
        // competition for its own cases.
        ClassSettings::SetItems(OrderedMap{{QStringLiteral("sector"), QStringLiteral("AL")}});
        appState().session->race.competition = QStringLiteral("DH");
        testLists().timingdevicebrand.clear();
        db = PickerDb::make();
        // A failed ASSERT here makes GoogleTest skip the test body, but TearDown still runs and so
        // has to cope with a half-finished set-up.
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->SQLite_Set_DeviceCategory());
        ASSERT_TRUE(db->SQLite_Set_TimingDeviceBrand());
        context.db = db.get();
        // Collects exceptions reported through the host, so that a test can assert that there were
        // none.
        host.errors.handler = [this](const std::exception& e, const QString& where) {
            errors << where + ": " + QString::fromUtf8(e.what());
        };
    }
    void TearDown() override
    {
        // The handler captures this fixture. Taking it off first keeps the clean-up below from
        // adding to errors.
        host.errors.handler = nullptr;
        for (auto& [n, p] : popups)
            delete p;
        // The database object goes before PickerDb::remove() is called, so it no longer exists
        // when the database is removed.
        db.reset();
        PickerDb::remove();
    }

    // A brand pop-up of a window, filled and showing `brand`.
    PopupMenu* brandPopup(const QString& name, const QString& brand)
    {
        auto* p = new PopupMenu;
        p->setObjectName(name);
        DevicePickers::Load_timingdevicebrand(context, p, brand);
        // Makes the pop-up findable by name for the brandPopup callback in support().
        popups[name] = p;
        return p;
    }
    // The tests pass category 1, the default, for a timer row and 30 for a photo-finish row.
    AddWindowSupport support(QList<qint64> categories = {1})
    {
        AddWindowSupport s(host, messages);
        s.database = db.get();
        s.checker = appState().RacesheetCheck;
        s.competition = appState().session->race.competition;
        s.pickers = &context;
        s.devicecategory = categories;
        // A window asks for the brand pop-ups by object name. Those a test has not made come back
        // as null, so each test builds just the rows it wants to watch.
        s.brandPopup = [this](const QString& n) -> PopupMenu* {
            const auto it = popups.find(n);
            return it == popups.end() ? nullptr : it->second;
        };
        return s;
    }
    static void type(QLineEdit* field, const QString& text)
    {
        // Text is sent key by key, as a user would type it, so the field's edit signals fire and
        // its length limit applies.
        field->clear();
        QTest::keyClicks(field, text);
    }

    FakeDialogHost host;
    Messages messages;
    Context context;
    std::unique_ptr<ClassDatabaseOperation> db;
    // Pop-ups by object name; a second one made under the same name takes the place of the first
    // in look-ups.
    std::map<QString, PopupMenu*> popups;
    QStringList errors;
};

// ---- timing company ----

TEST_F(AddWindowsTest, CompanyAddIsEnabledOnlyWhileTheTrimmedNameHasText)
{
    win_add_timingcompany w(support(), brandPopup("cbo_timerA_brand", "Other"));
    EXPECT_FALSE(w.btn_add()->isEnabled());
    type(w.txt_companyname(), "   ");
    EXPECT_FALSE(w.btn_add()->isEnabled());
    // The key is added after the three blanks, so the field holds "   A", which trims to "A". The
    // Backspace below leaves only blanks, and Add goes off again.
    QTest::keyClicks(w.txt_companyname(), "A");
    EXPECT_TRUE(w.btn_add()->isEnabled());
    QTest::keyClick(w.txt_companyname(), Qt::Key_Backspace);
    EXPECT_FALSE(w.btn_add()->isEnabled());
    EXPECT_EQ(w.txt_companyname()->maxLength(), 50);
}

TEST_F(AddWindowsTest, CompanyIsStoredInUpperCaseAndChosenInTheCallingPopupWhileTheOthersKeepTheirs)
{
    PopupMenu* calling = brandPopup("cbo_timerA_brand", "Other");
    // Each pop-up shows a different brand, so a refill that lost or mixed up a selection would
    // show.
    PopupMenu* timerB = brandPopup("cbo_timerB_brand", "Fed Timing");
    PopupMenu* photo = brandPopup("cbo_photofinishA_brand", "Timer Co");
    win_add_timingcompany w(support(), calling);
    w.show();
    type(w.txt_companyname(), "  Alpha Timing  ");
    w.btn_add()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // OWN CO is in the test database from the start. The new name is trimmed and in upper case,
    // and a timer row stores it with Other 2.
    EXPECT_EQ(PickerDb::column("SELECT Companyname || '/' || Other FROM timingcompany_local ORDER BY Recid"),
              (QStringList{"OWN CO/2", "ALPHA TIMING/2"}));
    EXPECT_EQ(calling->selectedRowText(), "ALPHA TIMING");
    EXPECT_EQ(timerB->selectedRowText(), "Fed Timing");
    EXPECT_EQ(photo->selectedRowText(), "Timer Co");
    // The five brands known before plus the new one.
    EXPECT_EQ(photo->rowCount(), 6) << "every pop-up lists the new company";
    EXPECT_TRUE(messages.shown.isEmpty());

    // From a photo-finish row the company is stored as Other 1; apostrophes and accents survive.
    win_add_timingcompany p(support({30}), photo);
    type(p.txt_companyname(), QString::fromUtf8("Alpha's Zeitmessung Ü"));
    p.btn_add()->click();
    EXPECT_EQ(PickerDb::column("SELECT Companyname || '/' || Other FROM timingcompany_local WHERE Recid > 1005 "
                               "ORDER BY Recid").last(),
              QString::fromUtf8("ALPHA'S ZEITMESSUNG Ü/1"));
    EXPECT_EQ(photo->selectedRowText(), QString::fromUtf8("ALPHA'S ZEITMESSUNG Ü"));
}

TEST_F(AddWindowsTest, CompanyNamesTakenInAnyOfTheThreeFormsAreRefusedWithTheClashText)
{
    PickerDb::exec("INSERT INTO timingcompany_local (Companyname,Other) VALUES ('ALPHA TIMING',2)");
    struct Case {
        QString typed;
        // The look-up compares exact text in three forms: as typed, in lower case and in upper
        // case. "alpha timing" is refused because its upper case equals the stored ALPHA TIMING.
        // "TIMER co" passes, since none of "TIMER co", "timer co" and "TIMER CO" equals the stored
        // "Timer Co".
        bool refused;
    } cases[] = {{"  Alpha Timing  ", true}, {"alpha timing", true}, {"ALPHA TIMING", true},
                 {"Timer Co", true},         {"TIMER co", false}};
    for (const Case& c : cases) {
        messages.shown.clear();
        win_add_timingcompany w(support(), brandPopup("cbo_timerA_brand", "Other"));
        w.show();
        type(w.txt_companyname(), c.typed);
        w.btn_add()->click();
        if (!c.refused) {
            EXPECT_EQ(w.result(), QDialog::Accepted) << c.typed.toStdString();
            // An accepted window has closed, so the checks on the message and the selection do not
            // apply.
            continue;
        }
        EXPECT_TRUE(w.isVisible()) << c.typed.toStdString();
        EXPECT_EQ(messages.shown, QStringList{"The company name '" + c.typed.trimmed()
                                              + "' already exists. Please enter a new company name."});
        EXPECT_EQ(w.txt_companyname()->selectionStart(), 0);
        // The selection starts at 0 and is as long as the trimmed name, while the field keeps its
        // blanks. For "  Alpha Timing  " that is 12 characters: "  Alpha Timi".
        EXPECT_EQ(w.txt_companyname()->selectedText(), c.typed.left(c.typed.trimmed().size()));
    }
    // OWN CO, the row inserted above and the one accepted case.
    EXPECT_EQ(PickerDb::column("SELECT count(*) FROM timingcompany_local").first(), "3");
}

TEST_F(AddWindowsTest, CompanyThatCannotBeStoredOrLookedUpKeepsTheWindowOpenAndChangesNothing)
{
    PopupMenu* calling = brandPopup("cbo_timerA_brand", "Other");
    // The trigger makes just the insert fail; the look-up before it still works, so the window
    // gets as far as storing.
    PickerDb::exec("CREATE TRIGGER refuse BEFORE INSERT ON timingcompany_local BEGIN SELECT RAISE(ABORT,'no'); END");
    win_add_timingcompany w(support(), calling);
    w.show();
    type(w.txt_companyname(), "Alpha Timing");
    w.btn_add()->click();
    EXPECT_EQ(messages.shown, QStringList{kNotSaved});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txt_companyname()->text(), "Alpha Timing");
    EXPECT_EQ(calling->selectedRowText(), "Other");
    EXPECT_EQ(testLists().timingdevicebrand.size(), 5) << "nothing refilled";

    // A failed look-up counts as taken.
    messages.shown.clear();
    // The trigger goes first, so that the insert can no longer be what fails. Renaming the table
    // then breaks the look-up, and the window answers with the clash text instead of the "could
    // not be saved" one.
    PickerDb::exec("DROP TRIGGER refuse; ALTER TABLE timingcompany RENAME TO moved");
    w.btn_add()->click();
    EXPECT_EQ(messages.shown,
              QStringList{"The company name 'Alpha Timing' already exists. Please enter a new company name."});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(PickerDb::column("SELECT count(*) FROM timingcompany_local").first(), "1");
}

TEST_F(AddWindowsTest, ReturnAndEscapeCancelAndStoreNothing)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        PopupMenu* calling = brandPopup("cbo_timerA_brand", "Other");
        win_add_timingcompany w(support(), calling);
        w.show();
        QApplication::setActiveWindow(&w);
        // A valid, free name: Add would store it, so the unchanged row count below shows that
        // Return did not act as Add.
        type(w.txt_companyname(), "Alpha Timing");
        QTest::keyClick(w.txt_companyname(), key);
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(calling->selectedRowText(), "Other");
    }
    EXPECT_EQ(PickerDb::column("SELECT count(*) FROM timingcompany_local").first(), "1");
}

TEST_F(AddWindowsTest, CompanyWindowWarnsForHomologatedRowsOnlyAndCentresOnTheMainWindow)
{
    // The window lands 238 to the right of and 235 below the frame's corner (338 - 100 and 285 -
    // 50), about half of what its own size leaves free in 901 by 700.
    host.frame = QRect(100, 50, 901, 700);
    win_add_timingcompany timer(support({1}), brandPopup("cbo_timerA_brand", "Other"));
    // isHidden() is asked because the window is never shown: isVisible() would be false for every
    // label in it, while isHidden() tells whether this one was hidden on purpose.
    EXPECT_FALSE(timer.lbl_warning_TD()->isHidden());
    EXPECT_TRUE(timer.lbl_warningtext()->text().startsWith("If you chose 'Other' as timing device company"));
    EXPECT_EQ(timer.geometry().topLeft(), QPoint(338, 285));

    win_add_timingcompany photo(support({30}), brandPopup("cbo_photofinishA_brand", "Other"));
    EXPECT_TRUE(photo.lbl_warning_TD()->isHidden());
    EXPECT_TRUE(photo.lbl_warningtext()->text().startsWith("Please chose or enter the company"));
}

// ---- device model ----

TEST_F(AddWindowsTest, DeviceTypesFollowTheCallingRowsGroupAndTheRaceRules)
{
    struct Case {
        QString popup, sector, competition;
        QStringList rows;
        bool enabled;
    } cases[] = {
        {"cbo_timerA_model", "AL", "DH", {"Timer"}, false},
        {"cbo_pref_timerB_model", "AL", "DH", {"Timer"}, false},
        {"cbo_startdevice_model1", "AL", "DH", {"Select device type...", "Start gate", "Start gate wand", "Finish cell"},
         true},
        // Heat start gates and a start gun: 20, 16, 17, of which the table knows 20 only.
        {"cbo_startdevice_model2", "CC", "SF", {"Select device type...", "Finish cell"}, true},
        {"cbo_transponder_model", "AL", "DH",
         {"Select device type...", "Transponder chip active", "Transponder chip passive"}, true},
        {"cbo_photofinishB_model", "AL", "DH", {"Photo finish"}, false},
    };
    for (const Case& c : cases) {
        // Sector and competition have to be set before the window is built, because the list of
        // device types is read right after construction.
        ClassSettings::SetItem(QStringLiteral("sector"), c.sector);
        appState().session->race.competition = c.competition;
        PopupMenu device;
        device.setObjectName(c.popup);
        // "5" is the company id that goes with Timer Co here; the clash test further down inserts
        // its model under the same id.
        win_add_timingdevice w(support(), &device, brandPopup("cbo_timerA_brand", "Timer Co"), "5");
        QStringList rows;
        for (int i = 0; i < w.cbo_devicetype()->rowCount(); ++i)
            rows << w.cbo_devicetype()->rowText(i);
        EXPECT_EQ(rows, c.rows) << c.popup.toStdString();
        // A single fixed type is shown without the prompt and locked. Start device and transponder
        // rows begin with the prompt and stay open to choice, even where only one real type is
        // left, as for CC and SF.
        EXPECT_EQ(w.cbo_devicetype()->isEnabled(), c.enabled) << c.popup.toStdString();
        // Row 0 is either the prompt or the only type.
        EXPECT_EQ(w.cbo_devicetype()->selectedRowIndex(), 0);
    }
}

TEST_F(AddWindowsTest, DeviceAddNeedsANameAndADeviceTypeRow)
{
    PopupMenu device;
    device.setObjectName("cbo_startdevice_model1");
    win_add_timingdevice w(support({10, 15, 16, 17, 20}), &device, brandPopup("cbo_startdevice_brand1", "Timer Co"),
                           "5");
    EXPECT_FALSE(w.lbl_warning_TD()->isHidden());
    type(w.txt_devicename(), "Gate 2");
    EXPECT_FALSE(w.btn_add()->isEnabled()) << "\"Select device type...\" is no type";
    // Row 2 is a real type, "Start gate wand" in the list of the test above. The name is already
    // there, so choosing the type alone has to turn Add on; both fields are checked again when
    // either changes.
    w.cbo_devicetype()->setSelectedRowIndex(2);
    EXPECT_TRUE(w.btn_add()->isEnabled());
    type(w.txt_devicename(), "  ");
    EXPECT_FALSE(w.btn_add()->isEnabled());
    type(w.txt_devicename(), "Gate 2");
    // Back to the prompt with a valid name still in place: the type alone turns Add off.
    w.cbo_devicetype()->setSelectedRowIndex(0);
    EXPECT_FALSE(w.btn_add()->isEnabled());
}

TEST_F(AddWindowsTest, DeviceModelIsStoredChosenInTheCallingPopupAndTheGroupsOtherRowsReload)
{
    PopupMenu* timerA = brandPopup("cbo_timerA_brand", "Timer Co");
    QMap<QString, int> reselected;
    for (const char* n : {"cbo_timerB_brand", "cbo_timerAstart_brand", "cbo_timerBstart_brand"}) {
        PopupMenu* p = brandPopup(n, "Timer Co");
        // Connected after brandPopup() has filled the pop-up, so the count holds only what the Add
        // window causes.
        QObject::connect(p, &PopupMenu::selectionChanged, p, [&reselected, n] { ++reselected[n]; });
    }
    QObject::connect(timerA, &PopupMenu::selectionChanged, timerA, [&] { ++reselected["cbo_timerA_brand"]; });
    PopupMenu device;
    device.setObjectName("cbo_timerA_model");
    win_add_timingdevice w(support(), &device, timerA, "5");
    w.show();
    // Close to the stored "T-Valid" but free: neither this spelling nor its upper or lower case
    // equals it.
    type(w.txt_devicename(), "  T-vALID ");
    w.btn_add()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Unlike a company name, a model keeps its case and only loses the outer blanks. The Recid
    // limit leaves out the models that were there before.
    EXPECT_EQ(PickerDb::column("SELECT Devicemodel || '/' || Devicecategory || '/' || Other || '/' || Precision FROM "
                               "timingdevices WHERE Recid > 107"),
              QStringList{"T-vALID/1/2/1000"});
    EXPECT_EQ(device.selectedRowText(), "T-vALID");
    EXPECT_EQ(testPickerState().cbo_oldindex, 0);
    EXPECT_EQ(reselected.value("cbo_timerA_brand"), 0) << "the calling row is not re-selected";
    // The window finds the other timer rows through the brandPopup callback and selects their
    // brand again, exactly once each.
    for (const char* n : {"cbo_timerB_brand", "cbo_timerAstart_brand", "cbo_timerBstart_brand"})
        EXPECT_EQ(reselected.value(n), 1) << n;
    EXPECT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();
}

TEST_F(AddWindowsTest, DeviceModelTakenOrNotStoredKeepsTheWindowOpen)
{
    PopupMenu device;
    device.setObjectName("cbo_timerA_model");
    win_add_timingdevice w(support(), &device, brandPopup("cbo_timerA_brand", "Timer Co"), "5");
    w.show();
    // Stored "ABC 1" is found in upper case, stored "T-Valid" only as typed.
    PickerDb::exec("INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Valid) VALUES (5,1,'ABC 1',1)");
    // One window serves all three names: after a refusal it stays open and takes the next one.
    for (const QString& typed : {QString("abc 1"), QString("ABC 1"), QString("T-Valid")}) {
        messages.shown.clear();
        type(w.txt_devicename(), typed);
        w.btn_add()->click();
        EXPECT_EQ(messages.shown, QStringList{"The timing device model name '" + typed
                                              + "' already exists. Please chose from the list or enter a new device "
                                                "model name."});
        EXPECT_EQ(w.txt_devicename()->selectedText(), typed);
    }
    messages.shown.clear();
    PickerDb::exec("CREATE TRIGGER refuse BEFORE INSERT ON timingdevices BEGIN SELECT RAISE(ABORT,'no'); END");
    // A free name, so the look-up lets it through and the trigger is what stops it.
    type(w.txt_devicename(), "T-New");
    w.btn_add()->click();
    EXPECT_EQ(messages.shown, QStringList{kNotSaved});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txt_devicename()->text(), "T-New");
    // The model pop-up was never loaded in this test, so a single row would mean that a refill had
    // run.
    EXPECT_EQ(device.rowCount(), 0) << "nothing refilled";
}

// ---- result company ----

TEST_F(AddWindowsTest, ResultCompanyIsStoredInUpperCaseAndChosen)
{
    PopupMenu software;
    software.setObjectName("cbo_software_brand");
    DevicePickers::Load_resultcompany(context, &software, "Other");
    win_add_resultcompany w(support(), &software);
    w.show();
    type(w.txt_companyname(), "  Alpha Results  ");
    EXPECT_TRUE(w.btn_add()->isEnabled());
    w.btn_add()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(software.selectedRowText(), "ALPHA RESULTS");
    // The row's tag carries the stored upper-case name as well, not a number.
    EXPECT_EQ(software.selectedRowTag().toString(), "ALPHA RESULTS");
    // "Other" keeps the last place after the refill, behind the new company.
    EXPECT_EQ(software.itemText(software.lastRowIndex()), "Other");
}

TEST_F(AddWindowsTest, ResultCompanyTakenInAnyFormFailingOrNotStoredKeepsTheWindowOpen)
{
    PopupMenu software;
    software.setObjectName("cbo_software_brand");
    // Inserted before the pop-up loads. Typing "zeta" later clashes through its upper-case form.
    PickerDb::exec("INSERT INTO resultcompany (Companyname) VALUES ('ZETA')");
    DevicePickers::Load_resultcompany(context, &software, "Other");
    // Found as typed, in lower case or in upper case.
    struct Case {
        QString typed;
        QString message;
    } cases[] = {
        {"  Alge Timing ", "The company name 'Alge Timing' already exists. Please chose from the list or enter a new "
                           "company name."},
        {"zeta", "The company name 'zeta' already exists. Please chose from the list or enter a new company name."},
        {"Other", "The company name 'Other' already exists. Please chose from the list or enter a new company name."},
    };
    win_add_resultcompany w(support(), &software);
    w.show();
    for (const Case& c : cases) {
        messages.shown.clear();
        type(w.txt_companyname(), c.typed);
        w.btn_add()->click();
        EXPECT_EQ(messages.shown, QStringList{c.message});
        // Here the whole field is selected, unlike in the timing company window, where the
        // selection is only as long as the trimmed name.
        EXPECT_EQ(w.txt_companyname()->selectedText(), c.typed) << "the blanks too";
    }
    messages.shown.clear();
    PickerDb::exec("CREATE TRIGGER refuse BEFORE INSERT ON resultcompany BEGIN SELECT RAISE(ABORT,'no'); END");
    // The stored name is in mixed case, so neither this text nor its upper case equals it. The
    // look-up passes and the insert meets the trigger.
    type(w.txt_companyname(), "alge timing");
    w.btn_add()->click();
    EXPECT_EQ(messages.shown, QStringList{kNotSaved});
    EXPECT_TRUE(w.isVisible());
    // A failed insert leaves the calling pop-up on its old choice.
    EXPECT_EQ(software.selectedRowText(), "Other");

    PickerDb::exec("DROP TRIGGER refuse");
    // The same window with the same text: once the trigger is gone, a second click is enough, so
    // the failure left nothing behind that blocks another try.
    w.btn_add()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted) << "no form of it equals the stored mixed-case name";
    EXPECT_EQ(PickerDb::column("SELECT Companyname FROM resultcompany ORDER BY Recid").last(), "ALGE TIMING");
}

}
