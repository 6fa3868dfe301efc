/*
 * Replays selection cascades on an in-memory form: the overridden setSelectedIndex stores the row,
 * logs the pop-up's name and dispatches on parts of that name. A brand change rebuilds the model
 * rows and, unless it stops at an emptied list, selects model row 0 through the same override, so
 * the model step follows by itself. Model data is looked up by the text of the selected brand row,
 * so the brand must be selected before its model.
 */
#pragma once
// The report form whose device pop-ups react as the pickers do: a brand refills its model pop-up
// (row 0 disables it), a model rewrites the homologation number from the reference list and
// empties the serial number, a video model puts its resolution and frequency back on row 0, and the
// result software's brand empties the version. Brands and models come from a small catalogue.
#include "ReportForm.h"

#include <QMap>

class CascadeForm : public ReportForm {
public:
    struct Model {
        QString name, category, homologation;
    };

    CascadeForm()
    {
        catalogue_ = {
            {"ALGE-TIMING",
             {{"TdC 8001", "", "DB-TDC"}, {"StartGate SG3", "10", "DB-SG3"}, {"ASC3", "", ""}, {"PR1a", "", "DB-PR1A"},
              {"OPTIc3", "", ""}}},
            {"TAG Heuer", {{"CP 545", "", "DB-CP545"}, {"Start gun", "16", ""}, {"HL 2-35", "", "DB-HL"}}},
            {"Lynx", {{"EtherLynx Vision", "", ""}}},
            {"Emit", {{"Chip 300", "101", ""}, {"Decoder 9", "", ""}, {"Wand gate", "110", ""}}},
            {"Sony", {{"FDR", "", ""}}},
            {"Microgate", {{"REI2", "", "DB-REI2"}, {"Polifemo", "", "DB-POL"}}},
        };
        // Brand rows follow the key order of the QMap, not of the list above: 1 ALGE-TIMING, 2
        // Emit, 3 Lynx, 4 Microgate, 5 Sony, 6 TAG Heuer, then 7 Other.
        for (const QString& popup : names()) {
            if (!popup.startsWith(QLatin1String("cbo_")) || !popup.contains(QLatin1String("_brand")))
                continue;
            removeAllRows(popup);
            addRow(popup, popup == QLatin1String("cbo_software_brand") ? "Select..." : "Select ...", "0");
            if (popup == QLatin1String("cbo_software_brand"))
                addRow(popup, "Vola", "VOLA");
            else
                for (auto it = catalogue_.cbegin(); it != catalogue_.cend(); ++it)
                    addRow(popup, it.key(), it.key());
            addRow(popup, "Other", "999");
            // The base call keeps the handlers out of construction, so handled starts empty and
            // the model pop-ups keep their inherited rows until a brand is selected.
            MemoryForm::setSelectedIndex(popup, 0);
        }
    }

    QStringList handled; // pop-ups whose change handler ran, in order
    bool noModelRowsOnBrandRowZero = false; // as the window's pickers: row 0 empties the model list

    void setSelectedIndex(const QString& name, int row) override
    {
        MemoryForm::setSelectedIndex(name, row);
        handled << name;
        // Tested first because this name contains _brand too and would otherwise reach
        // brandChanged, which works on a model pop-up beside it.
        if (name == QLatin1String("cbo_software_brand")) {
            setText("txt_software_version", QString());
        } else if (name.contains(QLatin1String("_brand")) && name.startsWith(QLatin1String("cbo_"))) {
            brandChanged(name, row);
        } else if (name.contains(QLatin1String("_model")) && name.startsWith(QLatin1String("cbo_"))) {
            modelChanged(name, row);
        }
    }

private:
    static QString sibling(QString name, const char* from, const char* to)
    {
        return name.replace(QLatin1String(from), QLatin1String(to));
    }

    void brandChanged(const QString& brand, int row)
    {
        const QString model = sibling(brand, "_brand", "_model");
        removeAllRows(model);
        if (row == 0 && noModelRowsOnBrandRowZero) {
            setEnabled(model, false);
            return;
        }
        addRow(model, "Select ...", "0");
        if (row > 0) {
            // StartGate SG3 gets the tag 1,2025,10; a brand without a catalogue entry, such as
            // Other, yields an empty list and leaves just the first and last rows.
            for (const Model& m : catalogue_.value(rowText(brand, row)))
                addRow(model, m.name, QStringLiteral("1,2025,%1").arg(m.category));
            addRow(model, "Other", "999");
        }
        setEnabled(model, row > 0);
        setSelectedIndex(model, 0);
    }

    void modelChanged(const QString& model, int row)
    {
        // Swapping the first three letters turns cbo_finishcellsA_model1 into
        // txt_finishcellsA_serial1, course number included.
        const QString serial = "txt" + sibling(model, "_model", "_serial").mid(3);
        const QString homologation = "txt" + sibling(model, "_model", "_homologation").mid(3);
        QString number;
        if (row > 0) {
            const QString brand = sibling(model, "_model", "_brand");
            for (const Model& m : catalogue_.value(selectedText(brand)))
                if (m.name == rowText(model, row))
                    number = m.homologation;
        }
        // Photo finish rows have a serial but no homologation field, and transponders have
        // neither.
        if (has(serial))
            setText(serial, QString());
        if (has(homologation))
            setText(homologation, number);
        if (model.startsWith(QLatin1String("cbo_video"))) {
            const QString prefix = model.left(model.indexOf(QLatin1String("_model")));
            for (const char* spec : {"_resolution", "_frequency"}) {
                // Base call, so these two resets leave no entry in handled.
                MemoryForm::setSelectedIndex(prefix + QLatin1String(spec), 0);
                setEnabled(prefix + QLatin1String(spec), row > 0);
            }
        }
    }

    QMap<QString, QList<Model>> catalogue_;
};
