/*
 * Checks the form controls from the single widget up to the form that reaches them by name. Field
 * masks are tried on the validator alone and then through typed keys; pop-up menus, radio buttons
 * and the key and focus hooks are driven by direct calls and sent events, with no window shown.
 * The factory and form tests build a fresh window from one common table, look controls up in its
 * registry, and read or change them from there. A changed row in that table therefore moves the
 * expected places, tab order and cell counts of several tests.
 */
#include "widgets/ControlFactory.h"
#include "widgets/Controls.h"
#include "widgets/FieldMask.h"
#include "widgets/WidgetForm.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// The three states matter while typing: QLineEdit refuses a key whose result would be Invalid but
// lets an Intermediate text stand, so an unfinished entry must not count as Invalid.
TEST(FieldMask, AcceptsWhatTheMaskAllows)
{
    struct Case {
        const char* mask;
        const char* text;
        QValidator::State state;
    };
    // Here # is a digit that must be there, 9 one that may be missing and ? a letter of either
    // case. Optional places can come before a required one: for 999# the single 7 has to be
    // matched to the #, not to the first 9, or it would count as unfinished. Other characters
    // stand for themselves, so 12.34 fails at the dot where ##:## wants a colon.
    const Case cases[] = {
        {"####", "", QValidator::Intermediate},
        {"####", "202", QValidator::Intermediate},
        {"####", "2025", QValidator::Acceptable},
        {"####", "20251", QValidator::Invalid},
        {"####", "20a", QValidator::Invalid},
        {"999#", "7", QValidator::Acceptable},
        {"999#", "0123", QValidator::Acceptable},
        {"999#", "12345", QValidator::Invalid},
        {"999#", "1x", QValidator::Invalid},
        {"???", "CHE", QValidator::Acceptable},
        {"???", "ch", QValidator::Intermediate},
        {"???", "C1", QValidator::Invalid},
        {"???", "CHEX", QValidator::Invalid},
        {"##:##", "12:3", QValidator::Intermediate},
        {"##:##", "12:34", QValidator::Acceptable},
        {"##:##", "12.34", QValidator::Invalid},
    };
    for (const auto& c : cases) {
        FieldMaskValidator v(QString::fromLatin1(c.mask));
        EXPECT_EQ(v.check(QString::fromLatin1(c.text)), c.state) << c.mask << " / " << c.text;
    }
}

TEST(FieldMask, TypingRefusesWrongCharactersAndFillsSeparators)
{
    TextField f;
    f.setFieldMask(QStringLiteral("####"));
    f.setMaxLength(4);
    // The letters and the space are refused one by one and typing goes on after them, which leaves
    // 2, 0, 2, 5. The 9 would be a fifth character and is dropped.
    QTest::keyClicks(&f, QStringLiteral("2a0x25 9"));
    EXPECT_EQ(f.text(), QStringLiteral("2025"));
    EXPECT_EQ(f.fieldMask(), QStringLiteral("####"));

    TextField nation;
    nation.setFieldMask(QStringLiteral("???"));
    // No length limit is set here, so the mask alone has to stop the x as a fourth letter. Letters
    // keep the case they were typed in.
    QTest::keyClicks(&nation, QStringLiteral("c1h-ex"));
    EXPECT_EQ(nation.text(), QStringLiteral("che"));

    TextField time;
    time.setFieldMask(QStringLiteral("##:##"));
    // The 3 doesn't fit after 12, so the colon is put in ahead of it instead of the key being
    // refused.
    QTest::keyClicks(&time, QStringLiteral("1234"));
    EXPECT_EQ(time.text(), QStringLiteral("12:34"));

    // Program code may still set anything, and an empty field stays empty (no "::").
    TextField empty;
    empty.setFieldMask(QStringLiteral("##:##"));
    EXPECT_EQ(empty.text(), QString());
}

