// The closing page: its configuration by the run structure, the missed-times entry, the comment
// panels; and the event-data page's part of the page configuration.
#include "DarkAppearance.h"
#include "report/ReportSession.h"
#include "MainWindowFixture.h"
#include "app/AppErrors.h"
#include "mainwindow/pages/TimingPage.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"

#include <QFile>
#include <QHeaderView>
#include <QPalette>
#include <QTemporaryDir>
#include <optional>

// Drives the closing page through a real main window and reads the result back from its controls.
// A test usually sets the race or installs its own rule answers, calls
// EnableDisable_PageControls(5), and then compares the run pop-up and the comment fields with
// short strings built by the helpers. Entry tests go on to click through the missed-times row and
// check the messages collected by the host, the focus and the list. Errors the window reports land
// in a shared list that has to be empty when the test ends, so a test that provokes one must check
// it and clear it.
class ClosingPageTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The handler captures this and writes to a member, so it may not outlive the fixture;
        // TearDown removes it. Each entry reads "where: what", which lets a test check the place
        // by its prefix.
        testErrors().handler = [this](const std::exception& e, const QString& where) {
            errors << where + ": " + QString::fromUtf8(e.what());
        };
    }

    void TearDown() override
    {
        // Checked before the window goes away, so an error the test did not expect fails that test
        // and is printed with its text.
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // Tests install lambdas that capture their own locals by reference. Those locals are gone
        // by now, so the answers are dropped before the base class takes the window down.
        page().setRuleAnswers({});
        MainWindowTest::TearDown();
        // Removed last, so that an error reported during the base teardown still finds a live
        // list.
        testErrors().handler = nullptr;
    }

    ClosingPage& page() { return w->closing(); }
    QWidget* widget(const QString& name) { return w->registry().get<QWidget>(name); }
    // Asks for the widget's own hidden flag rather than isVisible(), which is false for a child of
    // a window that was never opened or of a panel that is not in front. Tests can therefore use
    // it without openWindow().
    bool shown(const QString& name) { return !widget(name)->isHidden(); }

    // Changes just the data the rules look at: the sector in the settings and the competition in
    // the session. No control moves until EnableDisable_PageControls is called afterwards.
    void race(const QString& sector, const QString& competition)
    {
        // Tests that never open the window may have no settings yet. An empty map is put in only
        // then, so existing settings such as the language survive.
        if (!ClassSettings::ItemsExist())
            ClassSettings::SetItems(OrderedMap());
        ClassSettings::SetItem("sector", sector);
        appState().session->race.competition = competition;
    }

    // Rows of the run pop-up as "tag:text|..." with the selected row marked by '*'.
    std::string runRows()
    {
        PopupMenu* m = page().cbo_missedRun();
        QStringList rows;
        // With three runs and nothing chosen the result is "*0:|1:1|2:2|3:3": the first row has
        // tag 0 and no text, and the star shows that it is selected.
        for (int i = 0; i < m->rowCount(); ++i)
            rows << QString(i == m->selectedRowIndex() ? "*" : "") + m->rowTag(i).toString() + ":" + m->rowText(i);
        return rows.join('|').toStdString();
    }

    // Comment fields 2 to 4 and the button to the second panel, as "2 3 4 >" for those shown.
    std::string commentsShown()
    {
        QStringList on;
        for (int n = 2; n <= 4; ++n) {
            const bool label = shown(QStringLiteral("lbl_comments%1").arg(n));
            // A label and its field must be shown or hidden together; a mismatch fails here with
            // the field's number, and the string then follows the label. Field 1 is left out
            // because no configuration hides it, which the rule table test checks separately.
            EXPECT_EQ(label, shown(QStringLiteral("txt_comment%1").arg(n))) << n;
            if (label)
                on << QString::number(n);
        }
        if (shown("btn_run3comment"))
            on << ">";
        return on.join(' ').toStdString();
    }

    // The page opened with network off and configured for a race, the closing page in front,
    // the answer "No" given.
    void openOnClosingPage(const char* sector = "AL", const char* competition = "SL")
    {
        // The window is opened first and the race set after it, so the race given here replaces
        // the sector the window starts with. The page is configured before "No" is clicked, so the
        // entry controls are enabled on a page that already has its run rows.
        openWindow();
        race(sector, competition);
        w->EnableDisable_PageControls(5);
        w->page_Racesheet()->setSelectedPanelIndex(4);
        // A radio button reacts only to clicks on its indicator and label. The default click point
        // is the widget's centre, which can lie beyond both in a wide control, so the click is
        // aimed near the left edge.
        QTest::mouseClick(page().rd_resultA_no(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(page().rd_resultA_no()->isChecked());
    }

    // Choosing a row moves the focus on to the next control, and the tests check where it lands,
    // so the pop-up takes the focus first. A text that is not in the list fails the test and
    // returns before row -1 could be selected, but it returns from this helper alone; the test
    // carries on.
    void pick(PopupMenu* m, const QString& text)
    {
        const int row = m->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        m->setFocus();
        m->setCurrentIndex(row); // as the user's choice in the open menu
    }

    // The five columns are bib, run, reason, other reason and data source, in that order.
    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << page().lst_missed()->cellText(r, c);
        return cells;
    }

    // The colour the form gives the field (a disabled field shows the palette's disabled colour instead).
    QColor background(QWidget* f) { return f->palette().color(QPalette::Active, QPalette::Base); }

    QStringList errors;
};

