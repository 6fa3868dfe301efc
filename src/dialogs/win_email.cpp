/*
 * Builds the modal form that mails a saved report and runs the send as a chain of events. The
 * constructor creates the controls, binds their signals and fills them from the settings; the form
 * fields, not the settings, then supply the account data for a send. A press of Send checks the
 * fields, configures the SMTP client, builds and queues the message and starts a host look-up; the
 * answer to that look-up starts the transfer, and the client's signals finish it. The fields
 * connection, sendemail, e and press_ carry the state between these steps, since none of them
 * waits for the next.
 */
#include "dialogs/win_email.h"

#include "dialogs/DialogHost.h"
#include "dialogs/win_processing_macOS.h"
#include "mail/ReportMail.h"
#include "mail/SmtpClient.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/Config.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>

namespace {

// Both forms share this width; only the height changes when the sender block opens or closes.
constexpr int kWidth = 600;
// Shared by btn_sendemail_Pressed and reachabilityAnswered, so the log lines of one press carry
// the same source although two methods write them.
const QString kSendSource = QStringLiteral("win_email.btn_sendemail.Pressed");

// Controls that keep their distance to the bottom edge.
const char* const kBottomAnchored[] = {"grp_email", "lbl_sendemailprogress", "prg_sendemail", "btn_sendemail",
                                       "btn_cancel"};

// The log pointer may be null; the line is then dropped, so callers need no check of their own.
void log(ClassLog* l, qint64 type, const QString& source, const QString& text)
{
    if (l)
        l->LogDispatcher(type, source, text);
}

// Arial at the system's default size.
void systemSizedArial(QWidget* w)
{
    // Starting from the application font keeps its point size and weight; only the family is
    // replaced.
    QFont f = QApplication::font();
    f.setFamily(QStringLiteral("Arial"));
    w->setFont(f);
}

bool isNumeric(const QString& text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// The row of a stored index; row 0 for a missing key or an index no row has.
void selectStoredRow(PopupMenu* menu, const IntSetting& key)
{
    // The rows must be added before this call, since rowCount is the upper bound: with three rows
    // a stored 2 is kept, while 3 or -1 becomes 0. On an empty menu every stored value becomes 0.
    const qint64 row = ClassSettings::Get(key);
    menu->setSelectedRowIndex(row >= 0 && row < menu->rowCount() ? int(row) : 0);
}

// Positions are window coordinates of the expanded form, also for controls inside a group box:
// lbl_sendfrom at 17,33 lies 9 right of and 10 below the corner of its box at 8,23. The names are
// the keys the accessors look up, and the parent box stands before its children. Tab number 2 is
// absent because the port box, made by hand in _CreateControls0, takes that place.
QList<ControlSpec> controlTable()
{
    const QString sender = QStringLiteral("grp_senderinformation");
    const QString email = QStringLiteral("grp_email");
    auto label = [](const char* name, const QString& parent, int l, int t, int w, int h, const char* text) {
        return control(QLatin1String(name), ControlKind::Label, parent, l, t, w, h)
            .text(QLatin1String(text))
            .colour(Qt::black);
    };
    // Text fields share one height of 22, so only the width is passed; labels take both measures.
    auto field = [](const char* name, const QString& parent, int l, int t, int w, int tab) {
        return control(QLatin1String(name), ControlKind::TextField, parent, l, t, w, 22)
            .tab(tab)
            .colour(Qt::black)
            .background(Qt::white);
    };
    return {
        control(sender, ControlKind::GroupBox, QString(), 8, 23, 584, 141).hidden(),
        label("lbl_sendfrom", sender, 17, 33, 65, 20, "Send from:"),
        label("lbl_smtpserver", sender, 17, 56, 74, 20, "SMTP server:"),
        field("txt_sender", sender, 152, 33, 156, 0)
            .placeholder(QStringLiteral("name@example.com"))
            .tip(QStringLiteral("enter your email address")),
        field("txt_smtpserver", sender, 152, 57, 156, 1).placeholder(QStringLiteral("smtp.example.com")),
        label("lbl_smtpport", sender, 17, 80, 74, 20, "SMTP port:"),
        field("txt_emailpassword", sender, 385, 80, 200, 7).placeholder(QStringLiteral("password")),
        label("lbl_emailpassword", sender, 320, 80, 65, 20, "Password:"),
        field("txt_emailuser", sender, 385, 56, 200, 6).placeholder(QStringLiteral("username")),
        label("lbl_emailuser", sender, 320, 56, 65, 20, "User:"),
        control(QStringLiteral("chk_emailauthentification"), ControlKind::CheckBox, sender, 320, 32, 265, 20)
            .text(QStringLiteral("Authenticate on SMTP server"))
            .tab(5),
        control(QStringLiteral("cbo_connectionsecurity"), ControlKind::PopupMenu, sender, 152, 107, 90, 20).tab(3),
        label("lbl_connectionsecurity", sender, 17, 106, 94, 20, "SSL/TLS secure:"),
        control(QStringLiteral("cbo_connectionmode"), ControlKind::PopupMenu, sender, 152, 132, 90, 20)
            .tab(4)
            .tip(QStringLiteral("The type of connection to make to the SMTP server.")),
        label("lbl_connectionmode", sender, 17, 132, 135, 20, "SMTP connection mode:"),
        control(email, ControlKind::GroupBox, QString(), 8, 178, 584, 126).text(QStringLiteral("Email")),
        label("lbl_sendto", email, 17, 201, 53, 20, "To:"),
        label("lbl_cc", email, 17, 225, 53, 20, "CC:"),
        field("txt_to", email, 71, 200, 514, 9).text(ReportMail::resultsAddress()).readonly(),
        field("txt_cc", email, 71, 224, 514, 10)
            .tip(QStringLiteral("adding more than one email address please separat by comma (,)")),
        label("lbl_emailsubject", email, 17, 249, 53, 20, "Subject:"),
        field("txt_emailsubject", email, 71, 248, 514, 11),
        label("lbl_emailattachement", email, 17, 273, 53, 20, "File:"),
        field("txt_emailattachement", email, 71, 272, 514, 8).readonly(),
        label("lbl_senderinformation", QString(), 26, 2, 120, 20, "Sender information"),
        control(QStringLiteral("btn_sendemail"), ControlKind::PushButton, QString(), 512, 316, 80, 20)
            .text(QStringLiteral("&Send"))
            .tab(12),
        label("lbl_sendemailprogress", QString(), 8, 322, 390, 14, "")
            .font(QStringLiteral("Arial"), 10)
            .aligned(Qt::AlignRight),
        control(QStringLiteral("btn_cancel"), ControlKind::PushButton, QString(), 425, 316, 80, 20)
            .text(QStringLiteral("&Cancel"))
            .tab(13),
    };
}

}

// The controls must exist before Event_Opening, which writes to them. The base starts at the
// expanded height that the control table is laid out for, and Event_Opening then shrinks the
// window. host, dialogs and messages are used by later events, so they must outlive the window;
// log and settings may be null.
win_email::win_email(EmailHost& host, DialogHost& dialogs, UserDialogs::Handler& messages, ClassLog* log,
                     ClassSettings* settings)
    : EmailNoteWindow(dialogs, QStringLiteral("win_email"), QStringLiteral("Send email"), QSize(kWidth, expandedHeight)),
      host_(host), messages_(messages), log_(log), settings_(settings)
{
    _CreateControls0();
    Event_Opening();
}

// Defined here and not in the header because the unique_ptr to ClassFormats needs the complete
// type to delete it, and the header only declares that class.
win_email::~win_email() = default;

void win_email::_CreateControls0()
{
    // Must come first: the accessors used below find their controls through the registry this call
    // fills.
    ControlFactory::createAll(registry_, this, controlTable());
    txt_emailpassword()->setEchoMode(QLineEdit::Password);
    for (QWidget* w : std::initializer_list<QWidget*>{chk_emailauthentification(), cbo_connectionsecurity(),
                                                      cbo_connectionmode()})
        systemSizedArial(w);
    lbl_senderinformation()->setAutoFillBackground(true);
    lbl_sendemailprogress()->setAutoFillBackground(true);

    // The kinds the factory does not make, placed the same way (window coordinates).
    auto place = [this](const char* name, QWidget* w, const QRect& rect, const QPoint& offset) {
        // Takes the rectangle in window coordinates and subtracts the parent's corner to get the
        // position Qt expects. The untranslated rectangle goes into the registry, because
        // setContentHeight computes from window coordinates.
        w->setObjectName(QLatin1String(name));
        w->setGeometry(rect.translated(-offset));
        ControlRegistry::Entry entry;
        entry.widget = true;
        entry.windowRect = rect;
        registry_.add(QLatin1String(name), w, entry);
    };
    GroupBox* sender = grp_senderinformation();
    auto* port = new QComboBox(sender);
    // The second pair is the corner of grp_senderinformation: 152,81 in the window becomes 144,58
    // inside the box. If the box moves in controlTable, this pair has to follow.
    place("cbo_smtpport", port, {152, 81, 90, 20}, {8, 23});
    port->setEditable(true);
    // Without a completer a typed port stays as typed and is not extended to a listed one, such as
    // 5 to 587.
    port->setCompleter(nullptr);
    // A typed port is used for this send through currentText but does not become a row of the
    // list.
    port->setInsertPolicy(QComboBox::NoInsert);
    port->setFocusPolicy(Qt::StrongFocus);
    systemSizedArial(port);
    // Connected before the box is filled, so the handler already runs when the first entry added
    // becomes the current one.
    connect(port, &QComboBox::currentIndexChanged, this, [this](int row) { cbo_smtpport_SelectionChanged(row); });

    auto* triangle = new QToolButton(this);
    place("dt_senderinformation", triangle, {8, 2, 18, 18}, {});
    triangle->setCheckable(true);
    triangle->setAutoRaise(true);
    triangle->setArrowType(Qt::RightArrow);
    triangle->setFocusPolicy(Qt::NoFocus);
    // Bound to toggled and not to clicked, so that setChecked(true) from
    // Check_connection_parameter or Socket_SMTP_MailSent also turns the arrow and opens the block.
    // If the block is already open, the state does not change and nothing runs.
    connect(triangle, &QToolButton::toggled, this, [this, triangle](bool open) {
        triangle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        dt_senderinformation_Pressed();
    });

    auto* wheel = new ProgressWheel(this);
    // The offset is empty because the wheel's parent is the window itself. The registry entry made
    // here is also what lets setContentHeight move the wheel with the other bottom controls.
    place("prg_sendemail", wheel, {401, 321, 16, 16}, {});
    wheel->setFocusPolicy(Qt::NoFocus);
    wheel->hide();

    // The window is the parent and so deletes the client. It is registered as well, because
    // Socket_SMTP() finds it by name like a control.
    smtp_ = new SmtpClient(this);
    registry_.addMember(QStringLiteral("Socket_SMTP"), smtp_);
    smtp_->secureType = SmtpClient::Tls;
    connect(smtp_, &SmtpClient::connectionEstablished, this,
            [this](const QString& greeting) { Socket_SMTP_ConnectionEstablished(greeting); });
    connect(smtp_, &SmtpClient::sendProgress, this,
            [this](qint64 sent, qint64 left) { Socket_SMTP_SendProgress(sent, left); });
    connect(smtp_, &SmtpClient::mailSent, this, [this] { Socket_SMTP_MailSent(); });
    // The signal also carries the message concerned; it is dropped here, as the handler needs only
    // the code and the reply.
    connect(smtp_, &SmtpClient::serverError, this,
            [this](qint64 code, const QString& reply, const MailMessage&) { Socket_SMTP_ServerError(code, reply); });
    connect(smtp_, &SmtpClient::error, this, [this](qint64, const QString& message) { Socket_SMTP_Error(message); });

    connect(chk_emailauthentification(), &QCheckBox::toggled, this, [this] { chk_emailauthentification_ValueChanged(); });
    connect(btn_sendemail(), &QPushButton::clicked, this, [this] { btn_sendemail_Pressed(); });
    connect(btn_cancel(), &QPushButton::clicked, this, [this] { btn_cancel_Pressed(); });

    // Follows the tab numbers 0 to 13 of the control table, with the port box in place 2. A
    // control added to the form has to be entered here too, or its place in the Tab chain depends
    // on when it was created.
    QWidget* order[] = {txt_sender(), txt_smtpserver(), cbo_smtpport(), cbo_connectionsecurity(),
                        cbo_connectionmode(), chk_emailauthentification(), txt_emailuser(), txt_emailpassword(),
                        txt_emailattachement(), txt_to(), txt_cc(), txt_emailsubject(), btn_sendemail(),
                        btn_cancel()};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The fillers run as their controls are made, with the settings in memory.
    cbo_smtpport_Opening();
    cbo_connectionsecurity_Opening();
    cbo_connectionmode_Opening();
}

// The accessors look their control up by name on each call. The strings must match those given in
// controlTable, place and addMember, and the type must match the kind created there, so a rename
// has to be made in both places.
GroupBox* win_email::grp_senderinformation() const { return member<GroupBox>("grp_senderinformation"); }
Label* win_email::lbl_sendfrom() const { return member<Label>("lbl_sendfrom"); }
Label* win_email::lbl_smtpserver() const { return member<Label>("lbl_smtpserver"); }
TextField* win_email::txt_sender() const { return member<TextField>("txt_sender"); }
TextField* win_email::txt_smtpserver() const { return member<TextField>("txt_smtpserver"); }
Label* win_email::lbl_smtpport() const { return member<Label>("lbl_smtpport"); }
TextField* win_email::txt_emailpassword() const { return member<TextField>("txt_emailpassword"); }
Label* win_email::lbl_emailpassword() const { return member<Label>("lbl_emailpassword"); }
TextField* win_email::txt_emailuser() const { return member<TextField>("txt_emailuser"); }
Label* win_email::lbl_emailuser() const { return member<Label>("lbl_emailuser"); }
CheckBox* win_email::chk_emailauthentification() const { return member<CheckBox>("chk_emailauthentification"); }
QComboBox* win_email::cbo_smtpport() const { return member<QComboBox>("cbo_smtpport"); }
PopupMenu* win_email::cbo_connectionsecurity() const { return member<PopupMenu>("cbo_connectionsecurity"); }
Label* win_email::lbl_connectionsecurity() const { return member<Label>("lbl_connectionsecurity"); }
PopupMenu* win_email::cbo_connectionmode() const { return member<PopupMenu>("cbo_connectionmode"); }
Label* win_email::lbl_connectionmode() const { return member<Label>("lbl_connectionmode"); }
GroupBox* win_email::grp_email() const { return member<GroupBox>("grp_email"); }
Label* win_email::lbl_sendto() const { return member<Label>("lbl_sendto"); }
Label* win_email::lbl_cc() const { return member<Label>("lbl_cc"); }
TextField* win_email::txt_to() const { return member<TextField>("txt_to"); }
TextField* win_email::txt_cc() const { return member<TextField>("txt_cc"); }
Label* win_email::lbl_emailsubject() const { return member<Label>("lbl_emailsubject"); }
TextField* win_email::txt_emailsubject() const { return member<TextField>("txt_emailsubject"); }
Label* win_email::lbl_emailattachement() const { return member<Label>("lbl_emailattachement"); }
TextField* win_email::txt_emailattachement() const { return member<TextField>("txt_emailattachement"); }
QToolButton* win_email::dt_senderinformation() const { return member<QToolButton>("dt_senderinformation"); }
Label* win_email::lbl_senderinformation() const { return member<Label>("lbl_senderinformation"); }
PushButton* win_email::btn_sendemail() const { return member<PushButton>("btn_sendemail"); }
Label* win_email::lbl_sendemailprogress() const { return member<Label>("lbl_sendemailprogress"); }
ProgressWheel* win_email::prg_sendemail() const { return member<ProgressWheel>("prg_sendemail"); }
PushButton* win_email::btn_cancel() const { return member<PushButton>("btn_cancel"); }
SmtpClient* win_email::Socket_SMTP() const { return member<SmtpClient>("Socket_SMTP"); }

// ---- opening, sender settings, the two forms ----

void win_email::cbo_smtpport_Opening()
{
    try {
        QComboBox* port = cbo_smtpport();
        // A stored port outside the three standard ones gets a row of its own: 2525 becomes the
        // fourth entry, row 3, and is selected. A stored 587 selects row 2. With nothing stored,
        // or a value that is no whole number, row 0 with 25 stays selected.
        QStringList entries{QStringLiteral("25"), QStringLiteral("465"), QStringLiteral("587")};
        const bool stored = ClassSettings::HasItem(SettingsKey::emailsmtpport);
        const QString value = ClassSettings::ItemText(SettingsKey::emailsmtpport);
        if (stored && !value.isEmpty() && !entries.contains(value))
            entries << value;
        bool ok = false;
        const qint64 number = value.trimmed().toLongLong(&ok);
        int chosen = 0;
        for (const QString& entry : entries) {
            port->addItem(entry, entry);
            bool entryOk = false;
            // Ports are compared as numbers, so blanks around them do not matter. entryOk is set
            // by the conversion to its left and must be tested after it; a failed conversion gives
            // 0 and could otherwise equal a stored 0.
            if (stored && ok && entry.trimmed().toLongLong(&entryOk) == number && entryOk)
                chosen = port->count() - 1;
        }
        port->setCurrentIndex(chosen);
    } catch (const std::exception& ex) {
        dialogs().report(ex, QStringLiteral("win_email.cbo_smtpport.Opening"));
    }
}

void win_email::cbo_connectionsecurity_Opening()
{
    try {
        PopupMenu* menu = cbo_connectionsecurity();
        // The row position is what the settings hold and what is passed on as securityRow, so
        // reordering or inserting rows would change the meaning of stored values.
        for (const char* row : {"none", "SSL", "TSL"})
            menu->addRow(QLatin1String(row));
        selectStoredRow(menu, SettingsKey::emailconnectionsecurity);
    } catch (const std::exception& ex) {
        dialogs().report(ex, QStringLiteral("win_email.cbo_connectionsecurity.Opening"));
    }
}

void win_email::cbo_connectionmode_Opening()
{
    try {
        PopupMenu* menu = cbo_connectionmode();
        // As with the security menu, the position counts and not the text: it is stored as
        // emailconnectiontype and passed on as modeRow.
        for (const char* row : {"STARTTSL", "SSLTLS"})
            menu->addRow(QLatin1String(row));
        selectStoredRow(menu, SettingsKey::emailconnectiontype);
    } catch (const std::exception& ex) {
        dialogs().report(ex, QStringLiteral("win_email.cbo_connectionmode.Opening"));
    }
}

void win_email::Event_Opening()
{
    // The height is set before centring, so that the collapsed window is the one centred.
    setContentHeight(collapsedHeight);
    centreOverMainWindow();
    prg_sendemail()->hide();
    btn_sendemail()->setEnabled(true);
    grp_email()->setEnabled(true);
    grp_senderinformation()->setEnabled(true);
    // Needed before the check at the end of this method, which throws when Formats is null.
    Formats = std::make_unique<ClassFormats>(&dialogs());
    // Has to run before the fields are filled, as the reads below take what the settings hold at
    // that moment. Without a settings object the values already in memory are used.
    if (settings_)
        settings_->LoadPrefs();
    txt_sender()->setText(ClassSettings::Get(SettingsKey::emailadress));
    txt_smtpserver()->setText(ClassSettings::Get(SettingsKey::emailsmtpserver));
    txt_emailuser()->setText(ClassSettings::Get(SettingsKey::emailuser));
    txt_emailpassword()->setText(ClassSettings::Get(SettingsKey::emailpassword));
    // The account fields follow the box also when setting it changes nothing.
    chk_emailauthentification()->setChecked(ClassSettings::Get(SettingsKey::emailautentification) == 1);
    chk_emailauthentification_ValueChanged();
    txt_emailsubject()->setText(QStringLiteral("Racesheet ") + ClassSettings::Get(SettingsKey::sector)
                                + QLatin1Char(' ') + host_.savefilename());
    txt_emailattachement()->setText(host_.emailattachement());
    // Selected a second time: the rows were chosen when the menus were filled, before LoadPrefs
    // ran.
    selectStoredRow(cbo_connectionsecurity(), SettingsKey::emailconnectionsecurity);
    selectStoredRow(cbo_connectionmode(), SettingsKey::emailconnectiontype);
    txt_cc()->setText(ClassSettings::Get(SettingsKey::emailcc));
    // The result is not needed here; the call is made for its effect. An incomplete account is
    // announced at once and the sender block opens, so the window can start in the expanded form.
    // As this runs within the constructor, the message can come before the window is shown.
    Check_connection_parameter();
}

void win_email::cbo_smtpport_SelectionChanged(int row)
{
    try {
        QComboBox* port = cbo_smtpport();
        // Row -1 means that no row is selected; it gives an empty value, and neither test below
        // changes anything.
        const QString v = row >= 0 ? port->itemData(row).toString() : QString();
        // Only the edit text is cleared and the row stays in the list. The check and the send read
        // that text, so the user is asked for a port.
        if (!v.isEmpty() && !isNumeric(v))
            port->setEditText(QString());
        // The highest port, 65535, has five digits; a stored 123456 is shown and used as 12345.
        if (v.size() > 5)
            port->setEditText(v.left(5));
    } catch (const std::exception& ex) {
        dialogs().report(ex, QStringLiteral("win_email.cbo_smtpport.SelectionChanged"));
    }
}

void win_email::chk_emailauthentification_ValueChanged()
{
    // Disabling keeps the texts. btn_sendemail_Pressed passes user and password on in either case,
    // together with the authenticate flag.
    const bool on = chk_emailauthentification()->isChecked();
    txt_emailuser()->setEnabled(on);
    txt_emailpassword()->setEnabled(on);
}

void win_email::dt_senderinformation_Pressed()
{
    // An open triangle is mode 0, expanded; a closed one is mode 1.
    Resize_window(dt_senderinformation()->isChecked() ? 0 : 1);
}

void win_email::Resize_window(qint64 mode)
{
    try {
        // The block is hidden as well as cut off, because the email group moves up over its place
        // when the window is collapsed.
        if (mode == 0) {
            setContentHeight(expandedHeight);
            grp_senderinformation()->show();
        } else if (mode == 1) {
            setContentHeight(collapsedHeight);
            grp_senderinformation()->hide();
        }
    } catch (const std::exception& ex) {
        dialogs().report(ex, QStringLiteral("win_email.Resize_window"));
    }
}

void win_email::setContentHeight(int height)
{
    // A fixed size keeps the user from resizing the window, so the height changes only through
    // this method.
    setFixedSize(kWidth, height);
    for (const char* name : kBottomAnchored) {
        // Positions are computed from the stored rectangle and not from the current one, so
        // repeated switching does not add up. Send has its top at 316: for height 190 it goes to
        // 316 + 190 - 350 = 156, for 350 back to 316. The names listed must be widgets placed
        // directly in the window, as move takes coordinates of the parent; the fields in grp_email
        // move along with it.
        const ControlRegistry::Entry& entry = registry_.entry(QLatin1String(name));
        static_cast<QWidget*>(entry.object)
            ->move(entry.windowRect.left(), entry.windowRect.top() + height - expandedHeight);
    }
}

void win_email::Event_Closing()
{
    lbl_sendemailprogress()->setText(QString());
    prg_sendemail()->hide();
    if (Socket_SMTP()->isConnected())
        Socket_SMTP()->disconnect();
    e = 0;
}

void win_email::closeEvent(QCloseEvent* event)
{
    // Cancel, a finished send and the window's own close button all come through here, so the
    // cleanup is needed in this one place. It runs before the base class handles the close.
    Event_Closing();
    EmailNoteWindow::closeEvent(event);
}

void win_email::keyPressEvent(QKeyEvent* event)
{
    // Escape presses Cancel; Return presses nothing (no default button).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Going through click gives Escape the same path as the button, including the closing of
        // the SMTP client.
        btn_cancel()->click();
        return;
    }
    // Key_Enter is the key on the numeric pad and has to be caught separately. Both are swallowed,
    // so the base class does not see them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    EmailNoteWindow::keyPressEvent(event);
}

