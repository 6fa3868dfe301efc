/*
 * Builds the support-system rows and the result software, wires their events by control name and
 * reacts to choices. kRows ties it together: its index k gives the control names, the device
 * categories and, for rows 0 to 2, the report key. A brand choice refills the row's model list; a
 * model choice updates the specification label or the two video pop-ups. The brand and software
 * handlers compare the new row with cbo_oldindex, which the mouse-down hook stores beforehand in
 * the picker state shared with the timing-devices page. The window's open state tells a user's
 * choice from the program's.
 */
#include "mainwindow/pages/SupportSystemsPage.h"

#include "mainwindow/ControlFamilies.h"
#include "mainwindow/pages/TableRows.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/MainWindowServices.h"
#include "mainwindow/pages/OtherRows.h"
#include "mainwindow/pages/PageWindow.h"

#include "report/ClassRacesheetCheck.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/DevicePickers.h"

using namespace TableRows;
using K = ControlKind;

namespace {

const QString kGroup = QStringLiteral("grp_SupportingSystems");
const QString kSoftware = QStringLiteral("grp_Software");
const QColor kExplanationGrey(0x6C, 0x6C, 0x6C);

// The support rows top to bottom: device word and the device categories of its models.
struct SupportRow {
    const char* word;
    QList<qint64> categories;
};
// The order is the k of all handlers here. Rows 0 to 2 have a specification label and an entry in
// kSpecificationKey; rows 3 and 4 are the video rows, which model_SelectionChanged() recognises by
// k >= 3. A row put in between shifts both.
const SupportRow kRows[] = {
    {"transponder", {100, 101}},      {"transponder_decoder", {102, 103}}, {"heatstartgates", {110, 111}},
    {"videostart", {130}},            {"videofinish", {130}},
};

// The report key of the device-specification word of rows 0 to 2.
const char* const kSpecificationKey[] = {"Transponder_category", "Transponder_decoder_category",
                                         "Heatstartgates_category"};

// The name is built from the row's word, so the names in controls() must keep this pattern: k = 1
// gives cbo_transponder_decoder_brand.
QString brandOf(int k)
{
    return QStringLiteral("cbo_") + QLatin1String(kRows[k].word) + QStringLiteral("_brand");
}
QString modelOf(int k)
{
    return QStringLiteral("cbo_") + QLatin1String(kRows[k].word) + QStringLiteral("_model");
}

}

