/*
 * Describes, fills and stores thirteen device rows and three connection menus. Each row of
 * kTimingRows yields its control names and setting keys through namesOf(), and the methods address
 * a row by its index in that table. A changed brand refills the row's model menu, a changed model
 * updates its homologation controls, and both compare with the row index remembered in the
 * pickers' shared state before they move the focus on. controlsOpening() has to fill the
 * connection menus before openDevices() selects the stored rows. The collect methods write what
 * the controls hold back to ClassSettings.
 */
#include "settingswindow/pages/TimingDevicesSettingsPage.h"

#include "settingswindow/SettingsRows.h"
#include "settingswindow/SettingsWindowServices.h"
#include "settingswindow/SettingsWindowHost.h"

#include "report/ClassRacesheetCheck.h"
#include "report/ConnectionLists.h"
#include "report/ReportSession.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/DevicePickers.h"

using namespace SettingsRows;
using K = ControlKind;

namespace {

// One device row of the Timing Devices page, with the keys its values are kept under.
struct TimingRow {
    const char* label;
    const char* caption;
    const char* stem;   // cbo_pref_<stem>_brand<n> ...
    const char* number; // "" or the row number of a device with two rows
    const char* key;    // <key>_brand, <key>_model, ... (the second row's keys end in 2)
    int top;
    int tabs[7]; // label, brand, model, serial, homologation, canvas, warning
    // Passed to the host and the pickers when the row's brand changes, to say which kinds of
    // device the row accepts.
    QList<qint64> categories;
};

// Must stay above kTimingRows, which copies it: objects in one source file are initialised in the
// order of their definition, so a later list would still be unconstructed when the table is built.
const QList<qint64> kStartCategories = {10, 15, 16, 17, 20};

// A row's position is its identity. The constants below, the index tests in bind() and the loops
// in collectDevices() count from 0: timers 0 to 3, start devices 4 and 5, start clock 6, finish
// cells 7 to 10, photo finish 11 and 12. Inserting or moving a row means adjusting all of them.
const TimingRow kTimingRows[] = {
    {"lbl_pref_timerA", "System A Timer (at finish)", "timerA", "", "timerA", 92, {310, 311, 312, 313, 314, 315, 316}, {1}},
    {"lbl_pref_timerB", "System B Timer (at finish)", "timerB", "", "timerB", 117, {320, 321, 322, 323, 324, 325, 326}, {1}},
    {"lbl_pref_timerAstart", "Timer A Start (if used)", "timerAstart", "", "timerAstart", 142,
     {330, 331, 332, 333, 334, 335, 336}, {1}},
    {"lbl_pref_timerBstart", "Timer B Start (if used)", "timerBstart", "", "timerBstart", 167,
     {340, 341, 342, 343, 344, 345, 346}, {1}},
    {"lbl_pref_startgate1", "Start Device", "startdevice", "1", "startdevice", 192, {350, 351, 352, 353, 354, 355, 356},
     kStartCategories},
    {"lbl_pref_startgate2", "Start Device (red course)", "startdevice", "2", "startdevice", 217,
     {360, 361, 362, 363, 364, 365, 366}, kStartCategories},
    {"lbl_pref_startclock", "Start Clock", "startclock", "", "startclock", 242, {370, 371, 372, 373, 374, 375, 376}, {40}},
    {"lbl_pref_finishcellsA1", "Finish Cells A (blue course)", "finishcellsA", "1", "finishcellsA", 267,
     {380, 381, 391, 392, 394, 395, 396}, {20}},
    {"lbl_pref_finishcellsB1", "Finish Cells B (blue course)", "finishcellsB", "1", "finishcellsB", 292,
     {401, 401, 402, 403, 404, 405, 406}, {20}},
    {"lbl_pref_finishcellsA2", "Finish Cells A (red course)", "finishcellsA", "2", "finishcellsA", 317,
     {410, 411, 412, 413, 414, 415, 416}, {20}},
    {"lbl_pref_finishcellsB2", "Finish Cells B (red course)", "finishcellsB", "2", "finishcellsB", 342,
     {420, 421, 422, 423, 424, 425, 426}, {20}},
    {"lbl_pref_photopfinishA", "Photo Finish A (if used)", "photofinishA", "", "photofinishA", 367,
     {430, 431, 432, 433, 434, 435, 436}, {30}},
    {"lbl_pref_photopfinishB", "Photo Finish B (if used)", "photofinishB", "", "photofinishB", 392,
     {440, 441, 442, 443, 444, 445, 446}, {30}},
};

constexpr int kTimerA = 0;
constexpr int kStartClock = 6;
constexpr int kPhotoFinishA = 11; // the photo-finish rows keep no homologation state

// Every index from 11 on counts as photo finish, so a row of another sort must not be appended at
// the end of the table.
bool photoFinish(int k) { return k >= kPhotoFinishA; }

// namesOf() fills this by position. All members are strings, so a changed order here would still
// compile but mix up names and keys.
struct RowNames {
    QString brand, model, serial, homologation, canvas, warning;
    QString brandKey, modelKey, serialKey, homologationKey;
};

// Derives the control names and setting keys of a row. The control names carry the row number as
// it stands, while the keys carry a suffix only for the second row: number 1 of startdevice gives
// cbo_pref_startdevice_brand1 with the key startdevice_brand, number 2 gives
// cbo_pref_startdevice_brand2 with startdevice_brand2. A device with a single row has no suffix in
// either.
RowNames namesOf(const TimingRow& r)
{
    const QString stem = QLatin1String(r.stem);
    const QString n = QLatin1String(r.number);
    const QString k2 = n == QLatin1String("2") ? QStringLiteral("2") : QString();
    return {"cbo_pref_" + stem + "_brand" + n, "cbo_pref_" + stem + "_model" + n,
            "txt_pref_" + stem + "_serial" + n, "txt_pref_" + stem + "_homologation" + n,
            "can_pref_" + stem + n, "lbl_pref_" + stem + "_warning" + n,
            QLatin1String(r.key) + "_brand" + k2, QLatin1String(r.key) + "_model" + k2,
            QLatin1String(r.key) + "_serial" + k2, QLatin1String(r.key) + "_homologation" + k2};
}

ControlSpec warningLabel(ControlSpec s)
{
    return s.colour(kWarning).font("Arial", 10).lines();
}

}

