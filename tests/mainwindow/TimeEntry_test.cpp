// Time entry on the timing page: warning colours, masks and hints, the checks on leaving a field,
// the synchronisation cross-check, the re-check after loading and the page-4 time columns.
#include "MainWindowFixture.h"
#include "report/ReportSession.h"
#include "mainwindow/pages/TimingPage.h"
#include "report/FormView.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"

#include <QFile>
#include <QPalette>
#include <QTemporaryDir>

namespace {

// A field counts as reset when its base is exactly this white; marked() takes a base of another
// colour for a mark.
const QColor kWhite(0xFF, 0xFF, 0xFF), kBlack(0x00, 0x00, 0x00);

// Reads the Base role, which paints the inside of a text field; the Window role would give the
// colour around it.
QColor back(const QWidget* f)
{
    return f->palette().color(QPalette::Base);
}
QColor fore(const QWidget* f)
{
    return f->palette().color(QPalette::Text);
}

// Changes the palette of the whole application, so the setting outlives the window under test and
// TearDown() has to put the light one back.
void setDark(bool dark)
{
    // Works on a copy in which the Window role alone changes, so the expected mark colours can
    // differ between light and dark through nothing but this one colour.
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, dark ? QColor(0x32, 0x32, 0x32) : QColor(0xEC, 0xEC, 0xEC));
    QApplication::setPalette(p);
}

} // namespace

// Each test runs against the window of the base fixture with alpine downhill as the race. Errors
// handed to the hook are gathered and fail the test at the end, so a test need not look for them
// itself.
class TimeEntryTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because race() writes into the session held by the
        // application state.
        MainWindowTest::SetUp();
        // The handler captures this fixture and appends to its list, so it must be taken out of
        // the global hook before the fixture is destroyed.
        testErrors().handler = [this](const std::exception& e, const QString& where) {
            errors << where + ": " + QString::fromUtf8(e.what());
        };
        // A known starting discipline: AL/DH times to hundredths, so tests that need tenths, hours
        // or speed call race() again.
        race("AL", "DH");
    }

    void TearDown() override
    {
        // The palette belongs to the application, so a dark one left behind would change the mark
        // colours in later tests.
        setDark(false);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        MainWindowTest::TearDown();
        // Cleared last: an error raised while the base fixture tears down still finds a live list
        // to go to, and after this nothing points at the fixture any more.
        testErrors().handler = nullptr;
    }

    // Sets the two values that choose the discipline: the sector in the shared settings and the
    // competition in the session. No widget is touched, so a test sees the effect only after it
    // calls a mask, check or page configuration method.
    void race(const QString& sector, const QString& competition)
    {
        // The settings map is created only if there is none, so other settings already in it stay.
        if (!ClassSettings::ItemsExist())
            ClassSettings::SetItems(OrderedMap());
        ClassSettings::SetItem("sector", sector);
        appState().session->race.competition = competition;
    }

    // Gives a table row a window of its own, so that texts, masks and marks of the row before
    // cannot influence it. Pointers to fields of the old window must not be used afterwards.
    void freshWindow()
    {
        w->exitprog = 1;
        makeWindow();
    }

    TimingPage& page() { return w->timing(); }
    // Looks a field up by object name in the current window. Callers use the result without a null
    // check, so the name must be a registered one.
    TextField* field(const QString& name) { return w->registry().get<TextField>(name); }
    // Warning and error marks look alike here, since only the difference from white counts; the
    // exact colours have their own test.
    bool marked(const QWidget* f) { return back(f) != kWhite; }
    QString tip(const QString& name) { return win_mainwindow::fieldTip(field(name)); }
    // Joins mask, hint and length limit so that one comparison covers all three. A field without
    // mask and hint but with limit 4 gives " |  | 4".
    QString mask(const QString& name)
    {
        TextField* f = field(name);
        return f->fieldMask() + " | " + f->placeholderText() + " | " + QString::number(f->maxLength());
    }

    // The marks and tooltips of some fields, one line each for a field that has either.
    std::string marks(const QStringList& names)
    {
        QStringList lines;
        // A mark shows as "!" after the name, then come a space and the tooltip. A marked field
        // without a tooltip therefore ends in "! " with the space kept, and a field with neither
        // adds no line, so a clean pass gives an empty string.
        for (const QString& n : names) {
            TextField* f = field(n);
            if (marked(f) || !tip(n).isEmpty())
                lines << n + (marked(f) ? "!" : "") + " " + tip(n);
        }
        return lines.join('\n').toStdString();
    }

    // Filled by the error handler and read in TearDown(), where anything in it fails the test.
    QStringList errors;
};

// ---- colours ----

TEST_F(TimeEntryTest, MarksTakeTheColoursOfTheAppearanceAndResetsGiveWhiteAndBlack)
{
    struct Case {
        bool dark, error;
        QColor background, text;
    };
    // The text colour in the dark appearance is 0x000001, one step from black, so an exact
    // comparison tells it from the light appearance's 0x000000.
    const Case cases[] = {
        {false, false, QColor(0xFF, 0xE9, 0x71), QColor(0x00, 0x00, 0x00)},
        {true, false, QColor(0xFF, 0xFB, 0x00), QColor(0x00, 0x00, 0x01)},
        {false, true, QColor(0xFF, 0x7B, 0x7B), QColor(0x00, 0x00, 0x00)},
        {true, true, QColor(0xFF, 0x54, 0x4D), QColor(0x00, 0x00, 0x01)},
    };
    // The same field serves all four rows, so each row also depends on the reset at the end of the
    // one before.
    TextField* f = page().txt_finish_first2_net();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dark ? "dark " : "light ") + (c.error ? "error" : "warning"));
        setDark(c.dark);
        c.error ? w->Set_Textfield_Error(f) : w->Set_Textfield_Warning(f);
        EXPECT_EQ(back(f), c.background);
        EXPECT_EQ(fore(f), c.text);
        // The tooltip is set between mark and reset to show that resetting the colours leaves it
        // in place.
        win_mainwindow::setFieldTip(f, "why");
        w->Reset_Textfield_Colors(f);
        EXPECT_EQ(back(f), kWhite);
        EXPECT_EQ(fore(f), kBlack);
        EXPECT_EQ(win_mainwindow::fieldTip(f), "why");
    }
}

