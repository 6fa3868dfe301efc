/*
 * Drives the main window through its controls and compares what the user would see with what the
 * window asked of the scripted host. SetUp gives a test a window that is built but not opened;
 * tests that need filled lists call openWindow, which waits until the start-up initialisation has
 * ended. Answers go into the host before the action that needs them, because an unanswered
 * question counts as Cancel. Requests and the update check run on worker threads and timers, so
 * their outcome is awaited with qWaitFor. Settings, session and lists are shared beyond one
 * window, so a test that swaps a service must put it back itself.
 */
#include "MainWindowFixture.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "report/ReportSession.h"

#include "mainwindow/MainWindowSupport.h"
#include "app/App.h"
#include "report/FormView.h"
#include "data/ClassDatabaseOperation.h"

#include "services/ClassLog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>

#include <QMenuBar>
#include <QTimer>

// Looks at the window as makeWindow leaves it, before show() and Opening(). That is why the
// category list and the title are still empty and neither the update thread nor its timer runs; a
// failure here points at the construction and not at the start-up.
TEST_F(MainWindowTest, NewWindowHasTheFrameOfTheLayout)
{
    EXPECT_EQ(w->content()->size(), QSize(900, 670));
    EXPECT_EQ(w->windowTitle(), QString());
    EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 0);
    EXPECT_EQ(w->page_Racesheet()->count(), 5);
    EXPECT_FALSE(w->btn_back()->isEnabled());
    EXPECT_TRUE(w->btn_outputs()->isHidden());
    EXPECT_TRUE(w->can_updateavailable()->isHidden());
    EXPECT_TRUE(w->lbl_updateavailable()->isHidden());
    EXPECT_EQ(w->lbl_updateavailable()->text(), QStringLiteral("NEW VERSION\navailable"));
    EXPECT_TRUE(w->lbl_updateavailable()->font().bold());
    EXPECT_EQ(w->lbl_report()->text(), QStringLiteral("Racesheet"));
    EXPECT_EQ(w->lbl_report()->palette().color(QPalette::WindowText), QColor(0x5E, 0x5E, 0x5E));
    EXPECT_EQ(w->lbl_forcodex()->text(), QString());
    EXPECT_EQ(w->btn_wizard_continue_ok()->text(), QStringLiteral("&Next"));
    EXPECT_EQ(w->btn_reset()->toolTip(), QStringLiteral("Reset all fields of the current page"));
    EXPECT_EQ(w->lbl_reportlanguageinfo()->text(),
              QStringLiteral("Accepted languages for report content: English, French, German"));
    // Return belongs to the fields, where it moves the focus on. Qt lets a default or auto-default
    // button of a dialog react to that same key, so the four foot buttons must be neither.
    for (auto* b : {w->btn_reset(), w->btn_discard(), w->btn_back(), w->btn_wizard_continue_ok()}) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
    EXPECT_EQ(w->btn_outputs()->menuItems(),
              (QStringList{"Save PDF", "View XML", "Save XML and Email"}));
    // The logo moved right when the window opened: 9 + 1.3 x 42 = 63.
    EXPECT_EQ(w->can_ZEV()->mapTo(w->content(), QPoint(0, 0)), QPoint(63, 9));
    EXPECT_FALSE(w->thread_checkupdate()->isRunning());
    EXPECT_FALSE(w->timer_checkupdates()->isActive());
    // One tick a second. The update check is given up at the 50th tick, so this interval makes the
    // limit about 50 seconds; changing it moves that limit too.
    EXPECT_EQ(w->timer_checkupdates()->interval(), 1000);
    EXPECT_FALSE(w->can_version()->isHidden());
}

TEST_F(MainWindowTest, AccessorsReturnTheRegisteredControlOrThrow)
{
    // Two look-ups must give the same object, so code may fetch a control again instead of keeping
    // the pointer. A wrong type and an unknown name fail with different exceptions: txt_racecodex
    // exists but is no PopupMenu and gives bad_cast, while cbo_nothing is not registered and gives
    // out_of_range.
    EXPECT_EQ(w->eventData().txt_racecodex(), w->eventData().txt_racecodex());
    EXPECT_EQ(w->eventData().txt_racecodex()->objectName(), QStringLiteral("txt_racecodex"));
    EXPECT_THROW(w->registry().get<PopupMenu>(QStringLiteral("txt_racecodex")), std::bad_cast);
    EXPECT_THROW(w->registry().get<PopupMenu>(QStringLiteral("cbo_nothing")), std::out_of_range);
    // Hidden, disabled or on a page that is not shown: still reachable.
    EXPECT_TRUE(w->closing().txt_comment4()->isHidden());
    EXPECT_FALSE(w->closing().lst_missed()->isEnabled());
    // The parent is a panel of a nested page stack, here the second one (index 1), while index 0
    // is the one selected at the start. A control on a panel that is not selected must still be
    // found.
    EXPECT_EQ(w->closing().txt_comment3()->parentWidget(), w->closing().page_Timingpart2()->pageAt(1));
}

TEST_F(MainWindowTest, EventDataPageStartsAsLaidOut)
{
    EXPECT_TRUE(w->eventData().txt_tdnumber()->isHidden());
    EXPECT_TRUE(w->eventData().lbl_tdnumber()->isHidden());
    EXPECT_TRUE(w->eventData().txt_date()->isReadOnly());
    const QDate today = QDate::currentDate();
    // Day and month are written without leading zeros, so 5 March 2025 reads 5.3.2025. The
    // expected text is put together from numbers for that reason and not with a two-digit date
    // format.
    EXPECT_EQ(w->eventData().txt_date()->text(),
              QStringLiteral("%1.%2.%3").arg(today.day()).arg(today.month()).arg(today.year()));
    EXPECT_EQ(w->eventData().txt_season()->text(), MainWindowSupport::currentSeason());
    // ASSERT ends the test when the count differs, so the look at row 3 below is not made on a
    // shorter list. The first row is the placeholder and carries an empty tag, unlike the category
    // and event lists, whose placeholder has the tag 0.
    ASSERT_EQ(w->eventData().cbo_gender()->rowCount(), 4);
    EXPECT_EQ(w->eventData().cbo_gender()->selectedRowText(), QStringLiteral("Select ..."));
    EXPECT_EQ(w->eventData().cbo_gender()->selectedRowTag().toString(), QString());
    EXPECT_EQ(w->eventData().cbo_gender()->rowTag(3).toString(), QStringLiteral("A"));
    // The sector is applied during Opening(), and SetUp emptied the shared lists, so there is
    // nothing to choose from yet.
    EXPECT_EQ(w->eventData().cbo_category()->rowCount(), 0);
    EXPECT_EQ(w->eventData().lbl_optional()->font().pixelSize(), 10);
    EXPECT_EQ(w->eventData().lbl_optional()->palette().color(QPalette::WindowText), QColor(0x55, 0x55, 0x55));
    EXPECT_EQ(w->eventData().txt_cotphonenbr()->placeholderText().left(1), QStringLiteral("+"));
    EXPECT_TRUE(w->eventData().txt_cotemail()->placeholderText().contains(u'@'));
    EXPECT_EQ(w->eventData().grp_timekeeper()->mapTo(w->content(), QPoint(0, 0)), QPoint(596, 284));
    EXPECT_EQ(w->eventData().txt_timekeepercompany()->mapTo(w->content(), QPoint(0, 0)), QPoint(698, 322));

    // Tab in the event group: discipline, calendar, season, codex, get-data, national code,
    // location, category, nation, event, event name, gender (the date field is skipped).
    QStringList order;
    // The map's keys are tab positions, and 19 to 46 bound the event group, both ends included.
    // The names are gathered in the order the map is walked, so the comparison checks the sequence
    // as well as the membership; a control given a new position in this range has to be added to
    // the expected list.
    const auto tabs = w->registry().tabControls();
    for (auto it = tabs.constBegin(); it != tabs.constEnd(); ++it)
        if (it.key() >= 19 && it.key() <= 46)
            order << it.value()->objectName();
    EXPECT_EQ(order, (QStringList{"cbo_discipline", "btn_calendar", "txt_season", "txt_racecodex",
                                  "btn_getcompetitiondata", "txt_NATracecodex", "txt_location", "cbo_category",
                                  "txt_nation", "cbo_event", "txt_eventname", "cbo_gender"}));
}