// ---- connection check ----

bool win_email::Check_connection_parameter()
{
    try {
        // Returns false in each case, so that a check can report and leave in one statement. The
        // block is opened before the focus is set, because the field lies inside it and would
        // otherwise be hidden.
        auto gap = [this](const char* message, QWidget* field) {
            messages_.message(QLatin1String(message));
            dt_senderinformation()->setChecked(true);
            field->setFocus(Qt::OtherFocusReason);
            return false;
        };
        // The exception does not leave the method: the handler below reports it and returns false,
        // so a send stops as it does for a missing field.
        if (!Formats)
            throw RuntimeException(QStringLiteral("the window has no value formats"), 0, "NilObjectException");
        // The tests stop at the first gap and run from the address to the password, so the user
        // gets one message at a time.
        const QString sender = txt_sender()->text().trimmed();
        if (sender.isEmpty())
            return gap("Please enter your email address!", txt_sender());
        if (!Formats->ValidateEmail(sender))
            return gap("Please check your email address!", txt_sender());
        if (txt_smtpserver()->text().trimmed().isEmpty())
            return gap("Please enter a SMTP server!", txt_smtpserver());
        // A bare host name such as localhost is refused; smtp.example.com passes.
        if (!txt_smtpserver()->text().contains(QLatin1Char('.')))
            return gap("Please check your SMTP server address!", txt_smtpserver());
        const QString port = cbo_smtpport()->currentText();
        if (port.isEmpty() || !isNumeric(port))
            return gap("Please enter a SMTP server port!", cbo_smtpport());
        // Without authentication the account fields are disabled and may stay empty.
        if (!chk_emailauthentification()->isChecked())
            return true;
        if (txt_emailuser()->text().trimmed().isEmpty())
            return gap("Please enter a email account user for authentification!", txt_emailuser());
        if (txt_emailpassword()->text().trimmed().isEmpty())
            return gap("Please enter a email account password for authentification!", txt_emailpassword());
        return true;
    } catch (const std::exception& ex) {
        dialogs().report(ex, QStringLiteral("win_email.Check_connection_parameter"));
        return false;
    }
}