// The brand pop-ups start enabled, while the model, resolution and frequency pop-ups start
// disabled. The three device-specification labels start without text, because what they show
// depends on the model chosen.
QList<ControlSpec> SupportSystemsPage::controls() const
{
    const QString g = kGroup;
    const QString s = kSoftware;
    auto caption = [](ControlSpec c) { return c.aligned(Qt::AlignHCenter); };
    return {
        onPage(control("grp_SupportingSystems", K::GroupBox, "page_Racesheet", 20, 78, 860, 200).tab(2)
                   .text("Timing Support Systems").font("Arial", 14, true), 3),
        caption(label("lbl_brand1", g, 217, 123, 140, 20, "Brand / Company").tab(301, false)),
        caption(label("lbl_model1", g, 369, 123, 140, 20, "Model").tab(302, false)),
        label("lbl_transponder", g, 34, 143, 149, 20, "Transponder chips").tab(310, false),
        label("lbl_heatstartgate", g, 34, 193, 149, 20, "Heat start gates").tab(330, false),
        caption(label("lbl_specification", g, 517, 123, 140, 20, "Specification").tab(303, false)),
        popup("cbo_transponder_brand", g, 217, 143, 140, 20, 311),
        popup("cbo_transponder_model", g, 367, 143, 140, 20, 312).disabled(),
        popup("cbo_heatstartgates_brand", g, 217, 193, 140, 20, 331),
        popup("cbo_heatstartgates_model", g, 367, 193, 140, 20, 332).disabled(),
        popup("cbo_videostart_brand", g, 217, 218, 140, 20, 341),
        popup("cbo_videostart_model", g, 367, 218, 140, 20, 342).disabled(),
        label("lbl_videostart", g, 34, 219, 149, 20, "Video system start").tab(340, false),
        label("lbl_suportingsystems", g, 34, 102, 833, 20, "Enter data for timing support systems only if used.")
            .colour(kExplanationGrey).tab(301),
        popup("cbo_videostart_resolution", g, 517, 218, 90, 20, 343).disabled(),
        popup("cbo_videofinish_resolution", g, 517, 243, 90, 20, 353).disabled(),
        popup("cbo_videostart_frequency", g, 607, 218, 90, 20, 344).disabled(),
        popup("cbo_videofinish_frequency", g, 607, 243, 90, 20, 354).disabled(),
        label("lbl_transponder_specification", g, 517, 143, 140, 20, QString()).tab(313, false),
        label("lbl_heatstartgates_specification", g, 517, 193, 140, 20, QString()).tab(333, false),
        popup("cbo_videofinish_model", g, 367, 243, 140, 20, 352).disabled(),
        popup("cbo_transponder_decoder_brand", g, 217, 168, 140, 20, 321),
        popup("cbo_transponder_decoder_model", g, 367, 168, 140, 20, 322).disabled(),
        label("lbl_transponder_decoder_specification", g, 517, 168, 140, 20, QString()).tab(323, false),
        label("lbl_transponder_decoder", g, 34, 168, 174, 20, "Transponder decoder (at finish)").tab(320, false),
        onPage(control("grp_Software", K::GroupBox, "page_Racesheet", 20, 280, 860, 80).tab(3).text("Software")
                   .font("Arial", 14, true), 3),
        label("lbl_software", s, 34, 325, 145, 20, "Result Software").tab(370, false),
        popup("cbo_software_brand", s, 209, 325, 140, 20, 372),
        field("txt_software_version", s, 361, 325, 140, 22, 375).limit(50).tip("enter software name and/or version"),
        caption(label("lbl_softwarecompany", s, 209, 305, 140, 20, "Software company").tab(371, false)),
        caption(label("lbl_version", s, 359, 305, 140, 20, "Software name/version").tab(374, false)),
        // The video-finish caption and brand belong to the page, not to the group they lie in.
        onPage(label("lbl_videofinish", "page_Racesheet", 34, 242, 149, 20, "Video system finish").tab(350, false), 3),
        onPage(popup("cbo_videofinish_brand", "page_Racesheet", 217, 243, 140, 20, 351), 3),
    };
}