// ---- page 5: configuration by the run structure ----

TEST_F(ClosingPageTest, RuleTableSetsCommentsAndRunRowsAndTheLastRuleWins)
{
    // Each configuration asks all nine rules once, in this order, and does not stop at the first
    // yes. The order decides the outcome, since a later rule overwrites what an earlier one set.
    const QStringList order = {"Has_1run_only", "Has_3run", "Has_4run", "Has_Finals", "Has_1Quali",
                               "Has_1Quali_1Final", "Has_2Quali_1Final", "Has_1Quali_2Finals", "Has_page4"};
    // c1 to c3 are the expected captions, where "C1" to "C3" mean that no rule wrote them. The
    // combined cases show that a rule touches only its own settings. With Has_1run_only and
    // Has_1Quali_1Final, the first hides comment 2 and the second sets captions and rows without
    // showing it again, so shown is "" although the caption reads "Comments Finals". With
    // Has_1run_only and Has_4run, comments 3, 4 and the button appear while 2 stays hidden, giving
    // "3 4 >".
    struct Case {
        const char* what;
        QStringList yes; // Has_page4 is added unless noPage4
        bool noPage4;
        const char* c1;
        const char* c2;
        const char* c3;
        const char* shown;
        const char* rows;
    } cases[] = {
        {"no rule", {}, false, "C1", "C2", "C3", "2", "*0:|1:1|2:2"},
        {"one run", {"Has_1run_only"}, false, "C1", "C2", "C3", "", "*0:|1:1"},
        {"three runs", {"Has_3run"}, false, "C1", "C2", "C3", "2 3 >", "*0:|1:1|2:2|3:3"},
        {"four runs", {"Has_4run"}, false, "C1", "C2", "C3", "2 3 4 >", "*0:|1:1|2:2|3:3|4:4"},
        {"finals", {"Has_Finals"}, false, "Comments Finals", "C2", "C3", "", "*0:|1:Finals"},
        {"one qualification", {"Has_1Quali"}, false, "Comments Qualification", "C2", "C3", "", "*0:|1:Qualification"},
        {"qualification and final", {"Has_1Quali_1Final"}, false, "Comments Qualification", "Comments Finals", "C3",
         "2", "*0:|1:Qualification|2:Finals"},
        {"two qualifications and final", {"Has_2Quali_1Final"}, false, "Comments Qualification run 1",
         "Comments Qualification run 2", "Comments Finals", "2 3 >", "*0:|1:Quali run 1|2:Quali run 2|3:Finals"},
        {"qualification and two finals", {"Has_1Quali_2Finals"}, false, "Comments Qualification",
         "Comments Final run 1", "Comments Final run 2", "2 3 >",
         "*0:|1:Qualification|2:Final run 1|3:Final run 2"},
        {"no timing page", {}, true, "Comments Timing", "C2", "C3", "", "*0:|1:1"},
        // Combinations: each later rule overrides what it sets, and only that.
        {"three runs, two qualifications and final", {"Has_3run", "Has_2Quali_1Final"}, false,
         "Comments Qualification run 1", "Comments Qualification run 2", "Comments Finals", "2 3 >",
         "*0:|1:Quali run 1|2:Quali run 2|3:Finals"},
        {"one run, qualification and final", {"Has_1run_only", "Has_1Quali_1Final"}, false, "Comments Qualification",
         "Comments Finals", "C3", "", "*0:|1:Qualification|2:Finals"},
        {"three runs without timing page", {"Has_3run"}, true, "Comments Timing", "C2", "C3", "3 >", "*0:|1:1"},
        {"one run, four runs", {"Has_1run_only", "Has_4run"}, false, "C1", "C2", "C3", "3 4 >",
         "*0:|1:1|2:2|3:3|4:4"},
        {"finals, qualification and two finals", {"Has_Finals", "Has_1Quali_2Finals"}, false,
         "Comments Qualification", "Comments Final run 1", "Comments Final run 2", "2 3 >",
         "*0:|1:Qualification|2:Final run 1|3:Final run 2"},
        {"finals, one qualification", {"Has_Finals", "Has_1Quali"}, false, "Comments Qualification", "C2", "C3", "",
         "*0:|1:Qualification"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Placeholder texts are written anew for each case, as the window is shared by all of
        // them. Without this a caption left by the case before could pass for one set by the rule
        // under test.
        page().lbl_comments1()->setText("C1");
        page().lbl_comments2()->setText("C2");
        page().lbl_comments3()->setText("C3");
        page().btn_run3comment()->setText("B3");
        page().btn_run2comment()->setText("B2");
        QStringList asked;
        // Has_page4 works the other way round from the rest: it is the answer no that sets
        // "Comments Timing", hides comment 2 and cuts the list to run 1. It therefore defaults to
        // yes here.
        page().setRuleAnswers([&](const QString& rule) {
            asked << rule;
            return c.yes.contains(rule) || (rule == "Has_page4" && !c.noPage4);
        });
        w->EnableDisable_PageControls(5);
        EXPECT_EQ(asked, order);
        EXPECT_EQ(page().lbl_comments1()->text(), QString::fromLatin1(c.c1));
        EXPECT_EQ(page().lbl_comments2()->text(), QString::fromLatin1(c.c2));
        EXPECT_EQ(page().lbl_comments3()->text(), QString::fromLatin1(c.c3));
        EXPECT_EQ(commentsShown(), c.shown);
        EXPECT_EQ(runRows(), c.rows);
        EXPECT_TRUE(shown("lbl_comments1") && shown("txt_comment1"));
        // Has_2Quali_1Final is the one rule that renames the two panel buttons; in the other cases
        // the placeholders must come through unchanged.
        const bool twoQualis = c.yes.contains("Has_2Quali_1Final");
        EXPECT_EQ(page().btn_run3comment()->text(), twoQualis ? QString("Finals") : QString("B3"));
        EXPECT_EQ(page().btn_run2comment()->text(), twoQualis ? QString("<- Quali run 1+2") : QString("B2"));
    }
}

// No rule answers are installed here, so the page's own rules decide from sector and competition.
TEST_F(ClosingPageTest, RealRacesTakeTheTimingPagesCaptionsWhereNoRuleSetsThem)
{
    struct Case {
        const char* sector;
        const char* competition;
        const char* c1;
        const char* c2;
        const char* shown;
        const char* rows;
    } cases[] = {
        {"AL", "SL", "Comments run 1", "Comments run 2", "2 3 >", "*0:|1:1|2:2|3:3"},
        {"GS", "SL", "Comments run 1", "Comments run 2", "2 3 4 >", "*0:|1:1|2:2|3:3|4:4"},
        {"FS", "DM", "Comments Timing", "Comments run 2", "", "*0:|1:1"},
        {"CC", "SQ", "Comments Qualification", "Comments run 2", "", "*0:|1:Qualification"},
        {"FS", "SXQF", "Comments Qualification", "Comments Finals", "2", "*0:|1:Qualification|2:Finals"},
        // Listed for finals too: the qualification and both finals keep a comment and a row each.
        {"TM", "TSP", "Comments Qualification", "Comments Final run 1", "2 3 >",
         "*0:|1:Qualification|2:Final run 1|3:Final run 2"},
        {"XX", "", "Comments run 1", "Comments run 2", "2", "*0:|1:1|2:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + " " + c.competition);
        race(c.sector, c.competition);
        // Page 4 goes first because it refreshes the comment captions, and page 5 then overwrites
        // those its rules set. XX matches no rule, so without this call it would still show
        // "Comments Final run 1" from the TM case before it instead of "Comments run 2".
        w->EnableDisable_PageControls(4);
        w->EnableDisable_PageControls(5);
        EXPECT_EQ(page().lbl_comments1()->text(), QString::fromLatin1(c.c1));
        EXPECT_EQ(page().lbl_comments2()->text(), QString::fromLatin1(c.c2));
        EXPECT_EQ(commentsShown(), c.shown);
        EXPECT_EQ(runRows(), c.rows);
    }
}

TEST_F(ClosingPageTest, EveryConfigurationSelectsTheEmptyRowAndKeepsTheSecondCommentPanel)
{
    race("AL", "SL");
    w->EnableDisable_PageControls(5);
    // Puts a run and the second panel in place, so the next configuration has something to reset
    // and something to keep. The row index must not survive, because after a change of structure
    // the same index can stand for a different run.
    page().cbo_missedRun()->setSelectedRowIndex(2);
    page().page_Timingpart2()->setSelectedPanelIndex(1);
    w->EnableDisable_PageControls(5);
    EXPECT_EQ(page().cbo_missedRun()->selectedRowIndex(), 0);
    EXPECT_EQ(page().page_Timingpart2()->selectedPanelIndex(), 1);
    // A structure without a third comment: the panel stays, its fields hidden.
    race("AL", "DH");
    w->EnableDisable_PageControls(5);
    // The second panel stays in front although its comment 3 is hidden, so the button leading back
    // to the first panel has to remain shown.
    EXPECT_EQ(page().page_Timingpart2()->selectedPanelIndex(), 1);
    EXPECT_TRUE(page().txt_comment3()->isHidden());
    EXPECT_FALSE(page().btn_run2comment()->isHidden());
}

TEST_F(ClosingPageTest, AnErrorWhileAskingTheRulesLeavesTheRunRowsAsTheyWere)
{
    race("AL", "SL");
    w->EnableDisable_PageControls(5);
    const std::string before = runRows();
    // Has_page4 is the last rule asked, so the error comes after Has_1run_only has already hidden
    // comment 2 but before the rows are refilled. A completed run would have left "*0:|1:1"; the
    // three runs of AL SL still being there shows that the rows are written only once the rules
    // have been answered.
    page().setRuleAnswers([](const QString& rule) -> bool {
        if (rule == "Has_page4")
            throw std::out_of_range("rule table missing");
        return rule == "Has_1run_only";
    });
    w->EnableDisable_PageControls(5);
    EXPECT_EQ(runRows(), before);
    // What was set before the error stays set.
    EXPECT_TRUE(page().txt_comment2()->isHidden());
    ASSERT_EQ(errors.size(), 1);
    // The exception does not leave EnableDisable_PageControls; it arrives at the error handler
    // with the method's name as its place.
    EXPECT_TRUE(errors[0].startsWith("win_mainwindow.EnableDisable_PageControls: ")) << errors[0].toStdString();
    // This error was expected, and TearDown fails on a list that is not empty.
    errors.clear();
}

TEST_F(ClosingPageTest, ChoosingTheCompetitionOrCategoryConfiguresTheClosingPage)
{
    openWindow();
    choose(w->eventData().cbo_event(), "SL");
    EXPECT_EQ(runRows(), "*0:|1:1|2:2|3:3");
    // Selects run 3 so that the category choice leaves a trace. The rows are the same for SL
    // before and after it, and only the star moving back to the empty row proves that the page was
    // configured again.
    page().cbo_missedRun()->setSelectedRowIndex(3);
    choose(w->eventData().cbo_category(), "WC");
    EXPECT_EQ(runRows(), "*0:|1:1|2:2|3:3");
    choose(w->eventData().cbo_event(), "DH");
    EXPECT_EQ(runRows(), "*0:|1:1");
}

// ---- page 1 and the dispatcher ----

TEST_F(ClosingPageTest, TdNumberShowsForTheSectorsThatCarryIt)
{
    struct Case {
        const char* sector;
        bool td;
    } cases[] = {{"AL", true}, {"FS", true}, {"SB", true}, {"MA", true}, {"CC", false},
                 {"NK", false}, {"TM", false}, {"GS", false}, {"SS", false}, {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        // The competition is left empty so that the sector alone decides.
        race(c.sector, QString());
        w->EnableDisable_PageControls(1);
        EXPECT_EQ(shown("txt_tdnumber"), c.td);
        EXPECT_EQ(shown("lbl_tdnumber"), c.td);
        // Asked again with the same race: the same state.
        w->EnableDisable_PageControls(1);
        EXPECT_EQ(shown("txt_tdnumber"), c.td);
    }
}

// Only blankness counts, not length or format: codex "7" with season "5" enables the button and "
// 12 " does too, while a codex or season made of blanks disables it. The page is not configured by
// hand, so the handlers of the controls have to bring the button up to date.
TEST_F(ClosingPageTest, CompetitionDataButtonWantsCodexSectorAndSeason)
{
    openWindow();
    EventDataPage& ev = w->eventData();
    struct Case {
        const char* codex;
        bool sector;
        const char* season;
        bool enabled;
    } cases[] = {
        {"7", true, "5", true},       {"   ", true, "2025", false}, {"1234", false, "2025", false},
        {"1234", true, "  ", false}, {" 12 ", true, "2025", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codex);
        // Row 0 is the pop-up's empty row and stands for no sector chosen.
        ev.cbo_discipline()->setSelectedRowIndex(c.sector ? rowWithTag(ev.cbo_discipline(), "AL") : 0);
        ev.txt_racecodex()->setText(c.codex);
        ev.txt_season()->setText(c.season);
        EXPECT_EQ(ev.btn_getcompetitiondata()->isEnabled(), c.enabled);
    }
}

TEST_F(ClosingPageTest, WithoutASectorSettingPageOneLogsOneRuntimeErrorAndDecidesTheButtonFirst)
{
    openWindow();
    EventDataPage& ev = w->eventData();
    ev.txt_racecodex()->setText("1234");
    // The field has to be shown at the start, or finding it hidden at the end would prove nothing.
    ASSERT_FALSE(ev.txt_tdnumber()->isHidden()); // AL, the default sector

    QTemporaryDir dir;
    const QString path = dir.filePath("racesheet.log");
    ClassLog::resetShared();
    QString text;
    {
        // The real error handler and a log in a temporary folder take the place of the fixture's
        // collector, so the error goes to the file and the list checked by TearDown stays empty.
        ClassLog log(QString(), path);
        AppErrors handler(QStringLiteral("Racesheet"));
        handler.setLog(&log);
        testErrors().handler = [&](const std::exception& e, const QString& where) { handler.Errorhandler(e, where); };
        // Replaces the whole map, which leaves no sector entry for page 1 to read.
        ClassSettings::SetItems(OrderedMap{{"language", "en"}});
        ev.txt_racecodex()->setText("1235"); // the codex field's handler configures page 1
        // The lambda refers to handler, a local of this block, so it is removed before the block
        // ends.
        testErrors().handler = nullptr;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(f.readAll());
    }
    ClassLog::resetShared();
    // The button is decided before the sector setting is read, so the missing entry does not
    // affect it. The TD number needs the sector and is left hidden.
    EXPECT_TRUE(ev.btn_getcompetitiondata()->isEnabled());
    EXPECT_TRUE(ev.txt_tdnumber()->isHidden());
    EXPECT_TRUE(ev.lbl_tdnumber()->isHidden());
    EXPECT_EQ(ev.txt_racecodex()->text(), QStringLiteral("1235"));
    EXPECT_EQ(text.count("[RUNTIME ERROR] | win_mainwindow.EnableDisable_PageControls ||"), 1) << text.toStdString();
    // Together with the count above, this shows that the one runtime error in the log is the one
    // from EnableDisable_PageControls.
    EXPECT_EQ(text.count("RUNTIME ERROR"), 1) << text.toStdString();
}

TEST_F(ClosingPageTest, PageNumbersOutsideOneToFiveChangeNothing)
{
    race("AL", "SL");
    // Takes a snapshot of the registered widgets as name, hidden or shown, enabled or disabled,
    // and text. A pop-up gives its number of rows instead of a text, which is enough to notice a
    // refill. Registered objects that are not widgets are skipped.
    auto state = [&] {
        QStringList s;
        for (const QString& n : w->registry().names()) {
            auto* x = qobject_cast<QWidget*>(w->registry().object(n));
            if (!x)
                continue;
            QString text;
            if (auto* l = qobject_cast<QLabel*>(x))
                text = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(x))
                text = b->text();
            else if (auto* m = qobject_cast<QComboBox*>(x))
                text = QString::number(m->count());
            s << n + (x->isHidden() ? " h " : " s ") + (x->isEnabled() ? "e " : "d ") + text;
        }
        return s;
    };
    const QStringList before = state();
    for (qint64 page : {0, 6, -1}) {
        QStringList asked;
        // The loop variable hides the method page(), hence this->. Answering yes to everything
        // would change much of the page if a configuration ran, and the empty list shows that the
        // rules are not even asked.
        this->page().setRuleAnswers([&](const QString& rule) {
            asked << rule;
            return true;
        });
        w->EnableDisable_PageControls(page);
        EXPECT_TRUE(asked.isEmpty()) << page;
    }
    EXPECT_EQ(state(), before);
}

// ---- missed times ----

TEST_F(ClosingPageTest, AddChecksTheEntryInOrderAndAppendsTheRow)
{
    openOnClosingPage();
    ClosingPage& p = page();
    // Answering "No" puts the focus in the bib field, ready for typing.
    EXPECT_EQ(QApplication::focusWidget(), p.txt_missedBIB());
    for (QWidget* c : std::initializer_list<QWidget*>{p.txt_missedBIB(), p.cbo_missedRun(), p.cbo_whynotusedsystemA(),
                                                      p.cbo_datasource(), p.lst_missed(), p.btn_add()})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(p.txt_otherreasons()->isEnabled());
    EXPECT_FALSE(p.btn_deleterow()->isEnabled());

    const QColor warning(0xFF, 0xE9, 0x71);
    auto add = [&] { QTest::mouseClick(p.btn_add(), Qt::LeftButton); };

    // A bib of blanks (and no run): only the bib is asked for.
    p.txt_missedBIB()->setText("  ");
    // The checks run in the order bib, run, reason, other reason, data source and stop at the
    // first failure, with one message per click. Run, reason and source are still empty here, yet
    // only the bib is complained about.
    add();
    EXPECT_EQ(QApplication::focusWidget(), p.txt_missedBIB());
    EXPECT_EQ(background(p.txt_missedBIB()), warning);
    // Typing takes the warning colour away again, without waiting for the next click on Add.
    QTest::keyClicks(p.txt_missedBIB(), "1");
    EXPECT_EQ(background(p.txt_missedBIB()), QColor(Qt::white));

    p.txt_missedBIB()->setText("1,2");
    add();
    EXPECT_EQ(background(p.txt_missedBIB()), warning);

    p.txt_missedBIB()->setText(" 12 ");
    pick(p.cbo_whynotusedsystemA(), "Batteries");
    pick(p.cbo_datasource(), "System B");
    // Reason and source are filled in already, so the missing run is the only thing left to
    // refuse.
    add();
    EXPECT_EQ(QApplication::focusWidget(), p.cbo_missedRun());

    pick(p.cbo_missedRun(), "3");
    p.cbo_whynotusedsystemA()->setSelectedRowIndex(0);
    add();
    EXPECT_EQ(QApplication::focusWidget(), p.cbo_whynotusedsystemA());

    pick(p.cbo_whynotusedsystemA(), "Other");
    EXPECT_TRUE(p.txt_otherreasons()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), p.txt_otherreasons());
    add();
    // An empty other reason is coloured but the focus stays on the button, whereas the comma case
    // below moves it into the field.
    EXPECT_EQ(QApplication::focusWidget(), p.btn_add());
    EXPECT_EQ(background(p.txt_otherreasons()), warning);

    p.txt_otherreasons()->setText("wind, then fog");
    add();
    EXPECT_EQ(background(p.txt_otherreasons()), warning);
    EXPECT_EQ(QApplication::focusWidget(), p.txt_otherreasons());

    p.txt_otherreasons()->setText(" fog ");
    p.cbo_datasource()->setSelectedRowIndex(0);
    add();
    EXPECT_EQ(QApplication::focusWidget(), p.cbo_datasource());
    EXPECT_EQ(p.lst_missed()->rowCount(), 0);

    pick(p.cbo_datasource(), "Manual");
    add();
    // Seven refusals, seven messages, in the order of the checks. The last click on Add succeeds
    // and adds none.
    EXPECT_EQ(host->messages,
              (QStringList{"Please enter a BIB!", "Please do not use a comma.", "Please select a run!",
                           "Please select a reason!", "Please enter an other reason!", "Please do not use a comma.",
                           "Please select a data source"}));
    ASSERT_EQ(p.lst_missed()->rowCount(), 1);
    // Bib and other reason are stored as typed, with their blanks; blanks matter only to the check
    // for an empty entry.
    EXPECT_EQ(row(0), (QStringList{" 12 ", "3", "Other", " fog ", "Manual"}));
    EXPECT_EQ(p.lst_missed()->cellTag(0, 1), QVariant(3));
    EXPECT_EQ(p.lst_missed()->cellTag(0, 2), QVariant(5));
    // The entry is reset for the next bib.
    EXPECT_EQ(p.txt_missedBIB()->text(), QString());
    EXPECT_EQ(p.cbo_missedRun()->selectedRowIndex(), 0);
    EXPECT_EQ(p.cbo_whynotusedsystemA()->selectedRowIndex(), 0);
    EXPECT_EQ(p.txt_otherreasons()->text(), QString());
    EXPECT_FALSE(p.txt_otherreasons()->isEnabled());
    EXPECT_EQ(p.cbo_datasource()->selectedRowIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), p.txt_missedBIB());
    EXPECT_TRUE(p.btn_deleterow()->isEnabled());

    // A reason text typed under "Other" is not kept once another reason is chosen; the same bib
    // and run can be added again.
    p.txt_missedBIB()->setText(" 12 ");
    pick(p.cbo_missedRun(), "3");
    pick(p.cbo_whynotusedsystemA(), "Other");
    p.txt_otherreasons()->setText("fog");
    pick(p.cbo_whynotusedsystemA(), "Batteries");
    EXPECT_FALSE(p.txt_otherreasons()->isEnabled());
    pick(p.cbo_datasource(), "System C");
    add();
    ASSERT_EQ(p.lst_missed()->rowCount(), 2);
    EXPECT_EQ(row(1), (QStringList{" 12 ", "3", "Batteries", "", "System C"}));
    EXPECT_EQ(p.lst_missed()->cellTag(1, 2), QVariant(1));
    // Still the seven messages from before: repeating bib and run is accepted without a word.
    EXPECT_EQ(host->messages.size(), 7);
}

