/*
 * Builds the email page of the settings window, fills it from the stored settings and checks its
 * entries. controls() describes the widgets, bind() connects them, controlsOpening() gives the
 * pop-ups their rows and open() then shows the stored values; the rows have to exist before open()
 * can select one. Two check boxes control what can be edited: one enables the whole group, the
 * other the user name and password. emailProblems() changes nothing and hands back the messages
 * for the caller to show.
 */
#include "settingswindow/pages/EmailSettingsPage.h"

#include "settingswindow/SettingsRows.h"
#include "settingswindow/SettingsWindowServices.h"

#include "services/ClassFormats.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

#include <QLineEdit>

using namespace SettingsRows;
using K = ControlKind;

namespace {
const QString kGroup = QStringLiteral("grp_emailsettings");
// Used twice, in the tooltip of the CC field and in the label below it, so both show the same
// text.
const QString kCcHelp = QStringLiteral("adding more than one email address please separat by comma (,)");

// Makes the group box the parent, so enabling or disabling the group reaches all these controls at
// once. The tab number is only stored here; input() and field() are what put a control into the
// tab order, while a label just carries its number.
ControlSpec inGroup(const QString& name, K kind, int l, int t, int w, int h, int tab)
{
    auto s = control(name, kind, kGroup, l, t, w, h);
    s.tabIndex = tab;
    return s;
}
}

QHash<QString, ControlSpec> EmailSettingsPage::controls() const
{
    // The group starts disabled, and so do the user name and password inside it. Nothing else sets
    // this first state: the check box handlers run only when a box changes, so an unticked box
    // relies on what is set here.
    QList<ControlSpec> rows = {
        input(onPage(5, "chk_emailsettings", K::CheckBox, 27, 52, 240, 20, 700)).text("send email after saving XML file"),
        onPage(5, "grp_emailsettings", K::GroupBox, 27, 80, 750, 250, 1).text("Email settings").font("Arial", 12, true)
            .disabled(),
        label(inGroup("lbl_sendfrom", K::Label, 38, 100, 121, 20, 701), "Your email address:"),
        field(inGroup("txt_emailsender", K::TextField, 173, 100, 234, 23, 702)).tip("enter your email address")
            .placeholder("name@example.com"),
        label(inGroup("lbl_smtpserver", K::Label, 38, 128, 85, 20, 703), "SMTP server:"),
        field(inGroup("txt_smtpserver", K::TextField, 173, 128, 234, 23, 704)).tip("enter SMTP server")
            .placeholder("smtp.example.com"),
        label(inGroup("lbl_smtpport", K::Label, 38, 156, 85, 20, 705), "SMTP port:"),
        input(inGroup("cbo_smtpport", K::PopupMenu, 173, 158, 90, 20, 706)).systemFont(),
        label(inGroup("lbl_connectionsecurity", K::Label, 38, 185, 94, 20, 707), "SSL/TLS Secure:"),
        input(inGroup("cbo_connectionsecurity", K::PopupMenu, 173, 187, 90, 20, 708)).systemFont(),
        label(inGroup("lbl_connectionmode", K::Label, 38, 215, 135, 20, 709), "SMTP connection mode:"),
        input(inGroup("cbo_connectionmode", K::PopupMenu, 173, 215, 90, 20, 710)).systemFont()
            .tip("The type of connection to make to the SMTP server."),
        label(inGroup("lbl_emailuser", K::Label, 424, 128, 65, 20, 721), "User:"),
        field(inGroup("txt_emailuser", K::TextField, 490, 128, 260, 22, 722)).disabled()
            .tip("user name for your email account").placeholder("user name"),
        label(inGroup("lbl_emailpassword", K::Label, 424, 156, 65, 20, 723), "Password:"),
        field(inGroup("txt_emailpassword", K::TextField, 490, 156, 260, 22, 724)).disabled()
            .tip("password for your email account").placeholder("password"),
        input(inGroup("chk_emailauthentification", K::CheckBox, 424, 101, 282, 20, 720))
            .text("Authenticate on SMTP server").systemFont(),
        label(inGroup("lbl_CC", K::Label, 38, 241, 94, 20, 730), "Default CC:"),
        field(inGroup("txt_cc", K::TextField, 173, 241, 579, 23, 731))
            .tip(QStringLiteral("default email addresses for CC\n") + kCcHelp),
        input(inGroup("chk_emailsend", K::CheckBox, 38, 284, 346, 20, 740))
            .text("Always send XML file with email after saving"),
        label(inGroup("lbl_emailexplanation", K::Label, 38, 306, 712, 14, 741),
              "You can also use your standard email program to send the racesheet XML files.")
            .font("Arial", 10),
        label(inGroup("lbl_cchelp", K::Label, 173, 266, 587, 15, 732), kCcHelp).font("Arial", 10),
    };
    return byName(rows);
}

