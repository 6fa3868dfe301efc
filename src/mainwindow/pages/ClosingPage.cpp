/*
 * Builds and runs page 5 of the form: the list of times not taken from system A, the comments per
 * run and the certification answer. controls() declares the widgets by name, bind() wires them by
 * those same names, and open() gives the pop-ups their first rows. Configure() then asks the race
 * rules, through holds(), which comments and run rows apply, using the sector setting and the
 * competition held in the session. An entry travels from the input fields through the checks of
 * btn_add_Pressed() into a row of lst_missed. Row 0 of each pop-up stands for no choice, and the
 * checks depend on that.
 */
#include "mainwindow/pages/ClosingPage.h"

#include "mainwindow/ControlFamilies.h"
#include "mainwindow/MainWindowServices.h"
#include "mainwindow/MainWindowSupport.h"
#include "mainwindow/pages/PageWindow.h"
#include "mainwindow/pages/TableRows.h"
#include "mainwindow/pages/ShowControls.h"

#include "dialogs/win_warning.h"
#include "report/ClassRacesheetCheck.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

#include <QStyledItemDelegate>

using namespace TableRows;
using K = ControlKind;

namespace {
// A comment area on one panel of the inner page panel.
ControlSpec area(const QString& name, int panel, int l, int t, int tabIndex, const QString& text)
{
    // The panel number counts from 1 here, while setSelectedPanelIndex() counts from 0: an area on
    // panel 2 is seen when the index is 1. Size and colours are fixed, so the four comment areas
    // look alike.
    return control(name, K::TextArea, QStringLiteral("page_Timingpart2"), l, t, 414, 182)
        .onPage(panel).tab(tabIndex).text(text).background(kWhite).colour(kBlack);
}

// open() splits this text at the commas, so a reason cannot contain one. Row 0 is the prompt, and
// the order fixes the row numbers that btn_add_Pressed() stores as tags: Batteries is 1, Wire
// break is 3.
const QString kReasons =
    QStringLiteral("Select a reason...,Batteries,Snow obscuration,Wire break,Photocell alignment,Other");
// Split at the commas like the reasons. Row 0 is the prompt, which btn_add_Pressed() refuses as a
// data source.
const QString kDataSources = QStringLiteral("Select a sytem...,System B,System C,Manual");
// Row of "Other" in kReasons, counted from the prompt at 0. It has to move along when a reason is
// added before it, because both the reason handler and btn_add_Pressed() compare the selected row
// with it.
constexpr int kOtherReason = 5;

using ShowControls::hide;
using ShowControls::show;

// Runs a handler; a run-time error goes to the error handler under the handler's tag.
template <class F>
void guarded(ErrorReporter& errors, const QString& tag, F&& f)
{
    // Only exceptions derived from std::exception stop here; anything else passes on to the
    // caller. Steps of the handler that ran before the throw are not undone.
    try {
        f();
    } catch (const std::exception& e) {
        // The tag names control and event, so "btn_add.Pressed" is reported as
        // "win_mainwindow.btn_add.Pressed".
        errors.report(e, QStringLiteral("win_mainwindow.") + tag);
    }
}

// Paints the missed-times rows striped, under the list's own selection and text.
class StripedRows : public QStyledItemDelegate {
public:
    // The parent owns the delegate. The error reporter is only referenced, so it has to live
    // longer than the delegate.
    StripedRows(QObject* parent, ErrorReporter& errors) : QStyledItemDelegate(parent), errors_(errors) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class goes first because it fills the option from the model, background brush
        // included; run later, it could replace the stripe.
        QStyledItemDelegate::initStyleOption(option, index);
        // This runs while the view paints, so an error is reported here instead of travelling up
        // through Qt's paint code.
        guarded(errors_, "lst_missed.PaintCellBackground", [&] {
            option->backgroundBrush = ClosingPage::missedRowColour(index.row(), MainWindowSupport::isDarkMode());
        });
    }

private:
    // Mutable through the reference, which is why the const initStyleOption() can still report
    // errors.
    ErrorReporter& errors_;
};
}

