#pragma once
// Page 3 of the form: the timing support systems (transponder chips and decoder, heat start gates,
// video at start and finish) with brand, model and specification, and the result software.
#include "mainwindow/pages/FormPage.h"

class GroupBox;
class Label;
class PopupMenu;
class TextField;

class SupportSystemsPage : public FormPage {
public:
    using FormPage::FormPage;

    QList<ControlSpec> controls() const override;
    void bind() override;
    void open() override;
    // Shows the support rows the rules allow for the sector and competition of the settings:
    // heat start gates, transponder chips and decoder, video at the start, video at the finish
    // (with photo finish). The result software is always shown. Throws on a run-time error.
    void Configure();

    // ---- handlers ----
    // Brand choice of support row k (0 transponder, 1 decoder, 2 heat start gates, 3 video start,
    // 4 video finish): the row's model list follows.
    void brand_SelectionChanged(int k);
    // Model choice of support row k: "Other" offers the add window; its specification label follows.
    void model_SelectionChanged(int k);
    // The result-software company: "Other" offers the add window; another company empties the
    // version, not while a report is being loaded.
    void cbo_software_brand_SelectionChanged();

    // ---- controls ----
    GroupBox* grp_SupportingSystems() const;
    Label* lbl_brand1() const;
    Label* lbl_model1() const;
    Label* lbl_transponder() const;
    Label* lbl_heatstartgate() const;
    Label* lbl_specification() const;
    PopupMenu* cbo_transponder_brand() const;
    PopupMenu* cbo_transponder_model() const;
    PopupMenu* cbo_heatstartgates_brand() const;
    PopupMenu* cbo_heatstartgates_model() const;
    PopupMenu* cbo_videostart_brand() const;
    PopupMenu* cbo_videostart_model() const;
    Label* lbl_videostart() const;
    Label* lbl_suportingsystems() const;
    PopupMenu* cbo_videostart_resolution() const;
    PopupMenu* cbo_videofinish_resolution() const;
    PopupMenu* cbo_videostart_frequency() const;
    PopupMenu* cbo_videofinish_frequency() const;
    Label* lbl_transponder_specification() const;
    Label* lbl_heatstartgates_specification() const;
    PopupMenu* cbo_videofinish_model() const;
    PopupMenu* cbo_transponder_decoder_brand() const;
    PopupMenu* cbo_transponder_decoder_model() const;
    Label* lbl_transponder_decoder_specification() const;
    Label* lbl_transponder_decoder() const;
    GroupBox* grp_Software() const;
    Label* lbl_software() const;
    PopupMenu* cbo_software_brand() const;
    TextField* txt_software_version() const;
    Label* lbl_softwarecompany() const;
    Label* lbl_version() const;
    Label* lbl_videofinish() const;
    PopupMenu* cbo_videofinish_brand() const;
};
