#pragma once
// "Send email": sends the saved report XML file to the federation's results address over SMTP.
// Sender settings come from the settings store (never written back), the connection check
// points at the first gap, Send tests the network and starts the transfer, and the SMTP
// client's events report progress and outcome. One instance at a time (EmailNoteWindows keeps
// it), shown modally; it opens collapsed (sender block hidden) and the triangle switches between
// the two forms.
#include "dialogs/EmailHost.h"
#include "dialogs/EmailNoteWindow.h"
#include "mail/MailMessage.h"
#include "services/UserDialogs.h"

#include <memory>

class CheckBox;
class ClassFormats;
class ClassLog;
class ClassSettings;
class GroupBox;
class Label;
class PopupMenu;
class ProgressWheel;
class PushButton;
class QComboBox;
class QToolButton;
class SmtpClient;
class TextField;

class win_email : public EmailNoteWindow {
public:
    // Built and opened, not yet shown; deletes itself once closed.
    win_email(EmailHost& host, DialogHost& dialogs, UserDialogs::Handler& messages, ClassLog* log,
              ClassSettings* settings);

    // Content heights of the two forms.
    static constexpr int expandedHeight = 350;
    static constexpr int collapsedHeight = 190;

    GroupBox* grp_senderinformation() const;
    Label* lbl_sendfrom() const;
    Label* lbl_smtpserver() const;
    TextField* txt_sender() const;
    TextField* txt_smtpserver() const;
    Label* lbl_smtpport() const;
    TextField* txt_emailpassword() const;
    Label* lbl_emailpassword() const;
    TextField* txt_emailuser() const;
    Label* lbl_emailuser() const;
    CheckBox* chk_emailauthentification() const;
    QComboBox* cbo_smtpport() const;
    PopupMenu* cbo_connectionsecurity() const;
    Label* lbl_connectionsecurity() const;
    PopupMenu* cbo_connectionmode() const;
    Label* lbl_connectionmode() const;
    GroupBox* grp_email() const;
    Label* lbl_sendto() const;
    Label* lbl_cc() const;
    TextField* txt_to() const;
    TextField* txt_cc() const;
    Label* lbl_emailsubject() const;
    TextField* txt_emailsubject() const;
    Label* lbl_emailattachement() const;
    TextField* txt_emailattachement() const;
    QToolButton* dt_senderinformation() const;
    Label* lbl_senderinformation() const;
    PushButton* btn_sendemail() const;
    Label* lbl_sendemailprogress() const;
    ProgressWheel* prg_sendemail() const;
    PushButton* btn_cancel() const;
    SmtpClient* Socket_SMTP() const;

    // Handlers (the controls' and the client's events are bound to them).
    void chk_emailauthentification_ValueChanged();
    void cbo_smtpport_SelectionChanged(int row);
    void dt_senderinformation_Pressed();
    void btn_sendemail_Pressed();
    void btn_cancel_Pressed();
    void Socket_SMTP_ConnectionEstablished(const QString& greeting);
    bool Socket_SMTP_SendProgress(qint64 bytesSent, qint64 bytesLeft);
    void Socket_SMTP_MailSent();
    void Socket_SMTP_ServerError(qint64 code, const QString& replyText);
    void Socket_SMTP_Error(const QString& message);
    // True when the sender settings are complete enough to try; else one message, the
    // sender block shown and the focus on the field concerned.
    bool Check_connection_parameter();
    // 0 expanded, 1 collapsed, anything else nothing.
    void Resize_window(qint64 mode);

    // State fields.
    qint64 connection = 0; // 0 testing or ready, 2 no network, 3 no name service, 99 transfer started
    qint64 e = 0;          // 1 after the server refused the current send
    std::unique_ptr<ClassFormats> Formats;
    MailMessage mail;
    qint64 sendemail = 0;  // 1 from handing the message over until the client's first event

    ~win_email() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _CreateControls0();
    void cbo_smtpport_Opening();
    void cbo_connectionsecurity_Opening();
    void cbo_connectionmode_Opening();
    void Event_Opening();
    void Event_Closing();
    // Step 11 of a press, after the look-up of the web host.
    void reachabilityAnswered(quint64 press, const QString& address);
    // The send button and both groups enabled or disabled, the wheel hidden or shown.
    void setBusy(bool busy);
    // Content height; the controls anchored to the bottom keep their distance to it.
    void setContentHeight(int height);
    EmailHost& host_;
    UserDialogs::Handler& messages_;
    ClassLog* log_;
    ClassSettings* settings_;
    SmtpClient* smtp_ = nullptr;
    quint64 press_ = 0; // the press whose look-up is awaited
};