// The table of the page's widgets. A child's position is measured in the same system as its
// group's, not from the group's corner: grp_timing3 starts at 587 and is 36 high, yet its label
// sits at 596. Moving a group therefore means moving its children too. The entry controls of the
// missed times start disabled, until the question about system A is answered with No.
QList<ControlSpec> ClosingPage::controls() const
{
    const QString t2 = QStringLiteral("grp_timing2");
    const QString tp2 = QStringLiteral("page_Timingpart2");
    const QString t3 = QStringLiteral("grp_timing3");
    return {
        onPage(control("grp_timing2", K::GroupBox, "page_Racesheet", 20, 78, 860, 486).tab(9)
                   .text("Timing Part 2").font("Arial", 14, true), 5),
        label("lbl_whynotusedsystemA", t2, 154, 157, 60, 20, "Reason").tab(708, false),
        popup("cbo_whynotusedsystemA", t2, 152, 177, 145, 20, 722).font(QString(), 12).disabled(),
        popup("cbo_datasource", t2, 501, 177, 257, 20, 724).font(QString(), 12).disabled(),
        control("btn_add", K::PushButton, t2, 770, 178, 100, 20).tab(725).text("Add to list").disabled(),
        control("lst_missed", K::ListBox, t2, 30, 205, 728, 132).tab(730)
            .text("BIB\tRun\tReason\tOther\tData Source").columns("50,70,150,200,*").disabled(),
        label("lbl_missedBIB", t2, 32, 157, 45, 20, "BIB"),
        label("lbl_missedRun", t2, 84, 157, 55, 20, "Run"),
        label("lbl_otherreasons", t2, 304, 157, 180, 20, "Other reasons"),
        field("txt_otherreasons", t2, 302, 177, 194, 22, 723).font(QString(), 12).disabled(),
        control("btn_deleterow", K::PushButton, t2, 770, 205, 100, 20).tab(740).text("Delete row").disabled(),
        label("lbl_datasourcereplacement", t2, 503, 157, 250, 20, "Data source for replacement system A time?"),
        label("lbl_allresultsfromsystemA", t2, 30, 108, 214, 20, "Were all results from system A?"),
        label("lbl_BIBnotusedsystemA", t2, 30, 135, 840, 17,
              "List any or all BIB numbers used in the results timed on any system other than system A in all "
              "runs (indicate run):").lines(),
        field("txt_missedBIB", t2, 30, 177, 45, 22, 720).font(QString(), 12).aligned(Qt::AlignRight).disabled(),
        control("rd_resultA_no", K::RadioButton, t2, 310, 108, 47, 20).tab(702).text("No"),
        control("rd_resultA_yes", K::RadioButton, t2, 248, 108, 54, 20).tab(701).text("Yes"),
        control("page_Timingpart2", K::PagePanel, t2, 30, 341, 840, 220).tab(5).pageCount(2),
        onPage(label("lbl_comments1", tp2, 30, 354, 178, 20, "Comments run 1"), 1),
        area("txt_comment1", 1, 30, 374, 751, " "),
        onPage(label("lbl_comments2", tp2, 456, 354, 205, 20, "Comments run 2"), 1),
        area("txt_comment2", 1, 456, 374, 753, "   "),
        area("txt_comment3", 2, 30, 374, 771, " "),
        onPage(label("lbl_comments3", tp2, 30, 354, 200, 20, "Comments run 3"), 2),
        onPage(control("btn_run3comment", K::PushButton, tp2, 730, 345, 140, 20).tab(760).text("run 3 ->")
                   .systemFont().hidden(), 1),
        onPage(control("btn_run2comment", K::PushButton, tp2, 730, 345, 140, 20).tab(780).text("<- run 1+2")
                   .systemFont(), 2),
        onPage(label("lbl_comments4", tp2, 456, 354, 184, 20, "Comments run 4").hidden(), 2),
        area("txt_comment4", 2, 456, 374, 773, " ").hidden(),
        popup("cbo_missedRun", t2, 82, 177, 65, 20, 721).systemFont().disabled(),
        onPage(control("grp_timing3", K::GroupBox, "page_Racesheet", 20, 587, 860, 36).tab(1).systemFont(), 5),
        label("lbl_verifyZEVrules", t3, 30, 596, 438, 20,
              "We certify that the timing and calculations of this event adhered to the ZEV rules."),
        control("rd_verifyZEVrules_yes", K::RadioButton, t3, 486, 596, 52, 20).tab(791).text("Yes"),
        control("rd_verifyZEVrules_no", K::RadioButton, t3, 550, 596, 47, 20).tab(791).text("No"),
    };
}

