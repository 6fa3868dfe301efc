/*
 * Asks for a timing brand, stores it locally and refills the brand pop-ups that could offer it.
 * The constructor builds the controls, then sets the texts according to warn() and places the
 * window. btn_add_Pressed checks the name, stores it, reloads the shared brand list and walks
 * through the pop-up names to refill them. The calling pop-up is known by its object name, which
 * decides both the kind stored with the brand and whether the settings pop-ups are refilled too.
 */
#include "dialogs/win_add_timingcompany.h"

#include "data/ClassDatabaseOperation.h"
#include "dialogs/DialogHost.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/DevicePickers.h"

namespace {

// Puts the prefix before each row name, so "cbo_pref_" and "timerA_brand" give
// "cbo_pref_timerA_brand". The results have to equal the object names of the pop-ups, because
// btn_add_Pressed compares them with the calling one. A new brand row must be added here to be
// refilled in both windows.
QStringList brandNames(const char* prefix)
{
    QStringList out;
    for (const char* row : {"timerA_brand", "timerB_brand", "timerAstart_brand", "timerBstart_brand",
                            "startdevice_brand1", "startdevice_brand2", "startclock_brand", "finishcellsA_brand1",
                            "finishcellsB_brand1", "finishcellsA_brand2", "finishcellsB_brand2",
                            "photofinishA_brand", "photofinishB_brand", "transponder_brand",
                            "transponder_decoder_brand", "heatstartgates_brand", "videostart_brand",
                            "videofinish_brand"})
        out << QLatin1String(prefix) + QLatin1String(row);
    return out;
}

}

const QStringList& win_add_timingcompany::mainBrandPopups()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList names = brandNames("cbo_");
    return names;
}

const QStringList& win_add_timingcompany::settingsBrandPopups()
{
    static const QStringList names = brandNames("cbo_pref_");
    return names;
}

win_add_timingcompany::win_add_timingcompany(AddWindowSupport support, PopupMenu* calling)
    : AddWindowBase(QStringLiteral("win_add_timingcompany"), QStringLiteral("Add timing company / manufacture (brand)"),
                    QSize(424, 230), std::move(support)),
      cbo(calling)
{
    // Created without text; it is filled and shown only when a warning applies.
    Label* td = addWarningToTD({20, 12, 384, 38}, QString());
    addLabel("lbl_warningtext", {20, 50, 384, 105}, QString(), true);
    addLabel("lbl_or", {20, 161, 208, 22}, QStringLiteral("Enter new company / manufacture"));
    TextField* name = addField("txt_companyname", {232, 161, 172, 22}, 50);
    PushButton* cancel = addButton("btn_cancel", {232, 195, 80, 20}, QStringLiteral("Cancel"));
    PushButton* add = addButton("btn_add", {324, 194, 80, 20}, QStringLiteral("Add"));
    setButtons(cancel, add);
    setTabOrder(name, cancel);
    setTabOrder(cancel, add);
    connect(name, &QLineEdit::textChanged, this, [this] { Enable_Controls(); });
    connect(add, &QPushButton::clicked, this, [this] { btn_add_Pressed(); });

    // Opening steps: the texts, then the window's place and focus.
    const bool warning = warn();
    lbl_warningtext()->setText(
        (warning ? QStringLiteral("If you chose 'Other' as timing device company the Racesheet might be not accepted. "
                                  "Please use a valid homologated timing device. ")
                 : QString())
        + QStringLiteral("Please chose or enter the company / manufacture name of the used timing device or press "
                         "Cancel to proceed with 'Other'.\nEntered company name will be saved on your computer and "
                         "available for next reports."));
    if (warning)
        td->setText(QStringLiteral("Please inform the TD if you use a none homologated timing device."));
    try {
        placeOnMainWindow();
        td->setVisible(warning);
        name->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        support_.dialogs.report(e, QStringLiteral("win_add_timingcompany.Opening"));
    }
}