// Collects the fixed headings and connection controls first, then the device rows, and finally
// adjusts single controls by name. The window builds from this only the names that its creation
// order lists, so a new control has to be entered there as well.
QHash<QString, ControlSpec> TimingDevicesSettingsPage::controls() const
{
    QList<ControlSpec> rows = {
        label(onPage(3, "lbl_pref_explanation1", K::Label, 27, 52, 754, 20, 300),
              "Standard values used for each new racesheet loaded at program start. Homologation information only "
              "if applicable.")
            .font("Arial", 12, true),
        label(onPage(3, "lbl_pref_brand", K::Label, 184, 70, 120, 20, 301), "Brand / Company").aligned(Qt::AlignHCenter),
        label(onPage(3, "lbl_pref_model", K::Label, 311, 70, 120, 20, 302), "Model").aligned(Qt::AlignHCenter),
        label(onPage(3, "lbl_pref_serialnumber", K::Label, 438, 70, 120, 20, 303), "Serial Number")
            .aligned(Qt::AlignHCenter),
        label(onPage(3, "lbl_pref_homologation", K::Label, 565, 70, 120, 20, 304), "Homologation")
            .aligned(Qt::AlignHCenter),
        onPage(3, "Separator5", K::Separator, 33, 417, 752, 9, 96),
        label(onPage(3, "lbl_pref_connection", K::Label, 25, 440, 145, 35, 450),
              "Connection to Start\n(Cable, Radio or other)")
            .lines(),
        label(onPage(3, "lbl_pref_con_systemA", K::Label, 193, 426, 100, 20, 451), "System A").aligned(Qt::AlignHCenter),
        input(onPage(3, "cbo_pref_connectionA", K::PopupMenu, 184, 447, 120, 20, 452)),
        label(onPage(3, "lbl_pref_con_systemB", K::Label, 320, 426, 100, 20, 453), "System B").aligned(Qt::AlignHCenter),
        input(onPage(3, "cbo_pref_connectionB", K::PopupMenu, 306, 447, 120, 20, 454)),
        input(onPage(3, "cbo_pref_connectionVoice", K::PopupMenu, 438, 447, 120, 20, 556)),
        label(onPage(3, "lbl_pref_con_systemB1", K::Label, 438, 426, 119, 20, 557), "Voice communication")
            .aligned(Qt::AlignHCenter),
        onPage(3, "Separator1", K::Separator, 25, 470, 752, 9, 109),
        input(onPage(3, "btn_updatedevices", K::PushButton, 25, 492, 160, 20, 460)).text("Update timing devices"),
        label(onPage(3, "lbl_updatetimingdevices", K::Label, 197, 491, 580, 32, 461),
              "Updates the list of homologated timing devices from ZEV database. You need to be online to do the "
              "update.\nLast update:")
            .font("Arial", 11).lines(),
        label(::control("lbl_deviceupdate", K::Label, "lbl_updatetimingdevices", 266, 506, 200, 13), QString())
            .font("Arial", 11),
    };
    for (const TimingRow& r : kTimingRows) {
        const RowNames n = namesOf(r);
        // The whole row hangs on its top value. For System B at 117 the menus and fields start at
        // 117, the canvas at 118 and the taller warning label at 113, which keeps its 29 pixels
        // roughly centred on the row.
        const int t = r.top;
        rows << label(onPage(3, r.label, K::Label, 25, t, 145, 20, r.tabs[0]), r.caption)
             << input(onPage(3, n.brand, K::PopupMenu, 184, t, 120, 20, r.tabs[1]))
             << input(onPage(3, n.model, K::PopupMenu, 311, t, 120, 20, r.tabs[2]))
             << field(onPage(3, n.serial, K::TextField, 438, t, 120, 22, r.tabs[3])).limit(20)
             << field(onPage(3, n.homologation, K::TextField, 565, t, 120, 22, r.tabs[4])).limit(20)
             << onPage(3, n.canvas, K::Canvas, 689, t + 1, 20, 20, r.tabs[5])
             << warningLabel(label(onPage(3, n.warning, K::Label, 713, t - 4, 83, 29, r.tabs[6]), QString()));
    }
    // Keyed by name so that the lines below can reach single controls. QHash's operator[] adds a
    // default entry for a name it does not find, so a misspelt name raises no error and leaves the
    // intended control as it was.
    QHash<QString, ControlSpec> out;
    for (const auto& r : rows)
        out.insert(r.name, r);
    // Where a row differs from the device grid.
    out["lbl_pref_timerA"].rect.moveTop(93);
    out["cbo_pref_timerAstart_model"].rect.moveTop(143);
    out["lbl_pref_startclock"].rect.moveTop(241);
    out["cbo_pref_startclock_model"].rect.setWidth(119);
    out["can_pref_startclock"].rect = QRect(689, 242, 20, 21);
    out["lbl_pref_startclock_warning"].colour(kBlack);
    // These start out hidden. EnableDisableControls() can bring back the start clock's
    // homologation field, but it leaves that row's canvas and warning alone and does not touch the
    // homologation fields of photo finish.
    for (const char* name : {"txt_pref_startclock_homologation", "can_pref_startclock", "lbl_pref_startclock_warning",
                             "txt_pref_photofinishA_homologation", "txt_pref_photofinishB_homologation"})
        out[name].hidden();
    out["lbl_pref_finishcellsA1"].rect.setWidth(150);
    out["lbl_pref_finishcellsB1"].rect.setWidth(151);
    out["cbo_pref_photofinishA_model"].rect.setWidth(119);
    out["cbo_pref_photofinishB_model"].rect.setWidth(119);
    return out;
}

