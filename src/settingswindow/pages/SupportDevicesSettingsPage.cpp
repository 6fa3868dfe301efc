/*
 * Runs the page for support devices and result software, mostly from the table kSupportRows. Each
 * table row yields a label, a brand and a model pop-up, and either two video pop-ups or a
 * specification label; bind() passes the row's index to the shared handlers. A brand choice
 * reloads the models, and a model choice updates the specification. The pickers' cbo_oldindex is
 * shared by the pop-ups and tells a real change from choosing the same row again. openDevices()
 * reads the stored values and collectDevices() writes them back under keys built from the same
 * stems.
 */
#include "settingswindow/pages/SupportDevicesSettingsPage.h"

#include "settingswindow/SettingsRows.h"
#include "settingswindow/SettingsWindowHost.h"
#include "settingswindow/SettingsWindowServices.h"

#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/ErrorReporter.h"
#include "widgets/Controls.h"
#include "widgets/DevicePickers.h"

using namespace SettingsRows;
using K = ControlKind;

namespace {

// A support-device row of page 4; video rows have a resolution and a frequency pop-up.
struct SupportRow {
    const char* label;
    const char* caption;
    // Part of the control names and of the settings keys, so changing a stem also changes the keys
    // under which values are stored and found.
    const char* stem;
    int top;
    // Kept apart from top because a caption may sit slightly off its pop-ups, as for the video
    // start with 168 against 167.
    int labelTop;
    int labelWidth;
    // First tab position of the row. The label takes it and the other controls count up from it,
    // so a video row uses five positions, for example 640 to 644.
    int tab;
    // Device categories whose models the row offers.
    QList<qint64> categories;
    bool video;
};

// The position in this table is the index k given to the handlers. The stems are listed again in
// openDevices() and collectDevices(), and the video stems in controlsOpening() too, so a new row
// has to be added there as well.
const SupportRow kSupportRows[] = {
    {"lbl_pref_transponder", "Transponder chips", "transponder", 92, 92, 149, 610, {100, 101}, false},
    {"lbl_pref_transponder_decoder", "Transponder decoder (at finish)", "transponder_decoder", 117, 117, 172, 620,
     {102, 103}, false},
    {"lbl_pref_heatstartgate", "Heat start gates", "heatstartgates", 142, 142, 149, 630, {110, 111}, false},
    {"lbl_pref_videostart", "Video system start", "videostart", 167, 168, 149, 640, {130}, true},
    {"lbl_pref_videofinish", "Video system finish", "videofinish", 192, 192, 149, 650, {130}, true},
};

// The stem "transponder" gives cbo_pref_transponder_brand, the name under which controls()
// registers the pop-up and the other methods look it up.
QString brandOf(const SupportRow& r) { return "cbo_pref_" + QLatin1String(r.stem) + "_brand"; }
QString modelOf(const SupportRow& r) { return "cbo_pref_" + QLatin1String(r.stem) + "_model"; }

}