// The tag comes from the chosen pop-up row and not from its text: "Finals" has tag 1 when it is
// the only run, but tag 3 after two qualification runs.
TEST_F(ClosingPageTest, TheRunCellsTagIsTheRunNumberForNamedRuns)
{
    openOnClosingPage();
    struct Case {
        QStringList yes;
        const char* run;
        int tag;
    } cases[] = {
        {{"Has_Finals"}, "Finals", 1},
        {{"Has_2Quali_1Final"}, "Finals", 3},
        {{"Has_1Quali_2Finals"}, "Final run 1", 2},
        {{"Has_3run"}, "3", 3},
    };
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        page().setRuleAnswers([&](const QString& rule) { return rule == "Has_page4" || c.yes.contains(rule); });
        w->EnableDisable_PageControls(5);
        page().txt_missedBIB()->setText("7");
        pick(page().cbo_missedRun(), c.run);
        pick(page().cbo_whynotusedsystemA(), "Wire break");
        pick(page().cbo_datasource(), "System B");
        QTest::mouseClick(page().btn_add(), Qt::LeftButton);
        // Raises the expected count and checks it in one step; the list is not emptied between the
        // cases, so the new row is at index rows - 1.
        ASSERT_EQ(page().lst_missed()->rowCount(), ++rows);
        EXPECT_EQ(page().lst_missed()->cellText(rows - 1, 1), QString::fromLatin1(c.run));
        EXPECT_EQ(page().lst_missed()->cellTag(rows - 1, 1), QVariant(c.tag));
    }
    // Rows already listed keep their run when the structure changes.
    EXPECT_EQ(page().lst_missed()->cellText(0, 1), QStringLiteral("Finals"));
    EXPECT_TRUE(host->messages.isEmpty()) << host->messages.join('\n').toStdString();
}