void TimingDevicesSettingsPage::bind()
{
    for (int k = 0; k < int(std::size(kTimingRows)); ++k) {
        const RowNames n = namesOf(kTimingRows[k]);
        auto* brand = control<PopupMenu>(n.brand);
        auto* model = control<PopupMenu>(n.model);
        // The row remembered on a press is what brandSelectionChanged() later compares with, to
        // tell a new brand from the same one picked again.
        remembersRowOnPress(brand);
        // Only these two model menus remember their row. modelSelectionChanged() makes the
        // comparison for the same two indexes, so both conditions have to change together.
        if (k == kTimerA || k == kStartClock)
            remembersRowOnPress(model);
        // The handlers capture k by value because the loop variable is gone when they run. With
        // the window widget as context, Qt drops the connection when that widget is destroyed.
        QObject::connect(brand, &PopupMenu::selectionChanged, w_.windowWidget(), [this, k] { brandSelectionChanged(k); });
        QObject::connect(model, &PopupMenu::selectionChanged, w_.windowWidget(), [this, k] { modelSelectionChanged(k); });
        for (QWidget* w : {static_cast<QWidget*>(brand), static_cast<QWidget*>(model), control<QWidget>(n.serial),
                           control<QWidget>(n.homologation)})
            w_.bindKeyDown(w);
        for (const QString& f : {n.serial, n.homologation}) {
            auto* t = control<TextField>(f);
            QObject::connect(t, &QLineEdit::textChanged, w_.windowWidget(), [this, t] { w_.resetFieldColours(t); });
        }
        // The start devices' and the start clock's serial fields also react to a moved insertion point.
        if (k == 4 || k == 5 || k == 6) {
            auto* t = control<TextField>(n.serial);
            QObject::connect(t, &QLineEdit::cursorPositionChanged, w_.windowWidget(), [this, t] { w_.resetFieldColours(t); });
        }
    }
    for (const char* name : {"cbo_pref_connectionA", "cbo_pref_connectionB", "cbo_pref_connectionVoice"}) {
        auto* p = control<PopupMenu>(QString::fromLatin1(name));
        w_.bindKeyDown(p);
        // Nothing else depends on a connection, so a choice only passes the focus on. While the
        // window opens, TabToNextControl() returns at once and the focus stays put.
        QObject::connect(p, &PopupMenu::selectionChanged, w_.windowWidget(), [this, p] { w_.TabToNextControl(p); });
    }
}