QHash<QString, ControlSpec> SupportDevicesSettingsPage::controls() const
{
    QList<ControlSpec> rows = {
        label(onPage(4, "lbl_pref_explanation2", K::Label, 27, 52, 521, 20, 600),
              "Standard values used for each new racesheet loaded at program start:")
            .font("Arial", 12, true),
        label(onPage(4, "lbl_brand1", K::Label, 198, 70, 140, 20, 601), "Brand / Company").aligned(Qt::AlignHCenter),
        label(onPage(4, "lbl_model1", K::Label, 344, 70, 140, 20, 602), "Model").aligned(Qt::AlignHCenter),
        label(onPage(4, "lbl_specification", K::Label, 489, 70, 140, 20, 603), "Specification").aligned(Qt::AlignHCenter),
        onPage(4, "Separator6", K::Separator, 27, 226, 751, 9, 660),
        label(onPage(4, "lbl_pref_software", K::Label, 25, 262, 145, 20, 670), "Result Software"),
        label(onPage(4, "lbl_pref_brand1", K::Label, 206, 239, 140, 20, 671), "Software company").aligned(Qt::AlignHCenter),
        input(onPage(4, "cbo_pref_software_brand", K::PopupMenu, 206, 262, 140, 20, 672)),
        label(onPage(4, "lbl_pref_version", K::Label, 354, 239, 140, 20, 673), "Software name/version")
            .aligned(Qt::AlignHCenter),
        field(onPage(4, "txt_pref_software_version", K::TextField, 354, 261, 140, 22, 674)),
    };
    for (const SupportRow& r : kSupportRows) {
        const QString stem = QLatin1String(r.stem);
        const int t = r.top;
        rows << label(onPage(4, r.label, K::Label, 25, r.labelTop, r.labelWidth, 20, r.tab), r.caption)
             << input(onPage(4, brandOf(r), K::PopupMenu, 206, t, 140, 20, r.tab + 1))
             << input(onPage(4, modelOf(r), K::PopupMenu, 351, t, 140, 20, r.tab + 2)).disabled();
        if (r.video) {
            rows << input(onPage(4, "cbo_pref_" + stem + "_resolution", K::PopupMenu, 496, t, 70, 20, r.tab + 3)).disabled()
                 << input(onPage(4, "cbo_pref_" + stem + "_frequency", K::PopupMenu, 566, t, 70, 20, r.tab + 4)).disabled();
        } else {
            // The specification label sits one pixel below its pop-ups, except in the heat start
            // gate row at 142: the tops are 93, 118 and 142.
            rows << label(onPage(4, "lbl_pref_" + stem + "_specification", K::Label, 496,
                                 t == 142 ? t : t + 1, 140, 20, r.tab + 3),
                          QString())
                        .font("arial", 12);
        }
    }
    return byName(rows);
}

void SupportDevicesSettingsPage::bind()
{
    for (int k = 0; k < int(std::size(kSupportRows)); ++k) {
        // A reference into a static table, and the lambdas capture only the index k, so nothing
        // here dangles after the loop.
        const SupportRow& r = kSupportRows[k];
        auto* brand = control<PopupMenu>(brandOf(r));
        auto* model = control<PopupMenu>(modelOf(r));
        remembersRowOnPress(brand);
        if (!r.video) // the video models remember no row
            remembersRowOnPress(model);
        QObject::connect(brand, &PopupMenu::selectionChanged, w_.windowWidget(), [this, k] { brandSelectionChanged(k); });
        QObject::connect(model, &PopupMenu::selectionChanged, w_.windowWidget(), [this, k] { modelSelectionChanged(k); });
        w_.bindKeyDown(brand);
        w_.bindKeyDown(model);
        if (r.video) {
            for (const char* part : {"_resolution", "_frequency"}) {
                auto* p = control<PopupMenu>("cbo_pref_" + QLatin1String(r.stem) + QLatin1String(part));
                w_.bindKeyDown(p);
                QObject::connect(p, &PopupMenu::selectionChanged, w_.windowWidget(), [this, p] { w_.TabToNextControl(p); });
            }
        }
    }
    // The software company remembers no row of its own: a choice compares with what the last
    // device pop-up left.
    auto* software = control<PopupMenu>(QStringLiteral("cbo_pref_software_brand"));
    auto* version = control<TextField>(QStringLiteral("txt_pref_software_version"));
    w_.bindKeyDown(software);
    QObject::connect(software, &PopupMenu::selectionChanged, w_.windowWidget(), [this, software, version] {
        try {
            // The version belongs to one company's product, so it is emptied when the company
            // changes. The second test is limited to an idle window, because the opening selects a
            // company too and must not lose the stored version.
            if (otherSoftware(software))
                version->clear();
            if (w_.open() == 0 && w_.pickers().state().cbo_oldindex != software->selectedRowIndex())
                version->clear();
            w_.TabToNextControl(software);
        } catch (const std::exception& e) {
            w_.services().errors.report(e, QStringLiteral("win_settings.cbo_pref_software_brand.SelectionChanged"));
        }
    });
    w_.bindKeyDown(version);
    // textChanged also fires for setText() and clear(), so a version set by code resets the
    // colours as well.
    QObject::connect(version, &QLineEdit::textChanged, w_.windowWidget(), [this, version] { w_.resetFieldColours(version); });
}