// Finds the controls by name, so they must have been made from controls() before. The connections
// use the window widget as context and end with it, but the lambdas hold this page, which
// therefore has to live as long as the window does.
void SupportSystemsPage::bind()
{
    using namespace ControlFamilies;
    const QStringList clicks = {"grp_SupportingSystems", "grp_Software", "lbl_brand1", "lbl_model1", "lbl_transponder",
                                "lbl_heatstartgate", "lbl_specification", "lbl_videostart", "lbl_transponder_decoder",
                                "lbl_software", "lbl_softwarecompany", "lbl_version", "lbl_videofinish",
                                "txt_software_version"};
    QStringList popups = {"cbo_videostart_resolution", "cbo_videostart_frequency", "cbo_videofinish_resolution",
                          "cbo_videofinish_frequency", "cbo_software_brand"};
    // Adds ten names to the five above, so the hooks below reach all fifteen pop-ups of the page.
    // None of them is in the click list, because their mouse-down hook closes the information
    // pop-up itself.
    for (int k = 0; k < int(std::size(kRows)); ++k)
        popups << brandOf(k) << modelOf(k);
    closeInfoOnClick(w_, clicks);
    // The explanation and the three device-specification labels paint their own background; the captions
    // stay transparent.
    for (Label* l : {lbl_suportingsystems(), lbl_transponder_specification(), lbl_transponder_decoder_specification(),
                     lbl_heatstartgates_specification()})
        l->setAutoFillBackground(true);
    enterAsTab(w_, popups + QStringList{"txt_software_version"});
    resetColoursOnChange(w_, {"txt_software_version"});
    logTextOnFocusLost(w_, {"txt_software_version"});
    // A press closes an information pop-up and remembers the row shown; the heat-start-gate model
    // also marks the coming change as made by hand.
    for (const QString& n : popups) {
        PopupMenu* p = get<PopupMenu>(n);
        const bool mark = n == QLatin1String("cbo_heatstartgates_model");
        // The row has to be stored at the press, before the choice replaces it: the selection
        // handlers run when the new row is already set and have no other way to know the old one.
        Hooks::of(p).mouseDown = [this, p, mark](int, int) {
            w_.Close_InfoWindow();
            if (mark)
                w_.timingDevices().pickers().state().manualChange = true;
            w_.timingDevices().pickers().state().cbo_oldindex = p->selectedRowIndex();
            return false;
        };
    }
    // The lambdas copy k, so each connection keeps its own row number after the loop has moved on.
    for (int k = 0; k < int(std::size(kRows)); ++k) {
        QObject::connect(get<PopupMenu>(brandOf(k)), &PopupMenu::selectionChanged, w_.windowWidget(),
                         [this, k] { brand_SelectionChanged(k); });
        QObject::connect(get<PopupMenu>(modelOf(k)), &PopupMenu::selectionChanged, w_.windowWidget(),
                         [this, k] { model_SelectionChanged(k); });
    }
    // Resolution and frequency have nothing depending on them on this page: a choice is logged and
    // the focus moves on.
    for (const char* n : {"cbo_videostart_resolution", "cbo_videostart_frequency", "cbo_videofinish_resolution",
                          "cbo_videofinish_frequency"}) {
        PopupMenu* p = get<PopupMenu>(QLatin1String(n));
        QObject::connect(p, &PopupMenu::selectionChanged, w_.windowWidget(), [this, p] {
            log(QStringLiteral("win_mainwindow.") + p->objectName() + QStringLiteral(".SelectionChanged"),
                QStringLiteral("selected: ") + p->selectedRowText());
            w_.TabToNextControl(p);
        });
    }
    QObject::connect(cbo_software_brand(), &PopupMenu::selectionChanged, w_.windowWidget(),
                     [this] { cbo_software_brand_SelectionChanged(); });
}

// Fills just the fixed video lists. The brand lists and the software companies come from
// TimingDevicesPage::Load_DeviceLists(), and the model lists follow from the brand chosen.
void SupportSystemsPage::open()
{
    DevicePickers::Get_Resolutions(cbo_videostart_resolution());
    DevicePickers::Get_Resolutions(cbo_videofinish_resolution());
    DevicePickers::Get_Frequencies(cbo_videostart_frequency());
    DevicePickers::Get_Frequencies(cbo_videofinish_frequency());
}

// Hides all four families first and then shows those the rules allow, so a change of competition
// leaves no row of the former one behind. Only the visibility changes: a hidden row keeps its
// brand and model. An exception passes on to the caller, as nothing is caught here.
void SupportSystemsPage::Configure()
{
    const QStringList heat = {"lbl_heatstartgate", "cbo_heatstartgates_brand", "cbo_heatstartgates_model",
                              "lbl_heatstartgates_specification"};
    const QStringList transponder = {"lbl_transponder", "lbl_transponder_decoder", "lbl_transponder_specification",
                                     "lbl_transponder_decoder_specification", "cbo_transponder_brand",
                                     "cbo_transponder_model", "cbo_transponder_decoder_brand",
                                     "cbo_transponder_decoder_model"};
    const QStringList videoStart = {"lbl_videostart", "cbo_videostart_brand", "cbo_videostart_model",
                                    "cbo_videostart_resolution", "cbo_videostart_frequency"};
    const QStringList videoFinish = {"lbl_videofinish", "cbo_videofinish_brand", "cbo_videofinish_model",
                                     "cbo_videofinish_resolution", "cbo_videofinish_frequency"};
    auto show = [this](const QStringList& names, bool visible) {
        for (const QString& n : names)
            get<QWidget>(n)->setVisible(visible);
    };
    show(heat + transponder + videoStart + videoFinish, false);
    const ClassRacesheetCheck* check = &checker();
    const QString sector = ClassSettings::Get(SettingsKey::sector);
    const QString& competition = context().session.race.competition;
    if (check->Has_heatstartgate(sector, competition))
        show(heat, true);
    // One rule covers two rows, the chips and the decoder.
    if (check->Has_transponder(sector, competition))
        show(transponder, true);
    if (check->Has_videostart(sector, competition))
        show(videoStart, true);
    // The video at the finish has no rule of its own here; it follows the photo-finish rule.
    if (check->Has_photofinish(sector, competition))
        show(videoFinish, true);
}