TEST_F(MainWindowTest, ClosingPageStartsAsLaidOut)
{
    // The comment fields start with blanks, one, three and one, and not with an empty text. Code
    // that asks whether a comment was entered therefore can't rely on an empty check of the raw
    // text.
    EXPECT_EQ(w->closing().txt_comment1()->text(), QStringLiteral(" "));
    EXPECT_EQ(w->closing().txt_comment2()->text(), QStringLiteral("   "));
    EXPECT_EQ(w->closing().txt_comment3()->text(), QStringLiteral(" "));
    EXPECT_TRUE(w->closing().btn_run3comment()->isHidden());
    EXPECT_TRUE(w->closing().lbl_comments4()->isHidden());
    EXPECT_FALSE(w->closing().btn_run2comment()->isHidden());
    EXPECT_EQ(w->closing().page_Timingpart2()->selectedPanelIndex(), 0);
    ASSERT_EQ(w->closing().lst_missed()->columnCount(), 5);
    QStringList heads;
    for (int c = 0; c < 5; ++c)
        heads << w->closing().lst_missed()->headerItem()->text(c);
    EXPECT_EQ(heads, (QStringList{"BIB", "Run", "Reason", "Other", "Data Source"}));
    EXPECT_EQ(w->closing().lst_missed()->columnWidth(3), 200);
    EXPECT_EQ(w->closing().lst_missed()->rowCount(), 0);
    // The entry controls for missed times start disabled while neither rd_resultA button is
    // checked. The element type is spelled out because the controls are of different classes and a
    // plain braced list would give the loop no common type.
    for (auto* c : std::initializer_list<QWidget*>{w->closing().txt_missedBIB(), w->closing().cbo_missedRun(), w->closing().cbo_whynotusedsystemA(),
                                                   w->closing().txt_otherreasons(), w->closing().cbo_datasource(), w->closing().btn_add(),
                                                   w->closing().lst_missed(), w->closing().btn_deleterow()})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(w->closing().rd_resultA_yes()->isChecked());
    EXPECT_FALSE(w->closing().rd_resultA_no()->isChecked());
    // Qt keeps the vertical alignment in the same flags, so the value is masked down to its
    // horizontal part before it is compared.
    EXPECT_EQ(w->closing().txt_missedBIB()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The certification pair excludes each other and starts unanswered.
    EXPECT_FALSE(w->closing().rd_verifyZEVrules_yes()->isChecked());
    // Both buttons are set in turn without clearing the first by hand; the second call has to
    // uncheck the first. With an independent pair, yes would still be checked afterwards.
    w->closing().rd_verifyZEVrules_yes()->setChecked(true);
    w->closing().rd_verifyZEVrules_no()->setChecked(true);
    EXPECT_FALSE(w->closing().rd_verifyZEVrules_yes()->isChecked());
    // The serial fields of the device grid wait for another page to enable them.
    EXPECT_FALSE(w->timingDevices().txt_timerA_serial()->isEnabled());
    EXPECT_EQ(w->timingDevices().txt_timerA_serial()->maxLength(), 20);
}

// The layouts name "Arial", "Myriad Pro" or the system font; none of them may end in a serif face.
// The sizes and weights stay those of the layout.
TEST_F(MainWindowTest, EveryTextOfTheWindowIsInASansFace)
{
    // QFontInfo tells which family the system really picked, while QFont holds the one asked for.
    // Resolving the two accepted fonts in the same way keeps the test independent of what is
    // installed: where Arial is replaced by another face, that face is accepted.
    const QStringList sans = {QFontInfo(QApplication::font()).family(), QFontInfo(QFont("Arial")).family()};
    QStringList serif;
    // Later pages are built after the first paint or at the first look-up. Without this call
    // findChildren would see the frame and the first page, and a wrong font on the other pages
    // would go unnoticed.
    w->ensurePagesBuilt();
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // A combo box draws its open list with a separate view that has a font of its own, so both
        // are checked. Offenders are collected first and asserted once after the loop, which makes
        // one failing run name them all.
        QList<QFont> fonts{c->font()};
        if (auto* popup = qobject_cast<QComboBox*>(c))
            fonts << popup->view()->font(); // the list the pop-up opens
        for (const QFont& f : fonts)
            if (!sans.contains(QFontInfo(f).family()))
                serif << c->objectName() + ": " + QFontInfo(f).family();
    }
    EXPECT_TRUE(serif.isEmpty()) << serif.join(", ").toStdString();
    struct Case {
        QWidget* control;
        int pixels;
        bool bold;
    } cases[] = {
        {w->timing().grp_synchronisation(), 14, true},
        {w->closing().cbo_whynotusedsystemA(), 12, false},
        {w->closing().cbo_datasource(), 12, false},
        {w->closing().txt_otherreasons(), 12, false},
        {w->lbl_report(), 24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        EXPECT_EQ(c.control->font().pixelSize(), c.pixels);
        EXPECT_EQ(c.control->font().bold(), c.bold);
    }
    EXPECT_EQ(QFontInfo(w->timing().grp_synchronisation()->font()).family().toStdString(), sans[0].toStdString()) << "the system font";
}

TEST_F(MainWindowTest, FieldsRefuseWhatTheirMaskAndLimitRefuse)
{
    struct Case {
        const char* field;
        const char* typed;
        const char* kept;
    };
    // Refused characters don't count towards the limit. In 12a345 the a is dropped, 1234 fills the
    // four places and the 5 no longer fits. In c1he-x the letters c, h and e become CHE and the x
    // comes too late. The telephone number is typed with 21 characters and keeps 20, the national
    // codex is typed with 17 and keeps 15.
    const Case cases[] = {
        {"txt_racecodex", "12a345", "1234"},
        {"txt_season", "20x25y6", "2025"},
        {"txt_nation", "c1he-x", "CHE"},
        {"txt_tdnation", "a2ut", "AUT"},
        {"txt_timekeepernation", "g.e.r.x", "GER"},
        {"txt_NATracecodex", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNO"},
        {"txt_cotphonenbr", "+41791234567890123456", "+4179123456789012345"},
    };
    for (const auto& c : cases) {
        auto* f = w->registry().get<TextField>(QString::fromLatin1(c.field));
        // Some fields start filled: txt_season holds the current season, which already uses up its
        // four places. Without clear() the typed digits would be refused and the old text
        // compared.
        f->clear();
        // Single key events pass through the mask as real typing does. Setting the text from code
        // would not show what the field refuses key by key.
        QTest::keyClicks(f, QString::fromLatin1(c.typed));
        EXPECT_EQ(f->text(), QString::fromLatin1(c.kept)) << c.field;
    }
    // Typing into the date field changes nothing.
    const QString date = w->eventData().txt_date()->text();
    QTest::keyClicks(w->eventData().txt_date(), QStringLiteral("1.1.2000"));
    EXPECT_EQ(w->eventData().txt_date()->text(), date);
}

TEST_F(MainWindowTest, ChoosingSectorCategoryEventAndCodexAsAUser)
{
    // The host's internet flag is false by default, so Opening() goes to the initialisation
    // without an update check. That flag stays false for the whole test, which is what later makes
    // the codex request end in a message.
    openWindow();
    EXPECT_EQ(w->open, 0);
    EXPECT_FALSE(host->processing);
    EXPECT_EQ(host->processingTexts.value(0), QStringLiteral("Initialize application. Please wait..."));
    // The sector of the default settings (AL) is applied at start-up.
    EXPECT_EQ(w->eventData().cbo_discipline()->rowText(0), QStringLiteral("select a ZEV discipline"));
    EXPECT_EQ(w->eventData().cbo_discipline()->selectedRowTag().toString(), QStringLiteral("AL"));
    EXPECT_EQ(w->lbl_report()->text(), QStringLiteral("Racesheet Alpine"));

    // choose() gives the menu the focus and then changes its current row, so the selection handler
    // runs as for a user. One choice has to reach the setting, the title and the session together;
    // the checks that follow take them one by one.
    choose(w->eventData().cbo_discipline(), "CC");
    EXPECT_EQ(ClassSettings::ItemText("sector"), QStringLiteral("CC"));
    EXPECT_EQ(w->lbl_report()->text(), QStringLiteral("Racesheet Cross-Country"));
    EXPECT_EQ(appState().session->race.selected_sector, QStringLiteral("CC"));
    // The scripted table for CC holds the placeholder, OWG and ROLSPWQ, which makes three rows.
    // The count also shows that the list was replaced, because rows of the former sector would
    // raise it.
    ASSERT_EQ(w->eventData().cbo_category()->rowCount(), 3);
    EXPECT_EQ(w->eventData().cbo_category()->selectedRowText(), QStringLiteral("Select ..."));

    choose(w->eventData().cbo_category(), "OWG");
    EXPECT_EQ(appState().session->race.category, QStringLiteral("OWG"));
    choose(w->eventData().cbo_event(), "MS");
    EXPECT_EQ(appState().session->race.competition, QStringLiteral("MS"));
    EXPECT_EQ(w->eventData().cbo_event()->selectedRowText(), QStringLiteral("Mass Start"));
    EXPECT_EQ(w->eventData().cbo_category()->selectedRowTag().toString(), QStringLiteral("OWG")); // lists refilled, choice kept
    choose(w->eventData().cbo_gender(), "M");
    EXPECT_EQ(w->lbl_forcodex()->text(), QStringLiteral("OWG - Olympic Winter Games Mass Start Men"));

    EXPECT_FALSE(w->eventData().btn_getcompetitiondata()->isEnabled());
    // The data button depends on the codex field: disabled while it is empty, enabled after one
    // digit. Return then pads the 7 to 0007 before the request is tried, so the padded codex stays
    // in the field even though the request is refused.
    w->eventData().txt_racecodex()->setFocus();
    QTest::keyClicks(w->eventData().txt_racecodex(), QStringLiteral("7"));
    EXPECT_TRUE(w->eventData().btn_getcompetitiondata()->isEnabled());
    QTest::keyClick(w->eventData().txt_racecodex(), Qt::Key_Return);
    EXPECT_EQ(w->eventData().txt_racecodex()->text(), QStringLiteral("0007"));
    // No network: the user is told, the typed data stay and nothing is requested.
    ASSERT_EQ(host->messages.size(), 1);
    EXPECT_EQ(host->messages[0],
              QStringLiteral("No internet connection available.\nPlease check you internet connection and try to "
                             "downlaod the data again or enter them manually."));
    EXPECT_FALSE(w->thread_getcompetitiondata()->isRunning());
    EXPECT_FALSE(w->timer_getcompetitiondata()->isActive());
    EXPECT_EQ(w->eventData().cbo_event()->selectedRowTag().toString(), QStringLiteral("MS"));
    // Enter went on to the next control (the window's own focus: not a matter of when the
    // window system made the window active).
    EXPECT_EQ(w->focusWidget(), w->eventData().btn_getcompetitiondata());
    EXPECT_EQ(w->lbl_forcodex()->text(), QStringLiteral("OWG - Olympic Winter Games Mass Start Men for codex 0007"));

    // Choosing another sector resets the event data.
    w->eventData().txt_location()->setText("Davos");
    // Going back to AL has to clear what was entered for CC, since a codex, category or event of
    // one sector has no meaning in another. Text fields become empty and the lists return to their
    // placeholder in row 0.
    choose(w->eventData().cbo_discipline(), "AL");
    EXPECT_EQ(w->eventData().txt_location()->text(), QString());
    EXPECT_EQ(w->eventData().txt_racecodex()->text(), QString());
    EXPECT_EQ(w->eventData().cbo_category()->selectedRowIndex(), 0);
    EXPECT_EQ(w->eventData().cbo_gender()->selectedRowIndex(), 0);
}

TEST_F(MainWindowTest, CodexWithNetworkStartsTheRequestAndShowsTheBusyWindow)
{
    openWindow();
    // Set after openWindow on purpose: with network during Opening() the window would take the way
    // through the update check instead of starting directly.
    host->internet = true;
    w->eventData().txt_season()->setText("2025");
    w->eventData().txt_racecodex()->setText("123");
    w->eventData().btn_getcompetitiondata()->click();
    EXPECT_EQ(w->eventData().txt_racecodex()->text(), QStringLiteral("123")); // the button leaves the field as typed
    // The request works on copies taken at the click. Return rewrites the field itself, whereas
    // the button pads the copy: 123 stays in the field and 0123 is sent.
    EXPECT_EQ(w->requestedSeason(), QStringLiteral("2025"));
    EXPECT_EQ(w->requestedRaceCodex(), QStringLiteral("0123"));
    // click() returns before events are processed again, so the worker's answer can't have been
    // handled yet and the busy state can be read without waiting. The value 2 stands while the
    // request runs and goes back to 0 when the form is released.
    EXPECT_EQ(w->loading, 2);
    EXPECT_TRUE(host->processing);
    EXPECT_EQ(host->processingTexts.last(), QStringLiteral("Load data from ZEV database..."));
    EXPECT_TRUE(w->timer_getcompetitiondata()->isActive());
    // The test ends in the middle of a request; stopping the timer keeps its tick from working on
    // the window afterwards.
    w->timer_getcompetitiondata()->stop();
}

TEST_F(MainWindowTest, CodexKeysOtherThanConfirmingOnesReachTheField)
{
    openWindow();
    w->eventData().txt_racecodex()->setFocus();
    QTest::keyClick(w->eventData().txt_racecodex(), Qt::Key_Return); // empty: nothing requested, focus moves on
    EXPECT_TRUE(host->messages.isEmpty());
    EXPECT_EQ(w->eventData().txt_racecodex()->text(), QString());
    w->eventData().txt_racecodex()->setText("  ");
    // The handler returns true when it used the key up and false when the key should reach the
    // field. Confirming a text of blanks is used up but asks for nothing, just like an empty
    // field; the digit 5 is passed on.
    EXPECT_TRUE(w->eventData().txt_racecodex_KeyDown(QStringLiteral("\r")));
    EXPECT_TRUE(host->messages.isEmpty());
    EXPECT_FALSE(w->eventData().txt_racecodex_KeyDown(QStringLiteral("5")));
    w->eventData().txt_racecodex()->setText("42");
    EXPECT_TRUE(w->eventData().txt_racecodex_KeyDown(QStringLiteral("\n"))); // line feed formats and requests too
    EXPECT_EQ(w->eventData().txt_racecodex()->text(), QStringLiteral("0042"));
    // Without network a tried request leaves one message. The count of 1 therefore proves that the
    // line feed caused a request, and that neither the empty nor the blank codex did.
    EXPECT_EQ(host->messages.size(), 1);
}

TEST_F(MainWindowTest, NextAndBackWalkThePages)
{
    openWindow();
    choose(w->eventData().cbo_discipline(), "AL");
    struct Step {
        int page;
        const char* next;
        bool back, outputs;
    };
    // Each entry is the state expected after one more click on Next, starting from page 0. The
    // last page changes the button's label and brings the outputs button; going back has to undo
    // both.
    const Step forward[] = {{1, "&Next", true, false}, {2, "&Next", true, false}, {3, "&Next", true, false},
                            {4, "Save XML", true, true}};
    for (const auto& s : forward) {
        w->btn_wizard_continue_ok()->click();
        EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), s.page);
        EXPECT_EQ(w->btn_wizard_continue_ok()->text(), QString::fromLatin1(s.next));
        EXPECT_EQ(w->btn_back()->isEnabled(), s.back);
        EXPECT_EQ(!w->btn_outputs()->isHidden(), s.outputs);
    }
    EXPECT_EQ(QApplication::focusWidget(), w->closing().rd_resultA_yes());
    EXPECT_TRUE(w->closing().btn_run3comment()->isHidden()); // no run 3 group
    host->issueAnswers = {true}; // the empty form has issues: "Continue"; no writer saves, nothing moves
    w->btn_wizard_continue_ok()->click();
    ASSERT_EQ(host->issuesShown.size(), 1);
    EXPECT_EQ(host->issuesShown[0].kind, QStringLiteral("XML"));
    EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 4);

    ClassSettings::SetItem("emailsend", qint64(1));
    ClassSettings::SetItem("emailsettings", qint64(1));
    // The label is worked out when the navigation buttons are set, so changing the settings alone
    // would not show. The call repeats that step for page 4, the page already open, with both
    // e-mail settings at 1.
    w->Set_NavigationButton(4);
    EXPECT_EQ(w->btn_wizard_continue_ok()->text(), QStringLiteral("Save XML and Email"));

    for (int page : {3, 2, 1, 0}) {
        w->btn_back()->click();
        EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), page);
    }
    EXPECT_EQ(w->btn_wizard_continue_ok()->text(), QStringLiteral("&Next"));
    EXPECT_FALSE(w->btn_back()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->eventData().cbo_discipline());
    // On the first page Back is disabled, and Qt ignores click() on a disabled button. The page
    // index must stay 0 and not run below the first panel.
    w->btn_back()->click();
    EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 0);
}

