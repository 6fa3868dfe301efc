// The support-systems and software page: its controls as laid out, and its brand pop-ups filled
// at start-up with the models following the brand.
#include "MainWindowFixture.h"
#include "support/TestLists.h"
#include "report/ReportSession.h"

#include "mainwindow/pages/SupportSystemsPage.h"
#include "mainwindow/pages/TimingPage.h"
#include "report/ClassRacesheetCheck.h"
#include "support/PickerDb.h"

#include <QWheelEvent>

namespace {

// Keeps a database that some tests build for the brand and model lists, and clears it up after the
// window. Such a test stores it in db, hands the bare pointer to the application state and to the
// host, and writes the settings before openWindow() fills the page. The layout and rule tests
// leave db empty and look at the page without opening it.
class SupportSystemsPageTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The window goes first because it may still use the database. Then the shared pointer is
        // cleared, and only after that is the object destroyed and the database removed.
        MainWindowTest::TearDown();
        appState().Databaseoperation = nullptr;
        if (db) {
            db.reset();
            PickerDb::remove();
        }
    }
    // Chooses a row as a user would: the press on the pop-up comes first, then the change of row
    // with the handlers attached to it. A missing text ends only this helper, and the calling test
    // goes on.
    void pick(PopupMenu* m, const QString& text)
    {
        Hooks::of(m).mouseDown(1, 1);
        // Gives -1 when no row has this text, which the next check turns into a readable failure.
        const int row = m->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        m->setCurrentIndex(row);
    }
    // A member and not a local variable of the tests, so it still exists when the base class takes
    // the window down.
    std::unique_ptr<ClassDatabaseOperation> db;
};