// ---- sending ----

void win_email::setBusy(bool busy)
{
    // Cancel is left out on purpose of this switch, so a running send can be stopped. Once the
    // state is busy, a failed network test or the client's MailSent, ServerError or Error handler
    // has to end it; a new way out of a send must call setBusy(false) too, or Send stays disabled.
    prg_sendemail()->setVisible(busy);
    btn_sendemail()->setEnabled(!busy);
    grp_email()->setEnabled(!busy);
    grp_senderinformation()->setEnabled(!busy);
}

void win_email::btn_sendemail_Pressed()
{
    // Qt does not support exceptions that leave a slot, so the handlers called by signals report
    // them here instead of letting them through.
    try {
        if (!Check_connection_parameter())
            return;
        // The client is set up anew for each press from the fields, so corrections made after a
        // failed attempt take effect without being stored.
        SmtpClient* client = Socket_SMTP();
        ReportMail::ConnectionChoices choices;
        choices.server = txt_smtpserver()->text();
        choices.port = cbo_smtpport()->currentText();
        choices.securityRow = cbo_connectionsecurity()->selectedRowIndex();
        choices.modeRow = cbo_connectionmode()->selectedRowIndex();
        choices.authenticate = chk_emailauthentification()->isChecked();
        choices.user = txt_emailuser()->text();
        choices.password = txt_emailpassword()->text();
        ReportMail::configure(*client, choices);

        ReportMail::MessageFields fields;
        fields.sender = txt_sender()->text();
        fields.subject = txt_emailsubject()->text();
        fields.sector = ClassSettings::Get(SettingsKey::sector);
        fields.codex = host_.raceCodex();
        fields.nationalCodex = host_.nationalRaceCodex();
        fields.to = txt_to()->text();
        fields.cc = txt_cc()->text();
        fields.attachment = txt_emailattachement()->text();
        // The message is built in the member and not in a local, because Socket_SMTP_MailSent
        // reads the recipients from it after this method has returned. Formats is not null here,
        // since the check above fails without it.
        switch (ReportMail::buildMessage(fields, *Formats, mail)) {
        case ReportMail::BuildResult::BadCopyAddress:
            messages_.message(QStringLiteral("Please check your email address in CC!"));
            txt_cc()->setFocus(Qt::OtherFocusReason);
            // This exit and the next lie before setBusy(true), so Send and both groups are still
            // enabled and the user can correct and press again.
            prg_sendemail()->hide();
            lbl_sendemailprogress()->setText(QString());
            return;
        case ReportMail::BuildResult::NoAttachment:
            prg_sendemail()->hide();
            // This failure shows no message box; it stays readable in the progress line and goes
            // to the log as an error.
            lbl_sendemailprogress()->setText(
                QStringLiteral("Could XML file not attach to the email. Email did not send."));
            log(log_, ClassLog::ERROR, kSendSource,
                QDir::toNativeSeparators(fields.attachment.trimmed()) + QStringLiteral(" could not attach to the email"));
            return;
        case ReportMail::BuildResult::Built:
            break;
        }
        log(log_, ClassLog::DEBUG, kSendSource, ReportMail::sendLine(*client, mail));
        // Only queues the message. The transfer begins with send() in reachabilityAnswered, once
        // the look-up has succeeded.
        ReportMail::queueReport(*client, mail);

        lbl_sendemailprogress()->setText(QStringLiteral("Check internet connection"));
        setBusy(true);
        // Both are left over from an earlier attempt. A remaining connection value would stop this
        // send after the look-up, and a remaining e would make Socket_SMTP_MailSent treat a
        // success as a refusal.
        connection = 0;
        e = 0;
        // There is no return here: the look-up still runs, and its answer finds connection at 2
        // and ends the busy state.
        if (!host_.networkConnected()) {
            connection = 2;
            log(log_, ClassLog::DEBUG, kSendSource, QStringLiteral("No LAN/Wifi  connection."));
            lbl_sendemailprogress()->setText(QStringLiteral("No LAN/Wifi connection"));
            messages_.message(QStringLiteral("Please check your LAN/Wifi connection!"));
        }
        // The look-up runs off the user-interface thread: Cancel stays live meanwhile.
        const quint64 press = ++press_;
        // The answer can come after the window is gone; QPointer then reads as null and the call
        // is skipped. The press number is captured by value, so the answer can be matched to the
        // press that asked for it.
        QPointer<win_email> self(this);
        host_.lookUpHost(Config::value(QStringLiteral("probe_host")), this, [self, press](const QString& address) {
            if (self)
                self->reachabilityAnswered(press, address);
        });
    } catch (const std::exception& ex) {
        dialogs().report(ex, kSendSource);
    }
}