TEST_F(MainWindowTest, RacesWithoutTimingPart1SkipItBothWays)
{
    openWindow();
    choose(w->eventData().cbo_discipline(), "FS");
    choose(w->eventData().cbo_event(), "DM");
    // Starts at page 2 directly, since the pages before it don't matter here. For FS with DM both
    // directions leave out page 3: Next goes from 2 to 4 and Back from 4 to 2.
    w->page_Racesheet()->setSelectedPanelIndex(2);
    w->btn_wizard_continue_ok()->click();
    EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 4);
    w->btn_back()->click();
    EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 2);
    // The event is changed while page 2 is already shown. Next must then go to 3, so the choice
    // whether to skip has to be made at the click, from the event selected at that moment, and not
    // be kept from an earlier one.
    choose(w->eventData().cbo_event(), "MO");
    w->btn_wizard_continue_ok()->click();
    EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 3);
}

TEST_F(MainWindowTest, CancelAndCloseAskFirst)
{
    openWindow();
    // Alternate is the second button of the question, labelled Cancel here and the refusal in the
    // closing question below. Refusing must leave exitprog at 0, otherwise the next attempt to
    // close would go through unasked.
    host->answers = {MainWindowDialogs::Answer::Alternate};
    w->btn_discard()->click();
    ASSERT_EQ(host->questions.size(), 1);
    EXPECT_EQ(host->questions[0].message, QStringLiteral("Are you sure to cancel and close the Racesheet?"));
    EXPECT_EQ(host->questions[0].action, QStringLiteral("Close"));
    EXPECT_EQ(host->questions[0].alternate, QStringLiteral("Cancel"));
    EXPECT_EQ(host->quits, 0);
    EXPECT_EQ(w->exitprog, 0);

    // Closing the window: "No" keeps it, "Yes" stores the place and lets it close.
    host->answers = {MainWindowDialogs::Answer::Alternate};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    host->answers = {MainWindowDialogs::Answer::Alternate};
    // The return value tells whether closing was cancelled: true keeps the window, false lets it
    // close. Agreeing also stores the window's place, stops the key timer and sets exitprog to 1.
    EXPECT_TRUE(w->CancelClosing(false));
    EXPECT_TRUE(w->timer_KeyDetection()->isActive());
    EXPECT_EQ(host->questions.last().action, QStringLiteral("Yes"));
    host->answers = {MainWindowDialogs::Answer::Action};
    EXPECT_FALSE(w->CancelClosing(false));
    EXPECT_EQ(w->exitprog, 1);
    EXPECT_FALSE(w->timer_KeyDetection()->isActive());
    EXPECT_EQ(ClassSettings::ItemText("winleft"), QString::number(w->frameGeometry().left()));
    EXPECT_EQ(ClassSettings::ItemText("wintop"), QString::number(w->frameGeometry().top()));
    // The host has no answer left at this point, and an unanswered question counts as Cancel. A
    // second question would thus both raise the count and keep the window open; with exitprog at 1
    // none is asked. The fixture sets the same flag before it destroys a window.
    const int asked = int(host->questions.size());
    EXPECT_FALSE(w->CancelClosing(false)); // exitprog set: no second question
    EXPECT_EQ(host->questions.size(), asked);

    // Reset so that the discard button asks once more. Unlike CancelClosing alone, this way has to
    // end the application, which the host counts as one quit.
    w->exitprog = 0;
    host->answers = {MainWindowDialogs::Answer::Action};
    w->btn_discard()->click();
    EXPECT_EQ(w->exitprog, 1);
    EXPECT_EQ(host->quits, 1);
}

