// The synchronisation and Timing Part 1 page: its controls as built, the run selector, the run
// selection, the captions per run structure and the move-times menu.
#include "MainWindowFixture.h"
#include "report/ReportSession.h"
#include "mainwindow/pages/TimingPage.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"

namespace {

// The menu entries the window switches, as the menu bar would show them.
struct RecordingMenu : MainWindowMenu {
    // Keeps a reference rather than a copy, so what the window switches can be read from the
    // fixture's map at once. The map has to outlive the menu object, which the window's services
    // own.
    explicit RecordingMenu(QMap<QString, bool>& v) : visible(v) {}
    // The last call for a name wins. A name that was never switched has no entry and reads as
    // false through value(), the same as hidden.
    void setItemVisible(const QString& name, bool on) override { visible[name] = on; }
    void setAutoEnable(const QString&, bool) override {}
    QMap<QString, bool>& visible;
};

// The ordered pairs of runs 1 to 3. moveMenu counts how many of these are on and does not tell
// which, so "2 items" says nothing about the pair of runs meant.
const char* const kMoveItems[] = {"mnu_move_times_1_to_2", "mnu_move_times_2_to_1", "mnu_move_times_1_to_3",
                                  "mnu_move_times_2_to_3", "mnu_move_times_3_to_1", "mnu_move_times_3_to_2"};

// Gives position and size as "x,y WxH" in the coordinates of content. Mapping the control's origin
// puts controls nested in groups and panels into one system, so their places can be compared
// directly. content has to be an ancestor of w, as mapTo requires.
QString rect(const QWidget* w, const QWidget* content)
{
    const QPoint p = w->mapTo(content, QPoint(0, 0));
    return QStringLiteral("%1,%2 %3x%4").arg(p.x()).arg(p.y()).arg(w->width()).arg(w->height());
}

} // namespace

// Fixture that swaps the base fixture's window for one whose menu writes into a map, and collects
// reported errors in a list. The helpers turn the state of the page into short strings, so a table
// of cases can compare a whole view at once and a failure prints it readably.
class TimingPageTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The same window, with a menu whose entries the test can read.
        w->exitprog = 1;
        // The first window is destroyed before the services of its replacement are made, so the
        // two do not exist side by side.
        w.reset();
        auto h = std::make_unique<ScriptedHost>();
        // The raw pointer is taken while h still owns the host. h is moved into the services
        // further down and is null after that, while the scripted database and network and the
        // inherited helpers go on using the same object.
        host = h.get();
        MainWindowServices services;
        services.database = std::make_unique<ScriptedDatabase>(*host);
        services.network = std::make_unique<ScriptedNetwork>(*host);
        services.menu = std::make_unique<RecordingMenu>(menu);
        auto x = std::make_unique<RecordingXmlWriter>();
        // Kept for the same reason as host: the tests switch the writer's runset flag after the
        // window has taken ownership.
        xml = x.get();
        services.xml = std::move(x);
        services.dialogs = std::move(h);
        w = std::make_unique<win_mainwindow>(testWindowContext(testSession()), std::move(services));
        // Built without a settings dictionary, the window's season text has configured page 1,
        // which reports the missing sector; errors count from here.
        testErrors().handler = [this](const std::exception& e, const QString& where) {
            // Joined as "where: what", so a test can recognise the reporting method by the start
            // of the text.
            errors << where + ": " + QString::fromUtf8(e.what());
        };
    }

    // Fails a test that left a reported error behind. A test that provokes one on purpose has to
    // check it and clear the list before it ends.
    void TearDown() override
    {
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // The handler stays installed while the base class takes the window down. It is removed
        // last because the lambda holds a pointer to this fixture, which is about to be destroyed.
        MainWindowTest::TearDown();
        testErrors().handler = nullptr;
    }

    TimingPage& page() { return w->timing(); }
    ClosingPage& closing() { return w->closing(); }
    QWidget* control(const QString& name) { return w->registry().get<QWidget>(name); }
    // Reads the control's own hidden flag instead of isVisible(), which would also be false while
    // the window is not open, a parent is hidden or another panel is in front. A control in a
    // hidden group can therefore count as shown.
    bool shown(const QString& name) { return !control(name)->isHidden(); }

    // Sets the sector and the race data that the page configures itself from. The tests then call
    // Set_Run_Selection or EnableDisable_PageControls, or select a row, to bring the page in line.
    // Leaving out the category resets it to an empty string.
    void race(const QString& sector, const QString& competition, const QString& category = QString())
    {
        // Creates the settings dictionary when there is none, as after ClearItems, and otherwise
        // leaves the existing one with its other entries.
        if (!ClassSettings::ItemsExist())
            ClassSettings::SetItems(OrderedMap());
        ClassSettings::SetItem("sector", sector);
        appState().session->race.competition = competition;
        appState().session->race.category = category;
    }

    // Rows of the run selector as "tag:text|..." with the selected row marked by '*'.
    std::string selectorRows()
    {
        PopupMenu* m = page().cbo_runs();
        QStringList rows;
        // Two rows tagged 1 and 2 with the second selected give "1:1 run|*2:2 runs". With no
        // selection the index is -1, which matches no row, so no star appears.
        for (int i = 0; i < m->rowCount(); ++i)
            rows << QString(i == m->selectedRowIndex() ? "*" : "") + m->rowTag(i).toString() + ":" + m->rowText(i);
        return rows.join('|').toStdString();
    }

    // What the run selection shows: run groups, comment areas (with their labels), page buttons
    // and the panels in front of both inner page panels.
    std::string runView()
    {
        // Collects the digits of what is shown: groups 1 and 2 give "12". When nothing is shown
        // the string stays empty, which is why such a view reads "runs  comments  buttons []" with
        // two blanks in a row.
        QString runs, comments, buttons;
        for (int n = 1; n <= 4; ++n) {
            const QString d = QString::number(n);
            if (shown("grp_run" + d))
                runs += d;
            const bool area = shown("txt_comment" + d);
            // An area and its label have to be switched together. Checking that here lets the view
            // string name the area alone.
            EXPECT_EQ(area, shown("lbl_comments" + d)) << "comment " << n;
            if (area)
                comments += d;
        }
        // The buttons are listed in this fixed order, not in the order they were shown, so the
        // expected strings have to follow it.
        for (const char* b : {"btn_run2time", "btn_run3time", "btn_run2comment", "btn_run3comment"})
            if (shown(b))
                buttons += QString(buttons.isEmpty() ? "" : " ") + b;
        // The three texts go in through one call, which fills %1 to %3 in a single pass. The panel
        // indexes then take the lowest markers left, %4 and %5.
        return QStringLiteral("runs %1 comments %2 buttons [%3] panels %4/%5")
            .arg(runs, comments, buttons)
            .arg(page().page_Timingpart1()->selectedPanelIndex())
            .arg(closing().page_Timingpart2()->selectedPanelIndex())
            .toStdString();
    }

    // The move-times entries offered: "hidden", or the number of items under a shown submenu.
    std::string moveMenu()
    {
        // The submenu and its separator have to be switched as a pair. If neither was ever
        // touched, both read as false and the result is "hidden".
        EXPECT_EQ(menu.value("mnu_move"), menu.value("optionsep_4"));
        if (!menu.value("mnu_move"))
            return "hidden";
        // The entries are counted only under a shown submenu, so "0 items" and "hidden" are
        // different results: the first is a visible submenu with nothing switched on in it.
        int items = 0;
        for (const char* i : kMoveItems)
            items += menu.value(i) ? 1 : 0;
        return std::to_string(items) + " items";
    }

    // Filled by RecordingMenu with the last visibility set for each entry name.
    QMap<QString, bool> menu;
    QStringList errors;
};