void win_email::reachabilityAnswered(quint64 press, const QString& address)
{
    try {
        // Answers to older presses are ignored: if look-up 1 answers while press_ is already 2, it
        // must not change the state of the second send.
        if (press != press_)
            return;
        // An empty address means the host name was not resolved. The 3 replaces a 2 set before, so
        // without a network the user can get both messages.
        if (address.isEmpty()) {
            connection = 3;
            log(log_, ClassLog::DEBUG, kSendSource, QStringLiteral("No internet connection."));
            lbl_sendemailprogress()->setText(QStringLiteral("No internet connection"));
            messages_.message(QStringLiteral("Please check your intenet connection!"));
        }
        // Catches both failures, the 2 set at the press and the 3 set just above.
        if (connection != 0) {
            setBusy(false);
            return;
        }
        log(log_, ClassLog::DEBUG, kSendSource, QStringLiteral("internet connection ok"));
        lbl_sendemailprogress()->setText(QStringLiteral("connected to internet"));
        // A message was already handed over and the client has not yet answered, so send() is not
        // called a second time. The busy state stays, and the client's next closing event ends it.
        if (sendemail != 0)
            return;
        log(log_, ClassLog::DEBUG, kSendSource, QStringLiteral("start sending email"));
        // The flag is set after send() returns, so an exception thrown by it leaves sendemail at 0
        // and the next press can try again.
        Socket_SMTP()->send();
        sendemail = 1;
        connection = 99;
    } catch (const std::exception& ex) {
        dialogs().report(ex, kSendSource);
    }
}

