// The e-mail windows as the main window opens them after a saved report, over the main window's
// codex fields and wizard button and the platform's network.
#include "app/AppMainWindowServices.h"

#include "app/AuxiliaryWindows.h"
#include "app/OpenWindows.h"
#include "dialogs/EmailHost.h"
#include "dialogs/EmailNoteWindows.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/win_mainwindow.h"
#include "services/SystemNetwork.h"
#include "report/ReportSession.h"
#include "widgets/Controls.h"


namespace {

// One object serves both sides: the main window calls open() on it as EmailWindows, and the e-mail
// windows call back into it as their EmailHost for codexes, file names and network questions.
class DialogEmailWindows : public EmailWindows, public EmailHost {
public:
    // windows_ is handed *this during construction. Members are initialised in the order of their
    // declaration, so session_ and open_ are already set by then; windows_ has to stay declared
    // last. It is also destroyed first, while the references its host methods use are still there.
    DialogEmailWindows(const AuxiliaryWindows& windows, const ReportSession& session, const OpenWindows& open)
        : session_(session), open_(open), windows_(*this, windows.dialogs(), windows.messages(), windows.services().log, windows.services().settings)
    {
    }
    void open(Window which) override
    {
        switch (which) {
        case Window::Email:
            windows_.showEmail();
            break;
        case Window::Question:
            windows_.showQuestion();
            break;
        case Window::Guideline:
            windows_.showGuideline();
            break;
        }
    }

    // Read from the field at each call, so edits made in the meantime are seen. Like the next two
    // methods it needs an open main window, because requireMain() throws without one.
    QString raceCodex() const override { return open_.requireMain().eventData().txt_racecodex()->text(); }
    QString nationalRaceCodex() const override { return open_.requireMain().eventData().txt_NATracecodex()->text(); }
    void setContinueCaption(const QString& caption) override
    {
        open_.requireMain().btn_wizard_continue_ok()->setText(caption);
    }
    // Taken from the session's XML state when asked, so a later save is reflected without creating
    // this object again.
    QString savefilename() const override { return session_.xml.savefilename; }
    QString emailattachement() const override { return session_.xml.emailattachement; }
    bool networkConnected() override { return AppMainWindowServices::networkConnected(); }
    void lookUpHost(const QString& host, QObject* context, std::function<void(const QString&)> done) override
    {
        SystemNetwork::lookUp(host, context, std::move(done));
    }

private:
    const ReportSession& session_;
    const OpenWindows& open_;
    EmailNoteWindows windows_; // one of each kind at a time
};

}

namespace AppMainWindowServices {

std::unique_ptr<EmailWindows> emailWindows(const AuxiliaryWindows& windows, const ReportSession& session,
                                           const OpenWindows& open)
{
    return std::make_unique<DialogEmailWindows>(windows, session, open);
}

}
