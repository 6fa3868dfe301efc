/*
 * Adds a timing device model for one company and brings the model pop-ups up to date. The object
 * name of the calling pop-up is turned into a Group, and from it follow the device types offered,
 * the categories searched for duplicates and the brand pop-ups to be triggered afterwards. The
 * constructor fills the type list and chooses the texts; enableAdd keeps Add off until there is a
 * name and a real type. btn_add_Pressed checks, stores and reloads, and accepts the window only
 * once the device is stored.
 */
#include "dialogs/win_add_timingdevice.h"

#include "data/ClassDatabaseOperation.h"
#include "dialogs/DialogHost.h"
#include "report/ClassRacesheetCheck.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/DevicePickers.h"

namespace {

// Ties the rows of one kind of device together. A new kind needs its names in groupOf and its
// categories in wantedCategories, and its brand pop-ups in groupBrands if it has more than one
// row.
enum class Group { None, Timers, StartDevices, FinishCells, PhotoFinish, StartClock, Video, Transponders, Decoders,
                   HeatStartGates };

// The calling model pop-up's device group; "cbo_pref_" names are the settings window's.
Group groupOf(const QString& popup)
{
    QString n = popup;
    // Maps both windows to one set of names: "cbo_pref_timerB_model" becomes "cbo_timerB_model"
    // and gives Group::Timers. An empty or unknown name ends as Group::None.
    n.replace(QStringLiteral("cbo_pref_"), QStringLiteral("cbo_"));
    static const QStringList timers = {"cbo_timerA_model", "cbo_timerB_model", "cbo_timerAstart_model",
                                       "cbo_timerBstart_model"};
    static const QStringList finish = {"cbo_finishcellsA_model1", "cbo_finishcellsB_model1",
                                       "cbo_finishcellsA_model2", "cbo_finishcellsB_model2"};
    if (timers.contains(n))
        return Group::Timers;
    if (n == QLatin1String("cbo_startdevice_model1") || n == QLatin1String("cbo_startdevice_model2"))
        return Group::StartDevices;
    if (finish.contains(n))
        return Group::FinishCells;
    if (n == QLatin1String("cbo_photofinishA_model") || n == QLatin1String("cbo_photofinishB_model"))
        return Group::PhotoFinish;
    if (n == QLatin1String("cbo_startclock_model"))
        return Group::StartClock;
    if (n == QLatin1String("cbo_videostart_model") || n == QLatin1String("cbo_videofinish_model"))
        return Group::Video;
    if (n == QLatin1String("cbo_transponder_model"))
        return Group::Transponders;
    if (n == QLatin1String("cbo_transponder_decoder_model"))
        return Group::Decoders;
    if (n == QLatin1String("cbo_heatstartgates_model"))
        return Group::HeatStartGates;
    return Group::None;
}

// The brand pop-ups whose rows reload their models after an addition, main window's names.
QStringList groupBrands(Group g)
{
    switch (g) {
    case Group::Timers:
        return {"cbo_timerA_brand", "cbo_timerB_brand", "cbo_timerAstart_brand", "cbo_timerBstart_brand"};
    case Group::StartDevices: return {"cbo_startdevice_brand1", "cbo_startdevice_brand2"};
    case Group::FinishCells:
        return {"cbo_finishcellsA_brand1", "cbo_finishcellsA_brand2", "cbo_finishcellsB_brand1",
                "cbo_finishcellsB_brand2"};
    case Group::PhotoFinish: return {"cbo_photofinishA_brand", "cbo_photofinishB_brand"};
    case Group::Video: return {"cbo_videostart_brand", "cbo_videofinish_brand"};
    // The remaining groups have a single model pop-up in groupOf, so there is no sibling row to
    // reload.
    default: return {};
    }
}

// Expects main window names, as in "cbo_timerA_brand" to "cbo_pref_timerA_brand"; a name that
// already has the settings prefix would get it twice. The loop copies each name because replace()
// changes it in place.
QStringList prefNames(const QStringList& names)
{
    QStringList out;
    for (QString n : names)
        out << n.replace(QStringLiteral("cbo_"), QStringLiteral("cbo_pref_"));
    return out;
}

}

// Asks with the sector set at that moment, so the answer follows a change of the settings while
// the window is open.
bool win_add_timingdevice::startGun() const
{
    return checker().Has_startgun(ClassSettings::Get(SettingsKey::sector), support_.competition);
}

// The categories offered for a model pop-up. Their number matters too: from two on,
// fillDeviceTypes adds a prompt row and lets the user choose. Start devices vary with the
// competition: without a heat start gate but with a start gun they are 20, 10, 15, 16 and 17, with
// a gate and no gun just 20. An unknown pop-up gets an empty list.
QList<qint64> win_add_timingdevice::wantedCategories(const QString& modelPopup) const
{
    switch (groupOf(modelPopup)) {
    case Group::Timers: return {1};
    case Group::StartDevices: {
        QList<qint64> codes{20};
        if (!checker().Has_heatstartgate(ClassSettings::Get(SettingsKey::sector), support_.competition))
            codes << 10 << 15;
        if (startGun())
            codes << 16 << 17;
        return codes;
    }
    case Group::FinishCells: return {20};
    case Group::PhotoFinish: return {30};
    case Group::StartClock: return {40};
    case Group::Video: return {130};
    case Group::Transponders: return {100, 101};
    case Group::Decoders: return {102, 103};
    case Group::HeatStartGates: return {110, 111};
    case Group::None: break;
    }
    return {};
}