void win_email::btn_cancel_Pressed()
{
    try {
        // The client is closed before the window, whose close event then runs Event_Closing.
        Socket_SMTP()->close();
        close();
    } catch (const std::exception& ex) {
        dialogs().report(ex, QStringLiteral("win_email.btn_cancel.Pressed"));
    }
}

// ---- the SMTP client's events ----

void win_email::Socket_SMTP_ConnectionEstablished(const QString& greeting)
{
    // Declared outside the try block because the catch below uses it too.
    const QString source = QStringLiteral("win_email.Socket_SMTP.ConnectionEstablished");
    try {
        // The first sign from the server ends the waiting phase that sendemail marks; the window
        // stays busy until the send succeeds or fails.
        sendemail = 0;
        const SmtpClient* client = Socket_SMTP();
        const QString server = client->address + QLatin1Char(':') + QString::number(client->port);
        log(log_, ClassLog::DEBUG, source, source + QLatin1Char(' ') + server + QLatin1Char(' ') + greeting);
        lbl_sendemailprogress()->setText(QStringLiteral("Connected to ") + server);
    } catch (const std::exception& ex) {
        dialogs().report(ex, source);
    }
}

bool win_email::Socket_SMTP_SendProgress(qint64, qint64)
{
    // The byte counts are not shown, so the text is the same for each step. The lambda bound to
    // the signal discards the return value.
    lbl_sendemailprogress()->setText(QStringLiteral("Sending..."));
    return false;
}