TEST(FieldMask, EscapedLiteralsAndOptionalDigitsOfTheTimeMasks)
{
    struct Case {
        const char* mask;
        const char* text;
        QValidator::State state;
    };
    // The doubled backslash is one in the mask, and it marks the next character as a literal.
    // After the dot, ####99 takes four to six digits: three are unfinished, seven are too many.
    // #99 takes one to three digits, so 1234.5 fails at the 4, where a dot is due. With #9\:##\.#
    // the text 1:02:03.4 fails at its second colon for the same reason.
    const Case cases[] = {
        {"#9\\:##\\:##\\.####99", "9:05:03.1234", QValidator::Acceptable},
        {"#9\\:##\\:##\\.####99", "19:05:03.123456", QValidator::Acceptable},
        {"#9\\:##\\:##\\.####99", "19:05:03.123", QValidator::Intermediate},
        {"#9\\:##\\:##\\.####99", "19:05:03.1234567", QValidator::Invalid},
        {"#9\\:##\\:##\\.####99", "9:0a", QValidator::Invalid},
        {"#9\\:##\\:##\\.####99", "9\\:05", QValidator::Invalid}, // the backslash is no character of the text
        {"#9\\:##\\:##\\.##999", "12:00:00.12", QValidator::Acceptable},
        {"#99\\.##9", "123.45", QValidator::Acceptable},
        {"#99\\.##9", "1234.5", QValidator::Invalid},
        {"#9\\:##\\.#", "1:02:03.4", QValidator::Invalid},
        {"#9\\:##\\:##\\.#", "1:02:03.4", QValidator::Acceptable},
        {"#9\\:##\\:##", "10:00:00", QValidator::Acceptable},
    };
    for (const auto& c : cases) {
        FieldMaskValidator v(QString::fromLatin1(c.mask));
        EXPECT_EQ(v.check(QString::fromLatin1(c.text)), c.state) << c.mask << " / " << c.text;
    }

    // Typed as the official reads it, or without the literals; letters are refused.
    TextField f;
    f.setFieldMask(QStringLiteral("#9\\:##\\:##\\.####99"));
    QTest::keyClicks(&f, QStringLiteral("9:05:03.1234"));
    EXPECT_EQ(f.text(), QStringLiteral("9:05:03.1234"));
    f.clear();
    // The x, a and b are dropped. The 2 still fits the optional second hour digit, so the first
    // colon comes ahead of the 3 and the ten digits spread as 12, 34, 56 and 7890.
    QTest::keyClicks(&f, QStringLiteral("1x2a3456b7890"));
    EXPECT_EQ(f.text(), QStringLiteral("12:34:56.7890"));

    // A new mask leaves the text as it is.
    f.setFieldMask(QStringLiteral("#9\\:##\\.#"));
    // Under the new mask this text would be Invalid, as a dot is due after 12:34. It must still
    // survive the change.
    EXPECT_EQ(f.text(), QStringLiteral("12:34:56.7890"));
}

