// The timing-devices page with its pickers over a small local reference database: start-up
// restores the saved devices, brand and model choices run the cascade, "Other" opens the add
// windows through the window's seam.
#include "MainWindowFixture.h"
#include "support/PrintQString.h"
#include "support/TestLists.h"

#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/pages/TimingPage.h"
#include "support/PickerDb.h"
#include "widgets/DevicePickers.h"


namespace {

// The tests drive the page's brand and model pop-ups as a user would and read back what each
// choice writes: the homologation number, warning, picture, serial and the add windows asked for.
// SetUp builds a fresh reference database and shares it as a bare pointer with the application
// state and the host, so it must outlive their use of it. A test first calls start(), which stores
// the settings before opening the window, because the saved devices are restored during opening.
// After that pick() plays the user, while setting `open` or the load flag makes the same change
// count as the program's.
class DevicePickersPageTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The brand list and the picker state live outside the fixture, so what an earlier test
        // left in them is cleared before the window reads them.
        testLists().timingdevicebrand.clear();
        testPickerState().cbo_oldindex = 0;
        testPickerState().manualChange = false;
        db = PickerDb::make();
        // A failed assertion here ends SetUp before an empty pointer is shared, and the test body
        // is then skipped.
        ASSERT_TRUE(db);
        appState().Databaseoperation = db.get();
        host->realLists = db.get();
    }
    void TearDown() override
    {
        // The order matters: the base fixture ends while the database still exists, the shared
        // pointer is cleared before its object goes, and remove() runs once the object is
        // destroyed.
        MainWindowTest::TearDown();
        appState().Databaseoperation = nullptr;
        db.reset();
        PickerDb::remove();
    }
    void start(OrderedMap settings)
    {
        // A test's own sector is kept, such as "NK"; without one it becomes "AL".
        settings.insert("sector", settings.value("sector", "AL"));
        ClassSettings::SetItems(settings);
        openWindow();
        ASSERT_EQ(w->open, 0);
    }
    TimingDevicesPage& page() const { return w->timingDevices(); }
    // A canvas without the property gives an empty text, which the tests read as no picture.
    static QString picture(QWidget* canvas) { return canvas->property("picture").toString(); }
    // The user presses on the pop-up and picks the row of that text.
    void pick(PopupMenu* m, const QString& text)
    {
        // setCurrentIndex() sends no mouse press, so the press is made first, as it would come
        // from a user.
        Hooks::of(m).mouseDown(1, 1);
        const int row = m->findText(text);
        // findText() gives -1 for a missing text; the assertion leaves the helper before that
        // could clear the selection.
        ASSERT_GE(row, 0) << text.toStdString();
        m->setCurrentIndex(row);
    }

    std::unique_ptr<ClassDatabaseOperation> db;
};

TEST_F(DevicePickersPageTest, StartUpFillsEveryBrandPopupAndRestoresTheSavedDevices)
{
    // The saved "timer co" and "t-expired" differ in case from the rows "Timer Co" and
    // "T-Expired", which must be selected all the same.
    start({{"timerA_brand", "timer co"}, {"timerA_model", "t-expired"}, {"startclock_brand", "Timer Co"},
           {"startclock_model", "Clock valid"}, {"finishcellsA_brand", "Fed Timing"},
           {"finishcellsA_model", "Cell"}});
    const QStringList brands{"Select ...", "Fed Timing", "OWN CO", "Timer Co", "Other"};
    for (const char* n : {"cbo_timerA_brand", "cbo_timerB_brand", "cbo_startdevice_brand2", "cbo_finishcellsB_brand2",
                          "cbo_photofinishB_brand"}) {
        PopupMenu* m = w->registry().get<PopupMenu>(n);
        QStringList rows;
        for (int i = 0; i < m->rowCount(); ++i)
            rows << m->rowText(i);
        EXPECT_EQ(rows, brands) << n;
        EXPECT_EQ(m->rowTag(0).toString(), "0");
        EXPECT_EQ(m->rowTag(4).toString(), "99");
    }
    EXPECT_EQ(page().cbo_timerA_brand()->selectedRowText(), "Timer Co");
    EXPECT_EQ(page().cbo_timerA_model()->selectedRowText(), "T-Expired");
    EXPECT_TRUE(page().cbo_timerA_model()->isEnabled());
    EXPECT_EQ(page().txt_timerA_homologation()->text(), "B-2");
    // The expected year is reckoned from the database's season, so the expired model stays one
    // season behind it.
    EXPECT_EQ(page().lbl_timerA_warning()->text(), DevicePickers::expiredText(QString::number(PickerDb::season() - 1)));
    EXPECT_EQ(picture(page().can_timerA()), "attention_20");
    EXPECT_EQ(page().cbo_startclock_model()->selectedRowText(), "Clock valid");
    EXPECT_EQ(page().txt_startclock_homologation()->text(), "K-1");
    EXPECT_EQ(picture(page().can_startclock()), "check_20");
    // A saved model the company lacks leaves "Select ..."; a row without a brand stays disabled.
    EXPECT_EQ(page().cbo_finishcellsA_model1()->selectedRowIndex(), 0);
    EXPECT_EQ(page().cbo_finishcellsA_model1()->rowCount(), 2);
    EXPECT_FALSE(page().cbo_timerB_model()->isEnabled());
    EXPECT_TRUE(host->addWindows.isEmpty());
}