void EmailSettingsPage::bind()
{
    txt_emailpassword()->setEchoMode(QLineEdit::Password);
    PopupMenu* port = cbo_smtpport();
    // The pop-up must be editable first, because the completer belongs to the line edit this
    // creates. Without a completer a typed 5 is not extended to 587, and NoInsert keeps Return
    // from adding the typed text as a row.
    port->setEditable(true);
    port->setCompleter(nullptr);
    port->setInsertPolicy(QComboBox::NoInsert);
    for (QWidget* w : std::initializer_list<QWidget*>{txt_emailsender(), txt_smtpserver(), port, cbo_connectionsecurity(),
                                                      cbo_connectionmode(), txt_emailuser(), txt_emailpassword(),
                                                      txt_cc()})
        w_.bindKeyDown(w);
    // The window widget is the context of these connections, so they end with it. The lambdas hold
    // the page itself, which must live at least as long.
    QObject::connect(port, &PopupMenu::selectionChanged, w_.windowWidget(), [this] { cbo_smtpport_SelectionChanged(); });
    for (PopupMenu* m : {cbo_connectionsecurity(), cbo_connectionmode()})
        QObject::connect(m, &PopupMenu::selectionChanged, w_.windowWidget(), [this, m] { w_.TabToNextControl(m); });
    QObject::connect(chk_emailsettings(), &QCheckBox::stateChanged, w_.windowWidget(), [this] { chk_emailsettings_ValueChanged(); });
    QObject::connect(chk_emailauthentification(), &QCheckBox::stateChanged, w_.windowWidget(),
            [this] { chk_emailauthentification_ValueChanged(); });
    QObject::connect(chk_emailsend(), &QCheckBox::stateChanged, w_.windowWidget(), [this] { chk_emailsend_ValueChanged(); });
}

void EmailSettingsPage::controlsOpening()
{
    cbo_smtpport_Opening();
    // The setting stores the row's index, not its text: 0 is "none", 1 "SSL", 2 "TSL". Inserting
    // or reordering rows would therefore change the meaning of settings already saved; the same
    // holds for the connection modes below.
    fixedRowsOpening(cbo_connectionsecurity(), {"none", "SSL", "TSL"}, SettingsKey::emailconnectionsecurity,
                     QStringLiteral("win_settings.cbo_connectionsecurity.Opening"));
    fixedRowsOpening(cbo_connectionmode(), {"STARTTSL", "SSLTLS"}, SettingsKey::emailconnectiontype,
                     QStringLiteral("win_settings.cbo_connectionmode.Opening"));
}