void SupportDevicesSettingsPage::controlsOpening()
{
    // Fills the video pop-ups before openDevices() looks for the stored rows, since that method
    // skips a pop-up without rows.
    for (const char* stem : {"videostart", "videofinish"}) {
        DevicePickers::Get_Resolutions(control<PopupMenu>("cbo_pref_" + QLatin1String(stem) + "_resolution"));
        DevicePickers::Get_Frequencies(control<PopupMenu>("cbo_pref_" + QLatin1String(stem) + "_frequency"));
    }
}

void SupportDevicesSettingsPage::openDevices(bool brands)
{
    // With brands false the brand pop-ups stay as they are, while the video values and the
    // software are still restored.
    if (brands) {
        for (const char* stem : {"transponder", "transponder_decoder", "videostart", "videofinish", "heatstartgates"})
            DevicePickers::Load_timingdevicebrand(w_.pickers(),
                                                  control<PopupMenu>("cbo_pref_" + QLatin1String(stem) + "_brand"),
                                                  ClassSettings::ItemText(QLatin1String(stem) + "_brand"));
    }
    for (const char* key : {"videostart_resolution", "videostart_frequency", "videofinish_resolution",
                            "videofinish_frequency"}) {
        // Without a stored value the current selection is kept.
        if (!ClassSettings::HasItem(QLatin1String(key)))
            continue;
        auto* p = control<PopupMenu>("cbo_pref_" + QLatin1String(key));
        if (p->rowCount() == 0)
            continue;
        // Row 0 is the fallback when no tag equals the stored value. If the tag of row 2 matches,
        // the selection goes to 0 first and then to 2.
        p->setSelectedRowIndex(0);
        const QString stored = ClassSettings::ItemText(QLatin1String(key));
        for (int row = 0; row < p->rowCount(); ++row) {
            // Compares tags and not the visible text, because collectDevices() stores the tag for
            // resolution and frequency.
            if (p->rowTag(row).toString() == stored) {
                p->setSelectedRowIndex(row);
                break;
            }
        }
    }
    DevicePickers::Load_resultcompany(w_.pickers(), control<PopupMenu>(QStringLiteral("cbo_pref_software_brand")),
                                      ClassSettings::ItemText(SettingsKey::software_brand));
    // Set after the company, because selecting a company can run the handler that clears this
    // field.
    control<TextField>(QStringLiteral("txt_pref_software_version"))
        ->setText(ClassSettings::ItemText(SettingsKey::software_version));
}

// Reloads the model pop-up of table row k for the chosen brand. The argument is an index into
// kSupportRows, not a row of the pop-up.
void SupportDevicesSettingsPage::brandSelectionChanged(int k)
{
    const SupportRow& r = kSupportRows[k];
    const QString tag = QStringLiteral("win_settings.") + brandOf(r) + QStringLiteral(".SelectionChanged");
    try {
        w_.host().setDeviceCategory(r.categories);
        auto* brand = control<PopupMenu>(brandOf(r));
        auto* model = control<PopupMenu>(modelOf(r));
        otherBrand(brand, model);
        // Picking row 3 again when 3 was remembered leaves the models alone, while going from 3 to
        // 5 reloads them. Row 0 counts as a change every time.
        const bool changed = w_.pickers().state().cbo_oldindex != brand->selectedRowIndex() || brand->selectedRowIndex() == 0;
        // During the opening and a device-list update no press has remembered a row, so the
        // comparison says nothing and the models are reloaded in any case.
        if (w_.open() == 1 || w_.open() == 2 || changed) {
            // While opening, the model pop-up does not yet show the saved choice, so the model
            // comes from the store. At other times it is the text selected now, read before the
            // reload replaces the rows.
            const QString keep = w_.open() == 1 ? ClassSettings::ItemText(QLatin1String(r.stem) + QStringLiteral("_model"))
                                            : model->selectedRowText();
            DevicePickers::Change_timingdevicemodel(w_.pickers(), r.categories, brand, model, keep, nullptr, nullptr,
                                                    nullptr, nullptr);
        }
        w_.TabToNextControl(brand);
    } catch (const std::exception& e) {
        w_.services().errors.report(e, tag);
    }
}