void win_email::Socket_SMTP_MailSent()
{
    try {
        // The state is reset and the client closed before the outcome is looked at, so both
        // branches below leave the window ready.
        sendemail = 0;
        setBusy(false);
        Socket_SMTP()->disconnect();
        Socket_SMTP()->close();
        // After a refusal by the server the window stays open, with the sender block unfolded for
        // corrections. Only a send without one reports success and closes.
        if (e != 0) {
            dt_senderinformation()->setChecked(true);
            return;
        }
        const QString to = mail.recipientsText(), cc = mail.ccRecipientsText();
        // The progress line leaves out the CC part when there is no copy address; the log line
        // keeps it, with nothing after it.
        lbl_sendemailprogress()->setText(QStringLiteral("Email sent to ") + to
                                         + (cc.isEmpty() ? QString() : QStringLiteral(", CC: ") + cc));
        log(log_, ClassLog::DEBUG, QStringLiteral("win_email.Socket_SMTP.MailSent"),
            QStringLiteral("Email sent to ") + to + QStringLiteral(", CC: ") + cc);
        // Shown before close(), while the window is still there behind it.
        messages_.message(QStringLiteral("Your Racesheet XML was sent."));
        close();
    } catch (const std::exception& ex) {
        dialogs().report(ex, QStringLiteral("win_email.Socket_SMTP.MailSent"));
    }
}