void EmailSettingsPage::cbo_smtpport_Opening()
{
    PopupMenu* m = cbo_smtpport();
    QStringList rows = {"25", "465", "587"};
    const bool has = ClassSettings::HasItem(SettingsKey::emailsmtpport);
    const QString stored = ClassSettings::ItemText(SettingsKey::emailsmtpport);
    // A stored port outside the usual three gets a row of its own: "2525" becomes the fourth row,
    // index 3, and is chosen below.
    if (has && !stored.isEmpty() && !rows.contains(stored))
        rows << stored;
    int chosen = 0;
    for (const QString& r : rows) {
        m->addRow(r, r);
        bool okRow = false, okStored = false;
        const qint64 row = r.toLongLong(&okRow);
        const qint64 value = stored.trimmed().toLongLong(&okStored);
        // Compared as numbers, so spaces around the stored port don't matter. Stored text that is
        // no whole number matches no row, and the first one, 25, stays chosen.
        if (has && okRow && okStored && row == value)
            chosen = m->lastRowIndex();
    }
    m->setSelectedRowIndex(chosen);
}

// Adds the rows and chooses the one whose index is stored. A missing setting or an index beyond
// the rows, such as 7 with three rows, gives the first row. Errors are reported here, so one
// failing pop-up doesn't keep the next from being filled.
void EmailSettingsPage::fixedRowsOpening(PopupMenu* popup, const QStringList& rows, const QString& key, const QString& tag)
{
    try {
        const bool has = ClassSettings::HasItem(key);
        const qint64 stored = ClassSettings::ItemInt(key, 0);
        int chosen = 0;
        for (const QString& r : rows) {
            popup->addRow(r);
            if (has && stored == popup->lastRowIndex())
                chosen = popup->lastRowIndex();
        }
        popup->setSelectedRowIndex(chosen);
    } catch (const std::exception& e) {
        w_.services().errors.report(e, tag);
    }
}

// Cleans typed text as well as chosen rows: "abc" becomes empty and "1234567" is cut to "12345".
// The sign and decimal point that isNumeric() allows pass this step.
void EmailSettingsPage::cbo_smtpport_SelectionChanged()
{
    PopupMenu* m = cbo_smtpport();
    QString text = m->currentText();
    if (!text.isEmpty() && !isNumeric(text))
        text.clear();
    if (text.size() > 5)
        text = text.left(5);
    // Written back only when it differs, so that an acceptable entry is not set again.
    if (text != m->currentText())
        m->setEditText(text);
    w_.TabToNextControl(m);
}

void EmailSettingsPage::chk_emailsettings_ValueChanged()
{
    const bool on = chk_emailsettings()->isChecked();
    // Stored as soon as the box changes, without waiting for the other entries of the page.
    ClassSettings::SetItem(SettingsKey::emailsettings, qint64(on ? 1 : 0));
    grp_emailsettings()->setEnabled(on);
    w_.TabToNextControl(chk_emailsettings());
}

void EmailSettingsPage::chk_emailauthentification_ValueChanged()
{
    const bool on = chk_emailauthentification()->isChecked();
    txt_emailuser()->setEnabled(on);
    txt_emailpassword()->setEnabled(on);
    w_.TabToNextControl(chk_emailauthentification());
}

void EmailSettingsPage::chk_emailsend_ValueChanged()
{
    // Only the opening sets the mixed state; a box the user changes has two states again.
    if (chk_emailsend()->checkState() != Qt::PartiallyChecked)
        chk_emailsend()->setTristate(false);
    w_.TabToNextControl(chk_emailsend());
}

// Stored row indexes outside a pop-up's rows choose its first row, so the opening goes on.
static void selectStoredRow(PopupMenu* m, qint64 stored)
{
    // The range is checked on the 64-bit value before the cast, as a huge number could otherwise
    // shrink to a valid index: 4294967297 would become 1.
    m->setSelectedRowIndex(stored >= 0 && stored < m->rowCount() ? int(stored) : 0);
}