// Compares each control with a fixed table, both as the registry recorded it and as it really
// stands in the window. This is the state before the opening: brand pop-ups can be used, while
// models, resolutions and frequencies are still disabled.
TEST_F(SupportSystemsPageTest, ThirtyThreeControlsAtTheirPlaceParentAndTabIndex)
{
    struct Row {
        const char* name;
        const char* parent;
        // Measured from the window's content area and not from the parent, so a control inside a
        // group has the position of the group already included.
        QRect rect;
        int tab;
        bool enabled;
    } rows[] = {
        {"grp_SupportingSystems", "page", {20, 78, 860, 200}, 2, true},
        {"lbl_brand1", "grp_SupportingSystems", {217, 123, 140, 20}, 301, true},
        {"lbl_model1", "grp_SupportingSystems", {369, 123, 140, 20}, 302, true},
        {"lbl_transponder", "grp_SupportingSystems", {34, 143, 149, 20}, 310, true},
        {"lbl_heatstartgate", "grp_SupportingSystems", {34, 193, 149, 20}, 330, true},
        {"lbl_specification", "grp_SupportingSystems", {517, 123, 140, 20}, 303, true},
        {"cbo_transponder_brand", "grp_SupportingSystems", {217, 143, 140, 20}, 311, true},
        {"cbo_transponder_model", "grp_SupportingSystems", {367, 143, 140, 20}, 312, false},
        {"cbo_heatstartgates_brand", "grp_SupportingSystems", {217, 193, 140, 20}, 331, true},
        {"cbo_heatstartgates_model", "grp_SupportingSystems", {367, 193, 140, 20}, 332, false},
        {"cbo_videostart_brand", "grp_SupportingSystems", {217, 218, 140, 20}, 341, true},
        {"cbo_videostart_model", "grp_SupportingSystems", {367, 218, 140, 20}, 342, false},
        {"lbl_videostart", "grp_SupportingSystems", {34, 219, 149, 20}, 340, true},
        {"lbl_suportingsystems", "grp_SupportingSystems", {34, 102, 833, 20}, 301, true},
        {"cbo_videostart_resolution", "grp_SupportingSystems", {517, 218, 90, 20}, 343, false},
        {"cbo_videofinish_resolution", "grp_SupportingSystems", {517, 243, 90, 20}, 353, false},
        {"cbo_videostart_frequency", "grp_SupportingSystems", {607, 218, 90, 20}, 344, false},
        {"cbo_videofinish_frequency", "grp_SupportingSystems", {607, 243, 90, 20}, 354, false},
        {"lbl_transponder_specification", "grp_SupportingSystems", {517, 143, 140, 20}, 313, true},
        {"lbl_heatstartgates_specification", "grp_SupportingSystems", {517, 193, 140, 20}, 333, true},
        {"cbo_videofinish_model", "grp_SupportingSystems", {367, 243, 140, 20}, 352, false},
        {"cbo_transponder_decoder_brand", "grp_SupportingSystems", {217, 168, 140, 20}, 321, true},
        {"cbo_transponder_decoder_model", "grp_SupportingSystems", {367, 168, 140, 20}, 322, false},
        {"lbl_transponder_decoder_specification", "grp_SupportingSystems", {517, 168, 140, 20}, 323, true},
        {"lbl_transponder_decoder", "grp_SupportingSystems", {34, 168, 174, 20}, 320, true},
        {"grp_Software", "page", {20, 280, 860, 80}, 3, true},
        {"lbl_software", "grp_Software", {34, 325, 145, 20}, 370, true},
        {"cbo_software_brand", "grp_Software", {209, 325, 140, 20}, 372, true},
        {"txt_software_version", "grp_Software", {361, 325, 140, 22}, 375, true},
        {"lbl_softwarecompany", "grp_Software", {209, 305, 140, 20}, 371, true},
        {"lbl_version", "grp_Software", {359, 305, 140, 20}, 374, true},
        {"lbl_videofinish", "page", {34, 242, 149, 20}, 350, true},
        {"cbo_videofinish_brand", "page", {217, 243, 140, 20}, 351, true},
    };
    // Pages are counted from 0 here, so 2 is the third page.
    QWidget* page = w->page_Racesheet()->pageAt(2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto& e = w->registry().entry(r.name);
        auto* c = qobject_cast<QWidget*>(e.object);
        ASSERT_TRUE(c);
        EXPECT_EQ(e.windowRect, r.rect);
        // Adds up the offsets of all parents, so a control placed in the wrong group or at a wrong
        // offset shows even if its recorded rectangle is right.
        EXPECT_EQ(c->mapTo(w->content(), QPoint(0, 0)), r.rect.topLeft());
        EXPECT_EQ(e.tabIndex, r.tab);
        EXPECT_EQ(c->isEnabled(), r.enabled);
        // Asks only for the control's own hidden flag, which works although the window has not
        // been shown.
        EXPECT_FALSE(c->isHidden());
        QWidget* parent = QString(r.parent) == "page" ? page : w->registry().get<QWidget>(r.parent);
        EXPECT_EQ(c->parentWidget(), parent);
    }
    // Only the explanation and the three specification labels paint their background.
    for (const Row& r : rows) {
        const QString name = QString::fromLatin1(r.name);
        // The cast gives null for groups, pop-ups and text fields, so only labels are checked.
        if (auto* l = qobject_cast<QLabel*>(w->registry().object(name))) {
            const bool paints = name == "lbl_suportingsystems" || name == "lbl_transponder_specification"
                || name == "lbl_transponder_decoder_specification" || name == "lbl_heatstartgates_specification";
            EXPECT_EQ(l->autoFillBackground(), paints) << r.name;
        }
    }
    EXPECT_EQ(w->supportSystems().txt_software_version()->maxLength(), 50);
    EXPECT_EQ(w->supportSystems().txt_software_version()->toolTip(), "enter software name and/or version");
    // Without an opening the brand list has no rows; the start-up fills it.
    EXPECT_EQ(w->supportSystems().cbo_transponder_brand()->rowCount(), 0);
}