TEST_F(TimeEntryTest, OnlyTheWarningOnSystemAsConfirmationRaisesTheTimerFlag)
{
    // An error on the right field and a warning on the System B field must both leave the flag
    // down: it takes the warning kind and the System A field together.
    w->Set_Textfield_Error(page().txt_syncconfirm1_A());
    w->Set_Textfield_Warning(page().txt_syncconfirm1_B());
    TextField twin; // another control of the same name is not the field
    twin.setObjectName("txt_syncconfirm1_A");
    w->Set_Textfield_Warning(&twin);
    EXPECT_FALSE(w->timerAWarningShown());
    // The same field that got an error above now gets a warning, and this alone raises the flag.
    w->Set_Textfield_Warning(page().txt_syncconfirm1_A());
    EXPECT_TRUE(w->timerAWarningShown());
}

TEST_F(TimeEntryTest, ResettingAllFieldsReachesHiddenPagesAndGroupsAndNothingElse)
{
    // The four widgets stand for different places: another page, a group on the timing page, a
    // comment area on the closing page, and a label, which is no entry field.
    TextField* hiddenPage = w->eventData().txt_location();
    TextField* inGroup = page().txt_finishTOD_last4_hand();
    QWidget* area = w->closing().txt_comment3();
    QWidget* label = page().lbl_runs();
    // Taken before the mark, so the last check can tell whether the label went back to it.
    const QColor labelBack = label->palette().color(QPalette::Base);
    // The casts give the list a single element type; without them TextField* and QWidget* could
    // not be deduced together.
    for (QWidget* f : {static_cast<QWidget*>(hiddenPage), static_cast<QWidget*>(inGroup), area, label})
        w->Set_Textfield_Warning(f);
    w->Reset_all_Textfield_Backgorund_Colors();
    EXPECT_EQ(back(hiddenPage), kWhite);
    EXPECT_EQ(back(inGroup), kWhite);
    EXPECT_EQ(back(area), kWhite);
    EXPECT_EQ(fore(area), kBlack);
    // The label still differs from its first colour, which shows that the reset passed it over.
    EXPECT_NE(label->palette().color(QPalette::Base), labelBack);
}

TEST_F(TimeEntryTest, ATooltipWithFileTextIsNeverReadAsMarkup)
{
    TextField* f = page().txt_syncconfirm1_A();
    // Qt shows a tooltip that looks like HTML as rich text, and this message carries such a piece
    // taken from an entered time.
    win_mainwindow::setFieldTip(f, "Is the entered time 00:00:00.000<b>x</b> a real time?");
    EXPECT_EQ(win_mainwindow::fieldTip(f), "Is the entered time 00:00:00.000<b>x</b> a real time?");
    // The raw Qt tooltip must not hold the tag as it stands, while fieldTip() above returns the
    // plain text: the stored form is escaped and fieldTip() turns it back.
    EXPECT_FALSE(f->toolTip().contains("<b>"));
}

// ---- masks ----