// Connects the widgets to their handlers, so the widgets declared by controls() have to exist by
// now. Most connections use the window's widget as context, which makes Qt drop them when that
// widget is destroyed.
void ClosingPage::bind()
{
    using namespace ControlFamilies;
    // These three lists are joined below in different ways, so a new entry field, pop-up or
    // comment area usually needs adding in just one of them.
    const QStringList entryFields = {"txt_missedBIB", "txt_otherreasons"};
    const QStringList popups = {"cbo_missedRun", "cbo_whynotusedsystemA", "cbo_datasource"};
    const QStringList areas = {"txt_comment1", "txt_comment2", "txt_comment3", "txt_comment4"};
    closeInfoOnClick(w_, QStringList{"grp_timing2", "lbl_allresultsfromsystemA", "lbl_BIBnotusedsystemA",
                                     "lbl_missedBIB", "lbl_missedRun", "lbl_whynotusedsystemA", "lbl_otherreasons",
                                     "lbl_datasourcereplacement", "lbl_comments1", "lbl_comments2", "lbl_comments3",
                                     "lbl_comments4", "txt_comment1", "txt_comment2", "grp_timing3",
                                     "lbl_verifyZEVrules", "rd_verifyZEVrules_yes", "rd_verifyZEVrules_no"}
                             + popups);
    // The comment areas are not in this list: they get their own key hook in the loop below.
    enterAsTab(w_, entryFields + popups);
    resetColoursOnChange(w_, entryFields);
    logTextOnFocusLost(w_, entryFields + areas);
    for (const QString& n : areas) {
        auto* a = get<TextArea>(n);
        // Return moves on like Tab and puts no line break into the comment just left.
        Hooks::of(a).keyDown = [this, a](const QString& key) {
            // EnterToTab() gets each key, not just Return. The result is true for a carriage
            // return and for character 3, and false for other keys, so that normal typing still
            // reaches the text area.
            w_.EnterToTab(key, a);
            return key == QStringLiteral("\r") || key == QString(QChar(3));
        };
        QObject::connect(a, &QPlainTextEdit::textChanged, w_.windowWidget(), [this, a] { w_.Reset_Textarea_Colors(a); });
    }

    // A choice is logged and the focus moves on.
    for (PopupMenu* m : {cbo_missedRun(), cbo_datasource()}) {
        // Built once per pop-up and copied into the lambda, since the loop variable is gone when
        // the signal arrives. For the run pop-up it gives "cbo_missedRun.SelectionChanged".
        const QString tag = m->objectName() + QStringLiteral(".SelectionChanged");
        QObject::connect(m, &PopupMenu::selectionChanged, w_.windowWidget(), [this, m, tag] {
            guarded(context().errors, tag, [&] {
                log(QStringLiteral("win_mainwindow.") + tag, QStringLiteral("selected: ") + m->selectedRowText());
                w_.TabToNextControl(m);
            });
        });
    }
    // The reason pop-up is not part of the loop above, because where its focus goes depends on the
    // chosen row.
    QObject::connect(cbo_whynotusedsystemA(), &PopupMenu::selectionChanged, w_.windowWidget(),
                     [this] { cbo_whynotusedsystemA_SelectionChanged(); });
    // toggled also fires for the button that goes off. Without the test on "on", a change from No
    // to Yes would run the No handler as well and could leave the entry fields enabled.
    QObject::connect(rd_resultA_no(), &QRadioButton::toggled, w_.windowWidget(), [this](bool on) {
        if (on)
            rd_resultA_no_ValueChanged();
    });
    QObject::connect(rd_resultA_yes(), &QRadioButton::toggled, w_.windowWidget(), [this](bool on) {
        if (on)
            rd_resultA_yes_ValueChanged();
    });
    QObject::connect(btn_add(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_add_Pressed(); });
    QObject::connect(btn_deleterow(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_deleterow_Pressed(); });
    // Selecting a row enables the delete button and losing the selection disables it; a row index
    // below 0 means that no row is selected.
    QObject::connect(lst_missed(), &QTreeWidget::itemSelectionChanged, w_.windowWidget(), [this] {
        guarded(context().errors, "lst_missed.SelectionChanged",
                [&] { btn_deleterow()->setEnabled(lst_missed()->selectedRowIndex() >= 0); });
    });
    // setItemDelegate() does not take ownership, so the list is passed as parent to have the
    // delegate deleted along with it.
    lst_missed()->setItemDelegate(new StripedRows(lst_missed(), context().errors));
    QObject::connect(btn_run3comment(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_run3comment_Pressed(); });
    QObject::connect(btn_run2comment(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_run2comment_Pressed(); });
}

