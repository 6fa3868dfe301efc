/*
 * Declares one form page whose controls come from a single list macro, so a control's kind and
 * name are written once and turned into an accessor further down. Control flows from the run
 * structure to the screen: the selector is filled, its selected row decides which run groups show,
 * and the time columns are then finished for the fields that are visible. That makes the order
 * matter, with configureRunStructure() ahead of configureTimeColumns(), because the mask goes on
 * shown fields and visibility has to be settled first. The handlers take no arguments, so they
 * work from the state of the page and the race at the moment of the call.
 */
#pragma once
// Page 4 of the form: the synchronisation of the timers and timing part 1, the start and finish
// times of runs 1 to 4 on a two-panel run panel with the run selector and its page buttons.
#include "mainwindow/pages/FormPage.h"

// These forward declarations are enough because the class only returns pointers to the control
// types. Code that calls a member on a control, or passes it on as a pointer to a base class, has
// to include that control's own header. A row with a new kind of control in the list needs its
// type declared here too, or the accessor expansion no longer compiles.
class GroupBox;
// Some label names differ by one trailing digit. lbl_run1systemAtod1 is listed with the
// synchronisation group, while lbl_run1systemAtod is listed with the group of run 1, and the
// System B pair follows the same pattern. Both spellings compile, so a slip changes the caption of
// the wrong group without any error.
class Label;
// One row uses this type, page_Timingpart1. It is listed ahead of the four run groups, and since
// the list is in creation order it exists before them; keep it there when rows are moved.
class PagePanel;
// cbo_runs is the one control of this type. Its rows stand for run counts and not for single runs,
// so a row index must not be used directly as the n of runFieldNames().
class PopupMenu;
class PushButton;
// The two help buttons have different types: btn_synchelp is a BevelButton and btn_synchelp_mac a
// PushButton. With just these declarations the compiler sees no relation between them, so code
// that handles both through one pointer needs the full headers and a common base.
class BevelButton;
class RadioButton;
// The type name is also the stem of four accessor names, Separator1() to Separator4(). The digit
// is needed: an accessor called plain Separator() would hide the type inside the class and clash
// with its use as a return type in the other rows.
class Separator;
// The list holds 78 text fields: 6 for synchronisation and 18 for each of the 4 runs, 6 + 4 * 18 =
// 78. The 18 of a run are 10 in the System A column (two starts, two finishes, two net times, two
// bibs, best time and best bib), 4 for System B and 4 for hand timing. Adding a field to one run
// means adding it to the others and to runFieldNames(), or the runs stop matching.
class TextField;