void win_email::Socket_SMTP_ServerError(qint64 code, const QString& replyText)
{
    const QString source = QStringLiteral("win_email.Socket_SMTP.ServerError");
    try {
        sendemail = 0;
        lbl_sendemailprogress()->setText(QStringLiteral("Error: ") + replyText);
        log(log_, ClassLog::ERROR, source, source + QLatin1Char(' ') + QString::number(code) + QLatin1Char(' ') + replyText);
        // Set before the client is shut down, so that a mailSent signal still arriving for this
        // send is not reported as a success. The next press clears it.
        e = 1;
        setBusy(false);
        Socket_SMTP()->disconnect();
        Socket_SMTP()->close();
        // The message comes last, when the window is no longer busy and the connection is closed.
        // The window stays open, so the settings can be changed and Send pressed again.
        messages_.message(QStringLiteral("Error: (") + QString::number(code) + QStringLiteral(") ") + replyText
                             + QLatin1Char('\n') + QStringLiteral("Please check your email account settings and try again."));
    } catch (const std::exception& ex) {
        dialogs().report(ex, source);
    }
}

void win_email::Socket_SMTP_Error(const QString& message)
{
    // Runs for failures of the client itself, as opposed to a reply from the server, and so leaves
    // e alone.
    setBusy(false);
    sendemail = 0;
    SmtpClient* client = Socket_SMTP();
    client->close();
    const qint64 code = client->lastErrorCode();
    // A code other than 0 is turned into text for the log and the progress line, without a message
    // box. With code 0 the signal's own message is reported as an exception; if that is empty too,
    // only the state is reset.
    if (code != 0) {
        const QString text = SmtpClient::ErrorText(code);
        log(log_, ClassLog::ERROR, QStringLiteral("win_email.Socket_SMTP.Error"),
            QStringLiteral("SMTP Error: ") + QString::number(code) + QStringLiteral("  ") + text);
        lbl_sendemailprogress()->setText(QStringLiteral("SMTP Error: ") + QString::number(code) + QLatin1Char(' ') + text);
    } else if (!message.isEmpty()) {
        dialogs().report(RuntimeException(message, 0, "SmtpException"), QStringLiteral("win_email.Socket_SMTP.Error"));
    }
}