// Takes one of three ways after the "Other" check: a video row passes on its resolution and
// frequency pop-ups, a row without a model clears label and report entry, and a real model passes
// on the code found in its row tag. "Other" itself takes none of them.
void SupportSystemsPage::model_SelectionChanged(int k)
{
    const QString tag = QStringLiteral("win_mainwindow.") + modelOf(k) + QStringLiteral(".SelectionChanged");
    try {
        PopupMenu* model = get<PopupMenu>(modelOf(k));
        PopupMenu* brand = get<PopupMenu>(brandOf(k));
        log(tag, QStringLiteral("selected: ") + model->selectedRowText());
        const bool video = k >= 3;
        Label* label = video ? nullptr
                             : get<Label>(QStringLiteral("lbl_") + QLatin1String(kRows[k].word)
                                          + QStringLiteral("_specification"));
        OrderedMap& report = checker().Racesheet;
        // For rows 0 to 2 only: a video row has a null label here, and kSpecificationKey has no
        // entry for k = 3 or 4. Label and report entry are emptied together so that the report
        // does not keep a specification the page no longer shows.
        auto clear = [&] {
            label->setText(QString());
            report.insert(QLatin1String(kSpecificationKey[k]), QString());
        };
        // OtherRows::model() stands first in the condition so that it also runs for the video
        // rows. It may open the add window, so the selected row is read after it and not before.
        if (OtherRows::model(w_, model, brand) && !video)
            clear();
        PickerContext& pickers = w_.timingDevices().pickers();
        // Video rows use the fixed category 130 and hand over two pop-ups in place of a label.
        if (video) {
            const QString word = QLatin1String(kRows[k].word);
            DevicePickers::Change_timingsupportdevicespecification(
                pickers, {130}, model,
                {get<PopupMenu>(QStringLiteral("cbo_") + word + QStringLiteral("_resolution")),
                 get<PopupMenu>(QStringLiteral("cbo_") + word + QStringLiteral("_frequency"))},
                nullptr, &report);
        } else if (model->selectedRowIndex() <= 0) {
            clear();
        } else if (!OtherRows::chosen(model)) {
            // The tag must have three parts separated by commas, the third being the code: "5,7,
            // 101" gives 101, as the blank is trimmed. With another number of parts the
            // specification is cleared and code 0 is passed on. A third part that is no number
            // also becomes 0.
            const QStringList parts = model->selectedRowTag().toString().split(QLatin1Char(','));
            qint64 code = 0;
            if (parts.size() == 3)
                code = qint64(parts[2].trimmed().toDouble());
            else
                clear();
            DevicePickers::Change_timingsupportdevicespecification(pickers, {code}, model, {}, label, &report);
        }
        // Comes last, so the focus moves once label, report and pop-ups have been dealt with.
        // After an exception it stays where it is.
        w_.TabToNextControl(model);
    } catch (const std::exception& e) {
        // The handler runs from a Qt signal, and an exception must not leave through Qt's event
        // handling; it ends here as a report under the control's tag.
        context().errors.report(e, tag);
    }
}