TEST_F(MainWindowTest, RaceLineNamesWhatIsChosen)
{
    openWindow();
    choose(w->eventData().cbo_discipline(), "AL");
    struct Case {
        const char* category;
        const char* event;
        const char* gender;
        const char* codex;
        const char* line;
    };
    // The line is category, event, gender and codex, with a blank in front of each later part that
    // is present. Placeholders add nothing, so a missing category leaves the leading blank: tag 0
    // with DH gives a blank and Downhill. A codex of blanks counts as none, and 7 is shown as
    // 0007.
    const Case cases[] = {
        {"0", "0", "", "", ""},
        {"0", "0", "", "  ", ""},
        {"0", "0", "", "7", " for codex 0007"},
        {"0", "0", "W", "", " Women"},
        {"WC", "SL", "A", "123", "WC - World Cup Slalom Mixed for codex 0123"},
        {"0", "DH", "", "", " Downhill"},
    };
    for (const auto& c : cases) {
        // All four inputs are set anew for each case, so nothing is left over from the one before.
        // Show_Raceinfo is then called directly, which makes the checked line the result of the
        // complete set and not of a handler that ran halfway through.
        w->eventData().cbo_category()->setSelectedRowIndex(rowWithTag(w->eventData().cbo_category(), c.category));
        w->eventData().cbo_event()->setSelectedRowIndex(rowWithTag(w->eventData().cbo_event(), c.event));
        w->eventData().cbo_gender()->setSelectedRowIndex(rowWithTag(w->eventData().cbo_gender(), c.gender));
        w->eventData().txt_racecodex()->setText(c.codex);
        w->eventData().Show_Raceinfo();
        EXPECT_EQ(w->lbl_forcodex()->text(), QString::fromLatin1(c.line)) << c.line;
    }
}