void ClosingPage::open()
{
    // Two runs until the page configuration sets the race's runs, also when the start-up does
    // not configure this page (no network): the answer and the page's reset select row 0.
    guarded(context().errors, "cbo_missedRun.Opening", [&] {
        // rowCount() is read before the row is added, so the tags become "0", "1" and "2", the
        // same as the row positions. Configure() builds its rows by the same rule.
        PopupMenu* m = cbo_missedRun();
        for (const char* run : {"", "1", "2"})
            m->addRow(QString::fromLatin1(run), QString::number(m->rowCount()));
        m->setSelectedRowIndex(0);
    });
    // Each pop-up is filled under its own guard, so an error in one is reported with its own tag
    // and the others still get their rows.
    guarded(context().errors, "cbo_whynotusedsystemA.Opening", [&] {
        for (const QString& row : kReasons.split(QLatin1Char(',')))
            cbo_whynotusedsystemA()->addRow(row);
        cbo_whynotusedsystemA()->setSelectedRowIndex(0);
    });
    guarded(context().errors, "cbo_datasource.Opening", [&] {
        for (const QString& row : kDataSources.split(QLatin1Char(',')))
            cbo_datasource()->addRow(row);
        cbo_datasource()->setSelectedRowIndex(0);
    });
}

// ---- page configuration ----

bool ClosingPage::holds(const char* rule) const
{
    // Given answers come first, before the settings are looked at, so with them Configure() needs
    // neither a sector setting nor the checker.
    if (ruleAnswers_)
        return ruleAnswers_(QString::fromLatin1(rule));
    using Rule = bool (ClassRacesheetCheck::*)(const QString&, const QString&) const;
    // Built on the first use and kept. A rule that Configure() asks for has to be listed here:
    // value() gives a null member pointer for an unknown name, and calling through that is
    // undefined.
    static const QHash<QString, Rule> rules = {
        {"Has_1run_only", &ClassRacesheetCheck::Has_1run_only},
        {"Has_3run", &ClassRacesheetCheck::Has_3run},
        {"Has_4run", &ClassRacesheetCheck::Has_4run},
        {"Has_Finals", &ClassRacesheetCheck::Has_Finals},
        {"Has_1Quali", &ClassRacesheetCheck::Has_1Quali},
        {"Has_1Quali_1Final", &ClassRacesheetCheck::Has_1Quali_1Final},
        {"Has_2Quali_1Final", &ClassRacesheetCheck::Has_2Quali_1Final},
        {"Has_1Quali_2Finals", &ClassRacesheetCheck::Has_1Quali_2Finals},
        {"Has_page4", &ClassRacesheetCheck::Has_page4},
    };
    const ClassRacesheetCheck* check = &checker();
    // Tested before the setting is read. The exception leaves Configure(), which has no guard of
    // its own, so its caller has to deal with it.
    if (!ClassSettings::HasItem(SettingsKey::sector))
        throw RuntimeException(QStringLiteral("the settings hold no sector"), 0, "KeyNotFoundException");
    // The answer comes from the current sector and the session's current competition and is not
    // kept. Configure() therefore has to run again after either of them changes.
    return (check->*rules.value(QString::fromLatin1(rule)))(ClassSettings::ItemText(SettingsKey::sector),
                                                            context().session.race.competition);
}

