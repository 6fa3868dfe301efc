#pragma once
// Page 5 of the form: timing part 2 (results from system A, the missed-times list, the comments
// per run) and the certification of the timing.
#include "mainwindow/pages/FormPage.h"

#include <QColor>
#include <functional>

class GroupBox;
class Label;
class ListBox;
class PagePanel;
class PopupMenu;
class PushButton;
class RadioButton;
class TextArea;
class TextField;

class ClosingPage : public FormPage {
public:
    using FormPage::FormPage;

    QList<ControlSpec> controls() const override;
    void bind() override;
    void open() override;

    // Fits the comments and the run pop-up of the missed times to the run structure: the comment
    // fields shown and their captions, the sub-page buttons, and the run rows (an empty row, then
    // one per run; a row's tag is its position as text), the empty row selected. The rows are
    // built first and replace the pop-up's in one step. Throws on a run-time error; what was set
    // before stays.
    void Configure();
    // Answers the rule questions of Configure by name in place of the checker (tests); an empty
    // function gives the checker back.
    void setRuleAnswers(std::function<bool(const QString& rule)> answers) { ruleAnswers_ = std::move(answers); }

    // Stripe of a missed-times row, as the issue lists stripe theirs: even rows grey, odd rows
    // white (a darker pair when dark).
    static QColor missedRowColour(int row, bool dark);

    // ---- handlers ----
    void rd_resultA_no_ValueChanged();
    void rd_resultA_yes_ValueChanged();
    void btn_add_Pressed();
    void btn_deleterow_Pressed();
    void cbo_whynotusedsystemA_SelectionChanged();
    void btn_run3comment_Pressed();
    void btn_run2comment_Pressed();

    GroupBox* grp_timing2() const;
    Label* lbl_whynotusedsystemA() const;
    PopupMenu* cbo_whynotusedsystemA() const;
    PopupMenu* cbo_datasource() const;
    PushButton* btn_add() const;
    ListBox* lst_missed() const;
    Label* lbl_missedBIB() const;
    Label* lbl_missedRun() const;
    Label* lbl_otherreasons() const;
    TextField* txt_otherreasons() const;
    PushButton* btn_deleterow() const;
    Label* lbl_datasourcereplacement() const;
    Label* lbl_allresultsfromsystemA() const;
    Label* lbl_BIBnotusedsystemA() const;
    TextField* txt_missedBIB() const;
    RadioButton* rd_resultA_no() const;
    RadioButton* rd_resultA_yes() const;
    PagePanel* page_Timingpart2() const;
    Label* lbl_comments1() const;
    TextArea* txt_comment1() const;
    Label* lbl_comments2() const;
    TextArea* txt_comment2() const;
    TextArea* txt_comment3() const;
    Label* lbl_comments3() const;
    PushButton* btn_run3comment() const;
    PushButton* btn_run2comment() const;
    Label* lbl_comments4() const;
    TextArea* txt_comment4() const;
    PopupMenu* cbo_missedRun() const;
    GroupBox* grp_timing3() const;
    Label* lbl_verifyZEVrules() const;
    RadioButton* rd_verifyZEVrules_yes() const;
    RadioButton* rd_verifyZEVrules_no() const;

private:
    bool holds(const char* rule) const;

    std::function<bool(const QString& rule)> ruleAnswers_;
};