TEST_F(MainWindowTest, DisciplineParameterFollowsTheSectorSetting)
{
    openWindow();
    // The value 0 means that no sector is chosen. It must still reach the session, and the
    // category and event lists must end up without rows, not even a placeholder.
    ClassSettings::SetItem("sector", "0");
    w->Set_DisciplineParameter();
    EXPECT_EQ(w->lbl_report()->text(), QStringLiteral("Racesheet"));
    EXPECT_EQ(appState().session->race.selected_sector, QStringLiteral("0"));
    EXPECT_EQ(w->eventData().cbo_discipline()->selectedRowIndex(), 0);
    EXPECT_EQ(w->eventData().cbo_category()->rowCount(), 0);
    EXPECT_EQ(w->eventData().cbo_event()->rowCount(), 0);

    // An unknown sector code: the error goes to the error handler, nothing breaks.
    ClassSettings::SetItem("sector", "XX");
    w->Set_DisciplineParameter();
    EXPECT_EQ(w->lbl_report()->text(), QStringLiteral("Racesheet"));
    // With an unknown code the title falls back to the neutral one and sectorToSet() must be
    // false, so XX is not treated as a sector that still waits to be applied.
    EXPECT_FALSE(w->sectorToSet());

    // SS with one event selects it whatever competition holds.
    ClassSettings::SetItem("sector", "SS");
    // XYZ matches no row of the scripted list, which for SS holds the placeholder and S1. A
    // selection by the stored competition would find nothing; the single real event has to be
    // taken instead.
    appState().session->race.competition = "XYZ";
    w->eventData().Load_Event();
    EXPECT_EQ(w->eventData().cbo_event()->selectedRowTag().toString(), QStringLiteral("S1"));

    // CC sprint-qualification categories preselect the SQ event.
    choose(w->eventData().cbo_discipline(), "CC");
    choose(w->eventData().cbo_category(), "ROLSPWQ");
    EXPECT_EQ(w->eventData().cbo_event()->selectedRowTag().toString(), QStringLiteral("SQ"));
}

TEST_F(MainWindowTest, StartDeviceCategoriesFollowSectorAndDiscipline)
{
    // With true the full set of ids comes back whatever the sector is; with false it is narrowed
    // by the sector setting and the session's competition. The window is not opened for this,
    // because the method reads those two values when it is called.
    EXPECT_EQ(w->timingDevices().Get_StartDeviceCategory(true), (QList<qint64>{10, 15, 16, 17, 20}));
    struct Case {
        const char* sector;
        const char* discipline;
        QList<qint64> ids;
    };
    // An unknown discipline is not handled alike in both sectors: AL with XX still yields 15 and
    // 20 and loses 10, while CC with XX yields an empty list. Callers have to cope with that empty
    // list. The order of the ids is compared too.
    const Case cases[] = {
        {"AL", "DH", {10, 15, 20}},
        {"AL", "XX", {15, 20}},
        {"CC", "MS", {10, 16, 17}},
        {"CC", "IN", {10}},
        {"CC", "XX", {}},
    };
    ClassSettings::SetItems(OrderedMap{});
    for (const auto& c : cases) {
        ClassSettings::SetItem("sector", c.sector);
        appState().session->race.competition = c.discipline;
        EXPECT_EQ(w->timingDevices().Get_StartDeviceCategory(false), c.ids) << c.sector << " " << c.discipline;
    }
}

