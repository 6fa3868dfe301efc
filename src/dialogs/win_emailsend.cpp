/*
 * Asks whether a saved racesheet XML should be sent by email and turns the answer into the
 * emailsend setting. The tick box decides whether the answer is kept: ticked, "Yes" stores 1 and
 * "No" stores 2; unticked, both store 0, so the question can come up again. Either button stores
 * and saves before it closes the window, and "Yes" then opens the email window through
 * EmailNoteWindows.
 */
#include "dialogs/win_emailsend.h"

#include "dialogs/DialogHost.h"
#include "dialogs/EmailNoteWindows.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

win_emailsend::win_emailsend(EmailNoteWindows& windows, EmailHost& host, DialogHost& dialogs,
                             ClassSettings* settings)
    : EmailNoteWindow(dialogs, QStringLiteral("win_emailsend"), QStringLiteral("Send Email"), QSize(338, 90)),
      windows_(windows), host_(host), settings_(settings)
{
    ControlFactory::createAll(
        registry_, this,
        {
            control(QStringLiteral("lbl_emailsend"), ControlKind::Label, QString(), 12, 14, 314, 32)
                .text(QStringLiteral("Do you want to send the racesheet XML as email?"))
                .colour(Qt::black)
                .lines()
                .tab(0, false),
            control(QStringLiteral("chk_sendemail"), ControlKind::CheckBox, QString(), 12, 34, 314, 20)
                .text(QStringLiteral("Don't show again and always send XML files as Email."))
                .font(QStringLiteral("Arial"), 10)
                .tab(1),
            control(QStringLiteral("btn_yes"), ControlKind::PushButton, QString(), 246, 64, 80, 20)
                .text(QStringLiteral("Yes"))
                .tab(2),
            control(QStringLiteral("btn_no"), ControlKind::PushButton, QString(), 156, 63, 80, 20)
                .text(QStringLiteral("No"))
                .tab(3),
        });
    registry_.applyTabOrder();
    btn_yes()->setDefault(true);
    connect(btn_yes(), &QPushButton::clicked, this, [this] { btn_yes_Pressed(); });
    connect(btn_no(), &QPushButton::clicked, this, [this] { btn_no_Pressed(); });
    Event_Opening();
}

Label* win_emailsend::lbl_emailsend() const { return member<Label>("lbl_emailsend"); }
CheckBox* win_emailsend::chk_sendemail() const { return member<CheckBox>("chk_sendemail"); }
PushButton* win_emailsend::btn_yes() const { return member<PushButton>("btn_yes"); }
PushButton* win_emailsend::btn_no() const { return member<PushButton>("btn_no"); }

void win_emailsend::Event_Opening()
{
    // A failure to read the settings is reported and the window still opens, since the exception
    // does not leave the constructor.
    try {
        centreOverMainWindow();
        if (settings_)
            settings_->LoadPrefs();
    } catch (const std::exception& e) {
        dialogs().report(e, QStringLiteral("win_emailsend.Opening"));
    }
}

// The whole dictionary to the settings file, nothing collected from a window.
void win_emailsend::writeSettings()
{
    // Without a settings object the value set by the button handler is not written to the file.
    if (settings_)
        settings_->SavePrefs(3);
}

void win_emailsend::btn_yes_Pressed()
{
    const bool always = chk_sendemail()->isChecked();
    // Written in both cases, so an unticked box resets an earlier 1 or 2 to 0.
    ClassSettings::Set(SettingsKey::emailsend, always ? 1 : 0);
    // The caption changes just for the standing choice; a single "Yes" leaves it as it is.
    if (always)
        host_.setContinueCaption(QStringLiteral("Save XML and Email"));
    writeSettings();
    // Nothing of this window is used once it is closed: it may be gone by then.
    EmailNoteWindows& windows = windows_;
    close();
    windows.showEmail();
}

void win_emailsend::btn_no_Pressed()
{
    ClassSettings::Set(SettingsKey::emailsend, chk_sendemail()->isChecked() ? 2 : 0);
    writeSettings();
    close();
}