// Category 30, the one win_add_timingdevice uses for photo finish models, rules the warning out;
// needHomologation() is asked only when it is absent.
bool win_add_timingcompany::warn() const
{
    return !support_.devicecategory.contains(30) && needHomologation();
}

// Runs on each change of the text. Exceptions are caught here because Qt does not support throwing
// out of a slot.
void win_add_timingcompany::Enable_Controls()
{
    try {
        btn_add()->setEnabled(!txt_companyname()->text().trimmed().isEmpty());
    } catch (const std::exception& e) {
        support_.dialogs.report(e, QStringLiteral("win_add_timingcompany.Enable_Controls"));
    }
}

void win_add_timingcompany::btn_add_Pressed()
{
    try {
        TextField* field = txt_companyname();
        const QString name = field->text().trimmed();
        if (name.isEmpty()) {
            support_.messages.message(QStringLiteral("Please enter a company name."));
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
        ClassDatabaseOperation& db = database();
        // A look-up that failed counts as taken: nothing is stored twice.
        bool lookedUp = false;
        // Two results are needed to go on: the name was not found, and the look-up really took
        // place. If it failed, lookedUp stays false and the name is refused.
        if (db.SQLite_Check_TimingCompanyName_Exists(name, &lookedUp) || !lookedUp) {
            support_.messages.message(QStringLiteral("The company name '") + name
                                 + QStringLiteral("' already exists. Please enter a new company name."));
            field->setSelection(0, int(name.length()));
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
        const QString calling = cbo ? cbo->objectName() : QString();
        // Uses contains() so that the main window's "cbo_photofinishA_brand" and the settings
        // window's "cbo_pref_photofinishA_brand" both count. Without a calling pop-up the name is
        // empty and the brand is stored with "2".
        const bool photo = calling.contains(QStringLiteral("photofinishA_brand"))
            || calling.contains(QStringLiteral("photofinishB_brand"));
        if (!db.SQLite_Add_TimingCompany_Local(QString(), name, photo ? QStringLiteral("1") : QStringLiteral("2"))) {
            support_.messages.message(notSavedText());
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
        QStringList names = mainBrandPopups();
        // The settings pop-ups are added only when the call came from one of them; a call from the
        // main window refills the main ones alone.
        if (settingsBrandPopups().contains(calling))
            names += settingsBrandPopups();
        // The shared list is emptied before the reload, and the pop-ups are touched only if the
        // reload succeeds. The window is accepted either way, as the brand is already stored.
        db.lists().timingdevicebrand.clear();
        if (db.SQLite_Set_TimingDeviceBrand()) {
            for (const QString& n : names) {
                // A name without a pop-up is passed over, so the list may hold rows that are not
                // there at the moment.
                PopupMenu* popup = support_.brandPopup ? support_.brandPopup(n) : nullptr;
                if (!popup || !support_.pickers)
                    continue;
                // The calling pop-up gets the new brand chosen, while the others are given the
                // text they already show, so a refill does not change the user's choice.
                DevicePickers::Load_timingdevicebrand(*support_.pickers, popup, n == calling ? name : popup->selectedRowText());
            }
        }
        accept();
    } catch (const std::exception& e) {
        support_.dialogs.report(e, QStringLiteral("win_add_timingcompany.btn_add.Pressed"));
    }
}

PushButton* win_add_timingcompany::btn_add() const { return named<PushButton>("btn_add"); }
PushButton* win_add_timingcompany::btn_cancel() const { return named<PushButton>("btn_cancel"); }
TextField* win_add_timingcompany::txt_companyname() const { return named<TextField>("txt_companyname"); }
Label* win_add_timingcompany::lbl_warningtext() const { return named<Label>("lbl_warningtext"); }
Label* win_add_timingcompany::lbl_warning_TD() const { return named<Label>("lbl_warning_TD"); }
Label* win_add_timingcompany::lbl_or() const { return named<Label>("lbl_or"); }