void ClosingPage::Configure()
{
    // An open second comment panel stays open over a new configuration; with another index, or
    // none, the first panel is selected.
    PagePanel* comments = page_Timingpart2();
    if (comments->selectedPanelIndex() != 1)
        comments->setSelectedPanelIndex(0);

    // Rows after the empty one; the last rule that applies decides.
    QStringList runs = {"1", "2"};
    // The starting point for the rules below: two comments, no way to the second panel. Visibility
    // adds up from rule to rule, while the run list is replaced as a whole by each rule that
    // applies.
    show({lbl_comments2(), txt_comment2()});
    hide({btn_run3comment(), lbl_comments3(), txt_comment3(), lbl_comments4(), txt_comment4()});

    if (holds("Has_1run_only")) {
        hide({lbl_comments2(), txt_comment2()});
        runs = {"1"};
    }
    // The third comment lies on the second panel, so the button that leads there is shown together
    // with it.
    if (holds("Has_3run")) {
        show({btn_run3comment(), lbl_comments3(), txt_comment3()});
        runs = {"1", "2", "3"};
    }
    // Shows the third comment and the button too, so it does not depend on Has_3run being true as
    // well.
    if (holds("Has_4run")) {
        show({btn_run3comment(), lbl_comments3(), txt_comment3(), lbl_comments4(), txt_comment4()});
        runs = {"1", "2", "3", "4"};
    }
    // A single comment and a single run row. The row reads "Finals" but gets the tag "1", as the
    // numbering follows the position and not the text.
    if (holds("Has_Finals")) {
        lbl_comments1()->setText(QStringLiteral("Comments Finals"));
        hide({lbl_comments2(), txt_comment2()});
        runs = {"Finals"};
    }
    if (holds("Has_1Quali")) {
        lbl_comments1()->setText(QStringLiteral("Comments Qualification"));
        hide({lbl_comments2(), txt_comment2()});
        runs = {"Qualification"};
    }
    // Sets just captions and rows: the second comment is visible here through the starting point
    // above, unless a rule before this one has hidden it.
    if (holds("Has_1Quali_1Final")) {
        lbl_comments1()->setText(QStringLiteral("Comments Qualification"));
        lbl_comments2()->setText(QStringLiteral("Comments Finals"));
        runs = {"Qualification", "Finals"};
    }
    // The third run is the final, so both buttons that switch the panels are renamed along with
    // the captions.
    if (holds("Has_2Quali_1Final")) {
        lbl_comments1()->setText(QStringLiteral("Comments Qualification run 1"));
        lbl_comments2()->setText(QStringLiteral("Comments Qualification run 2"));
        lbl_comments3()->setText(QStringLiteral("Comments Finals"));
        btn_run3comment()->setText(QStringLiteral("Finals"));
        btn_run2comment()->setText(QStringLiteral("<- Quali run 1+2"));
        show({btn_run3comment(), lbl_comments3(), txt_comment3()});
        runs = {"Quali run 1", "Quali run 2", "Finals"};
    }
    // A qualification and two finals: one comment and one run row for each of the three.
    if (holds("Has_1Quali_2Finals")) {
        lbl_comments1()->setText(QStringLiteral("Comments Qualification"));
        lbl_comments2()->setText(QStringLiteral("Comments Final run 1"));
        lbl_comments3()->setText(QStringLiteral("Comments Final run 2"));
        show({lbl_comments2(), txt_comment2(), btn_run3comment(), lbl_comments3(), txt_comment3()});
        runs = {"Qualification", "Final run 1", "Final run 2"};
    }
    // Asked last and negated: when Has_page4 does not hold, the run list set by the rules above
    // gives way to the single row "1", and the first comment is for the timing as a whole.
    if (!holds("Has_page4")) {
        lbl_comments1()->setText(QStringLiteral("Comments Timing"));
        hide({lbl_comments2(), txt_comment2()});
        runs = {"1"};
    }

    PopupMenu* m = cbo_missedRun();
    m->removeAllRows();
    // For a qualification and two finals the rows become "" with tag "0", "Qualification" with
    // "1", "Final run 1" with "2" and "Final run 2" with "3". The empty row is what
    // btn_add_Pressed() recognises as no run chosen.
    m->addRow(QString(), QStringLiteral("0"));
    for (const QString& run : runs)
        m->addRow(run, QString::number(m->rowCount()));
    m->setSelectedRowIndex(0);
}