TEST_F(TimeEntryTest, OpeningGivesTheTimeFieldsTheirStartingMasks)
{
    struct Case {
        const char* name;
        const char* mask; // mask | hint | limit
    };
    // The doubled backslashes are C++ escapes; the field holds a single one before each separator.
    // System and hand times of day differ in the decimals of the mask (".####99" against
    // ".##999"), and the two synchronisation fields share a mask but have limits of 8 and 10.
    const Case cases[] = {
        {"txt_startTOD_first1_A", "#9\\:##\\:##\\.####99 | 00:00:00.0000 | 15"},
        {"txt_finishTOD_last3_hand", "#9\\:##\\:##\\.##999 | 00:00:00.0000 | 15"},
        {"txt_syncconfirm1_B_start", "#9\\:##\\:##\\.####99 | 00:00:00.0000 | 15"},
        {"txt_synctime1", "#9\\:##\\:## | HH:MM:SS | 8"},
        {"txt_synctime1_hand", "#9\\:##\\:## | HH:MM:SS | 10"},
        {"txt_finish_last4_net", "#\\:##\\.## |  | 7"},
        {"txt_besttime2", "#\\:##\\.## |  | 7"},
        {"txt_bestBIB1", " |  | 4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mask(c.name), c.mask) << c.name;
    // A name with "tod" in lower case only is no time of day.
    TextField other;
    // The method judges a field by its object name, so a loose field that is on no page is enough
    // to try it.
    other.setObjectName("txt_tod_first1_A");
    w->Set_Validation_Mask_TOD(&other);
    EXPECT_EQ(other.fieldMask(), "");
    EXPECT_EQ(other.placeholderText(), "");
}

TEST_F(TimeEntryTest, NetMaskFollowsTheDiscipline)
{
    struct Case {
        const char* sector;
        const char* competition;
        qint64 length;
        const char* mask; // mask | hint | limit (the field starts with 7)
    };
    // The length matters only where the discipline has tenths with hours: 7 gives the form without
    // hours, 8 and 10 the one with hours. AL/DH and CC/TS get hundredths without hours even for
    // length 10.
    const Case cases[] = {
        {"SS", "A", 7, "#99\\.##9 | 000.00 | 7"},                  // speed: limit untouched
        {"CC", "IN", 7, "#9\\:##\\.# | 00:00.0 | 10"},             // tenths with hours
        {"CC", "IN", 8, "#9\\:##\\:##\\.# | 00:00:00.0 | 10"},
        {"CC", "IN", 10, "#9\\:##\\:##\\.# | 00:00:00.0 | 10"},
        {"AL", "DH", 10, "#9\\:##\\.## | 00:00.00 | 8"},           // hundredths whatever the length
        {"CC", "TS", 10, "#9\\:##\\.## | 00:00.00 | 8"},           // hours but hundredths
    };
    for (const Case& c : cases) {
        race(c.sector, c.competition);
        TextField* f = page().txt_finish_first2_net();
        // Every row starts from 7, a value none of the time forms sets (they give 8 or 10), so the
        // speed row can show that its limit was left alone.
        f->setMaxLength(7);
        w->Set_Validation_Mask_Net(f, c.length);
        EXPECT_EQ(mask("txt_finish_first2_net"), c.mask) << c.sector << c.competition << " " << c.length;
    }
}

TEST_F(TimeEntryTest, RunOneDurationChoosesTheNetMaskWithOrWithoutHours)
{
    struct Case {
        const char* what;
        const char* sector;
        QStringList texts; // name=text pairs
        const char* left;  // the field handed over
        const char* first; // mask of txt_finish_first1_net and txt_besttime1: with or without hours, or unchanged
        const char* last;  // mask of txt_finish_last1_net
    };
    // From 10:00:00 to 11:00:00 is a full hour and takes the form with hours; 10:59:59.99 falls
    // 0.01 s short and does not. A finish earlier than the start also gives hours. System A is
    // used as soon as both its fields are filled, so a wrong text there blocks a good System B,
    // while a half-empty System A lets System B in. In the hand row System B's hour wins over the
    // ten minutes of the hand times.
    const Case cases[] = {
        {"exactly one hour", "CC",
         {"txt_startTOD_first1_A=10:00:00.0000", "txt_finishTOD_first1_A=11:00:00.0000"}, "txt_finishTOD_first1_A",
         "with", ""},
        {"just under an hour", "CC",
         {"txt_startTOD_first1_A=10:00:00.0000", "txt_finishTOD_first1_A=10:59:59.9900"}, "txt_finishTOD_first1_A",
         "without", ""},
        {"start after finish", "CC",
         {"txt_startTOD_first1_A=11:00:00.0000", "txt_finishTOD_first1_A=10:00:00.0000"}, "txt_startTOD_first1_A",
         "with", ""},
        {"over midnight, no wrap", "CC",
         {"txt_startTOD_first1_A=23:30:00.0000", "txt_finishTOD_first1_A=00:40:00.0000"}, "txt_startTOD_first1_A",
         "with", ""},
        {"System B while System A is filled but wrong", "CC",
         {"txt_startTOD_first1_A=10:00:00", "txt_finishTOD_first1_A=x", "txt_startTOD_first1_B=10:00:00.0000",
          "txt_finishTOD_first1_B=11:00:00.0000"},
         "txt_finishTOD_first1_B", "", ""},
        {"System B while System A is half empty", "CC",
         {"txt_startTOD_first1_A=10:00:00.0000", "txt_startTOD_first1_B=10:00:00.0000",
          "txt_finishTOD_first1_B=11:00:00.0000"},
         "txt_finishTOD_first1_B", "with", ""},
        {"hand timing goes to System B", "CC",
         {"txt_startTOD_first1_B=10:00:00.0000", "txt_finishTOD_first1_B=11:00:00.0000",
          "txt_startTOD_first1_hand=10:00:00.00", "txt_finishTOD_first1_hand=10:10:00.00"},
         "txt_startTOD_first1_hand", "with", ""},
        {"the last competitor decides only his net time", "CC",
         {"txt_startTOD_last1_hand=10:00:00.00", "txt_finishTOD_last1_hand=11:00:00.00"}, "txt_finishTOD_last1_hand",
         "", "with"},
        {"a later run changes nothing", "CC",
         {"txt_startTOD_last2_A=10:00:00.0000", "txt_finishTOD_last2_A=11:00:00.0000"}, "txt_startTOD_last2_A", "",
         ""},
        {"hundredths: nothing", "AL",
         {"txt_startTOD_first1_A=10:00:00.0000", "txt_finishTOD_first1_A=11:00:00.0000"}, "txt_finishTOD_first1_A",
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a new window the start and finish times of earlier rows would still be there and
        // could be chosen before the row's own.
        freshWindow();
        race(c.sector, c.sector == QString("CC") ? "IN" : "DH");
        // "start" is a mask no discipline gives, so a field the method left alone can be told from
        // one that got the form without hours.
        for (const char* n : {"txt_finish_first1_net", "txt_besttime1", "txt_finish_last1_net"})
            field(n)->setFieldMask("start");
        // Each pair is split at the first "=": the name before it, everything after it as the
        // text.
        for (const QString& t : c.texts)
            field(t.section('=', 0, 0))->setText(t.section('=', 1));
        // This overload takes the name of the field that was left; the end of the test calls the
        // one that takes the field itself.
        w->Update_Validationmask_Net(QString(c.left));
        // Turns the words of the table into masks; an empty word means the mask must still be
        // "start".
        auto expect = [](const QString& e) {
            return e == "with" ? QString("#9\\:##\\:##\\.#") : e == "without" ? QString("#9\\:##\\.#") : QString("start");
        };
        EXPECT_EQ(field("txt_finish_first1_net")->fieldMask(), expect(c.first));
        EXPECT_EQ(field("txt_besttime1")->fieldMask(), expect(c.first));
        EXPECT_EQ(field("txt_finish_last1_net")->fieldMask(), expect(c.last));
    }
    // The hint and limit go with the mask.
    EXPECT_EQ(mask("txt_besttime1"), "start |  | 7");
    // Still the window of the last row, whose hundredths left everything unchanged. The same two
    // times under CC/IN now change mask, hint and limit together.
    race("CC", "IN");
    page().txt_startTOD_first1_A()->setText("10:00:00.0000");
    page().txt_finishTOD_first1_A()->setText("11:00:00.0000");
    w->Update_Validationmask_Net(page().txt_finishTOD_first1_A());
    EXPECT_EQ(mask("txt_besttime1"), "#9\\:##\\:##\\.# | 00:00:00.0 | 10");
}

TEST_F(TimeEntryTest, MaskChangesNeverRewriteTheTextAndALoadedNetTimeWithHoursStaysEditable)
{
    // Hundredths cut the limit to 8: a longer text the field holds stays whole.
    TextField* f = page().txt_finish_first2_net();
    // The limit is raised first because the text has 10 characters and the field was created with
    // a limit of 7.
    f->setMaxLength(10);
    f->setText("1:02:03.45");
    // The race is still AL/DH, so this brings the limit down to 8, two characters short of the
    // text in the field.
    w->Set_Validation_Mask_Net(f, 7);
    EXPECT_EQ(f->text(), "1:02:03.45");

    // A report for a race with hours: run 1's times and a net time with hours, then the
    // configuration of the page, which gives every net field the form without hours first.
    race("CC", "IN");
    TextField* net = page().txt_finish_first1_net();
    page().txt_startTOD_first1_A()->setText("10:00:00.00");
    page().txt_finishTOD_first1_A()->setText("11:02:03.40");
    net->setMaxLength(10);
    net->setText("1:02:03.4");
    // The configuration has to end with the hours form again: run 1 takes 1:02:03.40, which is
    // over an hour, so the limit returns to 10.
    w->EnableDisable_PageControls(4);
    EXPECT_EQ(mask("txt_finish_first1_net"), "#9\\:##\\:##\\.# | 00:00:00.0 | 10");
    EXPECT_EQ(net->text(), "1:02:03.4");
    net->setFocus();
    // Puts the cursor at the end without selecting, so Backspace removes just the last digit.
    net->end(false);
    QTest::keyClick(net, Qt::Key_Backspace);
    // With a limit of 8 this key would be refused, since 8 characters are left after Backspace;
    // the limit of 10 lets the ninth in.
    QTest::keyClicks(net, "5");
    EXPECT_EQ(net->text(), "1:02:03.5");
}

TEST_F(TimeEntryTest, ANetTimeWithHoursReadFromAReportIsNeverCut)
{
    // The report reader writes through the window's form, before or after the page configuration
    // has given the field the discipline's limit.
    struct Case {
        const char* sector;
        const char* competition;
        bool configured;
        const char* field;
        const char* text;
    };
    // Every text is longer than the limit in force or just fills it: 9 or 10 characters against 7
    // as created, 10 against 10 for CC/IN, and 10 against 8 for AL/DH.
    const Case cases[] = {
        {"CC", "IN", false, "txt_finish_first1_net", "1:02:03.4"},   // limit as created
        {"CC", "IN", false, "txt_besttime3", "01:02:03.4"},
        {"CC", "IN", true, "txt_finish_last2_net", "01:02:03.4"},    // limit 10
        {"AL", "DH", true, "txt_finish_first1_net", "1:02:03.45"},  // hundredths: limit 8
        {"AL", "DH", false, "txt_finish_last4_net", "1:02:03.45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        race(c.sector, c.competition);
        if (c.configured)
            w->EnableDisable_PageControls(4);
        // Goes through the form by field name, as a report does, and not through the field's own
        // setText().
        w->form().setText(c.field, c.text);
        EXPECT_EQ(w->form().text(c.field), c.text);
        // Empties the field again, since all rows share one window and one field appears twice.
        w->form().setText(c.field, QString());
    }
}

// ---- checks on leaving a field ----

TEST_F(TimeEntryTest, ValidatorsMarkWithTheirMessage)
{
    using V = void (win_mainwindow::*)(TextField*);
    // Pointers to members let one table drive three checks that share a signature but differ in
    // the decimals and disciplines they accept.
    const V sysAB = &win_mainwindow::Set_Background_TOD_Warning_HHMMSSZZZ_zzz;
    const V hand = &win_mainwindow::Set_Background_TOD_Warning_HHMMSSZZ_zzzz;
    const V net = &win_mainwindow::Set_Background_NET_Warning_HHMMSSZZ;
    const char* const fmt = "Please check the entered time format HH:MM:SS.ZZZ(ZZZ).";
    struct Case {
        V validator;
        const char* sector;
        const char* competition;
        const char* text;
        const char* tip; // "" : no mark and no tooltip
    };
    // System times need at least three decimals, so "12:00:00.12" fails there and passes as a hand
    // time. A zero time is well formed but questioned, even with a fourth decimal as in
    // "00:00:00.0004"; the hand check lets "00:00:00.00" pass and asks from three decimals on.
    // Blanks count as empty. The net check follows the discipline: speed, tenths for CC/IN,
    // hundredths for AL/DH.
    const Case cases[] = {
        {sysAB, "AL", "DH", "", ""},
        {sysAB, "AL", "DH", "9:05:03.1234", ""},
        {sysAB, "AL", "DH", "24:00:00.000", fmt},
        {sysAB, "AL", "DH", "12:60:00.000", fmt},
        {sysAB, "AL", "DH", "12:00:00.12", fmt},
        {hand, "AL", "DH", "12:00:00.12", ""},
        {sysAB, "AL", "DH", "00:00:00.000", "Is the entered time 00:00:00.000 a real time?"},
        {sysAB, "AL", "DH", "00:00:00.0004", "Is the entered time 00:00:00.0004 a real time?"},
        {sysAB, "AL", "DH", "00:00:00.0000000", "Is the entered time 00:00:00.0000000 a real time?"},
        {hand, "AL", "DH", "00:00:00.00", ""},
        {hand, "AL", "DH", "00:00:00.000", "Is the entered time 00:00:00.000 a real time?"},
        {hand, "AL", "DH", "25:00:00.00", "Please check the entered time format HH:MM:SS.ZZ(ZZZZ)."},
        {sysAB, "AL", "DH", "   ", ""},
        {net, "SS", "A", "123.45", ""},
        {net, "SS", "A", "000.00", ""},
        {net, "SS", "A", "1234.5", "Please check the entered speed format KKK.MM"},
        {net, "CC", "IN", "1:02:03.4", ""},
        {net, "CC", "IN", "59.9", ""},
        {net, "CC", "IN", "1:02:03.45", "Please check the entered time format (HH:MM:SS.Z)."},
        {net, "AL", "DH", "2:03.45", ""},
        {net, "AL", "DH", "2:03.4", "Please check the entered time format (HH:MM:SS.ZZ)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + "/" + c.competition + " '" + c.text + "'");
        race(c.sector, c.competition);
        // A new field for each row: a right text does not clear an old tooltip, so a shared field
        // would carry the message of the row before.
        TextField f;
        f.setText(c.text);
        (w.get()->*c.validator)(&f);
        // The first character of an empty string is 0, so this expects a mark exactly when the row
        // names a message.
        EXPECT_EQ(marked(&f), *c.tip != 0);
        EXPECT_EQ(win_mainwindow::fieldTip(&f), c.tip);
    }
    // The other validators of the family.
    TextField f;
    // Wrong for both checks that follow, so the second message must replace the first.
    f.setText("7:5");
    w->Set_Background_TOD_Warning_HHMM(&f);
    EXPECT_EQ(win_mainwindow::fieldTip(&f), "Please check the entered time format HH:MM.");
    w->Set_Background_TOD_Warning_HHMMSSZZ(&f);
    EXPECT_EQ(win_mainwindow::fieldTip(&f), "Please check the entered time format HH:MM:SS.ZZ.");
    // A right text later keeps the last message.
    f.setText("07:05:00");
    w->Set_Background_TOD_Warning_HHMMSS(&f);
    EXPECT_EQ(win_mainwindow::fieldTip(&f), "Please check the entered time format HH:MM:SS.ZZ.");
}

TEST_F(TimeEntryTest, LeavingAFieldChecksItTypingTakesTheMarkOffAndKeepsTheTooltip)
{
    race("CC", "IN");
    // Focus moves only between fields that are really on screen, so the window is shown and the
    // timing page selected first.
    w->show();
    w->page_Racesheet()->setSelectedPanelIndex(3);
    TextField* start = page().txt_startTOD_first1_A();
    TextField* finish = page().txt_finishTOD_first1_A();
    TextField* bib = page().txt_finish_first1_BIB();
    start->setText("10:00:00.0000");
    finish->setText("24:00:00.000");
    bib->setText("x");
    // The finish field gets the focus first, so moving to the BIB field is what checks it, and
    // moving to the start field is what leaves the BIB field.
    for (TextField* f : {finish, bib, start}) {
        f->setFocus();
        // Lets work queued by the focus change run before the next field takes the focus.
        QApplication::processEvents();
    }
    EXPECT_TRUE(marked(finish));
    EXPECT_EQ(win_mainwindow::fieldTip(finish), "Please check the entered time format HH:MM:SS.ZZZ(ZZZ).");
    // The BIB field holds "x" and stays unmarked: leaving it runs no time check.
    EXPECT_FALSE(marked(bib));
    // The wrong finish kept the net masks; a right one gives them hours on leaving.
    EXPECT_EQ(page().txt_besttime1()->fieldMask(), "#\\:##\\.##");
    finish->setFocus();
    // With everything selected the first key replaces the wrong time instead of adding to it.
    finish->selectAll();
    QTest::keyClicks(finish, "11:00:00.0000");
    // The field still has the focus here, so the typing removed the mark and not a new check; the
    // message stays in the tooltip.
    EXPECT_FALSE(marked(finish));
    EXPECT_EQ(win_mainwindow::fieldTip(finish), "Please check the entered time format HH:MM:SS.ZZZ(ZZZ).");
    start->setFocus();
    QApplication::processEvents();
    // Leaving the finish field now finds 10:00 to 11:00, a full hour, and the best-time field gets
    // the form with hours.
    EXPECT_EQ(page().txt_besttime1()->fieldMask(), "#9\\:##\\:##\\.#");
    // Leaving a synchronisation field checks all six.
    page().txt_synctime1()->setText("10:00:00");
    // Two seconds before the synchronisation time, so the pass has something to mark.
    page().txt_syncconfirm1_A()->setText("09:59:58.000");
    page().txt_syncconfirm1_B()->setFocus();
    QApplication::processEvents();
    // A hidden field cannot take the focus, so this one is shown before it is used to draw the
    // focus away from System B.
    page().txt_syncconfirm1_A_start()->show();
    page().txt_syncconfirm1_A_start()->setFocus();
    QApplication::processEvents();
    // The field just left was System B, yet the marks are on two others, which shows that the
    // whole group was checked.
    EXPECT_TRUE(marked(page().txt_synctime1()));
    EXPECT_TRUE(marked(page().txt_syncconfirm1_A()));
}

// ---- synchronisation ----

TEST_F(TimeEntryTest, SynchronisationPassMarksAndExplains)
{
    // This order is shared by the texts of each row and by the lines marks() returns, so the three
    // must change together.
    const QStringList six = {"txt_synctime1",           "txt_syncconfirm1_A",       "txt_syncconfirm1_B",
                             "txt_syncconfirm1_A_start", "txt_syncconfirm1_B_start", "txt_synctime1_hand"};
    struct Case {
        const char* what;
        QStringList texts; // sync, A, B, A start, B start, hand
        bool aNotUsed, startsShown, handShown;
        const char* marks;
    };
    // A difference must exceed 0.001 s to count: 10:00:00.001 against 10:00:00.000 passes,
    // 10:00:00.002 is reported as 0.002. Hidden start timers and a System A ticked as not used are
    // left out. Difference messages on System A are strung together without a separator, whereas
    // on the synchronisation field the message for Timer B replaces the one for Timer A. A
    // confirmation that is too early is marked without a tooltip of its own, hence the lines that
    // end in "! ".
    const Case cases[] = {
        {"all empty", {"", "", "", "", "", ""}, false, true, true, ""},
        {"System A earlier", {"10:00:00", "09:59:58.000", "", "", "", ""}, false, false, true,
         "txt_synctime1! Sync confirmation is earlier than synchronization time Timer A. (Sync time: 10:00:00, Sync "
         "confirmation time: 09:59:58.000)\ntxt_syncconfirm1_A! "},
        {"System A earlier but not used", {"10:00:00", "09:59:58.000", "", "", "", ""}, true, false, true, ""},
        {"equal to the synchronisation time", {"10:00:00", "10:00:00.000", "10:00:00.000", "", "", ""}, false, false,
         true, ""},
        {"A and B exactly 0.001 apart", {"", "10:00:00.001", "10:00:00.000", "", "", ""}, false, false, true, ""},
        {"A and B 0.002 apart", {"", "10:00:00.002", "10:00:00.000", "", "", ""}, false, false, true,
         "txt_syncconfirm1_A! Difference syncronization A and B system is bigger than 0.001 sec. (0.002)\n"
         "txt_syncconfirm1_B! Difference syncronization A and B system is bigger than 0.001 sec. (0.002)"},
        {"Timer A Start hidden", {"", "10:00:00.000", "", "10:00:01.000", "", ""}, false, false, true, ""},
        {"Timer A Start shown", {"", "10:00:00.000", "", "10:00:01.000", "", ""}, false, true, true,
         "txt_syncconfirm1_A! Difference syncronization A system and Timer A Start is bigger than 0.001 sec. (1)\n"
         "txt_syncconfirm1_A_start! Difference syncronization A system and Timer A Start is bigger than 0.001 sec. (1)"},
        {"A differs from B and from both start timers", {"", "10:00:00.000", "10:00:00.500", "10:00:01.000", "10:00:02.000", ""},
         false, true, true,
         "txt_syncconfirm1_A! Difference syncronization A and B system is bigger than 0.001 sec. (0.5)"
         "Difference syncronization A system and Timer A Start is bigger than 0.001 sec. (1)"
         "Difference syncronization A system and Timer B Start is bigger than 0.001 sec. (2)\n"
         "txt_syncconfirm1_B! Difference syncronization A and B system is bigger than 0.001 sec. (0.5)\n"
         "txt_syncconfirm1_A_start! Difference syncronization A system and Timer A Start is bigger than 0.001 sec. (1)\n"
         "txt_syncconfirm1_B_start! Difference syncronization A system and Timer B Start is bigger than 0.001 sec. (2)"},
        // The pair check removes no mark another check gave.
        {"B in a wrong format, A empty", {"", "", "1:2", "", "", ""}, false, false, true,
         "txt_syncconfirm1_B! Please check the entered time format HH:MM:SS.ZZZ(ZZZ)."},
        {"A in a wrong format, B empty", {"", "1:2", "", "", "", ""}, false, false, true,
         "txt_syncconfirm1_A! Please check the entered time format HH:MM:SS.ZZZ(ZZZ)."},
        {"B earlier, A empty", {"10:00:00", "", "09:00:00.000", "", "", ""}, false, false, true,
         "txt_synctime1! Sync confirmation is earlier than synchronization time Timer B. (Sync time: 10:00:00, Sync "
         "confirmation time: 09:00:00.000)\ntxt_syncconfirm1_B! "},
        // Equal confirmations are no difference, even after an earlier finding.
        {"both earlier and equal", {"10:00:00", "09:00:00.000", "09:00:00.000", "", "", ""}, false, false, true,
         "txt_synctime1! Sync confirmation is earlier than synchronization time Timer B. (Sync time: 10:00:00, Sync "
         "confirmation time: 09:00:00.000)\ntxt_syncconfirm1_A! \ntxt_syncconfirm1_B! "},
        {"hand after the system", {"10:00:00", "", "", "", "", "10:00:01"}, false, false, true,
         "txt_synctime1_hand! Manual timer synchronisation must be done before or together with the synchronisation "
         "of the whole system."},
        {"hand together with the system", {"10:00:00", "", "", "", "", "10:00:00"}, false, false, true, ""},
        {"hand before the system", {"10:00:00", "", "", "", "", "09:59:59"}, false, false, true, ""},
        {"hand after the system, hidden", {"10:00:00", "", "", "", "", "10:00:01"}, false, false, false, ""},
        {"zero synchronisation time", {"00:00:00", "", "", "", "", ""}, false, false, true,
         "txt_synctime1! Is the entered time 00:00:00 a real time?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marks and tooltips of a pass before do not survive.
        for (const QString& n : six) {
            // Every field begins with a mark and an old tooltip, so a row that expects nothing
            // also proves that the pass clears both.
            w->Set_Textfield_Warning(field(n));
            win_mainwindow::setFieldTip(field(n), "old");
        }
        // Goes by position: text i belongs to name i of the list above.
        for (int i = 0; i < 6; ++i)
            field(six[i])->setText(c.texts[i]);
        w->timingDevices().chk_systemA_notused()->setChecked(c.aNotUsed);
        // Visibility is set in both directions in every row, because one window serves the whole
        // table and hidden fields are left out of the checks.
        page().txt_syncconfirm1_A_start()->setVisible(c.startsShown);
        page().txt_syncconfirm1_B_start()->setVisible(c.startsShown);
        page().txt_synctime1_hand()->setVisible(c.handShown);
        w->Set_Warning_SyncTimeChecks();
        EXPECT_EQ(marks(six), c.marks);
    }
}

// ---- after loading ----

TEST_F(TimeEntryTest, ReCheckAfterLoadingLooksAtTheRunsInUseOnly)
{
    struct Case {
        int runs;
        const char* field;
        const char* text;
        bool marked;
    };
    // "2:03.4" is wrong because the race is AL/DH, which wants two decimals. The same bad start
    // time in run 3 is marked with three runs and ignored with two. The zero hand time has three
    // decimals, enough to be questioned.
    const Case cases[] = {
        {1, "txt_finish_last1_net", "2:03.4", true},
        {1, "txt_startTOD_first2_A", "25:00:00.000", false},
        {3, "txt_startTOD_first3_A", "25:00:00.000", true},
        {2, "txt_startTOD_first3_A", "25:00:00.000", false},
        {4, "txt_finishTOD_last4_hand", "00:00:00.000", true},
        {4, "txt_besttime4", "2:03.4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " in " + std::to_string(c.runs) + " runs");
        freshWindow();
        // The pass takes the runs in use from which groups are shown; run 1 has no switch here.
        page().grp_run2()->setVisible(c.runs >= 2);
        page().grp_run3()->setVisible(c.runs >= 3);
        page().grp_run4()->setVisible(c.runs >= 4);
        field(c.field)->setText(c.text);
        // A System A confirmation earlier than the synchronisation time, from the same file.
        page().txt_synctime1()->setText("10:00:00");
        // An hour before the synchronisation time. It is there in every row to show that the
        // re-check includes the synchronisation pass, whatever the number of runs.
        page().txt_syncconfirm1_A()->setText("09:00:00.000");
        w->Set_Warning_TimeChecks();
        EXPECT_EQ(marked(field(c.field)), c.marked);
        EXPECT_TRUE(marked(page().txt_syncconfirm1_A()));
    }
    // An empty report must leave every field of the four runs unmarked, as empty texts are no
    // format errors.
    freshWindow();
    w->Set_Warning_TimeChecks();
    for (int n = 1; n <= 4; ++n)
        for (const QString& name : TimingPage::runFieldNames(n))
            EXPECT_FALSE(marked(field(name))) << name.toStdString();
}

// ---- the page-4 time columns ----

TEST_F(TimeEntryTest, PageConfigurationShowsHandTimingTheNoteAndSpeedHeadingsAndMasksTheNetFields)
{
    QStringList handControls = {"lbl_run1handsync1", "txt_synctime1_hand"};
    for (int n = 1; n <= 4; ++n)
        for (const char* c : {"lbl_run%1handtod", "txt_startTOD_first%1_hand", "txt_startTOD_last%1_hand",
                              "txt_finishTOD_first%1_hand", "txt_finishTOD_last%1_hand"})
            handControls << QString(c).arg(n);
    // Two single controls and five for each of four runs: 2 + 4 * 5 = 22. A name lost from the
    // list would otherwise weaken the checks below unnoticed.
    ASSERT_EQ(handControls.size(), 22);
    // isHidden() asks for the control's own state. The window is not shown in this test and some
    // groups are hidden, so isVisible() would say no for controls that are switched on.
    auto shown = [&](const QString& n) { return !w->registry().get<QWidget>(n)->isHidden(); };
    // True when all 22 controls are in the given state, so allShown(false) means that every one is
    // hidden and not merely that some are.
    auto allShown = [&](bool on) {
        for (const QString& n : handControls)
            if (shown(n) != on)
                return false;
        return true;
    };
    struct Case {
        const char* sector;
        const char* competition;
        bool hand, note, speed;
    };
    // One window goes through all rows in turn, so hand timing, note and headings must switch off
    // again as well as on, for example from FS/MO to AL/TE and on to SS/A.
    const Case cases[] = {
        {"AL", "DH", true, false, false},  // hand timing, one run: runs 2-4 shown too
        {"FS", "SXF", false, false, false},
        {"FS", "SXQF", true, false, false}, // run 2 lists no hand timing; the page shows it all the same
        {"FS", "MO", true, true, false},    // note from the run-3 table
        {"AL", "TE", true, false, false},   // run-1 table only: no note
        {"SS", "A", false, false, true},
        {"ZZ", "X", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + "/" + c.competition);
        race(c.sector, c.competition);
        w->EnableDisable_PageControls(4);
        EXPECT_TRUE(allShown(c.hand));
        EXPECT_EQ(shown("lbl_nettimes_optional"), c.note);
        const QString what = c.speed ? "Speed" : "Net Time";
        EXPECT_EQ(page().lbl_nettimefirstcompetitor()->text(), what + " System A / BIB First");
        EXPECT_EQ(page().lbl_nettimelastcompetitor()->text(), what + " System A / BIB Last");
        EXPECT_EQ(page().lbl_bestruntimesystemA()->text(), what + " System A / BIB Best");
        // The disciplines in the table that are not speed all time to hundredths, so one mask fits
        // them.
        const QString netMask = c.speed ? "#99\\.##9" : "#9\\:##\\.##";
        EXPECT_EQ(page().txt_finish_first3_net()->fieldMask(), netMask); // its group hidden
        EXPECT_EQ(page().txt_finish_last4_net()->fieldMask(), netMask);
    }
    // A hidden best-time field keeps the mask it had.
    race("AL", "PAR");
    // A made-up mask shows whether the configuration wrote to the field.
    page().txt_besttime1()->setFieldMask("kept");
    w->EnableDisable_PageControls(4);
    // The rest of the check means something only if AL/PAR really hides this field, so the test
    // stops here otherwise.
    ASSERT_TRUE(page().txt_besttime1()->isHidden());
    EXPECT_EQ(page().txt_besttime1()->fieldMask(), "kept");
    EXPECT_EQ(page().txt_besttime2()->fieldMask(), "#9\\:##\\.##");
}

TEST_F(TimeEntryTest, LeavingAFieldLogsItsTextAfterTheCheckAndRunOneAskForTheMaskAfterThat)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("racesheet.log");
    // Drops the state the log class shares between its objects, so lines of earlier tests do not
    // mix with this one; the same is done at the end for later tests.
    ClassLog::resetShared();
    ClassLog log(QString(), file);
    // Points at a local object, so the pointer has to be cleared before the test function returns.
    appState().Log = &log;
    // The window is built again with the log in place, since the one from SetUp() was made before
    // it existed.
    remakeWindow();
    // The later pages' opening handlers log their first choices: before the debug lines.
    ClassLog::setLogDebug(0);
    // Builds the remaining pages now, while debug lines are off, so that showing the window later
    // does not add their lines to the file.
    w->ensurePagesBuilt();
    ClassLog::setLogDebug(1);
    race("CC", "IN");
    w->show();
    w->page_Racesheet()->setSelectedPanelIndex(3);
    // Two finish times in System B: one for run 1, which should ask for the net mask on leaving,
    // and one for run 2, which should not.
    page().txt_finishTOD_last1_B()->setText("11:00:00.0000");
    page().txt_finishTOD_last2_B()->setText("12:00:00.0000");
    // Each step leaves the field before it, so six fields give five logged departures; the last
    // one keeps the focus and must not appear.
    for (TextField* f : {page().txt_finishTOD_last1_B(), page().txt_finishTOD_last2_B(),
                         page().txt_finishTOD_last1_hand(), page().txt_finish_first1_BIB(), page().txt_syncconfirm1_B(),
                         page().txt_startTOD_first1_A()}) {
        f->setFocus();
        QApplication::processEvents();
    }
    // Must happen before the log goes out of scope, and before the window is replaced.
    appState().Log = nullptr;
    // A window without the log; the closing one's last focus change is no line of this test.
    ClassLog::setLogDebug(0);
    remakeWindow();
    // Debug lines go back on, so the level is again the one used during the walk.
    ClassLog::setLogDebug(1);
    ClassLog::resetShared();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QStringList lines;
    // Keeps the lines of this window and cuts off whatever stands before the name, so the
    // comparison does not depend on the start of a log line.
    for (const QString& l : QString::fromUtf8(in.readAll()).split('\n'))
        if (l.contains("win_mainwindow."))
            lines << l.mid(l.indexOf("win_mainwindow."));
    // The order is part of the check: the departure is logged first and the mask line second, and
    // the latter only for the run 1 finish time. The run 2 time and the empty fields give a
    // departure line alone.
    EXPECT_EQ(lines.join('\n').toStdString(),
              "win_mainwindow.txt_finishTOD_last1_B.FocusLost || text entered: 11:00:00.0000\n"
              "win_mainwindow.Update_Validationmask_Net || time used from txt_finishTOD_last1_B 11:00:00.0000\n"
              "win_mainwindow.txt_finishTOD_last2_B.FocusLost || text entered: 12:00:00.0000\n"
              "win_mainwindow.txt_finishTOD_last1_hand.FocusLost || text entered: \n"
              "win_mainwindow.txt_finish_first1_BIB.FocusLost || text entered: \n"
              "win_mainwindow.txt_syncconfirm1_B.FocusLost || text entered: ");
}