void SupportDevicesSettingsPage::modelSelectionChanged(int k)
{
    const SupportRow& r = kSupportRows[k];
    const QString tag = QStringLiteral("win_settings.") + modelOf(r) + QStringLiteral(".SelectionChanged");
    try {
        auto* model = control<PopupMenu>(modelOf(r));
        otherModel(model, control<PopupMenu>(brandOf(r)));
        const QString stem = QLatin1String(r.stem);
        // Video models pass their two pop-ups as targets and no label; the other devices pass a
        // label and no pop-ups.
        if (r.video) {
            DevicePickers::Change_timingsupportdevicespecification(
                w_.pickers(), {130}, model,
                {control<PopupMenu>("cbo_pref_" + stem + "_resolution"), control<PopupMenu>("cbo_pref_" + stem + "_frequency")},
                nullptr);
        } else {
            auto* spec = control<Label>("lbl_pref_" + stem + "_specification");
            // The tag of a model row is a comma-separated list of three parts, the last of which
            // is the category.
            const QStringList parts = model->selectedRowTag().toString().split(QLatin1Char(','));
            // Row 0, no selection or a tag of another shape has no category to look up, so the
            // label is emptied. This test also guards the access to parts[2] below.
            if (model->selectedRowIndex() <= 0 || parts.size() != 3)
                spec->setText(QString());
            else
                DevicePickers::Change_timingsupportdevicespecification(
                    w_.pickers(), {qint64(parts[2].trimmed().toDouble())}, model, {}, spec);
        }
        w_.TabToNextControl(model);
    } catch (const std::exception& e) {
        w_.services().errors.report(e, tag);
    }
}

// Copies the choices into ClassSettings under the keys that openDevices() reads.
void SupportDevicesSettingsPage::collectDevices()
{
    for (const char* stem : {"transponder", "transponder_decoder", "videostart", "videofinish", "heatstartgates"}) {
        const QString s = QLatin1String(stem);
        ClassSettings::SetItem(s + "_brand", chosenText(control<PopupMenu>("cbo_pref_" + s + "_brand")));
        ClassSettings::SetItem(s + "_model", chosenText(control<PopupMenu>("cbo_pref_" + s + "_model")));
        // Stands in for the video flag of the table: both video stems begin with this word and the
        // other stems do not.
        if (s.startsWith(QLatin1String("video"))) {
            ClassSettings::SetItem(s + "_resolution", chosenTag(control<PopupMenu>("cbo_pref_" + s + "_resolution")));
            ClassSettings::SetItem(s + "_frequency", chosenTag(control<PopupMenu>("cbo_pref_" + s + "_frequency")));
        }
        // The page has no control for a serial number, so this key is written without a value each
        // time.
        ClassSettings::SetItem(s + "_serial", QString());
    }
    ClassSettings::SetItem(SettingsKey::software_brand,
                           chosenText(control<PopupMenu>(QStringLiteral("cbo_pref_software_brand"))));
    ClassSettings::SetItem(SettingsKey::software_version,
                           control<TextField>(QStringLiteral("txt_pref_software_version"))->text().trimmed());
}