TEST_F(MainWindowTest, UpdateIntervalIsDueInAnotherWeek)
{
    const QDate today = QDate::currentDate();
    const QString todayText = QStringLiteral("%1.%2.%3").arg(today.day()).arg(today.month()).arg(today.year());
    // Two weeks back lies in another calendar week on whichever weekday the test runs. With
    // yesterday, the result would depend on the day.
    const QDate other = today.addDays(-14);
    struct Case {
        QString text;
        bool due;
    };
    // The cases without a point, such as the empty text or 10:00, are due. Those with points that
    // don't make up a day, a month and a year of a real date are not due: 5.3 has too few parts,
    // 5.3.2024.1 too many, and 31.2.2024 does not exist. A valid date is due when its week differs
    // from today's.
    const Case cases[] = {
        {"", true},
        {"2024-03-05 10:00:00", true},
        {"10:00", true},
        {"5.3", false},
        {"5.3.2024.1", false},
        {"31.2.2024", false},
        {todayText, false},
        {QStringLiteral("%1.%2.%3").arg(other.day()).arg(other.month()).arg(other.year()), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(w->Check_UpdateInterval(c.text), c.due) << c.text.toStdString();
}

TEST_F(MainWindowTest, FieldFamiliesUpperCaseNationsAndClearWarnings)
{
    openWindow();
    QTest::keyClicks(w->eventData().txt_nation(), QStringLiteral("che"));
    EXPECT_EQ(w->eventData().txt_nation()->text(), QStringLiteral("CHE"));
    // Form access by name runs the same handlers a user's change runs.
    w->form().setText(QStringLiteral("txt_timekeepernation"), QStringLiteral("aut"));
    // Loading a report fills the form by control name, so this way must end in the same state as
    // typing. A lower-case nation that stayed as it was here would show that the change handler
    // had been passed over.
    EXPECT_EQ(w->form().text(QStringLiteral("txt_timekeepernation")), QStringLiteral("AUT"));

    w->Set_Textfield_Warning(w->eventData().txt_location());
    EXPECT_EQ(w->eventData().txt_location()->palette().color(QPalette::Base), QColor(0xFF, 0xE9, 0x71));
    // A warning colours the field's background and stays until the content changes; one typed
    // character is enough to turn it white again.
    QTest::keyClicks(w->eventData().txt_location(), QStringLiteral("x"));
    EXPECT_EQ(w->eventData().txt_location()->palette().color(QPalette::Base), QColor(Qt::white));

    // Return moves on like Tab and leaves the text as it is.
    w->eventData().txt_location()->setFocus();
    QTest::keyClick(w->eventData().txt_location(), Qt::Key_Return);
    // The target matches the tab order of the event group, where cbo_category follows
    // txt_location.
    EXPECT_EQ(QApplication::focusWidget(), w->eventData().cbo_category());
    EXPECT_EQ(w->eventData().txt_location()->text(), QStringLiteral("x"));
}

TEST_F(MainWindowTest, SeasonQuestionOnlyWhileAReportFileLoads)
{
    openWindow();
    const QString current = MainWindowSupport::currentSeason();
    // Outside the loading of a file another season is accepted without a question, however old it
    // is.
    w->eventData().txt_season()->setText("2001");
    EXPECT_TRUE(host->questions.isEmpty());

    // Marks a report file as being loaded; from here on a differing season has to be confirmed.
    xml->setLoadxml(1);
    host->answers = {MainWindowDialogs::Answer::Alternate};
    w->eventData().txt_season()->setText("2002");
    ASSERT_EQ(host->questions.size(), 1);
    EXPECT_EQ(host->questions[0].message,
              QStringLiteral("You have entered an other season (2002) than the current season."));
    // Refusing puts the current season back. That correction changes the field again but must not
    // raise a question itself, or the count further down would be higher than 2.
    EXPECT_EQ(w->eventData().txt_season()->text(), current);
    host->answers = {MainWindowDialogs::Answer::Action};
    w->eventData().txt_season()->setText("2003");
    EXPECT_EQ(w->eventData().txt_season()->text(), QStringLiteral("2003"));
    // Three digits are no complete season yet, so no question may follow. The total of 2 is made
    // up of one question for 2002 and one for 2003.
    w->eventData().txt_season()->setText("203");
    EXPECT_EQ(host->questions.size(), 2);
    xml->setLoadxml(0);
}

TEST_F(MainWindowTest, CalendarOpensUnderTheDateFieldAndWritesThePickedDay)
{
    openWindow();
    // A valid day makes the scripted calendar call the pick function as a click on that day would;
    // an invalid one stands for closing the calendar without a choice.
    host->calendarPick = QDate(2025, 3, 5);
    QTest::mouseClick(w->eventData().btn_calendar(), Qt::LeftButton);
    ASSERT_EQ(host->calendarPlaces.size(), 1);
    // The place is fixed in the content's coordinates and has to be handed over in screen
    // coordinates. The window's position on the desktop therefore must not matter, and the
    // expected point is mapped in the same way.
    EXPECT_EQ(host->calendarPlaces[0], w->content()->mapToGlobal(QPoint(440, 130)));
    EXPECT_EQ(w->eventData().txt_date()->text(), QStringLiteral("5.3.2025"));
    EXPECT_EQ(QApplication::focusWidget(), w->eventData().txt_racecodex());
}

TEST_F(MainWindowTest, UpdateBadgeAndOtherPrompts)
{
    w->Show_Update();
    EXPECT_EQ(host->messages.value(0), QStringLiteral("No internet connection or not connection to ZEV database."));
    EXPECT_EQ(host->updateWindows, 0);
    host->server = true;
    w->Show_Update();
    EXPECT_EQ(host->updateWindows, 1);

    PopupMenu brand, model;
    brand.addRow("oThEr");
    brand.setSelectedRowIndex(0);
    // A brand row reading other, here in mixed case to show that letter case doesn't count, opens
    // no window. With the second row selected the same call does open one and passes the given id
    // on, which gives the entry device 12.
    w->Show_Warning_Other_Device(&model, &brand, "99");
    EXPECT_TRUE(host->addWindows.isEmpty());
    brand.addRow("ALGE");
    brand.setSelectedRowIndex(1);
    w->Show_Warning_Other_Device(&model, &brand, "12");
    w->Show_Warning_Other_TimingCompany(&brand);
    w->Show_Warning_Other_ResultCompany(&brand);
    EXPECT_EQ(host->addWindows, (QStringList{"device 12", "company", "result"}));
}

TEST_F(MainWindowTest, CompetitionDataOutcomesLeaveTheTypedDataAndSaySo)
{
    openWindow();
    choose(w->eventData().cbo_discipline(), "AL");
    host->internet = true;
    w->eventData().txt_season()->setText("2025");
    w->eventData().txt_location()->setText("Wengen");
    w->eventData().txt_racecodex()->setFocus();
    QTest::keyClicks(w->eventData().txt_racecodex(), QStringLiteral("7"));
    QTest::keyClick(w->eventData().txt_racecodex(), Qt::Key_Return);
    // No database service here: the request fails and the user is told.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->questions.isEmpty(); }, 5000));
    EXPECT_EQ(host->questions[0].message,
              QStringLiteral("Connection to ZEV database not possible or an error occured while requesting data from "
                             "ZEV database."));
    EXPECT_EQ(host->questions[0].explanation,
              QStringLiteral("Make sure your internet connection is working and your firewall settings allow "
                             "connections like described in the user manual.\nPlease try again."));
    EXPECT_EQ(host->questions[0].action, QStringLiteral("Ok"));
    // The flag tells the outcomes apart: 2 for a failed request, 1 for an answered one even if the
    // answer is empty, and 0 while nothing has come in. The handler picks its message by this
    // value, so the order of setting the flag and reporting the end matters.
    EXPECT_EQ(w->getcompetitiondata, 2);
    EXPECT_FALSE(host->processing);
    EXPECT_EQ(w->loading, 0);
    EXPECT_FALSE(w->timer_getcompetitiondata()->isActive());
    EXPECT_EQ(w->eventData().txt_racecodex()->text(), QStringLiteral("0007"));
    EXPECT_EQ(w->eventData().txt_location()->text(), QStringLiteral("Wengen"));

    // The server knows no race of that season and codex.
    host->competitionData = OrderedMap{};
    // Return on the unchanged 0007 asks the server again; a codex that was already requested is
    // not held back. An empty answer counts as received, so it leads to another message than the
    // failure above.
    QTest::keyClick(w->eventData().txt_racecodex(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->questions.size() == 2; }, 5000));
    EXPECT_EQ(w->getcompetitiondata, 1);
    EXPECT_EQ(host->questions[1].message, QStringLiteral("No data found for competition:"));
    EXPECT_EQ(host->questions[1].explanation,
              QStringLiteral("Alpine\nSeason: 2025\nZEV discipline: Alpine\nCompetition codex: 0007\n"
                             "Please double check the entered competition codex and try again."));

    // The watchdog gave up before the worker answered.
    w->getcompetitiondata = 0;
    // The handler is called directly with two updates, as if the worker had queued them together.
    // The entry without UIProgress must not end the request, so exactly one more question may
    // appear. With the flag at 0 that end is taken for a time-out.
    w->thread_getcompetitiondata_UserInterfaceUpdate({OrderedMap{{"other", 1}}, OrderedMap{{"UIProgress", true}}});
    ASSERT_EQ(host->questions.size(), 3);
    EXPECT_EQ(host->questions[2].message, QStringLiteral("The request for competition data needed too long."));
    EXPECT_EQ(w->eventData().txt_location()->text(), QStringLiteral("Wengen"));

    // The server's certificate was refused: that is what the user is told, not to check the network.
    host->competitionData = std::nullopt;
    // The scripted database hands this text over when it has no competition data to return, so the
    // data had to be withdrawn first. The message stays that of a failed connection, and the
    // explanation is replaced by the reported reason.
    host->refusedTls = QStringLiteral("The certificate or TLS connection of ZEV Database Server was refused.\n"
                                      "Reason: TLS/SSL error: certificate has expired");
    QTest::keyClick(w->eventData().txt_racecodex(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->questions.size() == 4; }, 5000));
    EXPECT_EQ(w->getcompetitiondata, 2);
    EXPECT_EQ(host->questions[3].message, host->questions[0].message);
    EXPECT_EQ(host->questions[3].explanation, host->refusedTls);
    EXPECT_EQ(w->eventData().txt_location()->text(), QStringLiteral("Wengen"));
}

TEST_F(MainWindowTest, UnusableLocalDatabaseStopsTheStartWithAMessage)
{
    // Set before Opening(), which runs the check of the local database. openWindow can't be used
    // here: it waits for rows in the discipline list, and after a failed check that list stays
    // empty.
    host->localDatabaseUsable = false;
    w->show();
    w->Opening();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->messages.isEmpty(); }, 5000));
    EXPECT_EQ(w->init, 2);
    EXPECT_TRUE(host->messages[0].startsWith(QStringLiteral("Can not start the application.")));
    EXPECT_FALSE(host->processing);
    EXPECT_EQ(w->eventData().cbo_discipline()->rowCount(), 0);
}

TEST_F(MainWindowTest, CompetitionDataTravelInTheWorkersResult)
{
    openWindow();
    choose(w->eventData().cbo_discipline(), "AL");
    host->internet = true;
    host->competitionData = OrderedMap{{"Racecodex", "0007"}, {"Place", "Wengen"}};
    w->eventData().txt_season()->setText("2025");
    w->eventData().txt_racecodex()->setText("7");
    QTest::keyClick(w->eventData().txt_racecodex(), Qt::Key_Return);
    // Both conditions are awaited: the flag says that data came in, and loading returns to 0 when
    // the form is released. Reading the form after the first alone could catch it half filled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->getcompetitiondata == 1 && w->loading == 0; }, 5000));
    // Received: no question, form released.
    EXPECT_TRUE(host->questions.isEmpty());
    EXPECT_FALSE(host->processing);
    EXPECT_FALSE(w->timer_getcompetitiondata()->isActive());
}