// ---- construction ----

TEST_F(TimingPageTest, ControlsStandWhereTheLayoutPutsThem)
{
    struct Case {
        const char* name;
        const char* rect; // window content coordinates
    };
    // Some controls share a place because they take turns. btn_run2time and btn_run3time both
    // stand at 732,219, and grp_run1 and grp_run3 both at 213,254, the latter two on different
    // panels. Equal rectangles here are intended.
    const Case cases[] = {
        {"grp_synchronisation", "20,80 860x105"},
        {"txt_synctime1", "218,127 100x22"},
        {"txt_syncconfirm1_A_start", "550,157 100x22"},
        {"btn_synchelp", "192,158 22x22"},
        {"btn_synchelp_mac", "192,158 24x24"},
        {"grp_timing1", "20,190 860x433"},
        {"lbl_timeofday", "28,219 181x68"},
        {"page_Timingpart1", "209,243 670x289"},
        {"rd_delayed_startdoor_used_yes", "221,548 50x20"},
        {"grp_run1", "213,254 330x270"},
        {"grp_run2", "544,254 330x270"},
        {"grp_run3", "213,254 330x270"},
        {"grp_run4", "544,254 330x270"},
        {"Separator1", "217,480 320x4"},
        {"Separator2", "549,480 319x4"},
        {"Separator3", "217,480 319x4"},
        {"txt_bestBIB1", "291,490 35x22"},
        {"txt_finish_first2_BIB", "623,361 35x22"},
        {"txt_startTOD_last1_hand", "437,391 100x22"},
        {"lbl_run3handtod", "437,275 100x20"},
        {"lbl_run4handtod", "771,275 100x20"},
        {"txt_finishTOD_last4_hand", "768,421 100x22"},
        {"txt_besttime4", "549,490 70x22"},
        {"lbl_runs", "219,219 100x20"},
        {"cbo_runs", "319,219 220x20"},
        {"btn_run2time", "732,219 140x20"},
        {"btn_run3time", "732,219 140x20"},
    };
    // Geometry can be read from hidden controls too, so nothing has to be shown first.
    for (const auto& k : cases)
        EXPECT_EQ(rect(control(k.name), w->content()), k.rect) << k.name;

    // Panels: the page is the fourth of the form; runs 1 and 2 on the first run panel, 3 and 4 on the second.
    EXPECT_EQ(page().grp_timing1()->parentWidget(), w->page_Racesheet()->pageAt(3));
    EXPECT_EQ(page().grp_synchronisation()->parentWidget(), w->page_Racesheet()->pageAt(3));
    EXPECT_EQ(page().page_Timingpart1()->count(), 2);
    // Runs 1 and 2 map to panel 0 and runs 3 and 4 to panel 1. The page buttons depend on this
    // split, since they turn the panel and do not move any group.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(control(QString("grp_run%1").arg(n))->parentWidget(), page().page_Timingpart1()->pageAt(n <= 2 ? 0 : 1));
    // Each accessor finds the control of its name as the kind it declares.
    int controls = 0;
// TIMING_PAGE_CONTROLS applies this macro to each entry of its list. The comparison catches an
// accessor wired to the wrong control, and the counter records how many entries the list has.
#define TIMING_PAGE_CHECK(Type, name)                                  \
    EXPECT_EQ(page().name()->objectName(), QStringLiteral(#name));     \
    ++controls;
    TIMING_PAGE_CONTROLS(TIMING_PAGE_CHECK)
#undef TIMING_PAGE_CHECK
    EXPECT_EQ(controls, 16 + 15 + 4 * 23 + 4);
    // The sum above is 127. A control added to the list makes that number wrong and has to be
    // added there, and the page's own collection has to grow with it.
    EXPECT_EQ(page().controls().size(), controls);
    // Asking the registry for a control under the wrong type throws instead of returning null.
    // Separator4 exists, as the visibility test shows, but is no TextField.
    EXPECT_THROW(w->registry().get<TextField>("Separator4"), std::bad_cast);
}

TEST_F(TimingPageTest, TabNumbersChainThePageInTheLaidOutOrder)
{
    // Every tab stop of the page, by tab number: the synchronisation, the run selector, then
    // runs 1 to 4 (System A with net times and bibs, System B, hand) and the page buttons.
    QStringList expected = {"411 txt_synctime1", "412 txt_synctime1_hand", "421 btn_synchelp_mac",
                            "424 txt_syncconfirm1_A", "425 txt_syncconfirm1_B", "426 txt_syncconfirm1_A_start",
                            "427 txt_syncconfirm1_B_start", "432 cbo_runs"};
    // Base number of each run. A field's tab number is its base plus its offset, so the fields of
    // run 1 take 441 to 474 and those of run 2 take 481 to 514.
    const int blocks[] = {440, 480, 540, 580};
    for (int n = 1; n <= 4; ++n) {
        const QStringList names = TimingPage::runFieldNames(n);
        // Pairs by position with the names from runFieldNames, so the order of that list matters.
        // There are 18 offsets; a field added to the runs needs an offset here as well, or the
        // loop reads past the end of the array.
        const int offsets[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 21, 22, 23, 24, 31, 32, 33, 34};
        for (int i = 0; i < names.size(); ++i)
            expected << QString("%1 %2").arg(blocks[n - 1] + offsets[i]).arg(names[i]);
        // The page buttons come between the last field of run 2 at 514 and the first of run 3 at
        // 541, so moving on from run 2 reaches the button that turns the panel.
        if (n == 2)
            expected << "530 btn_run3time" << "531 btn_run2time";
    }
    // Both lists are sorted as text, so the order in which they are built does not matter. The
    // numbers all have three digits, so text order is also numeric order.
    expected.sort();
    QStringList actual;
    const auto tabs = w->registry().tabControls();
    // The registry covers the whole form. The range from 400 to 699 picks out the numbers that
    // belong to this page, and a stray stop within it fails the comparison.
    for (auto it = tabs.begin(); it != tabs.end(); ++it)
        if (it.key() >= 400 && it.key() < 700)
            actual << QString("%1 %2").arg(it.key()).arg(it.value()->objectName());
    actual.sort();
    EXPECT_EQ(actual.join('\n'), expected.join('\n'));
    // The separators, captions and groups keep their numbers but are no stops.
    EXPECT_EQ(page().Separator3()->property("TabIndex").toLongLong(), 549);
    // 600 is base 580 plus 20, an offset that the stops of run 4 leave free. In the same way 549
    // is 540 plus 9, so these numbers do not collide with a field.
    EXPECT_EQ(page().lbl_run4systemBtod()->property("TabIndex").toLongLong(), 600);
    // Lies between the stops 421 and 424. Of the two help buttons, only btn_synchelp_mac is
    // expected among the stops.
    EXPECT_EQ(page().btn_synchelp()->property("TabIndex").toLongLong(), 423);
    EXPECT_EQ(page().grp_run4()->property("TabIndex").toLongLong(), 7);
    EXPECT_EQ(page().rd_delayed_startdoor_used_yes()->property("TabIndex").toLongLong(), 521);
}

TEST_F(TimingPageTest, FieldsTakeTheirLimitsAndStartEmpty)
{
    struct Case {
        const char* name;
        int limit;
        const char* hint;
    };
    // A sample of each kind of field. The limit and the hint are separate settings: 8 fits
    // "HH:MM:SS" exactly, while 15 leaves room for two characters more than the 13 of
    // "00:00:00.0000".
    const Case cases[] = {
        {"txt_synctime1", 8, "HH:MM:SS"},        {"txt_synctime1_hand", 10, "HH:MM:SS"},
        {"txt_syncconfirm1_A", 15, "00:00:00.0000"}, {"txt_syncconfirm1_B_start", 15, "00:00:00.0000"},
        {"txt_startTOD_first1_A", 15, "00:00:00.0000"}, {"txt_finishTOD_last2_hand", 15, "00:00:00.0000"},
        {"txt_finish_first3_net", 7, ""},        {"txt_besttime4", 7, ""},
        {"txt_finish_last1_BIB", 4, ""},         {"txt_bestBIB3", 4, ""},
    };
    for (const auto& k : cases) {
        auto* f = w->registry().get<TextField>(k.name);
        EXPECT_EQ(f->maxLength(), k.limit) << k.name;
        EXPECT_EQ(f->placeholderText(), k.hint) << k.name;
        EXPECT_TRUE(f->text().isEmpty()) << k.name;
        // The alignment is a set of flags, so the right-hand flag is tested on its own and a
        // vertical flag beside it does no harm.
        EXPECT_TRUE(f->alignment() & Qt::AlignRight) << k.name;
        EXPECT_EQ(f->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xFF)) << k.name;
        EXPECT_EQ(f->palette().color(QPalette::Text), QColor(0x00, 0x00, 0x00)) << k.name;
    }
    // Typed input stops at the limit.
    page().txt_bestBIB2()->setFocus();
    // Keys are sent one by one because the limit has to hold for typing. With a limit of 4, the
    // fifth key is dropped and "1234" remains.
    QTest::keyClicks(page().txt_bestBIB2(), "12345");
    EXPECT_EQ(page().txt_bestBIB2()->text(), "1234");
    // 19 characters are typed and the first 15 stay, which cuts the fraction after its sixth
    // digit. keyClicks sends to the widget it is given, so this field needs no focus call.
    QTest::keyClicks(page().txt_finishTOD_first4_B(), "12:34:56.1234567890");
    EXPECT_EQ(page().txt_finishTOD_first4_B()->text(), "12:34:56.123456");
}

TEST_F(TimingPageTest, CaptionsAndVisibilityAsBuilt)
{
    EXPECT_EQ(page().grp_synchronisation()->title(), "Synchronization");
    EXPECT_EQ(page().grp_timing1()->title(), "Timing Part 1");
    // The trailing blanks belong to the titles as built. Once the page has been configured the
    // titles are expected without them, as the captions test below shows.
    EXPECT_EQ(page().grp_run1()->title(), "1st Run  ");
    EXPECT_EQ(page().grp_run2()->title(), "2nd Run    ");
    EXPECT_EQ(page().grp_run3()->title(), "3rd Run    ");
    EXPECT_EQ(page().grp_run4()->title(), "4th Run    ");
    // The text contains a carriage return before "of", and the comparison includes it.
    EXPECT_EQ(page().lbl_timeofday()->text(),
              "Time of day (TOD) expressed in precision used for net time calculations equal to the precision "
              "\rof the timing device");
    EXPECT_EQ(page().lbl_nettimes_optional()->text(), "Net times only if applicapable");
    EXPECT_EQ(page().lbl_delayed_startdoor_used()->text(), "Delayed start door used for run 2?");
    EXPECT_EQ(page().lbl_delayed_startdoor_used()->toolTip(), "Delayed start door used for run 2 ?");
    EXPECT_EQ(page().lbl_runs()->text(), "Select runs used");
    EXPECT_EQ(page().btn_run3time()->text(), "run 3 ->");
    EXPECT_EQ(page().btn_run2time()->text(), "<- run 1+2");
    EXPECT_EQ(page().btn_synchelp()->text(), "?");
    EXPECT_EQ(page().btn_synchelp_mac()->toolTip(), "information for syncronisation");
    EXPECT_EQ(page().lbl_run4handtod()->text(), "Hand");

    // These carry the hidden flag from the start. Other tests show them by choosing runs, by
    // configuring the page or by setting them visible directly.
    for (const char* name : {"grp_run2", "grp_run3", "grp_run4", "lbl_completedata", "lbl_nettimes_optional",
                             "lbl_delayed_startdoor_used", "rd_delayed_startdoor_used_no",
                             "rd_delayed_startdoor_used_yes", "lbl_systemAstartsync", "lbl_systemBstartsync",
                             "txt_syncconfirm1_A_start", "txt_syncconfirm1_B_start", "btn_run2time", "btn_synchelp"})
        EXPECT_FALSE(shown(name)) << name;
    // txt_bestBIB4 and lbl_run3systemAtod count as shown although the groups of runs 3 and 4 are
    // hidden, because shown() looks at the control's own flag. Showing a group is then enough to
    // bring its fields back.
    for (const char* name : {"grp_run1", "grp_synchronisation", "grp_timing1", "txt_synctime1_hand", "lbl_run1handsync1",
                             "btn_synchelp_mac", "btn_run3time", "cbo_runs", "lbl_runs", "Separator4",
                             "txt_bestBIB4", "lbl_run3systemAtod"})
        EXPECT_TRUE(shown(name)) << name;
    // The selector is built without rows or a selection; Set_Run_Selection fills it once a race is
    // known.
    EXPECT_EQ(page().cbo_runs()->rowCount(), 0);
    EXPECT_EQ(page().cbo_runs()->selectedRowIndex(), -1);
    EXPECT_EQ(page().page_Timingpart1()->selectedPanelIndex(), 0);

    // The question's answers: none at first, one at a time.
    RadioButton* yes = page().rd_delayed_startdoor_used_yes();
    RadioButton* no = page().rd_delayed_startdoor_used_no();
    EXPECT_FALSE(yes->isChecked() || no->isChecked());
    // Yes is checked first so that checking No has something to take away. Without this step the
    // last check would hold even if the two buttons were independent.
    yes->setChecked(true);
    no->setChecked(true);
    EXPECT_TRUE(no->isChecked());
    EXPECT_FALSE(yes->isChecked());
}

// Return has to take the focus to the next higher tab number whose control can accept it. The
// cases cover the step within a block, the step between blocks and the step over hidden controls.
TEST_F(TimingPageTest, ReturnMovesAlongTheTabNumbersPastHiddenControls)
{
    // Focus needs an open window, and the page has to be in front, because a control on a panel
    // behind cannot take it.
    openWindow();
    w->page_Racesheet()->setSelectedPanelIndex(3);
    // Four runs with their hand columns, as a four-run discipline with hand timing shows them.
    page().cbo_runs()->removeAllRows();
    // The row is added by hand, text first and tag second, so this test does not depend on the
    // race data. Tag 4 stands for four runs.
    page().cbo_runs()->addRow("4 runs", "4");
    page().cbo_runs()->setSelectedRowIndex(0);
    page().cbo_runs()->setVisible(true);
    // Makes the fields of the front panel visible one by one, so a field hidden by an earlier
    // configuration does not change the expected chain.
    for (int n = 1; n <= 2; ++n)
        for (const QString& name : TimingPage::runFieldNames(n))
            control(name)->setVisible(true);
    struct Case {
        const char* from;
        const char* to;
    };
    // By number, 412 goes to 421, 425 goes to 432 because 426 and 427 are hidden, and the last
    // field of run 2 at 514 goes to 530, the page button.
    const Case cases[] = {
        {"txt_synctime1_hand", "btn_synchelp_mac"},
        {"txt_syncconfirm1_B", "cbo_runs"}, // the start-timer column is hidden
        {"cbo_runs", "txt_startTOD_first1_A"},
        {"txt_finish_first1_BIB", "txt_startTOD_last1_A"},
        {"txt_bestBIB1", "txt_startTOD_first1_B"},
        {"txt_finishTOD_last1_B", "txt_startTOD_first1_hand"},
        {"txt_finishTOD_last2_A", "txt_finish_last2_net"},
        {"txt_finishTOD_last2_hand", "btn_run3time"},
    };
    for (const auto& k : cases) {
        // Each case sets its own starting point, so one wrong step does not carry over into the
        // next case.
        control(k.from)->setFocus();
        QTest::keyClick(control(k.from), Qt::Key_Return);
        // Stops the test here when nothing has the focus, since the next line would dereference a
        // null pointer.
        ASSERT_NE(QApplication::focusWidget(), nullptr) << k.from;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), k.to) << k.from;
    }
    // A typed text takes the warning colours off.
    TextField* f = page().txt_finishTOD_first3_A();
    // The field belongs to run 3, whose panel is not in front. That does not matter here, as the
    // key is sent straight to the widget.
    w->Set_Textfield_Warning(f);
    QTest::keyClicks(f, "1");
    EXPECT_EQ(f->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xFF));
}