TEST_F(DevicePickersPageTest, AModelChosenByHandEmptiesTheSerialAndFocusesItARefillByTheProgramDoesNot)
{
    start({{"timerA_brand", "Timer Co"}, {"timerA_model", "T-Valid"}});
    // A field on a hidden panel cannot hold the keyboard focus, which is checked further down.
    w->page_Racesheet()->setSelectedPanelIndex(1);
    page().txt_timerA_serial()->setText("SN-1");

    // The lists refreshed from the settings window: the model is kept, the serial too.
    w->open = 2;
    // The row already selected is set again: the brand stays the same and only the refill it
    // starts is tested.
    page().cbo_timerA_brand()->setSelectedRowIndex(page().cbo_timerA_brand()->selectedRowIndex());
    w->open = 0;
    EXPECT_EQ(page().cbo_timerA_model()->selectedRowText(), "T-Valid");
    EXPECT_EQ(page().txt_timerA_serial()->text(), "SN-1");

    pick(page().cbo_timerA_model(), "T-None");
    EXPECT_EQ(page().txt_timerA_serial()->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), page().txt_timerA_serial())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    EXPECT_EQ(page().txt_timerA_homologation()->text(), "");
    EXPECT_EQ(page().lbl_timerA_warning()->text(), "no valid homologation");
}

TEST_F(DevicePickersPageTest, WhereTheSectorNeedsNoHomologationTheNumberIsWrittenWithoutStatus)
{
    // The same model shows a warning and the attention picture in sector "AL"; here just its
    // number may appear.
    start({{"sector", "NK"}, {"timerA_brand", "Timer Co"}});
    pick(page().cbo_timerA_model(), "T-Expired");
    EXPECT_EQ(page().txt_timerA_homologation()->text(), "B-2");
    EXPECT_EQ(picture(page().can_timerA()), "");
    EXPECT_EQ(page().lbl_timerA_warning()->text(), "");
}

TEST_F(DevicePickersPageTest, OtherOpensTheAddWindowsWhileTheUserEditsOnly)
{
    start({{"timerAstart_brand", "Timer Co"}});
    EXPECT_FALSE(w->timing().lbl_systemAstartsync()->isHidden()) << "a start timer with a brand shows its sync line";

    pick(page().cbo_timerAstart_model(), "Other");
    EXPECT_EQ(host->addWindows, QStringList{"device 5"});
    pick(page().cbo_timerA_brand(), "Other");
    EXPECT_EQ(host->addWindows, (QStringList{"device 5", "company"}));
    EXPECT_EQ(w->devicecategory, QList<qint64>{1});

    // While a report is loaded no window opens.
    xml->setLoadxml(1);
    pick(page().cbo_timerB_brand(), "Other");
    // T-Valid is picked in between so that the next "Other" is a real change of row, even if the
    // pop-up still stood on "Other".
    pick(page().cbo_timerAstart_model(), "T-Valid");
    pick(page().cbo_timerAstart_model(), "Other");
    EXPECT_EQ(host->addWindows.size(), 2);
    xml->setLoadxml(0);

    pick(page().cbo_timerAstart_brand(), "Select ...");
    EXPECT_TRUE(w->timing().lbl_systemAstartsync()->isHidden());
    EXPECT_FALSE(page().cbo_timerAstart_model()->isEnabled());
}

}