win_add_timingdevice::win_add_timingdevice(AddWindowSupport support, PopupMenu* device, PopupMenu* company,
                                           const QString& id)
    : AddWindowBase(QStringLiteral("win_add_timingdevice"), QStringLiteral("Add timing device model"), QSize(424, 270),
                    std::move(support)),
      cbo_device(device), cbo_company(company), companyid(id)
{
    Label* td = addWarningToTD({20, 12, 384, 38}, QStringLiteral("Please inform the TD if you use a none homologated timing device."));
    addLabel("lbl_warningtext", {20, 50, 384, 122}, QString(), true);
    addLabel("lbl_devicetype", {20, 173, 130, 20}, QStringLiteral("Device type"));
    auto* types = new PopupMenu(this);
    // This pop-up is built directly and not through a helper, so it needs its name set here for
    // cbo_devicetype() to find it.
    types->setObjectName(QStringLiteral("cbo_devicetype"));
    types->setGeometry(164, 174, 240, 20);
    types->setFont(DialogSupport::arial(12));
    // Starts disabled; fillDeviceTypes enables it only when there is something to choose.
    types->setEnabled(false);
    addLabel("lbl_devicename", {20, 203, 130, 20}, QStringLiteral("Device model name"));
    TextField* name = addField("txt_devicename", {164, 202, 240, 22}, 50);
    PushButton* cancel = addButton("btn_cancel", {232, 234, 80, 20}, QStringLiteral("Cancel"));
    PushButton* add = addButton("btn_add", {324, 234, 80, 20}, QStringLiteral("Add"));
    setButtons(cancel, add);
    // Cancel also empties the name, which through textChanged switches Add off again.
    connect(cancel, &QPushButton::clicked, name, &QLineEdit::clear);
    setTabOrder(types, name);
    setTabOrder(name, add);
    setTabOrder(add, cancel);
    connect(name, &QLineEdit::textChanged, this, [this] { enableAdd(); });
    connect(types, &PopupMenu::selectionChanged, this, [this, name](int row) {
        enableAdd();
        // Row 0 is the prompt or the only type, so only a choice further down moves the user on to
        // the name.
        if (row != 0)
            name->setFocus(Qt::OtherFocusReason);
    });
    connect(add, &QPushButton::clicked, this, [this] { btn_add_Pressed(); });

    bool warning = false;
    // Has its own try block, so a failure in the type list is reported but does not keep the
    // texts, the placing and the focus from being set.
    try {
        fillDeviceTypes();
    } catch (const std::exception& e) {
        support_.dialogs.report(e, QStringLiteral("win_add_timingdevice.cbo_devicetype.Opening"));
    }
    try {
        // The same codes that wantedCategories gives for photo finish, video, transponders,
        // decoders and heat start gates. One of them in devicecategory is enough to drop the
        // warning; with an empty list needHomologation() alone decides.
        static const QList<qint64> exempt = {30, 130, 100, 101, 102, 103, 110, 111};
        bool exemptRow = false;
        for (qint64 c : support_.devicecategory)
            exemptRow = exemptRow || exempt.contains(c);
        warning = !exemptRow && needHomologation();
        lbl_warningtext()->setText(
            (warning ? QStringLiteral("If you chose 'Other' as timing device model the Racesheet might be not accepted. "
                                      "Please use a valid homologated timing device. ")
                     : QString())
            + QStringLiteral("You can add the timing device model name of the used timing device or press Cancel to "
                             "proceed with 'Other'. Please chose the device type (if necessary) and enter the original "
                             "and correct device model name taken from the device or manufacture specification."));
        td->setVisible(warning);
        placeOnMainWindow();
        // Comes after fillDeviceTypes, so the name field has the focus at the end, even if the
        // type list took it before.
        name->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        support_.dialogs.report(e, QStringLiteral("win_add_timingdevice.Opening"));
    }
}

// Fills the list from the known categories, in their order and not in that of `wanted`. If there
// are no categories at all it returns early and the pop-up stays disabled.
void win_add_timingdevice::fillDeviceTypes()
{
    PopupMenu* types = cbo_devicetype();
    const QList<qint64> wanted = wantedCategories(cbo_device ? cbo_device->objectName() : QString());
    const OrderedMap categories = ClassDatabaseOperation::devicecategory();
    if (categories.isEmpty())
        return;
    types->removeAllRows();
    // The prompt row has an empty tag, which enableAdd takes as "no type chosen". With a single
    // category there is no prompt, so row 0 is already the real type.
    if (wanted.size() >= 2)
        types->addRow(QStringLiteral("Select device type..."), QString());
    for (const auto& [code, description] : categories)
        if (wanted.contains(code.toLongLong()))
            types->addRow(description.toString(), code);
    if (types->rowCount() > 0)
        types->setSelectedRowIndex(0);
    if (wanted.size() >= 2) {
        types->setEnabled(true);
        types->setFocus(Qt::OtherFocusReason);
    } else {
        txt_devicename()->setFocus(Qt::OtherFocusReason);
    }
}