// Saved brands are selected during the start, and each then fills and enables its model list. A
// brand that was not saved leaves its models disabled, as the video finish shows.
TEST_F(SupportSystemsPageTest, StartUpFillsTheSupportBrandsAndTheModelsFollow)
{
    testLists().timingdevicebrand.clear();
    db = PickerDb::make();
    ASSERT_TRUE(db);
    // Adds a model for company 6, which the lists show as "Fed Timing". Without it the saved model
    // "Chip P" could not be found.
    PickerDb::exec("INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Codex,untilseason,Valid) VALUES "
                   "(6,101,'Chip P','','',1)");
    appState().Databaseoperation = db.get();
    host->realLists = db.get();
    // The software brand is saved in small letters on purpose: it must still select "Alge Timing".
    ClassSettings::SetItems(OrderedMap{{"sector", "AL"}, {"transponder_brand", "Fed Timing"},
                                       {"transponder_model", "Chip P"}, {"software_brand", "alge timing"}});
    openWindow();
    SupportSystemsPage& p = w->supportSystems();
    EXPECT_EQ(p.cbo_transponder_brand()->selectedRowText(), "Fed Timing");
    EXPECT_EQ(p.cbo_transponder_model()->selectedRowText(), "Chip P");
    EXPECT_TRUE(p.cbo_transponder_model()->isEnabled());
    // The brands are filled in for a line without a saved brand too; only its models wait for a
    // choice.
    EXPECT_EQ(p.cbo_videofinish_brand()->rowCount(), 5);
    EXPECT_FALSE(p.cbo_videofinish_model()->isEnabled());
    EXPECT_EQ(p.cbo_software_brand()->selectedRowText(), "Alge Timing");
}

// The rows of the model pop-up carry a tag of several fields from which the transponder
// specification is worked out. The second half follows the software pop-up, where "Other" opens
// the window for adding a company only while the user edits, not while a report is loaded.
TEST_F(SupportSystemsPageTest, ModelTagsDriveTheSpecificationAndSoftwareOtherOpensTheAddWindowWhileEditingOnly)
{
    testLists().timingdevicebrand.clear();
    db = PickerDb::make();
    ASSERT_TRUE(db);
    // The comma in the codex 'X,Y' adds one more field to the tag of "Chip Odd", which makes it
    // unreadable as a specification.
    PickerDb::exec("INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Codex,untilseason,Valid) VALUES "
                   "(6,101,'Chip P','','',1),(6,100,'Chip Odd','X,Y','2099',1)");
    appState().Databaseoperation = db.get();
    host->realLists = db.get();
    ClassSettings::SetItems(OrderedMap{{"sector", "AL"}, {"transponder_brand", "Fed Timing"},
                                       {"software_version", "V 1.0"}});
    // Sets up the report's keys before the window opens, as Transponder_category is read from them
    // below.
    appState().RacesheetCheck->Define_Racesheet();
    openWindow();
    SupportSystemsPage& p = w->supportSystems();
    EXPECT_EQ(p.txt_software_version()->text(), "V 1.0");

    pick(p.cbo_transponder_model(), "Chip P");
    // The label on the page and the key of the report are set by the same choice and have to
    // agree.
    EXPECT_EQ(p.lbl_transponder_specification()->text(), "passive");
    EXPECT_EQ(appState().RacesheetCheck->Racesheet.value("Transponder_category").toString(), "passive");
    // A tag of four fields: label and report key emptied.
    pick(p.cbo_transponder_model(), "Chip Odd");
    EXPECT_EQ(p.lbl_transponder_specification()->text(), "");
    EXPECT_EQ(appState().RacesheetCheck->Racesheet.value("Transponder_category").toString(), "");

    // The wheel never changes a choice.
    const int row = p.cbo_transponder_model()->selectedRowIndex();
    // One notch downwards, which would move an ordinary combo box to another row. The event is
    // sent directly to the pop-up, so neither focus nor mouse position plays a part.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.cbo_transponder_model(), &wheel);
    EXPECT_EQ(p.cbo_transponder_model()->selectedRowIndex(), row);

    // "Other" as result software while a report is loaded: no window, the version stays.
    xml->setLoadxml(1);
    pick(p.cbo_software_brand(), "Other");
    EXPECT_TRUE(host->addWindows.isEmpty());
    EXPECT_EQ(p.txt_software_version()->text(), "V 1.0");
    xml->setLoadxml(0);
    // With the loading mark at 0 again the same pop-up acts as for a user: changing from "Other"
    // to a real company empties the version "V 1.0".
    pick(p.cbo_software_brand(), "Alge Timing");
    EXPECT_EQ(p.txt_software_version()->text(), "") << "another company empties the version";
    // A new text is needed so that the last check can tell that choosing "Other" empties the
    // version as well.
    p.txt_software_version()->setText("V 2");
    pick(p.cbo_software_brand(), "Other");
    // Exactly one entry: the choice made while the report was loaded must not have opened a window
    // later on.
    EXPECT_EQ(host->addWindows, QStringList{"result"});
    EXPECT_EQ(p.txt_software_version()->text(), "");
}