// The page's controls in creation order: kind and name of each accessor.
#define TIMING_PAGE_CONTROLS(X)                                                                              \
    X(GroupBox, grp_synchronisation)                                                                        \
    X(Label, lbl_run1handsync1)                                                                             \
    X(Label, lbl_run1systemAtod1)                                                                           \
    X(Label, lbl_run1systemBtod1)                                                                           \
    X(Label, lbl_synchronizationtime)                                                                       \
    X(TextField, txt_syncconfirm1_A)                                                                        \
    X(TextField, txt_syncconfirm1_B)                                                                        \
    X(TextField, txt_synctime1)                                                                             \
    X(TextField, txt_synctime1_hand)                                                                        \
    X(Label, lbl_systemAstartsync)                                                                          \
    X(Label, lbl_systemBstartsync)                                                                          \
    X(TextField, txt_syncconfirm1_B_start)                                                                  \
    X(TextField, txt_syncconfirm1_A_start)                                                                  \
    X(Label, lbl_syncconfirm)                                                                               \
    X(BevelButton, btn_synchelp)                                                                            \
    X(PushButton, btn_synchelp_mac)                                                                         \
    X(GroupBox, grp_timing1)                                                                                \
    X(Label, lbl_timeofday)                                                                                 \
    X(Label, lbl_startTODfirstcompetitor)                                                                   \
    X(Label, lbl_finishTODfirst)                                                                            \
    X(Label, lbl_nettimefirstcompetitor)                                                                    \
    X(Label, lbl_nettimelastcompetitor)                                                                     \
    X(Label, lbl_finishTODlast)                                                                             \
    X(Label, lbl_startTODlastcompetitor)                                                                    \
    X(Label, lbl_completedata)                                                                              \
    X(Label, lbl_bestruntimesystemA)                                                                        \
    X(Label, lbl_delayed_startdoor_used)                                                                    \
    X(Label, lbl_nettimes_optional)                                                                         \
    X(RadioButton, rd_delayed_startdoor_used_no)                                                            \
    X(RadioButton, rd_delayed_startdoor_used_yes)                                                           \
    X(PagePanel, page_Timingpart1)                                                                          \
    X(GroupBox, grp_run2)                                                                                   \
    X(Label, lbl_run2systemAtod)                                                                            \
    X(Label, lbl_run2systemBtod)                                                                            \
    X(Label, lbl_run2handtod)                                                                               \
    X(TextField, txt_finishTOD_last2_A)                                                                     \
    X(TextField, txt_startTOD_last2_A)                                                                      \
    X(TextField, txt_finishTOD_first2_A)                                                                    \
    X(TextField, txt_finishTOD_last2_B)                                                                     \
    X(TextField, txt_finish_last2_net)                                                                      \
    X(TextField, txt_startTOD_last2_B)                                                                      \
    X(TextField, txt_finish_first2_net)                                                                     \
    X(TextField, txt_finishTOD_first2_B)                                                                    \
    X(TextField, txt_startTOD_first2_B)                                                                     \
    X(TextField, txt_finish_first2_BIB)                                                                     \
    X(TextField, txt_besttime2)                                                                             \
    X(Separator, Separator2)                                                                                \
    X(TextField, txt_startTOD_first2_A)                                                                     \
    X(TextField, txt_finish_last2_BIB)                                                                      \
    X(TextField, txt_bestBIB2)                                                                              \
    X(TextField, txt_startTOD_last2_hand)                                                                   \
    X(TextField, txt_startTOD_first2_hand)                                                                  \
    X(TextField, txt_finishTOD_last2_hand)                                                                  \
    X(TextField, txt_finishTOD_first2_hand)                                                                 \
    X(GroupBox, grp_run1)                                                                                   \
    X(Label, lbl_run1systemAtod)                                                                            \
    X(Label, lbl_run1systemBtod)                                                                            \
    X(Label, lbl_run1handtod)                                                                               \
    X(TextField, txt_startTOD_first1_B)                                                                     \
    X(TextField, txt_startTOD_first1_A)                                                                     \
    X(TextField, txt_finishTOD_first1_B)                                                                    \
    X(TextField, txt_finishTOD_first1_A)                                                                    \
    X(TextField, txt_finish_first1_net)                                                                     \
    X(TextField, txt_startTOD_last1_B)                                                                      \
    X(TextField, txt_startTOD_last1_A)                                                                      \
    X(TextField, txt_finishTOD_last1_B)                                                                     \
    X(TextField, txt_finishTOD_last1_A)                                                                     \
    X(TextField, txt_bestBIB1)                                                                              \
    X(TextField, txt_finish_last1_net)                                                                      \
    X(TextField, txt_finish_first1_BIB)                                                                     \
    X(TextField, txt_finish_last1_BIB)                                                                      \
    X(TextField, txt_besttime1)                                                                             \
    X(Separator, Separator1)                                                                                \
    X(TextField, txt_startTOD_first1_hand)                                                                  \
    X(TextField, txt_finishTOD_first1_hand)                                                                 \
    X(TextField, txt_finishTOD_last1_hand)                                                                  \
    X(TextField, txt_startTOD_last1_hand)                                                                   \
    X(GroupBox, grp_run3)                                                                                   \
    X(Label, lbl_run3systemAtod)                                                                            \
    X(Label, lbl_run3systemBtod)                                                                            \
    X(Label, lbl_run3handtod)                                                                               \
    X(TextField, txt_startTOD_first3_A)                                                                     \
    X(TextField, txt_finishTOD_first3_A)                                                                    \
    X(TextField, txt_finish_first3_net)                                                                     \
    X(TextField, txt_finish_first3_BIB)                                                                     \
    X(TextField, txt_startTOD_last3_A)                                                                      \
    X(TextField, txt_finishTOD_last3_A)                                                                     \
    X(TextField, txt_finish_last3_net)                                                                      \
    X(TextField, txt_finish_last3_BIB)                                                                      \
    X(Separator, Separator3)                                                                                \
    X(TextField, txt_besttime3)                                                                             \
    X(TextField, txt_bestBIB3)                                                                              \
    X(TextField, txt_startTOD_first3_B)                                                                     \
    X(TextField, txt_finishTOD_first3_B)                                                                    \
    X(TextField, txt_startTOD_last3_B)                                                                      \
    X(TextField, txt_finishTOD_last3_B)                                                                     \
    X(TextField, txt_startTOD_first3_hand)                                                                  \
    X(TextField, txt_finishTOD_first3_hand)                                                                 \
    X(TextField, txt_startTOD_last3_hand)                                                                   \
    X(TextField, txt_finishTOD_last3_hand)                                                                  \
    X(GroupBox, grp_run4)                                                                                   \
    X(Label, lbl_run4systemAtod)                                                                            \
    X(Label, lbl_run4systemBtod)                                                                            \
    X(Label, lbl_run4handtod)                                                                               \
    X(TextField, txt_startTOD_first4_A)                                                                     \
    X(TextField, txt_finishTOD_first4_A)                                                                    \
    X(TextField, txt_finish_first4_net)                                                                     \
    X(TextField, txt_finish_first4_BIB)                                                                     \
    X(TextField, txt_startTOD_last4_A)                                                                      \
    X(TextField, txt_finishTOD_last4_A)                                                                     \
    X(TextField, txt_finish_last4_net)                                                                      \
    X(TextField, txt_finish_last4_BIB)                                                                      \
    X(Separator, Separator4)                                                                                \
    X(TextField, txt_besttime4)                                                                             \
    X(TextField, txt_bestBIB4)                                                                              \
    X(TextField, txt_startTOD_first4_B)                                                                     \
    X(TextField, txt_finishTOD_first4_B)                                                                    \
    X(TextField, txt_startTOD_last4_B)                                                                      \
    X(TextField, txt_finishTOD_last4_B)                                                                     \
    X(TextField, txt_startTOD_first4_hand)                                                                  \
    X(TextField, txt_finishTOD_first4_hand)                                                                 \
    X(TextField, txt_startTOD_last4_hand)                                                                   \
    X(TextField, txt_finishTOD_last4_hand)                                                                  \
    X(PopupMenu, cbo_runs)                                                                                  \
    X(Label, lbl_runs)                                                                                      \
    X(PushButton, btn_run2time)                                                                             \
    X(PushButton, btn_run3time)