// Needs a name that is not blank and a type row that has a tag. It runs on changes of either
// control, so their order does not matter.
void win_add_timingdevice::enableAdd()
{
    PopupMenu* types = cbo_devicetype();
    btn_add()->setEnabled(!txt_devicename()->text().trimmed().isEmpty()
                          && !types->selectedRowTag().toString().trimmed().isEmpty());
}

void win_add_timingdevice::btn_add_Pressed()
{
    try {
        TextField* field = txt_devicename();
        PopupMenu* types = cbo_devicetype();
        const QString name = field->text().trimmed();
        if (name.isEmpty()) {
            support_.messages.message(QStringLiteral("Please enter a device model name."));
            return;
        }
        // Catches a pop-up with no row text, such as an empty list. The prompt row does have a
        // text and is held back earlier by enableAdd, which wants a tag.
        if (types->selectedRowText().isEmpty()) {
            support_.messages.message(QStringLiteral("Please select the device type."));
            return;
        }
        const QString calling = cbo_device ? cbo_device->objectName() : QString();
        const Group group = groupOf(calling);
        // The categories in which the name must be new and from which the models are reloaded.
        // They can be wider than the type stored: a transponder tagged 101 is checked against 100
        // and 101.
        QList<qint64> categories;
        switch (group) {
        case Group::Transponders: categories = {100, 101}; break;
        case Group::Decoders: categories = {102, 103}; break;
        case Group::HeatStartGates: categories = {110, 111}; break;
        default:
            // An index above 0 is a type picked below the prompt, so the row tagged 16 gives just
            // {16}. Index 0 is the only row on offer: a timer searches {1}, while a start device
            // searches 10, 15 and 20, with 16 and 17 added if a start gun applies.
            if (types->selectedRowIndex() > 0)
                categories = {types->selectedRowTag().toLongLong()};
            else if (group == Group::StartDevices)
                categories = startGun() ? QList<qint64>{10, 15, 16, 17, 20} : QList<qint64>{10, 15, 20};
            else
                categories = wantedCategories(calling);
        }
        QStringList brands = groupBrands(group);
        // With the settings window open its pop-ups come first, followed by those of the main
        // window: photo finish then gives four names. Timers are the exception and reload the
        // settings rows alone.
        if (support_.settingsOpen)
            brands = group == Group::Timers ? prefNames(brands) : prefNames(brands) + brands;

        ClassDatabaseOperation& db = database();
        // Unlike the check for result companies, true means taken here. The company and the
        // categories are passed along with the name.
        if (db.SQLite_Check_DeviceName_Exists(companyid, categories, name)) {
            support_.messages.message(QStringLiteral("The timing device model name '") + name
                                 + QStringLiteral("' already exists. Please chose from the list or enter a new device "
                                                  "model name."));
            field->setSelection(0, int(field->text().length()));
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Stored under the one type chosen, not under the whole list of categories. The tag is the
        // category code as text, hence the conversion.
        if (!db.SQLite_Add_TimingDevice(companyid, types->selectedRowTag().toLongLong(), name)) {
            support_.messages.message(notSavedText());
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Refills the calling pop-up with the new model. If the reload fails, or there is no
        // pop-up or no pickers, this is skipped; the device is already stored, so the steps below
        // still run.
        if (db.SQLite_Set_TimingDeviceModel(categories, companyid) && cbo_device && support_.pickers)
            DevicePickers::Load_timingdevicemodel(*support_.pickers, categories, cbo_device, name, true);
        // The group's other rows reload their model lists through their brand handlers.
        for (const QString& n : brands) {
            PopupMenu* brand = support_.brandPopup ? support_.brandPopup(n) : nullptr;
            // Sets each pop-up to the row it already has, only to set off its handler, so this
            // relies on PopupMenu reporting an unchanged index too. The calling row's brand is
            // left out, as its model list has just been filled with the new device.
            if (brand && brand != cbo_company)
                brand->setSelectedRowIndex(brand->selectedRowIndex());
        }
        accept();
    } catch (const std::exception& e) {
        support_.dialogs.report(e, QStringLiteral("win_add_timingdevice.btn_add.Pressed"));
    }
}

// The accessors find the controls by the names given in the constructor, so both places must be
// changed together.
PushButton* win_add_timingdevice::btn_add() const { return named<PushButton>("btn_add"); }
PushButton* win_add_timingdevice::btn_cancel() const { return named<PushButton>("btn_cancel"); }
PopupMenu* win_add_timingdevice::cbo_devicetype() const { return named<PopupMenu>("cbo_devicetype"); }
TextField* win_add_timingdevice::txt_devicename() const { return named<TextField>("txt_devicename"); }
Label* win_add_timingdevice::lbl_warningtext() const { return named<Label>("lbl_warningtext"); }
Label* win_add_timingdevice::lbl_warning_TD() const { return named<Label>("lbl_warning_TD"); }
