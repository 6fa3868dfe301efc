/*
 * Builds a small note window with a read-only results address and a "Don't show again" box, and
 * stores the answer when the button is pressed. The constructor creates the controls from a table,
 * and the accessors ask for them by the same name strings, so a rename has to be made in both
 * places. Event_Opening runs at the end of the constructor because it moves the focus to a control
 * that must exist by then.
 */
#include "dialogs/win_emailguideline.h"

#include "dialogs/DialogHost.h"
#include "mail/ReportMail.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

win_emailguideline::win_emailguideline(DialogHost& dialogs, ClassSettings* settings)
    : EmailNoteWindow(dialogs, QStringLiteral("win_emailguideline"), QString(), QSize(296, 115)), settings_(settings)
{
    ControlFactory::createAll(
        registry_, this,
        {
            control(QStringLiteral("lbl_emailguideline"), ControlKind::Label, QString(), 13, 8, 269, 36)
                .text(QStringLiteral("Please send all Racesheet XML files as email attachement to:"))
                .colour(Qt::black)
                .lines()
                .tab(0, false),
            control(QStringLiteral("txt_emailguideline"), ControlKind::TextField, QString(), 13, 47, 269, 22)
                .text(ReportMail::resultsAddress())
                .colour(Qt::black)
                .background(Qt::white)
                .readonly()
                .tab(1),
            control(QStringLiteral("chk_emailguideline"), ControlKind::CheckBox, QString(), 13, 81, 141, 20)
                .text(QStringLiteral("Don't show again"))
                .tab(2),
            control(QStringLiteral("btn_ok"), ControlKind::PushButton, QString(), 202, 81, 80, 22)
                .text(QStringLiteral("Ok"))
                .tab(3),
        });
    registry_.applyTabOrder();
    // Turns off the focus ring that macOS draws round a text field with the focus.
    txt_emailguideline()->setAttribute(Qt::WA_MacShowFocusRect, false);
    btn_ok()->setDefault(true);
    connect(btn_ok(), &QPushButton::clicked, this, [this] { btn_ok_Pressed(); });
    Event_Opening();
}

Label* win_emailguideline::lbl_emailguideline() const { return member<Label>("lbl_emailguideline"); }
TextField* win_emailguideline::txt_emailguideline() const { return member<TextField>("txt_emailguideline"); }
CheckBox* win_emailguideline::chk_emailguideline() const { return member<CheckBox>("chk_emailguideline"); }
PushButton* win_emailguideline::btn_ok() const { return member<PushButton>("btn_ok"); }

void win_emailguideline::Event_Opening()
{
    centreOverMainWindow();
    btn_ok()->setFocus(Qt::OtherFocusReason);
}

void win_emailguideline::btn_ok_Pressed()
{
    try {
        // An unticked box changes nothing. Set needs no instance, so it is called even when
        // settings_ is null; just SavePrefs is left out then.
        if (chk_emailguideline()->isChecked()) {
            ClassSettings::Set(SettingsKey::showemailguideline, 1);
            if (settings_)
                settings_->SavePrefs(4);
        }
        // Reached after the settings work: an exception there goes to the report and leaves the
        // window open.
        close();
    } catch (const std::exception& e) {
        dialogs().report(e, QStringLiteral("win_emailguideline.btn_ok.Pressed"));
    }
}