// Gives each connection menu its rows, with "Select ..." at index 0, so that index 1 is the first
// real connection. The settings store these indexes, not the texts: reordering a list would change
// the meaning of values already saved. Each menu has its own try block, so a failure in one is
// reported and the others are still filled.
void TimingDevicesSettingsPage::controlsOpening()
{
    const struct {
        const char* name;
        QStringList rows;
    } connections[] = {{"cbo_pref_connectionA", ConnectionLists::CONNECTION_TO_START()},
                       {"cbo_pref_connectionB", ConnectionLists::CONNECTION_TO_START()},
                       {"cbo_pref_connectionVoice", ConnectionLists::CONNECTION_TO_START_VOICE()}};
    for (const auto& c : connections) {
        try {
            auto* p = control<PopupMenu>(QString::fromLatin1(c.name));
            p->addRow(QStringLiteral("Select ..."));
            for (const QString& r : c.rows)
                p->addRow(r);
            p->setSelectedRowIndex(0);
        } catch (const std::exception& e) {
            w_.services().errors.report(e, QStringLiteral("win_settings.") + QLatin1String(c.name) + QStringLiteral(".Opening"));
        }
    }
}

// Puts the stored values into the controls. When the brand list could not be read, brands is false
// and only the brand menus are skipped; serial numbers, connections and the update date are still
// shown. A brand selection that changes while loading runs brandSelectionChanged(), which then
// takes the model from the settings instead of from the menu.
void TimingDevicesSettingsPage::openDevices(bool brands)
{
    if (brands) {
        for (const TimingRow& r : kTimingRows) {
            const RowNames n = namesOf(r);
            DevicePickers::Load_timingdevicebrand(w_.pickers(), control<PopupMenu>(n.brand), ClassSettings::ItemText(n.brandKey));
        }
    }
    // A second pass, after all brands: the brand handler hands the serial field to the pickers, so
    // writing the stored serial number last makes sure that it is the one that remains.
    for (const TimingRow& r : kTimingRows) {
        const RowNames n = namesOf(r);
        control<TextField>(n.serial)->setText(ClassSettings::ItemText(n.serialKey));
    }
    const struct {
        const char* name;
        IntSetting key;
    } rows[] = {{"cbo_pref_connectionA", SettingsKey::connectionA},
                {"cbo_pref_connectionB", SettingsKey::connectionB},
                {"cbo_pref_connectionVoice", SettingsKey::connectionvoicecom}};
    for (const auto& r : rows) {
        auto* p = control<PopupMenu>(QString::fromLatin1(r.name));
        // Kept as qint64 until the range is checked, since narrowing a large value to int first
        // could turn it into a valid row.
        const qint64 stored = ClassSettings::ItemInt(r.key, 0);
        // A stored index outside the rows chooses "Select ..." and the opening goes on.
        p->setSelectedRowIndex(stored >= 0 && stored < p->rowCount() ? int(stored) : 0);
    }
    // The text "never updated" stands for an empty setting. collectSettings() compares the label
    // with the same words to store an empty text again, so both places must use the same wording.
    const QString updated = ClassSettings::ItemText(SettingsKey::lastdeviceupdate);
    control<Label>(QStringLiteral("lbl_deviceupdate"))
        ->setText(updated.isEmpty() ? QStringLiteral("never updated") : updated);
}

