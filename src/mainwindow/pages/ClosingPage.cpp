#include "mainwindow/pages/ClosingPage.h"

#include "mainwindow/ControlFamilies.h"
#include "mainwindow/pages/TableRows.h"
#include "mainwindow/win_mainwindow.h"

#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

using namespace TableRows;
using K = ControlKind;

namespace {
// A comment area on one panel of the inner page panel.
ControlSpec area(const QString& name, int panel, int l, int t, int tabIndex, const QString& text)
{
    return control(name, K::TextArea, QStringLiteral("page_Timingpart2"), l, t, 414, 182)
        .onPage(panel).tab(tabIndex).text(text).background(kWhite).colour(kBlack);
}
}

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

void ClosingPage::bind()
{
    using namespace ControlFamilies;
    closeInfoOnClick(w_, {"cbo_missedRun", "grp_timing3", "lbl_verifyZEVrules", "rd_verifyZEVrules_yes",
                          "rd_verifyZEVrules_no"});
    QObject::connect(cbo_missedRun(), &PopupMenu::selectionChanged, &w_, [this] {
        try {
            if (ClassLog* l = appState().Log)
                l->LogDispatcher(ClassLog::DEBUG, QStringLiteral("win_mainwindow.cbo_missedRun.SelectionChanged"),
                                 QStringLiteral("selected: ") + cbo_missedRun()->selectedRowText());
            w_.TabToNextControl(cbo_missedRun());
        } catch (const std::exception& e) {
            ErrorHook::report(e, QStringLiteral("win_mainwindow.cbo_missedRun.SelectionChanged"));
        }
    });
    enterAsTab(w_, {"cbo_missedRun"});
}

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