// Which lines of the page are offered depends on sector and competition together. A few controls
// stand for each line, including its label or specification, because a line has to appear or
// vanish as a whole.
TEST_F(SupportSystemsPageTest, RowsOfferedFollowTheRulesOfSectorAndCompetition)
{
    // Rows: heat start gates, transponder lines, video start, video finish.
    struct Case {
        const char* sector;
        const char* competition;
        // Whether the line is offered. The one transponder value covers two lines, transponder and
        // decoder, which appear together.
        bool heat, transponder, videoStart, videoFinish;
    } cases[] = {
        {"FS", "MO", false, false, false, false}, // none
        {"AL", "DH", false, false, false, true},  // photo finish only
        {"AL", "TE", false, true, false, true},   // transponders: both lines
        {"CC", "SF", true, true, false, true},
        {"NK", "GU", false, true, true, true},
    };
    SupportSystemsPage& p = w->supportSystems();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + " " + c.competition);
        // The sector is read from the settings and the competition from the session, so both have
        // to be set before the rules are applied.
        ClassSettings::SetItems(OrderedMap{{"sector", c.sector}});
        appState().session->race.competition = c.competition;
        // Applies the rules directly, without opening the window. The page is counted from 1 here,
        // so 3 is the one that pageAt(2) returns.
        w->EnableDisable_PageControls(3);
        EXPECT_EQ(!p.cbo_heatstartgates_model()->isHidden(), c.heat);
        EXPECT_EQ(!p.lbl_heatstartgates_specification()->isHidden(), c.heat);
        EXPECT_EQ(!p.cbo_transponder_brand()->isHidden(), c.transponder);
        EXPECT_EQ(!p.lbl_transponder_decoder_specification()->isHidden(), c.transponder);
        EXPECT_EQ(!p.cbo_videostart_frequency()->isHidden(), c.videoStart);
        EXPECT_EQ(!p.lbl_videofinish()->isHidden(), c.videoFinish);
        EXPECT_EQ(!p.cbo_videofinish_brand()->isHidden(), c.videoFinish);
        // The software line does not depend on the rules and is offered in each case.
        EXPECT_FALSE(p.cbo_software_brand()->isHidden());
    }
}

}