// The class declares no data members of its own; what the page remembers sits in its controls or
// in FormPage, and the inherited constructors are therefore sufficient. Set_Run_Selection() puts
// the selector back on its default row, so a selection that came from a loaded report survives
// because configureRunStructure() leaves out the refill in that case. Calling Set_Run_Selection()
// directly bypasses that protection. runFieldNames() is static and yields names, not controls, so
// it can be used without a page.
class TimingPage : public FormPage {
public:
    using FormPage::FormPage;

    // The list is returned by value, so a caller that changes its copy does not alter what the
    // page reports next time. The override on this and the next two methods ties them to virtual
    // functions of FormPage: if a signature there changes, the build stops here, where otherwise
    // the base version would quietly run.
    QList<ControlSpec> controls() const override;
    // The handlers below are ordinary member functions. The class has no Q_OBJECT macro and no
    // slots section, so their control_Event names connect nothing by themselves, and Qt's
    // string-based SLOT() lookup would not find them. A new handler has to be wired explicitly, by
    // function pointer or lambda.
    void bind() override;
    void open() override;

    // The 18 text fields of run n (1 to 4): the System A column with net times and bibs, then
    // System B, then hand timing, each from top to bottom.
    static QStringList runFieldNames(int n);

    // ---- run structure ----
    // Refills the run selector for the race's run structure, selects its default row (which
    // shows the run groups) and offers the move-times menu on this page.
    void Set_Run_Selection();
    // The page's part of the configuration by discipline: base captions and visibility, the
    // run selector refilled unless a loaded report has set it, then the captions and controls
    // of the race's run structure (the comment labels of the closing page included).
    void configureRunStructure();
    // The closing steps of the page's configuration: hand timing, the note on optional net
    // times, speed headings, and the race's mask on every shown net and best field.
    void configureTimeColumns();

    // ---- handlers ----
    // Shows the run groups, comments and page buttons of the selected row's run count; with no
    // row selected everything stays hidden.
    void cbo_runs_SelectionChanged();
    // Four run groups share two panels, so two page buttons are enough and the list has no
    // btn_run1time or btn_run4time. The digit in the button name is part of a fixed name, not an
    // index to loop over as with the run fields.
    void btn_run3time_Pressed();
    void btn_run2time_Pressed();
    // Open the synchronisation information pop-up, or close it when it is open.
    void btn_synchelp_Pressed();
    // Each help button has its own handler, and either one toggles the same pop-up. Wire a button
    // to one of them only: if a single press reached both, the first call would open the pop-up
    // and the second would close it again, and the user would see nothing happen.
    void btn_synchelp_mac_Pressed();

private:
    // Rule questions on the race of this moment, never cached.
    using Rule = bool (ClassRacesheetCheck::*)(const QString&, const QString&) const;
    // The caller passes a member function pointer such as &ClassRacesheetCheck::someRule and gets
    // the answer for the current race; the two strings the rule takes are supplied inside, not by
    // the caller. The rule must be const, return bool and take exactly two const QString
    // references. Default arguments do not count through such a pointer, so a rule with a third,
    // defaulted parameter does not fit.
    bool holds(Rule rule) const;
    // Takes a run instead of a rule, so which rule is asked is settled inside and callers cannot
    // choose it. Like holds() it is const and the answer can change with the race, so ask again
    // after a change and do not keep an earlier result.
    bool holdsForRun(qint64 run) const;
    // Leaving a time field checks it (the synchronisation fields all six together) and logs it.
    void bindTimeChecks();

public:
    // ---- controls ----
#define TIMING_PAGE_DECLARE(Type, name) Type* name() const;
    // Expands each row into one accessor declaration: X(TextField, txt_besttime1) becomes
    // TextField* txt_besttime1() const;. The helper macro has to be defined before this line and
    // is removed right after it, while TIMING_PAGE_CONTROLS stays defined for whoever includes the
    // header. These are declarations only, so every name that is called also needs a definition,
    // or the link fails. Two rows with the same name do not compile.
    TIMING_PAGE_CONTROLS(TIMING_PAGE_DECLARE)
#undef TIMING_PAGE_DECLARE
};
