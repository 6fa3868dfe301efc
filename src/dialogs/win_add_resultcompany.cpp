/*
 * Asks for the name of a result software company, stores it and puts it into the pop-up that
 * opened the window. The constructor builds the controls and wires them. btn_add_Pressed then runs
 * a fixed chain: trim, refuse an empty or taken name, store, refill the pop-up, accept. A step
 * that fails shows a message and returns early, which leaves the window open for another try.
 */
#include "dialogs/win_add_resultcompany.h"

#include "dialogs/DialogHost.h"
#include "data/ClassDatabaseOperation.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/DevicePickers.h"

win_add_resultcompany::win_add_resultcompany(AddWindowSupport support, PopupMenu* calling)
    : AddWindowBase(QStringLiteral("win_add_resultcompany"), QStringLiteral("Add result company"), QSize(380, 130),
                    std::move(support)),
      cbo(calling)
{
    addLabel("lbl_warningtext", {20, 13, 340, 46},
             QStringLiteral("You can add the company name of the used result software or press Cancel to proceed "
                            "with 'Other'."),
             true);
    addLabel("lbl_companyname", {20, 63, 98, 20}, QStringLiteral("Company name"));
    TextField* name = addField("txt_companyname", {120, 63, 240, 22}, 50);
    PushButton* cancel = addButton("btn_cancel", {188, 94, 80, 20}, QStringLiteral("Cancel"));
    PushButton* add = addButton("btn_add", {280, 94, 80, 20}, QStringLiteral("Add"));
    setButtons(cancel, add);
    setTabOrder(name, cancel);
    setTabOrder(cancel, add);
    // Blanks alone do not count as a name, so Add is switched by the trimmed text, the same form
    // that btn_add_Pressed works with.
    connect(name, &QLineEdit::textChanged, this,
            [add, name] { add->setEnabled(!name->text().trimmed().isEmpty()); });
    connect(add, &QPushButton::clicked, this, [this] { btn_add_Pressed(); });
    placeOnMainWindow();
    name->setFocus(Qt::OtherFocusReason);
}

// Checks for an empty name itself, as it is public and can be called without the button. An
// exception is reported and the window stays open, since accept() was not reached.
void win_add_resultcompany::btn_add_Pressed()
{
    try {
        TextField* field = txt_companyname();
        const QString name = field->text().trimmed();
        if (name.isEmpty()) {
            support_.messages.message(QStringLiteral("Please enter a company name."));
            return;
        }
        ClassDatabaseOperation& db = database();
        // False also when the look-up failed: the name counts as taken.
        if (!db.SQLite_Check_ResultCompanyName_Exists(name)) {
            support_.messages.message(QStringLiteral("The company name '") + name
                                 + QStringLiteral("' already exists. Please chose from the list or enter a new "
                                                  "company name."));
            // Selects the whole field by its untrimmed length, so the next key replaces
            // everything, blanks included.
            field->setSelection(0, int(field->text().length()));
            return;
        }
        if (!db.SQLite_Add_ResultCompany(name)) {
            support_.messages.message(notSavedText());
            return;
        }
        // The rows hold upper case names, so the new one is chosen in that form. Without a calling
        // pop-up or pickers the refill is left out; the company is stored all the same.
        if (cbo && support_.pickers)
            DevicePickers::Load_resultcompany(*support_.pickers, cbo, name.toUpper());
        accept();
    } catch (const std::exception& e) {
        support_.dialogs.report(e, QStringLiteral("win_add_resultcompany.btn_add.Pressed"));
    }
}

PushButton* win_add_resultcompany::btn_add() const { return named<PushButton>("btn_add"); }
PushButton* win_add_resultcompany::btn_cancel() const { return named<PushButton>("btn_cancel"); }
TextField* win_add_resultcompany::txt_companyname() const { return named<TextField>("txt_companyname"); }
Label* win_add_resultcompany::lbl_warningtext() const { return named<Label>("lbl_warningtext"); }