// Calls each accessor and checks that it returns the control of the same name, under the right
// parent and on the right page. An accessor that returned a neighbour's control would show up by
// its object name.
TEST_F(SupportSystemsPageTest, EveryAccessorOfTheDevicesEndSynchronisationAndSupportPagesReturnsItsControl)
{
    TimingDevicesPage& d = w->timingDevices();
    TimingPage& t = w->timing();
    SupportSystemsPage& s = w->supportSystems();
    struct Row {
        const char* name;
        // A function and not a stored pointer, so that the accessor can be called a second time
        // and both results compared.
        std::function<QObject*()> get;
        const char* parent; // "page": the page panel itself
        int page;           // of page_Racesheet, from 1
    };
// The text and the call are made from the same word, so the expected name cannot differ from the
// accessor that is tested.
#define D(name, parent) {#name, [&d]() -> QObject* { return d.name(); }, parent, 2}
// The parent is fixed to the synchronisation group. The group itself stands directly on the page,
// so its row is written out in the table.
#define T(name) {#name, [&t]() -> QObject* { return t.name(); }, "grp_synchronisation", 4}
#define S(name, parent) {#name, [&s]() -> QObject* { return s.name(); }, parent, 3}
    const char* hw = "grp_HardwareSoftware";
    const char* sup = "grp_SupportingSystems";
    const char* sw = "grp_Software";
    const Row rows[] = {
        D(txt_finishcellsA_homologation2, hw), D(can_finishcellsA2, hw), D(lbl_finishcellsA_warning2, hw),
        D(lbl_finishcellsB_warning2, hw), D(can_finishcellsB2, hw), D(txt_finishcellsB_homologation2, hw),
        D(txt_finishcellsB_serial2, hw), D(cbo_finishcellsB_model2, hw), D(cbo_finishcellsB_brand2, hw),
        D(lbl_finishcellsB2, hw), D(lbl_con_voicecom, hw),
        {"grp_synchronisation", [&t]() -> QObject* { return t.grp_synchronisation(); }, "page", 4},
        T(lbl_run1handsync1), T(lbl_run1systemAtod1), T(lbl_run1systemBtod1), T(lbl_synchronizationtime),
        T(txt_syncconfirm1_A), T(txt_syncconfirm1_B), T(txt_synctime1), T(txt_synctime1_hand),
        T(lbl_systemAstartsync), T(lbl_systemBstartsync), T(txt_syncconfirm1_B_start), T(txt_syncconfirm1_A_start),
        T(lbl_syncconfirm), T(btn_synchelp), T(btn_synchelp_mac),
        S(grp_SupportingSystems, "page"), S(lbl_brand1, sup), S(lbl_model1, sup), S(lbl_transponder, sup),
        S(lbl_heatstartgate, sup), S(lbl_specification, sup), S(cbo_transponder_brand, sup),
        S(cbo_transponder_model, sup), S(cbo_heatstartgates_brand, sup), S(cbo_heatstartgates_model, sup),
        S(cbo_videostart_brand, sup), S(cbo_videostart_model, sup), S(lbl_videostart, sup),
        S(lbl_suportingsystems, sup), S(cbo_videostart_resolution, sup), S(cbo_videofinish_resolution, sup),
        S(cbo_videostart_frequency, sup), S(cbo_videofinish_frequency, sup), S(lbl_transponder_specification, sup),
        S(lbl_heatstartgates_specification, sup), S(cbo_videofinish_model, sup), S(cbo_transponder_decoder_brand, sup),
        S(cbo_transponder_decoder_model, sup), S(lbl_transponder_decoder_specification, sup),
        S(lbl_transponder_decoder, sup), S(grp_Software, "page"), S(lbl_software, sw), S(cbo_software_brand, sw),
        S(txt_software_version, sw), S(lbl_softwarecompany, sw), S(lbl_version, sw), S(lbl_videofinish, "page"),
        S(cbo_videofinish_brand, "page"),
    };
#undef D
#undef T
#undef S
    // Guards the table itself: a row lost by accident would otherwise only mean one check less.
    ASSERT_EQ(std::size(rows), 60u);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* c = qobject_cast<QWidget*>(r.get());
        ASSERT_TRUE(c);
        EXPECT_EQ(c->objectName(), QString::fromLatin1(r.name));
        EXPECT_EQ(r.get(), c); // looked up again, never created
        // The table counts pages from 1 and pageAt() from 0, so page 4 becomes index 3.
        QWidget* page = w->page_Racesheet()->pageAt(r.page - 1);
        QWidget* parent = QString(r.parent) == "page" ? page : w->registry().get<QWidget>(r.parent);
        EXPECT_EQ(c->parentWidget(), parent);
        // Holds for nested controls as well, whose direct parent is a group and not the page.
        EXPECT_TRUE(page->isAncestorOf(c));
    }
    // A name of another kind is refused, never handed out.
    EXPECT_THROW(w->registry().get<PopupMenu>(QStringLiteral("lbl_videofinish")), std::bad_cast);
    EXPECT_THROW(w->registry().get<Label>(QStringLiteral("txt_synctime1")), std::bad_cast);
}