// Static, so that the row delegate can ask for the colour without holding a page.
QColor ClosingPage::missedRowColour(int row, bool dark)
{
    return win_warning::StripeColour(row, dark);
}

// ---- missed times ----

void ClosingPage::rd_resultA_no_ValueChanged()
{
    guarded(context().errors, "rd_resultA_no.ValueChanged", [&] {
        // The field for other reasons and the delete button are left out on purpose of their
        // state: the first follows the chosen reason, the second the rows of the list.
        for (QWidget* c : std::initializer_list<QWidget*>{txt_missedBIB(), cbo_missedRun(), cbo_whynotusedsystemA(),
                                                          cbo_datasource(), lst_missed(), btn_add()})
            c->setEnabled(true);
        // Comes after the enabling, because a disabled widget does not accept the focus.
        txt_missedBIB()->setFocus(Qt::OtherFocusReason);
    });
}

void ClosingPage::rd_resultA_yes_ValueChanged()
{
    // Puts the pop-ups back to row 0 and locks the entry. Rows already in the list are kept and
    // merely disabled, so they are there again when the answer goes back to No.
    guarded(context().errors, "rd_resultA_yes.ValueChanged", [&] {
        txt_missedBIB()->setEnabled(false);
        cbo_missedRun()->setSelectedRowIndex(0);
        cbo_missedRun()->setEnabled(false);
        cbo_whynotusedsystemA()->setEnabled(false);
        txt_otherreasons()->setEnabled(false);
        cbo_datasource()->setSelectedRowIndex(0);
        cbo_datasource()->setEnabled(false);
        cbo_whynotusedsystemA()->setSelectedRowIndex(0);
        cbo_whynotusedsystemA()->setEnabled(false);
        lst_missed()->setEnabled(false);
        btn_add()->setEnabled(false);
        // Takes back the background that a refused entry may have left on the field.
        ControlFactory::setBackColour(txt_missedBIB(), Qt::white);
    });
}