void SupportSystemsPage::cbo_software_brand_SelectionChanged()
{
    const QString tag = QStringLiteral("win_mainwindow.cbo_software_brand.SelectionChanged");
    try {
        PopupMenu* software = cbo_software_brand();
        log(tag, QStringLiteral("selected: ") + software->selectedRowText());
        // Nothing of this while a report is being loaded: its version stays as the file has it.
        const bool loading = w_.services().xml->loadxml() != 0;
        // Read before the add window can open, like the loading flag, so the test below judges the
        // state in which the choice was made.
        const qint64 open = w_.openState();
        if (OtherRows::software(w_, software))
            txt_software_version()->clear();
        // A user's choice empties the version when the company differs from the one shown at the
        // press: with row 2 shown, choosing row 2 again keeps the text, choosing row 3 empties it.
        // State 99, the clearing of a page, empties it in any case. In states 1 and 2 this test
        // leaves it alone.
        if ((open == 0 && !loading && w_.timingDevices().pickers().state().cbo_oldindex != software->selectedRowIndex()) || open == 99)
            txt_software_version()->clear();
        w_.TabToNextControl(software);
    } catch (const std::exception& e) {
        context().errors.report(e, tag);
    }
}

void SupportSystemsPage::brand_SelectionChanged(int k)
{
    const QString tag = QStringLiteral("win_mainwindow.") + brandOf(k) + QStringLiteral(".SelectionChanged");
    try {
        PopupMenu* brand = get<PopupMenu>(brandOf(k));
        PopupMenu* model = get<PopupMenu>(modelOf(k));
        log(tag, QStringLiteral("selected: ") + brand->selectedRowText());
        // Must come before the refill, which reads the categories back from the window. For k = 0
        // they are 100 and 101.
        w_.setDeviceCategories(kRows[k].categories);
        const qint64 open = w_.openState();
        OtherRows::brand(w_, brand, model);
        // Worked out after the add window, so that a brand selected there counts as a change. Row
        // 0 counts as one even when it was shown before, which lets the model list follow an
        // emptied brand.
        const bool changed = w_.timingDevices().pickers().state().cbo_oldindex != brand->selectedRowIndex() || brand->selectedRowIndex() == 0;
        if (open == 1 || open == 2 || open == 99 || changed) {
            // The model text the refilled list should show again: in state 1 the saved one, for k
            // = 0 the setting transponder_model; in state 99 none; otherwise the one shown now,
            // which has to be read before the refill replaces the rows.
            const QString keep = open == 1
                ? ClassSettings::ItemText(QLatin1String(kRows[k].word) + QStringLiteral("_model"))
                : open == 99 ? QString() : model->selectedRowText();
            // The four null pointers stand for serial number, homologation, status canvas and
            // warning, which the rows of this page do not have.
            DevicePickers::Change_timingdevicemodel(w_.timingDevices().pickers(), w_.deviceCategories(), brand, model,
                                                    keep, nullptr, nullptr, nullptr, nullptr);
        }
        w_.TabToNextControl(brand);
    } catch (const std::exception& e) {
        context().errors.report(e, tag);
    }
}

// These lines supply the typed accessors the header declares, under the same names that controls()
// gives the controls. Renaming a control means changing the table, the header, this list and the
// name lists in bind() and Configure().
FORM_PAGE_ACCESSOR(SupportSystemsPage, GroupBox, grp_SupportingSystems)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_brand1)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_model1)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_transponder)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_heatstartgate)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_specification)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_transponder_brand)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_transponder_model)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_heatstartgates_brand)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_heatstartgates_model)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_videostart_brand)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_videostart_model)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_videostart)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_suportingsystems)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_videostart_resolution)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_videofinish_resolution)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_videostart_frequency)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_videofinish_frequency)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_transponder_specification)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_heatstartgates_specification)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_videofinish_model)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_transponder_decoder_brand)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_transponder_decoder_model)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_transponder_decoder_specification)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_transponder_decoder)
FORM_PAGE_ACCESSOR(SupportSystemsPage, GroupBox, grp_Software)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_software)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_software_brand)
FORM_PAGE_ACCESSOR(SupportSystemsPage, TextField, txt_software_version)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_softwarecompany)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_version)
FORM_PAGE_ACCESSOR(SupportSystemsPage, Label, lbl_videofinish)
FORM_PAGE_ACCESSOR(SupportSystemsPage, PopupMenu, cbo_videofinish_brand)
