/*
 * Builds, wires and fills six text fields from one table, so that a field's position, length limit
 * and setting key stay together. controls() turns the rows into specs, bind() looks the built
 * fields up by name and open() loads the stored texts, so the window has to create the controls
 * before it calls the other two. Saving is not done here: the window reads the fields back through
 * the accessors.
 */
#include "settingswindow/pages/TimekeeperSettingsPage.h"

#include "settingswindow/SettingsRows.h"

#include "services/ClassSettings.h"
#include "widgets/Controls.h"

using namespace SettingsRows;
using K = ControlKind;

namespace {
struct TimekeeperRow {
    const char* label;
    const char* field;
    const char* caption;
    int top;
    int width;
    int tab;
    int limit;
    TextSetting key;
};

// A new row also needs its own line in win_settings::collectSettings(), which names each field and
// key itself instead of walking this table.
const TimekeeperRow kRows[] = {
    {"lbl_timekeepercompany", "txt_pref_timekeepercompany", "Company", 78, 170, 202, 50, SettingsKey::timekeepercompany},
    {"lbl_timekeeperlastname", "txt_pref_timekeeperlastname", "Last Name", 109, 170, 204, 30,
     SettingsKey::timekeeperlastname},
    {"lbl_timekeeperfirstname", "txt_pref_timekeeperfirstname", "First Name", 141, 170, 206, 30,
     SettingsKey::timekeeperfirstname},
    {"lbl_timekeepernation", "txt_pref_timekeepernation", "Nation", 172, 80, 208, 3, SettingsKey::timekeepernation},
    {"lbl_timekeeperphonenbr", "txt_pref_timekeeperphonenbr", "Telephone", 203, 170, 210, 20,
     SettingsKey::timekeeperphonenbr},
    {"lbl_timekeeperemail", "txt_pref_timekeeperemail", "Email", 234, 170, 212, 50, SettingsKey::timekeeperemail},
};
}

QHash<QString, ControlSpec> TimekeeperSettingsPage::controls() const
{
    QHash<QString, ControlSpec> out;
    out.insert("lbl_pref_explanation",
               label(onPage(2, "lbl_pref_explanation", K::Label, 27, 52, 451, 20, 200),
                     "Standard values used for each new racesheet:")
                   .font("Arial", 12, true));
    for (const auto& r : kRows) {
        // A label takes the tab index just below its field's: 201 for the Company label, 202 for
        // its field.
        out.insert(r.label, label(onPage(2, r.label, K::Label, 27, r.top, 79, 20, r.tab - 1), r.caption));
        auto f = field(onPage(2, r.field, K::TextField, 118, r.top, r.width, 22, r.tab)).limit(r.limit);
        // Only the nation row has a limit of 3, so the limit doubles as its mark; another row with
        // 3 would get this mask too.
        if (r.limit == 3)
            f.masked("???");
        out.insert(r.field, f);
    }
    return out;
}

void TimekeeperSettingsPage::bind()
{
    for (const auto& r : kRows) {
        auto* f = control<TextField>(QString::fromLatin1(r.field));
        w_.bindKeyDown(f);
        const bool nation = f == txt_pref_timekeepernation();
        QObject::connect(f, &QLineEdit::textChanged, w_.windowWidget(), [this, f, nation] {
            // setText() emits textChanged again, but the nested call finds capitals and does not
            // set the text a second time. It also moves the cursor to the end, hence the saved
            // position.
            if (nation && f->text() != f->text().toUpper()) {
                const int at = f->cursorPosition();
                f->setText(f->text().toUpper());
                f->setCursorPosition(at);
            }
            w_.resetFieldColours(f);
        });
    }
}

void TimekeeperSettingsPage::open()
{
    for (const auto& r : kRows)
        control<TextField>(QString::fromLatin1(r.field))->setText(ClassSettings::ItemText(r.key));
}

SETTINGS_PAGE_ACCESSOR(TimekeeperSettingsPage, TextField, txt_pref_timekeepercompany)
SETTINGS_PAGE_ACCESSOR(TimekeeperSettingsPage, TextField, txt_pref_timekeeperlastname)
SETTINGS_PAGE_ACCESSOR(TimekeeperSettingsPage, TextField, txt_pref_timekeeperfirstname)
SETTINGS_PAGE_ACCESSOR(TimekeeperSettingsPage, TextField, txt_pref_timekeepernation)
SETTINGS_PAGE_ACCESSOR(TimekeeperSettingsPage, TextField, txt_pref_timekeeperphonenbr)
SETTINGS_PAGE_ACCESSOR(TimekeeperSettingsPage, TextField, txt_pref_timekeeperemail)
