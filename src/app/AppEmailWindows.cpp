// The e-mail windows as the main window opens them after a saved report, over the main window's
// codex fields and wizard button and the platform's network.
#include "app/AppMainWindowServices.h"

#include "dialogs/EmailHost.h"
#include "dialogs/win_email.h"
#include "dialogs/win_emailguideline.h"
#include "dialogs/win_emailsend.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/win_mainwindow.h"
#include "services/ErrorHook.h"
#include "services/SystemNetwork.h"
#include "widgets/Controls.h"


namespace {

win_mainwindow& mainWindow()
{
    win_mainwindow* w = win_mainwindow::instance();
    if (!w)
        throw RuntimeException(QStringLiteral("no main window"), 0, "NilObjectException");
    return *w;
}

class DialogEmailWindows : public EmailWindows, public EmailHost {
public:
    void open(Window which) override
    {
        switch (which) {
        case Window::Email:
            win_email::showModal(*this);
            break;
        case Window::Question:
            win_emailsend::showModal(*this);
            break;
        case Window::Guideline:
            win_emailguideline::showModal();
            break;
        }
    }

    QString raceCodex() const override { return mainWindow().eventData().txt_racecodex()->text(); }
    QString nationalRaceCodex() const override { return mainWindow().eventData().txt_NATracecodex()->text(); }
    void setContinueCaption(const QString& caption) override
    {
        mainWindow().btn_wizard_continue_ok()->setText(caption);
    }
    bool networkConnected() override { return AppMainWindowServices::networkConnected(); }
    void lookUpHost(const QString& host, QObject* context, std::function<void(const QString&)> done) override
    {
        SystemNetwork::lookUp(host, context, std::move(done));
    }
};

}

namespace AppMainWindowServices {

std::unique_ptr<EmailWindows> emailWindows()
{
    return std::make_unique<DialogEmailWindows>();
}

}