TEST_F(MainWindowTest, CompetitionDataFillTheEventDataAsFound)
{
    // The codes are in lower case while the list tags are in upper case, so sl has to find SL and
    // w has to find W. The nations are turned into capitals by their fields: sui becomes SUI and
    // aut becomes AUT.
    const OrderedMap full{{"Raceid", "9"},          {"Catcode", "fis"},           {"Disciplinecode", "sl"},
                          {"Gender", "w"},          {"Racedate", "05.01.2025"},   {"Place", "Adelboden"},
                          {"Eventname", "Cup"},     {"Nationcode", "sui"},        {"Lastname", "Muster"},
                          {"Firstname", "Hans"},    {"Country", "aut"},           {"TDnum", "1234"}};
    // Besides the visible texts a case names the control that has the focus at the end. With a
    // delegate name present the focus goes on to txt_cotlastname; if the name is blank, it stops
    // at txt_tdlastname so that the name can be entered.
    struct Case {
        const char* name;
        OrderedMap data;
        QString category, event, competition, gender, date, place, nation, tdLast, tdNation, tdNumber;
        const char* focus;
    } cases[] = {
        {"a full answer; codes and tags in another letter case", full, "FIS - FIS Races", "Slalom", "SL", "Women",
         "05.01.2025", "Adelboden", "SUI", "Muster", "AUT", "1234", "txt_cotlastname"},
        {"only keys the page does not show; a blank delegate name", OrderedMap{{"Raceid", "9"}, {"Lastname", "  "}},
         "WC - World Cup", "Downhill", "DH", "Men", "1.2.2024", "Wengen", "ITA", "  ", "GER", "77", "txt_tdlastname"},
        {"codes no row carries; an empty gender",
         OrderedMap{{"Catcode", "XX"}, {"Disciplinecode", "ZZ"}, {"Gender", ""}, {"Place", "Kitz"}},
         "WC - World Cup", "Downhill", "DH", "Select ...", "1.2.2024", "Kitz", "ITA", "Rossi", "GER", "77",
         "txt_cotlastname"},
    };
    openWindow();
    host->internet = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventDataPage& p = w->eventData();
        // The same starting values are entered for each case, because the answer must change just
        // the fields it has keys for. A missing key keeps the entry, so Wengen stays in the second
        // case; a key that is present overwrites even with blanks, so Rossi is lost there. Codes
        // without a matching row leave the selection, whereas an empty gender matches the
        // placeholder's empty tag and selects it.
        choose(p.cbo_discipline(), "AL");
        choose(p.cbo_category(), "WC");
        choose(p.cbo_event(), "DH");
        choose(p.cbo_gender(), "M");
        p.txt_date()->setText("1.2.2024");
        p.txt_location()->setText("Wengen");
        p.txt_nation()->setText("ITA");
        p.txt_tdlastname()->setText("Rossi");
        p.txt_tdnation()->setText("GER");
        p.txt_tdnumber()->setText("77");
        p.txt_season()->setText("2025");
        p.txt_racecodex()->setText("0123");
        host->competitionData = c.data;
        // The round before left the value 1. Without the reset the wait below could be met by the
        // former answer instead of this one.
        w->getcompetitiondata = 0;
        p.btn_getcompetitiondata()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->getcompetitiondata == 1 && w->loading == 0; }, 5000));
        EXPECT_TRUE(host->questions.isEmpty());
        EXPECT_EQ(p.cbo_category()->selectedRowText(), c.category);
        EXPECT_EQ(p.cbo_event()->selectedRowText(), c.event);
        EXPECT_EQ(appState().session->race.competition, c.competition);
        EXPECT_EQ(p.cbo_gender()->selectedRowText(), c.gender);
        EXPECT_EQ(p.txt_date()->text(), c.date);
        EXPECT_EQ(p.txt_location()->text(), c.place);
        EXPECT_EQ(p.txt_nation()->text(), c.nation);
        EXPECT_EQ(p.txt_tdlastname()->text(), c.tdLast);
        EXPECT_EQ(p.txt_tdnation()->text(), c.tdNation);
        EXPECT_EQ(p.txt_tdnumber()->text(), c.tdNumber);
        // ASSERT stops the test before the next line would use a null pointer when no control has
        // the focus.
        ASSERT_NE(w->focusWidget(), nullptr);
        EXPECT_EQ(w->focusWidget()->objectName(), QString::fromLatin1(c.focus));
        EXPECT_FALSE(host->processing);
    }
    // The loop doesn't enter these two fields itself. Only the first answer carries their keys, so
    // Cup and Hans must have survived the two later answers.
    EXPECT_EQ(w->eventData().txt_eventname()->text(), QStringLiteral("Cup"));
    EXPECT_EQ(w->eventData().txt_tdfirstname()->text(), QStringLiteral("Hans"));
}

TEST_F(MainWindowTest, CompetitionDataAnswerAndWatchdogTogetherEndTheRequestOnce)
{
    // The worker ended and the watchdog gave up at about the same time: both queued the end.
    openWindow();
    // Sets the outcome to a failed request without starting one. Two ends are then queued by hand,
    // which brings about reliably what would otherwise depend on the timing of two threads.
    w->getcompetitiondata = 2;
    w->thread_getcompetitiondata()->AddUserInterfaceUpdate({{QStringLiteral("UIProgress"), true}});
    w->thread_getcompetitiondata()->AddUserInterfaceUpdate({{QStringLiteral("UIProgress"), true}});
    // Delivers the queued updates at once and in this thread, without waiting for timers. The
    // first one asks the question and ends the request; the second must find it ended, so the
    // count stays at 1.
    QCoreApplication::sendPostedEvents(); // both are handled
    EXPECT_EQ(host->questions.size(), 1);
}

TEST_F(MainWindowTest, WithNetworkTheUpdateCheckLeadsToTheInitialisation)
{
    // Has to be set before Opening(), which decides there between the update check and the direct
    // start. While the check is pending, open is 1; the lists are filled after it has finished.
    host->internet = true;
    w->show();
    w->Opening();
    EXPECT_EQ(w->open, 1);
    EXPECT_TRUE(w->timer_checkupdates()->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->eventData().cbo_discipline()->rowCount() > 0 && w->loading == 0; }, 5000));
    EXPECT_EQ(w->open, 0);
    EXPECT_FALSE(host->processing);
    EXPECT_FALSE(w->timer_checkupdates()->isActive());

    // A newer version shows the badge instead of the version mark.
    w->thread_checkupdate_UserInterfaceUpdate({OrderedMap{{"softwareupdate", qint64(1)}}});
    // The report was passed straight to the handler, with 1 for a newer version. Badge and version
    // mark exclude each other, so both sides of the swap are checked.
    EXPECT_FALSE(w->can_updateavailable()->isHidden());
    EXPECT_FALSE(w->lbl_updateavailable()->isHidden());
    EXPECT_TRUE(w->can_version()->isHidden());
}

TEST_F(MainWindowTest, UpdateCheckTimeOutStartsTheInitialisationWhateverWasReported)
{
    // Reports of the update check before its watchdog gives up: none, or only some of three.
    for (int reported : {0, 1, 2}) {
        SCOPED_TRACE(reported);
        // A new window brings a new host, so the internet flag and the replaced routine have to be
        // set again in each round, and before Opening() starts the worker.
        makeWindow();
        host->internet = true;
        // Stands in for the worker's real steps: it sends the first few of three reports and
        // returns. The number is captured by value because the routine runs on another thread,
        // apart from the loop that counts.
        w->thread_checkupdate()->runRoutine = [reported](WorkerThread& t) {
            const char* steps[] = {"softwareupdate", "sportparameter", "timingdevices"};
            for (int i = 0; i < reported; ++i)
                t.AddUserInterfaceUpdate({{QString::fromLatin1(steps[i]), qint64(0)}});
        };
        w->show();
        w->Opening();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->checkUpdateReports() == reported; }, 5000));
        // At one tick a second the real limit would take about 50 seconds. Starting from 49 lets
        // the next tick give up, well inside the 5 seconds of the wait. The reports are awaited
        // first, so the time-out really meets the partial state.
        w->setCheckUpdateTicks(49); // the next tick is the 50th
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->eventData().cbo_discipline()->rowCount() > 0 && w->loading == 0; }, 5000));
        EXPECT_EQ(w->open, 0);
        EXPECT_FALSE(host->processing);
        EXPECT_FALSE(w->timer_checkupdates()->isActive());
    }
}