// Runs for a choice by the user as well as for a selection set by code. Errors are caught and
// reported here because Qt does not support exceptions leaving a slot during signal delivery.
void TimingDevicesSettingsPage::brandSelectionChanged(int k)
{
    const TimingRow& r = kTimingRows[k];
    const RowNames n = namesOf(r);
    const QString tag = QStringLiteral("win_settings.") + n.brand + QStringLiteral(".SelectionChanged");
    try {
        // The add windows read the row's categories; the start devices set theirs too.
        w_.host().setDeviceCategory(r.categories);
        auto* brand = control<PopupMenu>(n.brand);
        auto* model = control<PopupMenu>(n.model);
        otherBrand(brand, model);
        const bool photo = photoFinish(k);
        // Photo-finish rows pass null for the homologation field, canvas and warning, so the
        // pickers get only the serial field to work on.
        auto refill = [&](const QString& keep) {
            DevicePickers::Change_timingdevicemodel(
                w_.pickers(), r.categories, brand, model, keep, control<QWidget>(n.serial),
                photo ? nullptr : control<QWidget>(n.homologation), photo ? nullptr : control<QWidget>(n.canvas),
                photo ? nullptr : control<QWidget>(n.warning));
        };
        // During opening the model comes from the settings. Afterwards the list is refilled only
        // for a real change, keeping the model text now shown: with row 3 remembered, choosing 5
        // refills and choosing 3 again does not. Row 0 refills even when unchanged, and so does
        // the opening state 2.
        if (w_.open() == 1)
            refill(ClassSettings::ItemText(n.modelKey));
        else if (w_.open() == 2 || w_.pickers().state().cbo_oldindex != brand->selectedRowIndex() || brand->selectedRowIndex() == 0)
            refill(model->selectedRowText());
        w_.TabToNextControl(brand);
    } catch (const std::exception& e) {
        w_.services().errors.report(e, tag);
    }
}

// Updates the homologation controls for the chosen model and moves the focus on. The focus moves
// even when the update is skipped, so picking the same model again still leads to the next
// control.
void TimingDevicesSettingsPage::modelSelectionChanged(int k)
{
    const RowNames n = namesOf(kTimingRows[k]);
    const QString tag = QStringLiteral("win_settings.") + n.model + QStringLiteral(".SelectionChanged");
    try {
        auto* model = control<PopupMenu>(n.model);
        otherModel(model, control<PopupMenu>(n.brand));
        // The System A timer's and the start clock's models remember their row on a click.
        const bool same = (k == kTimerA || k == kStartClock) && w_.open() != 2
            && w_.pickers().state().cbo_oldindex == model->selectedRowIndex();
        // For the System A timer and the start clock an unchanged row skips the update, unless the
        // opening state is 2; the other rows update on each change. Photo-finish rows are left out
        // because they keep no homologation state.
        if (!same && !photoFinish(k))
            DevicePickers::Change_timingdevicehomologation(w_.pickers(), model, control<QWidget>(n.serial),
                                                           control<QWidget>(n.homologation), control<Label>(n.warning),
                                                           control<Canvas>(n.canvas));
        w_.TabToNextControl(model);
    } catch (const std::exception& e) {
        w_.services().errors.report(e, tag);
    }
}