// A plain QComboBox selects the first row added to an empty list and keeps quiet when the current
// row is set again. This menu does the opposite in both: filling leaves it at -1 without a signal,
// and setting row 1 twice gives two signals. Code that reacts to the signal relies on the repeat.
TEST(PopupMenu, FillingIsSilentAndEveryAssignmentIsReported)
{
    PopupMenu m;
    QSignalSpy spy(&m, &PopupMenu::selectionChanged);
    m.addRow(QStringLiteral("Select ..."), QStringLiteral("0"));
    m.addRow(QStringLiteral("Women"), QStringLiteral("W"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(m.selectedRowIndex(), -1);
    EXPECT_EQ(m.selectedRowText(), QString());

    m.setSelectedRowIndex(1);
    m.setSelectedRowIndex(1);
    // Stops the test here if a signal is missing, since the next line reads the second entry.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 1);
    EXPECT_EQ(m.selectedRowTag().toString(), QStringLiteral("W"));

    // Emptying drops the selection to -1 but raises no signal, so the count stays at 2. The menu
    // has no rows from here on, which makes row 0 out of range below.
    m.removeAllRows();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(m.selectedRowIndex(), -1);

    EXPECT_THROW(m.rowText(0), std::out_of_range);
    EXPECT_THROW(m.rowTag(-1), std::out_of_range);
    EXPECT_THROW(m.setSelectedRowIndex(3), std::out_of_range);
}

TEST(PopupMenu, WheelNeverChangesTheSelection)
{
    PopupMenu m;
    for (int i = 0; i < 3; ++i)
        m.addRow(QString::number(i));
    // The middle row leaves room on both sides, so a step of the wheel in either direction would
    // show.
    m.setSelectedRowIndex(1);
    m.resize(100, 20);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m, &wheel);
    EXPECT_EQ(m.selectedRowIndex(), 1);
}

// The list is a widget of its own, so the menu has to hand its font on. A list that took the font
// just once would fail one of the two sizes.
TEST(PopupMenu, TheDropDownListShowsThePopupsFont)
{
    // Set before the list exists, and again after it was built.
    PopupMenu m;
    m.addRow("Alpine");
    QFont f("Arial");
    f.setPixelSize(17);
    m.setFont(f);
    EXPECT_EQ(m.view()->font().pixelSize(), 17);
    f.setPixelSize(11);
    m.setFont(f);
    EXPECT_EQ(m.view()->font().pixelSize(), 11);
}

// Qt doesn't let the checked button of an auto-exclusive group be unchecked by a plain
// setChecked(false), so emptying the pair takes a helper. The last four lines make sure that the
// buttons still exclude one another afterwards.
TEST(RadioButtons, PairCanBeClearedAndStaysExclusive)
{
    QWidget parent;
    RadioButton yes(&parent), no(&parent);
    yes.setChecked(true);
    no.setChecked(true);
    EXPECT_FALSE(yes.isChecked());
    clearRadioButtons({&yes, &no});
    EXPECT_FALSE(yes.isChecked());
    EXPECT_FALSE(no.isChecked());
    yes.setChecked(true);
    EXPECT_TRUE(yes.isChecked());
    no.setChecked(true);
    EXPECT_FALSE(yes.isChecked());
}

namespace {
// Positions in the table are those in the window, also for controls inside a group or page. A row
// that names a parent stands below that parent's row, because creating a control under an unknown
// parent throws.
struct Built {
    QWidget root;
    ControlRegistry reg;
    Built()
    {
        root.resize(900, 670);
        // The rows cover the cases the tests ask about: a hidden field with a tab index, a
        // read-only field taken out of the tab order, a control on the second page, and a pair of
        // radio buttons in one group.
        ControlFactory::createAll(reg, &root,
            {
                control("grp", ControlKind::GroupBox, "", 20, 78, 860, 193).text("Event data").font("Arial", 14, true),
                control("lbl", ControlKind::Label, "grp", 30, 143, 85, 20).text("Season").colour(Qt::black),
                control("txt", ControlKind::TextField, "grp", 121, 141, 50, 22).tab(26).limit(4).masked("####"),
                control("panel", ControlKind::PagePanel, "", 20, 341, 840, 220).pageCount(2),
                control("area", ControlKind::TextArea, "panel", 456, 374, 414, 182).onPage(2).tab(771).text(" "),
                control("cbo", ControlKind::PopupMenu, "grp", 121, 108, 163, 22).tab(20),
                control("hiddenfield", ControlKind::TextField, "grp", 121, 418, 80, 22).tab(57).hidden(),
                control("date", ControlKind::TextField, "grp", 440, 108, 80, 22).tab(22, false).readonly(),
                control("lst", ControlKind::ListBox, "grp", 30, 205, 728, 60).text("BIB\tRun").columns("50,*"),
                control("rd_a", ControlKind::RadioButton, "grp", 30, 230, 50, 20).text("Yes"),
                control("rd_b", ControlKind::RadioButton, "grp", 90, 230, 50, 20).text("No"),
            });
    }
};
}

TEST(ControlFactory, PlacesInWindowCoordinatesAndAppliesTheTable)
{
    Built b;
    auto* txt = b.reg.get<TextField>("txt");
    EXPECT_EQ(txt->objectName(), QStringLiteral("txt"));
    // 121 - 20 gives 101 and 141 - 78 gives 63. Mapping back to the window on the next line must
    // return the numbers of the table.
    EXPECT_EQ(txt->geometry(), QRect(101, 63, 50, 22)); // inside the group at (20, 78)
    EXPECT_EQ(txt->mapTo(&b.root, QPoint(0, 0)), QPoint(121, 141));
    EXPECT_EQ(txt->maxLength(), 4);
    EXPECT_EQ(txt->fieldMask(), QStringLiteral("####"));
    auto* area = b.reg.get<TextArea>("area");
    EXPECT_EQ(area->mapTo(&b.root, QPoint(0, 0)), QPoint(456, 374));
    // The table counts pages from 1 and pageAt() from 0, so onPage(2) is pageAt(1).
    EXPECT_EQ(area->parentWidget(), b.reg.get<PagePanel>("panel")->pageAt(1));
    EXPECT_EQ(area->text(), QStringLiteral(" "));
    auto* grp = b.reg.get<GroupBox>("grp");
    EXPECT_EQ(grp->font().pixelSize(), 14);
    EXPECT_TRUE(grp->font().bold());
    // isHidden() reads the control's own flag. isVisible() would be false for the whole window
    // here, as it isn't shown.
    EXPECT_TRUE(b.reg.get<TextField>("hiddenfield")->isHidden());
    EXPECT_FALSE(txt->isHidden());

    // Four different mistakes: an unknown name, a known name asked for as the wrong type, a name
    // used twice, and a parent that doesn't exist.
    EXPECT_THROW(b.reg.get<TextField>("nothing"), std::out_of_range);
    EXPECT_THROW(b.reg.get<PopupMenu>("txt"), std::bad_cast);
    EXPECT_THROW(ControlFactory::create(b.reg, &b.root, control("txt", ControlKind::Label, "", 0, 0, 1, 1)),
                 std::invalid_argument);
    EXPECT_THROW(ControlFactory::create(b.reg, &b.root, control("x", ControlKind::Label, "missing", 0, 0, 1, 1)),
                 std::out_of_range);
}

TEST(ControlFactory, TabOrderFollowsTabIndexAndSkipsNonStops)
{
    Built b;
    const auto tabs = b.reg.tabControls();
    QStringList names;
    for (auto* w : tabs)
        names << w->objectName();
    // Sorted by tab index 20, 26, 57 and 771, not by place in the table. The date field has index
    // 22 but is no tab stop, and controls without an index are left out. The hidden field keeps
    // its place in the order.
    EXPECT_EQ(names, (QStringList{"cbo", "txt", "hiddenfield", "area"}));
    b.reg.applyTabOrder();
    EXPECT_EQ(b.reg.get<PopupMenu>("cbo")->nextInFocusChain(), b.reg.get<TextField>("txt"));
}

TEST(WidgetForm, ReadsAndWritesControlsByName)
{
    Built b;
    WidgetForm f(b.reg);
    int changes = 0;
    QObject::connect(b.reg.get<TextField>("txt"), &QLineEdit::textChanged, [&] { ++changes; });
    f.setText("txt", "2024");
    EXPECT_EQ(f.text("txt"), QStringLiteral("2024"));
    // One write through the form gives one textChanged, so handlers connected to the field see the
    // change just as they would see typing.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.text("lbl"), QStringLiteral("Season"));
    EXPECT_FALSE(f.visible("hiddenfield"));
    f.setVisible("hiddenfield", true);
    EXPECT_TRUE(f.visible("hiddenfield"));
    EXPECT_TRUE(f.visible("area")); // own flag, although its page is not shown

    int selections = 0;
    QObject::connect(b.reg.get<PopupMenu>("cbo"), &PopupMenu::selectionChanged, [&] { ++selections; });
    f.addRow("cbo", "Select ...", "0");
    f.addRow("cbo", "Alpine", "AL");
    f.setSelectedIndex("cbo", 1);
    EXPECT_EQ(f.selectedTag("cbo").toString(), QStringLiteral("AL"));
    EXPECT_EQ(f.selectedText("cbo"), QStringLiteral("Alpine"));
    // The two added rows raised nothing; the one signal comes from the selection.
    EXPECT_EQ(selections, 1);

    f.setChecked("rd_a", true);
    f.setChecked("rd_b", true);
    EXPECT_FALSE(f.checked("rd_a"));
    // Unchecking the last checked button through the form has to work as well, although Qt's own
    // exclusive buttons refuse it.
    f.setChecked("rd_b", false);
    EXPECT_FALSE(f.checked("rd_b"));

    f.addListRow("lst", {"12", "1"});
    f.setCellTag("lst", 0, 1, 1);
    EXPECT_EQ(f.cellText("lst", 0, 0), QStringLiteral("12"));
    EXPECT_EQ(f.cellTag("lst", 0, 1).toInt(), 1);
    // One row was added, so row 1 is out of range: the headings don't count as a row. The columns
    // "50,*" make two, so column 2 is out of range too.
    EXPECT_THROW(f.cellText("lst", 1, 0), std::out_of_range);
    EXPECT_THROW(f.cellText("lst", 0, 2), std::out_of_range);

    f.setPanelIndex("panel", 1);
    EXPECT_EQ(f.panelIndex("panel"), 1);
    EXPECT_THROW(f.setPanelIndex("panel", 2), std::out_of_range);
    EXPECT_THROW(f.text("nothing"), std::out_of_range);
    // Here the name is known but its control has no rows or check mark. The form reports that as
    // invalid_argument, where the registry's typed lookup throws bad_cast.
    EXPECT_THROW(f.rowCount("txt"), std::invalid_argument);
    EXPECT_THROW(f.checked("txt"), std::invalid_argument);
}

TEST(Hooks, KeyDownCanConsumeAndReturnReadsAsCarriageReturn)
{
    TextField f;
    QStringList keys;
    // Returning true consumes the key and false lets the field handle it, so the 7 is both
    // reported and typed.
    Hooks::of(&f).keyDown = [&](const QString& k) {
        keys << k;
        return k == QStringLiteral("\r");
    };
    QTest::keyClicks(&f, QStringLiteral("7"));
    QTest::keyClick(&f, Qt::Key_Return);
    QTest::keyClick(&f, Qt::Key_Enter);
    // The main Return key is handed on as a carriage return, the keypad's Enter as character 3.
    // Enter isn't consumed here, yet it must leave no character in the text.
    EXPECT_EQ(keys, (QStringList{"7", "\r", QString(QChar(3))}));
    EXPECT_EQ(f.text(), QStringLiteral("7"));
}

TEST(Hooks, FocusLostIsNotRaisedWhileAPopupOfTheFieldIsOpen)
{
    // A context menu takes the focus only for its own time; the field has not been left.
    const struct {
        Qt::FocusReason reason;
        int calls;
    } cases[] = {{Qt::TabFocusReason, 1}, {Qt::MouseFocusReason, 1}, {Qt::ActiveWindowFocusReason, 1},
                 {Qt::PopupFocusReason, 0}};
    for (const auto& c : cases) {
        // A new field for each reason keeps the counts apart. The event is sent straight to it, so
        // the result doesn't depend on which window really has the focus.
        TextField f;
        int calls = 0;
        Hooks::of(&f).focusLost = [&] { ++calls; };
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QCoreApplication::sendEvent(&f, &out);
        EXPECT_EQ(calls, c.calls) << int(c.reason);
    }
}