void EmailSettingsPage::open()
{
    // Ticking the box here runs chk_emailsettings_ValueChanged(), which enables the group. With
    // any stored value but 1 the new box stays unticked, no signal comes and the group remains
    // disabled. The authentication box below works the same way for user name and password.
    chk_emailsettings()->setChecked(ClassSettings::ItemInt(SettingsKey::emailsettings, 0) == 1);
    txt_emailuser()->setText(ClassSettings::ItemText(SettingsKey::emailuser));
    txt_emailpassword()->setText(ClassSettings::ItemText(SettingsKey::emailpassword));
    txt_smtpserver()->setText(ClassSettings::ItemText(SettingsKey::emailsmtpserver));
    txt_emailsender()->setText(ClassSettings::ItemText(SettingsKey::emailadress));
    chk_emailauthentification()->setChecked(ClassSettings::ItemInt(SettingsKey::emailautentification, 0) == 1);
    selectStoredRow(cbo_connectionsecurity(), ClassSettings::ItemInt(SettingsKey::emailconnectionsecurity, 0));
    selectStoredRow(cbo_connectionmode(), ClassSettings::ItemInt(SettingsKey::emailconnectiontype, 0));
    // The stored 2 is shown as the mixed state. A missing setting reads as -1 and, like any other
    // value, leaves the box as it is.
    switch (ClassSettings::ItemInt(SettingsKey::emailsend, -1)) {
    case 0: chk_emailsend()->setCheckState(Qt::Unchecked); break;
    case 1: chk_emailsend()->setCheckState(Qt::Checked); break;
    case 2:
        chk_emailsend()->setTristate(true);
        chk_emailsend()->setCheckState(Qt::PartiallyChecked);
        break;
    default: break;
    }
    txt_cc()->setText(ClassSettings::ItemText(SettingsKey::emailcc));
}

// Returns one line for each problem, in the order of the checks, or an empty list. The entries
// matter only when sending is fully ticked; the mixed state counts as not ticked, so an incomplete
// set-up passes then.
QStringList EmailSettingsPage::emailProblems() const
{
    QStringList lines;
    if (chk_emailsend()->checkState() != Qt::Checked)
        return lines;
    const QString sender = txt_emailsender()->text().trimmed();
    if (sender.isEmpty())
        lines << QStringLiteral("Please enter a valid email address.");
    bool valid = true;
    // Without the shared formats service a temporary one does the check, so the address is
    // validated either way.
    if (ClassFormats* formats = w_.services().formats) {
        valid = formats->ValidateEmail(txt_emailsender()->text());
    } else {
        ClassFormats own(&w_.services().errors);
        valid = own.ValidateEmail(txt_emailsender()->text());
    }
    // An empty address already has its own line above and gets no second one.
    if (!valid && !sender.isEmpty())
        lines << sender + QStringLiteral(" is not a valid email address. Please check.");
    if (txt_smtpserver()->text().trimmed().isEmpty())
        lines << QStringLiteral("Please enter a SMTP server.");
    const QString port = cbo_smtpport()->currentText();
    // An empty port and a port that is no number exclude each other, so the port adds at most one
    // line.
    if (port.isEmpty())
        lines << QStringLiteral("Please select a SMTP port.");
    else if (!isNumeric(port))
        lines << QStringLiteral("Please enter a number as SMTP port!");
    // User name and password are required only with authentication on; otherwise their fields are
    // disabled and may stay empty.
    if (chk_emailauthentification()->isChecked()) {
        if (txt_emailuser()->text().trimmed().isEmpty())
            lines << QStringLiteral("Please enter a user name for authentication.");
        if (txt_emailpassword()->text().trimmed().isEmpty())
            lines << QStringLiteral("Please enter a password for authentication.");
    }
    return lines;
}

// Each line ties a control's name to its widget class. Both have to agree with the row in
// controls(), so renaming a control or changing its kind there means changing its line here as
// well.
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, CheckBox, chk_emailsettings)
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, GroupBox, grp_emailsettings)
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, TextField, txt_emailsender)
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, TextField, txt_smtpserver)
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, PopupMenu, cbo_smtpport)
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, PopupMenu, cbo_connectionsecurity)
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, PopupMenu, cbo_connectionmode)
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, CheckBox, chk_emailauthentification)
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, TextField, txt_emailuser)
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, TextField, txt_emailpassword)
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, TextField, txt_cc)
SETTINGS_PAGE_ACCESSOR(EmailSettingsPage, CheckBox, chk_emailsend)