TEST_F(MainWindowTest, PositionIsRememberedAcrossStarts)
{
    QTemporaryDir dir;
    ClassSettings::setSettingsfile(dir.filePath("racesheet.xml"));
    auto store = std::make_unique<ClassSettings>(appState().Log, nullptr, ProgramVersion{appState().versionName, appState().versionNumber});
    appState().Settings = store.get();
    // A window gets its settings object when its context is made. The one from SetUp was made
    // without it, so it is replaced after the application state has been changed.
    remakeWindow();
    openWindow();
    w->move(3, 4);
    host->answers = {MainWindowDialogs::Answer::Action};
    EXPECT_FALSE(w->CancelClosing(false));
    // The window holds the address of the settings object, so it has to go before that object is
    // replaced below.
    w.reset();

    // The items are shared by all settings objects. Emptying them makes sure that 3 and 4 can come
    // back from the file alone. The new object is constructed before the old one is destroyed, so
    // the place must have been written by then.
    ClassSettings::ClearItems();
    store = std::make_unique<ClassSettings>(appState().Log, nullptr, ProgramVersion{appState().versionName, appState().versionNumber});
    appState().Settings = store.get();
    EXPECT_EQ(ClassSettings::ItemText("winleft"), QStringLiteral("3"));
    EXPECT_EQ(ClassSettings::ItemText("wintop"), QStringLiteral("4"));
    makeWindow();
    w->show();
    w->Opening();
    // The stored corner is not taken over blindly: PlaceCorner fits it to the screens present and
    // the window's size. The expected value goes through the same function, so the test holds for
    // different screen sizes.
    EXPECT_EQ(w->pos(), App::PlaceCorner(App::Screens(), QPoint(3, 4), w->frameGeometry().size()));
    appState().Settings = nullptr;
    // The store ends with this test, but the fixture's window lives on until TearDown. The window
    // is therefore made again without it, and the shared file path is emptied for the tests that
    // follow.
    remakeWindow();
    ClassSettings::setSettingsfile(QString());
}

TEST_F(MainWindowTest, OpenedWindowShowsTheWholeContentBelowItsMenuBar)
{
    auto* bar = new QMenuBar; // owned by the window
    bar->addMenu(QStringLiteral("File"));
    w->setMenuBar(bar);
    w->show();
    w->Opening();
    // The foot buttons sit at the bottom of the content; a window cut to a share of a small screen
    // would hide them.
    EXPECT_GE(w->height(), 670 + w->menuBar()->sizeHint().height());
    // The button's corner is mapped to the window's own coordinates, since rect() starts at 0, 0
    // there. Coordinates within the content would leave out the menu bar and let a cut-off button
    // pass.
    const QRect button(w->btn_wizard_continue_ok()->mapTo(w.get(), QPoint(0, 0)),
                       w->btn_wizard_continue_ok()->size());
    EXPECT_TRUE(w->rect().contains(button));
}

// The window is shown with the frame and the first page; the other pages follow its first paint,
// and a look-up of one of their controls before that builds them at once.
TEST_F(MainWindowTest, LaterPagesFollowTheFirstPaintOrTheFirstLookUp)
{
    const QString later = QStringLiteral("txt_timerA_serial");
    // Searches the widget tree directly. Asking through the page accessor would build the pages
    // and so change what is being tested.
    const auto built = [&] { return w->content()->findChild<QWidget*>(later) != nullptr; };
    EXPECT_NE(w->content()->findChild<QWidget*>(QStringLiteral("txt_timekeepercompany")), nullptr);
    EXPECT_FALSE(built());
    w->show();
    ASSERT_TRUE(QTest::qWaitFor(built, 5000));

    makeWindow();
    // Opened but not shown, so no paint can build the pages. The look-up after it has to do so,
    // and the three rows prove that the opening handlers ran for a page built this late.
    w->Opening();
    EXPECT_FALSE(built());
    EXPECT_EQ(w->closing().cbo_missedRun()->rowCount(), 3); // built with their opening handlers
    EXPECT_TRUE(built());
    // The Enter-key chain of the opened window holds them.
    EXPECT_EQ(w->registry().tabControls(), w->tabOrderControls());
}

TEST_F(MainWindowTest, ListsComeFromTheLocalDatabaseBuiltAtStartUp)
{
    ClassDatabaseOperation db{testDatabaseSources(), testLists()};
    appState().Databaseoperation = &db;
    // From here the host passes its list calls and the start-up check on to the real database
    // instead of its small tables. It has to be set before the window is opened, because the check
    // that builds the tables runs then.
    host->realLists = &db;
    openWindow();
    EXPECT_EQ(w->init, 0);
    choose(w->eventData().cbo_discipline(), "CC");
    // The rows come from the database, so a lower bound is tested and not an exact number, and the
    // event is chosen by the tag found in row 1. Fixed codes would tie the test to the contents of
    // the lists.
    EXPECT_GT(w->eventData().cbo_category()->rowCount(), 2);
    EXPECT_EQ(w->eventData().cbo_category()->rowText(0), QStringLiteral("Select ..."));
    EXPECT_TRUE(w->eventData().cbo_category()->rowText(1).contains(QStringLiteral(" - ")));
    EXPECT_GT(w->eventData().cbo_event()->rowCount(), 2);
    choose(w->eventData().cbo_event(), w->eventData().cbo_event()->rowTag(1).toString());
    EXPECT_EQ(appState().session->race.competition, w->eventData().cbo_event()->rowTag(1).toString());
    // The database object ends with this test. TearDown clears the pointer just for the shared
    // calendar source, so this address has to be removed here.
    appState().Databaseoperation = nullptr;
}

TEST_F(MainWindowTest, TheWindowWorksWithTheSessionAndTheLogItWasHandedNotWithTheApplicationState)
{
    QTemporaryDir dir;
    ClassLog::resetShared();
    ClassLog log(QString(), dir.filePath("racesheet.log"));
    ClassLog::setLogDebug(1);
    ReportSession own;
    MainWindowContext context = testWindowContext(own);
    context.log = &log;
    // Makes the result conclusive: with no log in the application state, the line found in the
    // file can have come only through the context.
    ASSERT_EQ(appState().Log, nullptr);
    w->exitprog = 1;
    w.reset();
    makeWindow({}, &context);
    openWindow();
    choose(w->eventData().cbo_discipline(), "AL");
    EXPECT_EQ(own.race.selected_sector, QStringLiteral("AL"));
    // The opposite check to the one above: the sector chosen in this window must not show up in
    // the application's session, which SetUp had emptied.
    EXPECT_EQ(testSession().race.selected_sector, QString());
    // Ends the window while its session and log still exist, as both are local to this test and
    // would otherwise be gone before TearDown. The file is read after that.
    remakeWindow();
    QFile f(dir.filePath("racesheet.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("| win_mainwindow.cbo_discipline.SelectionChanged || selected: Alpine"));
    ClassLog::resetShared();
}

TEST_F(MainWindowTest, PageHandlersLogUnderTheWindowsName)
{
    QTemporaryDir dir;
    ClassLog::resetShared();
    ClassLog log(QString(), dir.filePath("racesheet.log"));
    ClassLog::setLogDebug(1);
    appState().Log = &log;
    // The log is taken over when a window is made, so the present window would go on without it.
    remakeWindow();
    openWindow();
    choose(w->eventData().cbo_discipline(), "AL");
    w->eventData().txt_location()->setFocus();
    QTest::keyClicks(w->eventData().txt_location(), QStringLiteral("Wengen"));
    // The entry for a text field is written when the focus leaves it. Moving to another field
    // brings that about; typing alone would leave no line for txt_location.
    w->eventData().txt_eventname()->setFocus();
    appState().Log = nullptr;
    remakeWindow();
    QFile f(dir.filePath("racesheet.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    ClassLog::resetShared();
    // The handlers belong to the event data page, yet their lines must carry the window's name in
    // front of the control. Moving a handler to another class must not change these texts.
    for (const char* line : {"| win_mainwindow.cbo_discipline.SelectionChanged || selected: Alpine",
                             "| win_mainwindow.txt_location.FocusLost || text entered: Wengen"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
}