void ClosingPage::btn_add_Pressed()
{
    // The checks follow the input fields, and the first one that fails ends the handler with a
    // single message. The list is not touched until all of them have passed, so no half-filled row
    // can come from a refusal.
    guarded(context().errors, "btn_add.Pressed", [&] {
        TextField* bib = txt_missedBIB();
        TextField* other = txt_otherreasons();
        PopupMenu* run = cbo_missedRun();
        PopupMenu* reason = cbo_whynotusedsystemA();
        PopupMenu* source = cbo_datasource();
        // The check joins the columns with commas: a comma in a cell would split it.
        const QString noComma = QStringLiteral("Please do not use a comma.");
        // Either widget may be null: without a mark no field is coloured, without a focus target
        // the focus is not moved. The message comes first, so the focus is set after the dialog.
        auto refuse = [&](const QString& message, QWidget* focus, QWidget* mark) {
            w_.dialogs().message(w_.windowWidget(), message);
            if (mark)
                w_.Set_Textfield_Warning(mark);
            if (focus)
                focus->setFocus(Qt::OtherFocusReason);
        };
        // Trimming serves the test alone; the cell later receives the text as typed.
        if (bib->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter a BIB!"), bib, bib);
        if (bib->text().contains(QLatin1Char(',')))
            return refuse(noComma, bib, bib);
        // Covers both the empty row 0 and an index of -1 for no selection.
        if (run->selectedRowIndex() <= 0)
            return refuse(QStringLiteral("Please select a run!"), run, nullptr);
        if (reason->selectedRowIndex() == 0)
            return refuse(QStringLiteral("Please select a reason!"), reason, nullptr);
        const bool otherReason = reason->selectedRowIndex() == kOtherReason;
        if (otherReason && other->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter an other reason!"), nullptr, other);
        // Checked just for the reason "Other", since for the remaining reasons this text is not
        // put into the list.
        if (otherReason && other->text().contains(QLatin1Char(',')))
            return refuse(noComma, other, other);
        if (source->selectedRowIndex() == 0)
            return refuse(QStringLiteral("Please select a data source"), source, nullptr);

        ListBox* list = lst_missed();
        // The row is added blank and then filled cell by cell, so its index has to be read after
        // the adding.
        list->addRow({});
        const int row = list->lastRowIndex();
        list->setCellText(row, 0, bib->text());
        list->setCellText(row, 1, run->selectedRowText());
        // The run number: the chosen row's tag, which is its position.
        bool ok = false;
        // The text cannot serve as the number: "Final run 1" is the second run and has the tag
        // "2", which is stored as the integer 2. If the tag is not a number, the row index steps
        // in, which is the same value by the way the rows are built.
        const int runNumber = run->selectedRowTag().toString().toInt(&ok);
        list->setCellTag(row, 1, ok ? runNumber : run->selectedRowIndex());
        list->setCellText(row, 2, reason->selectedRowText());
        // Keeps the row number beside the text, for example 3 for "Wire break".
        list->setCellTag(row, 2, reason->selectedRowIndex());
        // For other reasons this cell stays blank, even if the disabled field still holds text.
        if (otherReason)
            list->setCellText(row, 3, other->text());
        list->setCellText(row, 4, source->selectedRowText());

        bib->setText(QString());
        run->setSelectedRowIndex(0);
        reason->setSelectedRowIndex(0);
        other->setText(QString());
        source->setSelectedRowIndex(0);
        // Set last, because the row resets above can run the pop-ups' own handlers, and those move
        // the focus on.
        bib->setFocus(Qt::OtherFocusReason);
        // The new row need not be selected, so the button can be enabled without a selection;
        // btn_deleterow_Pressed() copes with that.
        if (list->rowCount() > 0)
            btn_deleterow()->setEnabled(true);
    });
}

void ClosingPage::btn_deleterow_Pressed()
{
    guarded(context().errors, "btn_deleterow.Pressed", [&] {
        ListBox* list = lst_missed();
        const int row = list->selectedRowIndex();
        // With no row selected there is nothing to delete, and the list stays as it is.
        if (row < 0)
            return;
        list->removeRow(row);
        if (list->rowCount() == 0)
            btn_deleterow()->setEnabled(false);
    });
}

void ClosingPage::cbo_whynotusedsystemA_SelectionChanged()
{
    guarded(context().errors, "cbo_whynotusedsystemA.SelectionChanged", [&] {
        PopupMenu* m = cbo_whynotusedsystemA();
        log(QStringLiteral("win_mainwindow.cbo_whynotusedsystemA.SelectionChanged"),
            QStringLiteral("selected: ") + m->selectedRowText());
        // "Other" needs a text, so its field is enabled first and then gets the focus. For another
        // row the field is locked and the focus takes the usual next step; text already typed
        // there stays but is not used.
        if (m->selectedRowIndex() == kOtherReason) {
            txt_otherreasons()->setEnabled(true);
            txt_otherreasons()->setFocus(Qt::OtherFocusReason);
        } else {
            txt_otherreasons()->setEnabled(false);
            w_.TabToNextControl(m);
        }
    });
}

// ---- comments ----

void ClosingPage::btn_run3comment_Pressed()
{
    // Index 1 is the panel declared as number 2. The panel is switched before the focus is set, so
    // that the comment is on show when it receives it.
    page_Timingpart2()->setSelectedPanelIndex(1);
    btn_run2comment()->setVisible(true);
    txt_comment3()->setFocus(Qt::OtherFocusReason);
}

void ClosingPage::btn_run2comment_Pressed()
{
    // Back to the panel declared as number 1, with the focus on its first comment.
    page_Timingpart2()->setSelectedPanelIndex(0);
    txt_comment1()->setFocus(Qt::OtherFocusReason);
}

// Definitions of the typed accessors declared in the header. The names match those in controls(),
// so renaming a control means changing it there, here, in the header and in the name lists of
// bind().
FORM_PAGE_ACCESSOR(ClosingPage, GroupBox, grp_timing2)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_whynotusedsystemA)
FORM_PAGE_ACCESSOR(ClosingPage, PopupMenu, cbo_whynotusedsystemA)
FORM_PAGE_ACCESSOR(ClosingPage, PopupMenu, cbo_datasource)
FORM_PAGE_ACCESSOR(ClosingPage, PushButton, btn_add)
FORM_PAGE_ACCESSOR(ClosingPage, ListBox, lst_missed)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_missedBIB)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_missedRun)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_otherreasons)
FORM_PAGE_ACCESSOR(ClosingPage, TextField, txt_otherreasons)
FORM_PAGE_ACCESSOR(ClosingPage, PushButton, btn_deleterow)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_datasourcereplacement)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_allresultsfromsystemA)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_BIBnotusedsystemA)
FORM_PAGE_ACCESSOR(ClosingPage, TextField, txt_missedBIB)
FORM_PAGE_ACCESSOR(ClosingPage, RadioButton, rd_resultA_no)
FORM_PAGE_ACCESSOR(ClosingPage, RadioButton, rd_resultA_yes)
FORM_PAGE_ACCESSOR(ClosingPage, PagePanel, page_Timingpart2)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_comments1)
FORM_PAGE_ACCESSOR(ClosingPage, TextArea, txt_comment1)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_comments2)
FORM_PAGE_ACCESSOR(ClosingPage, TextArea, txt_comment2)
FORM_PAGE_ACCESSOR(ClosingPage, TextArea, txt_comment3)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_comments3)
FORM_PAGE_ACCESSOR(ClosingPage, PushButton, btn_run3comment)
FORM_PAGE_ACCESSOR(ClosingPage, PushButton, btn_run2comment)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_comments4)
FORM_PAGE_ACCESSOR(ClosingPage, TextArea, txt_comment4)
FORM_PAGE_ACCESSOR(ClosingPage, PopupMenu, cbo_missedRun)
FORM_PAGE_ACCESSOR(ClosingPage, GroupBox, grp_timing3)
FORM_PAGE_ACCESSOR(ClosingPage, Label, lbl_verifyZEVrules)
FORM_PAGE_ACCESSOR(ClosingPage, RadioButton, rd_verifyZEVrules_yes)
FORM_PAGE_ACCESSOR(ClosingPage, RadioButton, rd_verifyZEVrules_no)
