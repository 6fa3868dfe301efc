#include "mainwindow/pages/TimingDevicesPage.h"

#include "mainwindow/ControlFamilies.h"
#include "mainwindow/pages/TableRows.h"
#include "mainwindow/win_mainwindow.h"

#include "report/ClassRacesheetCheck.h"
#include "services/AppState.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

using namespace TableRows;
using K = ControlKind;

QList<ControlSpec> TimingDevicesPage::controls() const
{
    const QString hw = QStringLiteral("grp_HardwareSoftware");
    return {
        onPage(control("grp_HardwareSoftware", K::GroupBox, "page_Racesheet", 20, 78, 860, 546).tab(1)
                   .text("Timing Devices").font("Arial", 14, true), 2),
        label("lbl_timerA", hw, 34, 118, 145, 20, "System A Timer (at finish)"),
        label("lbl_finishcellsA1", hw, 34, 297, 145, 20, "Finish Cells A"),
        label("lbl_brand", hw, 185, 102, 140, 20, "Brand / Company").aligned(Qt::AlignHCenter),
        label("lbl_model", hw, 335, 102, 140, 20, "Model").aligned(Qt::AlignHCenter),
        label("lbl_serialnumber", hw, 485, 102, 140, 20, "Serial number").aligned(Qt::AlignHCenter),
        label("lbl_homologation", hw, 635, 102, 140, 20, "Homologation").aligned(Qt::AlignHCenter),
        field("txt_finishcellsB_serial1", hw, 485, 322, 140, 22, 193).limit(20).disabled(),
        field("txt_finishcellsA_serial1", hw, 485, 297, 140, 22, 183).limit(20).disabled(),
        field("txt_startdevice_serial1", hw, 485, 222, 140, 22, 153).limit(20).disabled(),
        field("txt_timerB_serial", hw, 485, 147, 140, 22, 123).limit(20).disabled(),
        field("txt_timerA_serial", hw, 485, 122, 140, 22, 113).limit(20).disabled(),
    };
}

void TimingDevicesPage::bind()
{
    using namespace ControlFamilies;
    closeInfoOnClick(w_, {"grp_HardwareSoftware", "lbl_timerA", "lbl_finishcellsA1", "lbl_brand", "lbl_model",
                          "lbl_serialnumber", "lbl_homologation"});
    const QStringList serials = {"txt_timerA_serial", "txt_timerB_serial", "txt_startdevice_serial1",
                                 "txt_finishcellsA_serial1", "txt_finishcellsB_serial1"};
    enterAsTab(w_, serials);
    resetColoursOnChange(w_, serials);
    logTextOnFocusLost(w_, serials);
}

QList<qint64> TimingDevicesPage::Get_StartDeviceCategory(bool all)
{
    if (all)
        return {10, 15, 16, 17, 20};
    const ClassRacesheetCheck* check = appState().RacesheetCheck;
    if (!check)
        throw std::runtime_error("no report checker");
    const QString sector = ClassSettings::ItemText(SettingsKey::sector);
    const QString& competition = appState().competition;
    QList<qint64> ids;
    if (check->Has_startdevice(sector, competition))
        ids << 10;
    if (check->sector_with_startdoor.contains(sector))
        ids << 15;
    if (check->Has_startgun(sector, competition))
        ids << 16 << 17;
    if (check->sector_with_start_photocell.contains(sector))
        ids << 20;
    return ids;
}

void TimingDevicesPage::Set_StartDeviceModels()
{
    try {
        const bool all = w_.open == 1;
        for (const QString& row : {QStringLiteral("1"), QStringLiteral("2")}) {
            const QString brandName = QStringLiteral("cbo_startdevice_brand") + row;
            if (!registry().contains(brandName))
                continue; // the row is not built
            auto* model = get<PopupMenu>(QStringLiteral("cbo_startdevice_model") + row);
            const QString modelText = model->selectedRowText();
            changeTimingDeviceModel(Get_StartDeviceCategory(all), get<PopupMenu>(brandName), model, modelText,
                                    get<QWidget>(QStringLiteral("txt_startdevice_serial") + row),
                                    get<QWidget>(QStringLiteral("txt_startdevice_homologation") + row),
                                    get<QWidget>(QStringLiteral("can_startdevice") + row),
                                    get<QWidget>(QStringLiteral("lbl_startdevice_warning") + row));
        }
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.Set_StartDeviceModels"));
    }
}

void TimingDevicesPage::changeTimingDeviceModel(const QList<qint64>&, PopupMenu*, PopupMenu*, const QString&,
                                                QWidget*, QWidget*, QWidget*, QWidget*)
{
}

FORM_PAGE_ACCESSOR(TimingDevicesPage, GroupBox, grp_HardwareSoftware)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_timerA)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_finishcellsA1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_brand)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_model)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_serialnumber)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_homologation)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_finishcellsB_serial1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_finishcellsA_serial1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_startdevice_serial1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_timerB_serial)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_timerA_serial)