TEST_F(TimingPageTest, ClicksCloseTheInformationPopUpExceptOnTheQuestionAndTheSelector)
{
    w->show();
    w->page_Racesheet()->setSelectedPanelIndex(3);
    // A plain widget plays the pop-up. Nothing but its object name ties it to the window, so the
    // window has to find it by that name.
    QWidget info;
    info.setObjectName("win_infosync");
    struct Case {
        const char* name;
        bool closes;
    };
    const Case cases[] = {
        {"lbl_startTODfirstcompetitor", true}, {"grp_run1", true},  {"txt_bestBIB1", true},
        {"lbl_syncconfirm", true},             {"btn_run3time", true}, {"lbl_runs", false},
        {"cbo_runs", false},                   {"rd_delayed_startdoor_used_yes", false},
        {"lbl_delayed_startdoor_used", false}, {"page_Timingpart1", false},
    };
    for (const auto& k : cases) {
        // Shown again for each case, because the case before may have closed it.
        info.show();
        QWidget* c = control(k.name);
        // Some of the controls in the list are hidden as built and have to be visible to be
        // clicked like the others.
        c->setVisible(true);
        QTest::mousePress(c, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(!info.isVisible(), k.closes) << k.name;
        // A press on the selector can open its list. An open pop-up takes the mouse input of the
        // application, so it is closed before the next case.
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
    }
}

// ---- run page buttons ----

TEST_F(TimingPageTest, PageButtonsTurnTheRunPanelAndSwapThemselves)
{
    openWindow();
    w->page_Racesheet()->setSelectedPanelIndex(3);
    // The two page buttons share one place, so each click has to hide the button used and show the
    // other. The focus goes to the first start time of the panel now in front, ready for typing.
    page().btn_run3time()->click();
    EXPECT_EQ(page().page_Timingpart1()->selectedPanelIndex(), 1);
    EXPECT_FALSE(shown("btn_run3time"));
    EXPECT_TRUE(shown("btn_run2time"));
    EXPECT_EQ(QApplication::focusWidget(), page().txt_startTOD_first3_A());
    page().btn_run2time()->click();
    EXPECT_EQ(page().page_Timingpart1()->selectedPanelIndex(), 0);
    EXPECT_TRUE(shown("btn_run3time"));
    EXPECT_FALSE(shown("btn_run2time"));
    EXPECT_EQ(QApplication::focusWidget(), page().txt_startTOD_first1_A());
}

// ---- run selector ----

TEST_F(TimingPageTest, ChoosingTheEventFillsTheRunSelector)
{
    openWindow();
    // Goes through the event control like a user would, so this also covers the path from the
    // choice to the refill, which the tests calling Set_Run_Selection directly leave out.
    choose(w->eventData().cbo_event(), "SL");
    EXPECT_EQ(selectorRows(), "1:1 run|*2:2 runs|3:3 runs");
    EXPECT_TRUE(shown("cbo_runs") && shown("lbl_runs"));
    // a three-run race shows comments 3, and the closing page's configuration its button
    EXPECT_EQ(runView(), "runs 12 comments 123 buttons [btn_run3comment] panels 0/0");
    // The refill replaces the rows: the third row of SL is gone and the default of two runs is
    // selected again.
    choose(w->eventData().cbo_event(), "DH");
    EXPECT_EQ(selectorRows(), "1:1 run|*2:2 runs");
    // The discipline is chosen first because MO is an event of FS. That race has a single run
    // structure, so the one row is selected and the selector and its label are hidden, there being
    // nothing to choose.
    choose(w->eventData().cbo_discipline(), "FS");
    choose(w->eventData().cbo_event(), "MO");
    EXPECT_EQ(selectorRows(), "*3:Qualifications + Finals");
    EXPECT_FALSE(shown("cbo_runs") || shown("lbl_runs"));
}

// Calls the refill directly for several races and panels. It checks that the selector depends on
// the race alone, while the move menu also needs this page to be in front and more than one row.
TEST_F(TimingPageTest, SetRunSelectionRefillsSelectsTheDefaultAndOffersMovesOnThisPage)
{
    struct Case {
        int panel; // of the form
        const char* sector;
        const char* competition;
        const char* rows;
        bool selector;
        const char* moves;
    };
    // The order matters, since the cases share one window: the fourth expects the menu to be
    // hidden after the third has shown it. The first and sixth use the same race on different
    // panels, so only the menu differs. Two rows offer 2 moves, three or four rows offer 6.
    const Case cases[] = {
        {3, "GS", "SL", "1:1 run|*2:2 runs|3:3 runs|4:4 runs", true, "6 items"},
        {3, "AL", "GS", "1:1 run|*2:2 runs", true, "2 items"},
        {3, "AL", "SL", "1:1 run|*2:2 runs|3:3 runs", true, "6 items"},
        {3, "FS", "SXQF", "*2:Qualification + Final", false, "hidden"}, // hides what the last one showed
        {3, "AL", "", "*1:1 run", false, "hidden"},
        {0, "GS", "SL", "1:1 run|*2:2 runs|3:3 runs|4:4 runs", true, "hidden"},
        {4, "AL", "GS", "1:1 run|*2:2 runs", true, "hidden"},
    };
    for (const auto& k : cases) {
        // The panel is set before the refill, which reads it to decide whether the moves are
        // offered.
        w->page_Racesheet()->setSelectedPanelIndex(k.panel);
        race(k.sector, k.competition);
        page().Set_Run_Selection();
        EXPECT_EQ(selectorRows(), k.rows) << k.sector << " " << k.competition;
        EXPECT_EQ(shown("cbo_runs"), k.selector) << k.sector << " " << k.competition;
        EXPECT_EQ(shown("lbl_runs"), k.selector) << k.sector << " " << k.competition;
        EXPECT_EQ(moveMenu(), k.moves) << k.panel << " " << k.sector << " " << k.competition;
    }
    // A refill selects the default row again, whatever the user chose.
    choose(page().cbo_runs(), "1");
    // The race is still AL GS from the last case, so the refill gives two rows and goes back to
    // the default 2, dropping the 1 chosen just before.
    page().Set_Run_Selection();
    EXPECT_EQ(selectorRows(), "1:1 run|*2:2 runs");
}

TEST_F(TimingPageTest, SetRunSelectionWithoutASectorReportsAndKeepsTheRows)
{
    race("AL", "GS");
    page().Set_Run_Selection();
    // Takes the sector away with the whole dictionary, so the next refill fails while reading it.
    ClassSettings::ClearItems();
    page().Set_Run_Selection();
    // The rows of the first call are still there, so the failing call must not empty the selector
    // before it has the sector.
    EXPECT_EQ(selectorRows(), "1:1 run|*2:2 runs");
    // Asserts the count because the next line reads the first entry, which must exist.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("win_mainwindow.Set_Run_Selection: ")) << errors[0].toStdString();
    // The error was expected; left in the list, it would fail the test in TearDown.
    errors.clear();
}

// While the runset flag is on, configuring the page for another race must leave the rows, the
// selection and the front panel alone. Once it is off, the same call goes back to the defaults of
// the race.
TEST_F(TimingPageTest, AReportBeingLoadedKeepsTheRunsItChose)
{
    race("GS", "SL");
    // The argument counts pages from 1, so 4 means this page, while its panel index is 3.
    w->EnableDisable_PageControls(4);
    // Four runs and the second panel both differ from the defaults, so a refill that went through
    // in spite of the flag would be noticed.
    choose(page().cbo_runs(), "4");
    page().btn_run3time()->click();
    xml->setRunset(true);
    // GS has a two-run default and no rows 3 and 4 here, so the four rows expected below can only
    // be those kept from the first race.
    race("AL", "GS");
    w->EnableDisable_PageControls(4);
    EXPECT_EQ(selectorRows(), "1:1 run|2:2 runs|3:3 runs|*4:4 runs");
    EXPECT_EQ(page().page_Timingpart1()->selectedPanelIndex(), 1); // runs 3 and 4 stay in front
    EXPECT_TRUE(shown("grp_run4"));
    // With the flag off the same race is configured normally: two rows, the default 2, and both
    // inner page panels back at the first.
    xml->setRunset(false);
    w->EnableDisable_PageControls(4);
    EXPECT_EQ(selectorRows(), "1:1 run|*2:2 runs");
    EXPECT_EQ(runView(), "runs 12 comments 12 buttons [] panels 0/0");
}

// ---- run selection ----

TEST_F(TimingPageTest, SelectedRunCountShowsItsRunsCommentsAndButtons)
{
    struct Case {
        const char* sector;
        const char* competition;
        const char* tag; // nullptr: no row selected
        const char* view;
    };
    // The tag counts the runs used, which are not always the first ones. For SXQF, tag 1 means the
    // final heats alone, so group 2 is shown. For MO, tag 1 shows group 3 alone, and the second
    // panels come to the front without buttons, there being nothing to turn back to. A tag that is
    // no number behaves like no selection.
    const Case cases[] = {
        // plain runs
        {"AL", "GS", "1", "runs 1 comments 1 buttons [] panels 0/0"},
        {"AL", "GS", "2", "runs 12 comments 12 buttons [] panels 0/0"},
        {"AL", "GS", "3", "runs 123 comments 123 buttons [btn_run3time btn_run3comment] panels 0/0"},
        {"AL", "GS", "4", "runs 1234 comments 1234 buttons [btn_run3time btn_run3comment] panels 0/0"},
        {"AL", "GS", "five", "runs  comments  buttons [] panels 0/0"},
        {"AL", "GS", nullptr, "runs  comments  buttons [] panels 0/0"},
        // one qualification and the final heats
        {"FS", "SXQF", "1", "runs 2 comments 2 buttons [] panels 0/0"},
        {"FS", "SXQF", "2", "runs 12 comments 12 buttons [] panels 0/0"},
        // one qualification and two finals
        {"SS", "A", "1", "runs 2 comments 2 buttons [] panels 0/0"},
        {"SS", "A", "2", "runs 23 comments 123 buttons [btn_run3time btn_run3comment] panels 0/0"},
        {"SS", "A", "3", "runs 123 comments 123 buttons [btn_run3time btn_run3comment] panels 0/0"},
        // two qualifications and the final heats: the finals alone, on the second panels
        {"FS", "MO", "1", "runs 3 comments 3 buttons [] panels 1/1"},
        {"SB", "SBXQF", "1", "runs 3 comments 3 buttons [] panels 1/1"},
        {"FS", "MO", "3", "runs 123 comments 123 buttons [btn_run3time btn_run3comment] panels 0/0"},
    };
    for (const auto& k : cases) {
        race(k.sector, k.competition);
        // Start from the other view: runs 3 and 4 in front, everything shown.
        page().page_Timingpart1()->setSelectedPanelIndex(1);
        // Both inner panels start at the second one, so a case expecting 0/0 proves that the
        // selection turns them back.
        closing().page_Timingpart2()->setSelectedPanelIndex(1);
        PopupMenu* m = page().cbo_runs();
        m->removeAllRows();
        // Without a tag a row is still added and merely left unselected, so the case tests a
        // missing selection and not an empty selector.
        m->addRow("row", k.tag ? QString(k.tag) : QString("1"));
        // Selecting the row is what makes the page apply the run count. No other call is made
        // before the view is read.
        m->setSelectedRowIndex(k.tag ? 0 : -1);
        EXPECT_EQ(runView(), k.view) << k.sector << " " << k.competition << " " << (k.tag ? k.tag : "none");
    }
}

// Lowering the run count hides fields but must not clear them, so a choice made by mistake can be
// undone without typing the times again.
TEST_F(TimingPageTest, ChangingTheRunCountKeepsWhatWasTyped)
{
    race("AL", "SL");
    page().Set_Run_Selection();
    choose(page().cbo_runs(), "3");
    page().btn_run3time()->click();
    page().txt_finish_last3_BIB()->setText("17");
    // The second panel is in front at this point. With one run left, the page has to return to the
    // first panel, or it would show a panel without a visible group.
    choose(page().cbo_runs(), "1");
    EXPECT_EQ(runView(), "runs 1 comments 1 buttons [] panels 0/0");
    // Going back to three runs shows group 3 again but leaves the first panel in front; the button
    // leads to the second.
    choose(page().cbo_runs(), "3");
    EXPECT_EQ(runView(), "runs 123 comments 123 buttons [btn_run3time btn_run3comment] panels 0/0");
    EXPECT_EQ(page().txt_finish_last3_BIB()->text(), "17");
}

// ---- captions per run structure ----

TEST_F(TimingPageTest, ConfiguringThePageCaptionsItForTheRunStructure)
{
    struct Case {
        const char* sector;
        const char* competition;
        const char* captions; // synchronisation; run groups; comment labels; forward / back buttons
        const char* shown;    // of the controls the configuration shows or hides
    };
    // The captions of a plain race. The cases that use it expect exactly these texts, whatever the
    // race configured before them had put there.
    const char* const base = "Synchronization; 1st Run|2nd Run|3rd Run|4th Run; "
                             "Comments run 1|Comments run 2|Comments run 3; run 3 ->|run 3 ->|<- run 1+2|<- run 1+2";
    // The same set as for a plain race but without grp_run2, for structures with one run.
    const char* const bests = "lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1 txt_bestBIB2 txt_besttime2";
    // The cases run in order on one window, so each starts from the captions and visibility the
    // one before left. The plain AL GS race stands first and last: a caption or control not
    // restored in between shows up there. A watched control missing from the list has to be
    // hidden. XX YY, a pair that has no structure of its own, gets the plain captions.
    const Case cases[] = {
        {"AL", "GS", base, "grp_run2 lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1 txt_bestBIB2 txt_besttime2"},
        {"CC", "IN", base, bests}, // one run only
        {"AL", "DH", base, "grp_run2 lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1 txt_bestBIB2 txt_besttime2"},
        {"AL", "PAR",
         "Synchronization; All Final heats|2nd Run|3rd Run|4th Run; Comments run 1|Comments run 2|Comments run 3; "
         "run 3 ->|run 3 ->|<- run 1+2|<- run 1+2",
         "txt_bestBIB2 txt_besttime2 lbl_delayed_startdoor_used"},
        {"CC", "SF",
         "Synchronization (optional); All Final heats (optional)|2nd Run|3rd Run|4th Run; "
         "Comments run 1|Comments run 2|Comments run 3; run 3 ->|run 3 ->|<- run 1+2|<- run 1+2",
         "txt_bestBIB2 txt_besttime2"},
        {"CC", "SQ",
         "Synchronization; Qualification|2nd Run|3rd Run|4th Run; Comments run 1|Comments run 2|Comments run 3; "
         "run 3 ->|run 3 ->|<- run 1+2|<- run 1+2",
         bests},
        {"AL", "PARQ",
         "Synchronization; Qualification 1st Run|Qualification 2nd Run|3rd Run|4th Run; "
         "Comments run 1|Comments run 2|Comments run 3; run 3 ->|run 3 ->|<- run 1+2|<- run 1+2",
         "grp_run2 lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1 txt_bestBIB2 txt_besttime2 "
         "lbl_delayed_startdoor_used"},
        {"FS", "SXQF",
         "Synchronization; Qualification|All Final heats (optional)|3rd Run|4th Run; "
         "Comments Qualification|Comments All Final heats (optional)|Comments run 3; "
         "run 3 ->|run 3 ->|<- run 1+2|<- run 1+2",
         "grp_run2 lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1"},
        {"FS", "MO",
         "Synchronization; Qualification 1st Run|Qualification 2nd Run|All Final heats|4th Run; "
         "Comments Qualification 1st Run|Comments Qualification 2nd Run|Comments All Final heats; "
         "Finals ->|Finals ->|<- Quali run 1+2|<- Quali run 1+2",
         "grp_run2 lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1 txt_bestBIB2 txt_besttime2 btn_run3comment "
         "txt_comment3"},
        {"SB", "SBXQF",
         "Synchronization; Qualification 1st Run|Qualification 2nd Run|All Final heats (optional)|4th Run; "
         "Comments Qualification 1st Run|Comments Qualification 2nd Run|Comments All Final heats (optional); "
         "Finals ->|Finals ->|<- Quali run 1+2|<- Quali run 1+2",
         "grp_run2 lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1 txt_bestBIB2 txt_besttime2 btn_run3comment "
         "txt_comment3"},
        {"SS", "A",
         "Synchronization; Qualification|FInal run 1|Final run 2|4th Run; "
         "Comments Qualification|Comments Final run 1|Comments Final run 2; "
         "Final run 2 ->|Final run 2 ->|<- Quali + FInal run 1|<- Quali + FInal run 1",
         "grp_run2 lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1 txt_bestBIB2 txt_besttime2 btn_run3comment "
         "txt_comment3"},
        // Final heats (optional, no best time for them) and a qualification with two finals: the
        // later step names the groups, the best-time row comes back without run 1's fields.
        {"TM", "TSP",
         "Synchronization (optional); Qualification|FInal run 1|Final run 2|4th Run; "
         "Comments Qualification|Comments Final run 1|Comments Final run 2; "
         "Final run 2 ->|Final run 2 ->|<- Quali + FInal run 1|<- Quali + FInal run 1",
         "grp_run2 lbl_bestruntimesystemA txt_bestBIB2 txt_besttime2 btn_run3comment txt_comment3"},
        {"AL", "SL", base,
         "grp_run2 lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1 txt_bestBIB2 txt_besttime2 txt_comment3"},
        {"GS", "SL",
         "Synchronization; 1st Run|2nd Run|3rd Run|4th Run; Comments run 1|Comments run 2|Comments run 3; "
         "run 3+4 ->|run 3+4 ->|<- run 1+2|<- run 1+2",
         "grp_run2 lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1 txt_bestBIB2 txt_besttime2 txt_comment3 "
         "txt_comment4"},
        {"XX", "YY", base, "grp_run2 lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1 txt_bestBIB2 txt_besttime2"},
        {"AL", "GS", base, "grp_run2 lbl_bestruntimesystemA txt_bestBIB1 txt_besttime1 txt_bestBIB2 txt_besttime2"},
    };
    // The names in each expected list have to keep this order, since the shown controls are
    // collected by walking through it.
    const QStringList watched = {"grp_run2", "lbl_bestruntimesystemA", "txt_bestBIB1", "txt_besttime1",
                                 "txt_bestBIB2", "txt_besttime2", "btn_run3comment", "txt_comment3", "txt_comment4",
                                 "lbl_delayed_startdoor_used"};
    for (const auto& k : cases) {
        race(k.sector, k.competition);
        w->EnableDisable_PageControls(4);
        // Builds one string in the form of the expected captions: parts are joined by "; " and the
        // texts within a part by "|". The last part alternates between the pages, with both
        // forward buttons first and then both back buttons.
        const QString captions = QStringList{page().grp_synchronisation()->title(),
                                             QStringList{page().grp_run1()->title(), page().grp_run2()->title(),
                                                         page().grp_run3()->title(), page().grp_run4()->title()}
                                                 .join('|'),
                                             QStringList{closing().lbl_comments1()->text(),
                                                         closing().lbl_comments2()->text(),
                                                         closing().lbl_comments3()->text()}
                                                 .join('|'),
                                             QStringList{page().btn_run3time()->text(),
                                                         closing().btn_run3comment()->text(),
                                                         page().btn_run2time()->text(),
                                                         closing().btn_run2comment()->text()}
                                                 .join('|')}
                                     .join("; ");
        QStringList on;
        for (const QString& name : watched)
            if (shown(name))
                on << name;
        EXPECT_EQ(captions.toStdString(), k.captions) << k.sector << " " << k.competition;
        EXPECT_EQ(on.join(' ').toStdString(), k.shown) << k.sector << " " << k.competition;
        // The question's three controls go together; its answer is left alone.
        EXPECT_EQ(shown("rd_delayed_startdoor_used_yes"), shown("lbl_delayed_startdoor_used"));
        // The two answers and the question are compared with each other instead of being listed in
        // the table, so a case names the label alone.
        EXPECT_EQ(shown("rd_delayed_startdoor_used_no"), shown("lbl_delayed_startdoor_used"));
        EXPECT_EQ(shown("lbl_comments4"), shown("txt_comment4"));
    }
    // The run-structure step hides hand timing and the optional-net-times note for every race
    // (the page's closing steps show them by discipline); the row captions keep their texts.
    page().configureRunStructure();
    // Checked after calling the step on its own, with the plain AL GS race of the last case still
    // set. The whole configuration may show these controls again.
    for (const char* name : {"txt_synctime1_hand", "lbl_run1handsync1", "lbl_run1handtod", "lbl_run4handtod",
                             "txt_startTOD_first1_hand", "txt_finishTOD_last4_hand", "lbl_nettimes_optional"})
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_EQ(page().lbl_nettimelastcompetitor()->text(), "Net Time System A / BIB Last");
}

// The race goes from one that asks the question to one that does not and back to one that does.
// The answer has to come through because the configuration hides the buttons without unchecking
// them.
TEST_F(TimingPageTest, DelayedStartDoorAnswerSurvivesTheConfiguration)
{
    race("AL", "PAR");
    w->EnableDisable_PageControls(4);
    page().rd_delayed_startdoor_used_yes()->setChecked(true);
    // GS does not ask the question, so the checked button is hidden here.
    race("AL", "GS");
    w->EnableDisable_PageControls(4);
    EXPECT_FALSE(shown("rd_delayed_startdoor_used_yes"));
    race("AL", "PSL");
    w->EnableDisable_PageControls(4);
    EXPECT_TRUE(shown("rd_delayed_startdoor_used_yes") && shown("lbl_delayed_startdoor_used"));
    EXPECT_TRUE(page().rd_delayed_startdoor_used_yes()->isChecked());
}

// ---- the move-times menu ----

TEST_F(TimingPageTest, MoveTimesMenuFollowsTheSelectorRowsOnThisPageOnly)
{
    // Arguments for the window's method itself. Below three runs the count makes little
    // difference: 1 and 2 both offer two moves, and 3 and 4 offer six. Zero runs leave the submenu
    // open but empty, and a false flag hides it whatever the count.
    const struct {
        bool visible;
        qint64 runs;
        const char* moves;
    } direct[] = {{true, 0, "0 items"}, {true, 1, "2 items"}, {true, 2, "2 items"}, {true, 3, "6 items"},
                  {true, 4, "6 items"}, {false, 3, "hidden"}};
    for (const auto& k : direct) {
        w->ShowHide_OptionMoveMenu(k.visible, k.runs);
        EXPECT_EQ(moveMenu(), k.moves) << k.visible << " " << k.runs;
    }

    race("GS", "SL");
    // Four rows are filled in, yet the menu stays hidden because another panel is in front.
    w->EnableDisable_PageControls(4); // on the first page
    EXPECT_EQ(moveMenu(), "hidden");
    // Turning to the page is enough to show the moves. No configuration is run here, so the panel
    // change itself has to read the selector rows again.
    w->page_Racesheet()->setSelectedPanelIndex(3);
    EXPECT_EQ(moveMenu(), "6 items");
    w->page_Racesheet()->setSelectedPanelIndex(4);
    EXPECT_EQ(moveMenu(), "hidden");
    w->page_Racesheet()->setSelectedPanelIndex(3);
    // The page stays in front this time, so the configuration has to update the menu from six
    // moves to two on its own.
    race("AL", "GS");
    w->EnableDisable_PageControls(4);
    EXPECT_EQ(moveMenu(), "2 items");
    race("FS", "SXQF");
    w->EnableDisable_PageControls(4);
    EXPECT_EQ(moveMenu(), "hidden");
    // Leaves the page and comes back, to check that the panel change applies the same rule as the
    // configuration and does not show the submenu merely because this page is in front.
    w->page_Racesheet()->setSelectedPanelIndex(2);
    w->page_Racesheet()->setSelectedPanelIndex(3);
    EXPECT_EQ(moveMenu(), "hidden"); // a single row offers nothing to move
}