// Writes brand, model, serial and homologation number of the thirteen rows to ClassSettings. The
// writes follow a fixed sequence that differs from the table, which is why the rows are not
// handled by one plain loop. Values of hidden controls are stored like the others.
void TimingDevicesSettingsPage::collectDevices()
{
    // The two flags split a row into its menus and its text fields, so that the start devices
    // below can have their menus written separately and use this only for the fields.
    auto device = [this](const TimingRow& r, bool brandModel, bool fields) {
        const RowNames n = namesOf(r);
        if (brandModel) {
            ClassSettings::SetItem(n.brandKey, chosenText(control<PopupMenu>(n.brand)));
            ClassSettings::SetItem(n.modelKey, chosenText(control<PopupMenu>(n.model)));
        }
        if (fields) {
            ClassSettings::SetItem(n.serialKey, control<TextField>(n.serial)->text().trimmed());
            ClassSettings::SetItem(n.homologationKey, control<TextField>(n.homologation)->text().trimmed());
        }
    };
    // Timers A, A start, B, B start; then the two start devices interleaved.
    for (int k : {0, 2, 1, 3})
        device(kTimingRows[k], true, true);
    // The sequence is brand 1, brand 2, model 1, model 2, and then serial and homologation of each
    // start device in turn.
    const RowNames s1 = namesOf(kTimingRows[4]), s2 = namesOf(kTimingRows[5]);
    ClassSettings::SetItem(s1.brandKey, chosenText(control<PopupMenu>(s1.brand)));
    ClassSettings::SetItem(s2.brandKey, chosenText(control<PopupMenu>(s2.brand)));
    ClassSettings::SetItem(s1.modelKey, chosenText(control<PopupMenu>(s1.model)));
    ClassSettings::SetItem(s2.modelKey, chosenText(control<PopupMenu>(s2.model)));
    device(kTimingRows[4], false, true);
    device(kTimingRows[5], false, true);
    // Start clock, finish cells, photo finish.
    for (int k = 6; k < int(std::size(kTimingRows)); ++k)
        device(kTimingRows[k], true, true);
}

// Stores the row indexes as they are, the form openDevices() reads back. The voice flag is derived
// from its menu: row 2 stores the flag 1 and the index 2, while "Select ..." stores 0 for both.
void TimingDevicesSettingsPage::collectConnections()
{
    const int a = control<PopupMenu>(QStringLiteral("cbo_pref_connectionA"))->selectedRowIndex();
    const int b = control<PopupMenu>(QStringLiteral("cbo_pref_connectionB"))->selectedRowIndex();
    const int voice = control<PopupMenu>(QStringLiteral("cbo_pref_connectionVoice"))->selectedRowIndex();
    ClassSettings::SetItem(SettingsKey::connectionA, qint64(a));
    ClassSettings::SetItem(SettingsKey::connectionB, qint64(b));
    ClassSettings::SetItem(SettingsKey::chkvoicecom, qint64(voice > 0 ? 1 : 0));
    ClassSettings::SetItem(SettingsKey::connectionvoicecom, qint64(voice));
}

// The homologation column follows the sector passed in, but photo finish follows the sector in
// ClassSettings. A caller reacting to a new sector therefore has to store it before calling, or
// the two parts answer for different sectors.
void TimingDevicesSettingsPage::EnableDisableControls(const QString& sector)
{
    try {
        // A missing checker is raised as an exception before any control has changed, so the page
        // keeps its present visibility and the problem is reported like other failures.
        const ClassRacesheetCheck* check = w_.services().checker;
        if (!check)
            throw RuntimeException(QStringLiteral("the report checker does not exist"), 0, "NilObjectException");
        const bool shown = !check->sector_without_homologation.contains(sector);
        control<QWidget>(QStringLiteral("lbl_pref_homologation"))->setVisible(shown);
        for (int k = 0; k < kPhotoFinishA; ++k) {
            const RowNames n = namesOf(kTimingRows[k]);
            control<QWidget>(n.homologation)->setVisible(shown);
            if (k == kStartClock) // the start clock keeps its status hidden
                continue;
            control<QWidget>(n.canvas)->setVisible(shown);
            control<QWidget>(n.warning)->setVisible(shown);
        }
        const bool photo = check->Has_photofinish(ClassSettings::ItemText(SettingsKey::sector), w_.services().race.competition);
        // Label, menus and serial field of both rows appear or vanish together. Hiding leaves
        // their contents in place, and collectDevices() still stores them.
        for (int k : {kPhotoFinishA, kPhotoFinishA + 1}) {
            const TimingRow& r = kTimingRows[k];
            const RowNames n = namesOf(r);
            for (const QString& name : {QString::fromLatin1(r.label), n.brand, n.model, n.serial})
                control<QWidget>(name)->setVisible(photo);
        }
    } catch (const std::exception& e) {
        w_.services().errors.report(e, QStringLiteral("win_settings.EnableDisableControls"));
    }
}