TEST_F(ClosingPageTest, YesKeepsTheRowsDisabledAndDeleteRowFollowsTheSelection)
{
    openOnClosingPage();
    ClosingPage& p = page();
    for (const char* bib : {"1", "2"}) {
        p.txt_missedBIB()->setText(bib);
        pick(p.cbo_missedRun(), "1");
        pick(p.cbo_whynotusedsystemA(), "Snow obscuration");
        pick(p.cbo_datasource(), "System B");
        QTest::mouseClick(p.btn_add(), Qt::LeftButton);
    }
    ASSERT_EQ(p.lst_missed()->rowCount(), 2);
    p.txt_missedBIB()->setText(" ");
    QTest::mouseClick(p.btn_add(), Qt::LeftButton); // marks the bib
    p.txt_missedBIB()->setText("9"); // typed, then answered Yes
    // The selection is made while the list is still enabled; it is what keeps "Delete row" usable
    // after "Yes".
    p.lst_missed()->setSelectedRowIndex(0);
    pick(p.cbo_missedRun(), "2");

    QTest::mouseClick(p.rd_resultA_yes(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(p.rd_resultA_yes()->isChecked());
    EXPECT_FALSE(p.rd_resultA_no()->isChecked());
    for (QWidget* c : std::initializer_list<QWidget*>{p.txt_missedBIB(), p.cbo_missedRun(), p.cbo_whynotusedsystemA(),
                                                      p.txt_otherreasons(), p.cbo_datasource(), p.lst_missed(),
                                                      p.btn_add()})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // "Yes" clears the run choice but keeps the typed bib "9", and it removes the warning colour.
    EXPECT_EQ(p.cbo_missedRun()->selectedRowIndex(), 0);
    EXPECT_EQ(p.txt_missedBIB()->text(), QStringLiteral("9"));
    EXPECT_EQ(background(p.txt_missedBIB()), QColor(Qt::white));
    EXPECT_EQ(p.lst_missed()->rowCount(), 2);
    // A row selected before Yes can still be deleted.
    EXPECT_TRUE(p.btn_deleterow()->isEnabled());
    QTest::mouseClick(p.btn_deleterow(), Qt::LeftButton);
    ASSERT_EQ(p.lst_missed()->rowCount(), 1);
    // Row 0 held bib 1, so bib 2 moves up into its place.
    EXPECT_EQ(p.lst_missed()->cellText(0, 0), QStringLiteral("2"));

    QTest::mouseClick(p.rd_resultA_no(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(p.lst_missed()->isEnabled());
    EXPECT_EQ(p.lst_missed()->rowCount(), 1);

    // No row selected: nothing is deleted. The only row deleted: "Delete row" is disabled.
    p.lst_missed()->setSelectedRowIndex(-1);
    // The button is enabled by hand and its handler called directly, so what is tested is the
    // handler's own check for a selection and not the state of the button.
    p.btn_deleterow()->setEnabled(true);
    p.btn_deleterow_Pressed();
    EXPECT_EQ(p.lst_missed()->rowCount(), 1);
    p.lst_missed()->setSelectedRowIndex(0);
    EXPECT_TRUE(p.btn_deleterow()->isEnabled());
    QTest::mouseClick(p.btn_deleterow(), Qt::LeftButton);
    EXPECT_EQ(p.lst_missed()->rowCount(), 0);
    EXPECT_FALSE(p.btn_deleterow()->isEnabled());
}

TEST_F(ClosingPageTest, BeforeAnyConfigurationTheRunPopupOffersTwoRunsAndYesAndResetWork)
{
    // Without network the start-up configures pages 1 and 2 only.
    openWindow();
    w->page_Racesheet()->setSelectedPanelIndex(4);
    ClosingPage& p = page();
    EXPECT_EQ(runRows(), "*0:|1:1|2:2");
    // "No" comes first to enable the controls, which gives the "Yes" after it something to
    // disable.
    QTest::mouseClick(p.rd_resultA_no(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(p.rd_resultA_yes(), Qt::LeftButton, {}, QPoint(5, 5));
    for (QWidget* c : std::initializer_list<QWidget*>{p.txt_missedBIB(), p.cbo_missedRun(), p.cbo_whynotusedsystemA(),
                                                      p.cbo_datasource(), p.lst_missed(), p.btn_add()})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    w->btn_reset()->click();
    EXPECT_FALSE(p.rd_resultA_yes()->isChecked());
    EXPECT_EQ(p.cbo_missedRun()->selectedRowIndex(), 0);
}

// The focus goes from bib to run, reason, data source and Add. The other reason field is passed
// over here because only the reason "Other" enables it.
TEST_F(ClosingPageTest, ReturnAndChoicesWalkTheEntryRow)
{
    openOnClosingPage();
    ClosingPage& p = page();
    p.txt_missedBIB()->setFocus();
    QTest::keyClick(p.txt_missedBIB(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), p.cbo_missedRun());
    pick(p.cbo_missedRun(), "1");
    EXPECT_EQ(QApplication::focusWidget(), p.cbo_whynotusedsystemA());
    pick(p.cbo_whynotusedsystemA(), "Photocell alignment");
    EXPECT_EQ(QApplication::focusWidget(), p.cbo_datasource());
    pick(p.cbo_datasource(), "Manual");
    EXPECT_EQ(QApplication::focusWidget(), p.btn_add());
}

TEST_F(ClosingPageTest, MissedTimesRowsAreStripedInBothAppearances)
{
    ListBox* list = page().lst_missed();
    // This test does not answer "No", so the list is enabled directly; it is also given a fixed
    // size, as the window is not opened. Three rows are enough to see the even colour come back.
    list->setEnabled(true);
    list->resize(728, 132);
    for (const char* bib : {"1", "2", "3"})
        list->addRow({bib, "1", "Batteries", "", "System B"});
    struct Case {
        bool dark;
        QColor even, odd;
    } cases[] = {{false, QColor(239, 239, 239), QColor(255, 255, 255)}, {true, QColor(39, 39, 39), QColor(29, 29, 29)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        // The dark appearance is created just for the dark case and ends with this pass of the
        // loop.
        std::optional<DarkAppearance> dark;
        if (c.dark)
            dark.emplace();
        EXPECT_EQ(ClosingPage::missedRowColour(0, c.dark), c.even);
        EXPECT_EQ(ClosingPage::missedRowColour(1, c.dark), c.odd);
        // The colours are checked twice, as the function returns them and as they are painted, so
        // a list that ignores the function would fail as well.
        const QImage shot = list->viewport()->grab().toImage();
        for (int r = 0; r < 3; ++r) {
            // A point in the empty "Other" cell of the row.
            const QRect cell = list->visualItemRect(list->topLevelItem(r));
            const QPoint at(list->header()->sectionPosition(3) + 100, cell.center().y());
            EXPECT_EQ(QColor(shot.pixel(at)), r % 2 ? c.odd : c.even) << r;
        }
    }
}

// ---- comments ----

TEST_F(ClosingPageTest, CommentButtonsTurnThePanelAndMoveTheFocus)
{
    openOnClosingPage();
    race("AL", "SL");
    // The helper configured page 5 alone. Page 4 is run now, and page 5 after it, as its rules
    // have the last word on the captions.
    w->EnableDisable_PageControls(4);
    w->EnableDisable_PageControls(5);
    ClosingPage& p = page();
    // Hidden beforehand so that the check after the click proves that turning to the second panel
    // shows the button back.
    p.btn_run2comment()->setVisible(false); // as the run selection leaves it
    ASSERT_FALSE(p.btn_run3comment()->isHidden());
    p.txt_comment2()->setFocus();
    QTest::mouseClick(p.btn_run3comment(), Qt::LeftButton);
    EXPECT_EQ(p.page_Timingpart2()->selectedPanelIndex(), 1);
    EXPECT_FALSE(p.btn_run2comment()->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), p.txt_comment3());
    QTest::mouseClick(p.btn_run2comment(), Qt::LeftButton);
    EXPECT_EQ(p.page_Timingpart2()->selectedPanelIndex(), 0);
    // Coming back puts the focus in the first comment, not in comment 2 where it was before.
    EXPECT_EQ(QApplication::focusWidget(), p.txt_comment1());
    EXPECT_FALSE(p.btn_run3comment()->isHidden());
}

TEST_F(ClosingPageTest, CommentAreasMoveOnWithReturnAndLoseTheirColourWhenTyped)
{
    openOnClosingPage();
    ClosingPage& p = page();
    p.txt_comment2()->setPlainText("Fog at the finish");
    ControlFactory::setBackColour(p.txt_comment2(), QColor(0xFF, 0xE9, 0x71));
    p.txt_comment2()->setFocus();
    // Setting the text leaves the cursor at its start, and the full stop would land before "Fog".
    p.txt_comment2()->moveCursor(QTextCursor::End);
    QTest::keyClicks(p.txt_comment2(), ".");
    EXPECT_EQ(background(p.txt_comment2()), QColor(Qt::white));
    QTest::keyClick(p.txt_comment2(), Qt::Key_Return);
    QWidget* next = QApplication::focusWidget();
    EXPECT_NE(next, p.txt_comment2());
    ASSERT_NE(next, nullptr);
    // Which control comes next depends on what is shown and enabled, so the test asks only for one
    // further on in the tab order.
    EXPECT_GT(w->registry().entry(next->objectName()).tabIndex, w->registry().entry("txt_comment2").tabIndex);
    // Return moved the focus and left no line break in the text.
    EXPECT_EQ(p.txt_comment2()->text(), QStringLiteral("Fog at the finish."));
}
