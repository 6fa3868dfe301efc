// The whole-report check in front of every output, run over this window: the busy window, the
// field colours and the issues window come from the window and its dialog host.
#include "mainwindow/MainWindowHost.h"
#include "mainwindow/win_mainwindow.h"

#include "check/CheckWindow.h"
#include "check/WholeReportCheck.h"
#include "widgets/Controls.h"

namespace {

class WindowSide : public CheckWindow {
public:
    explicit WindowSide(win_mainwindow& w) : w_(w) {}

    void showProcessing() override
    {
        w_.loading = 4;
        w_.Disable_Controls();
    }
    void closeProcessing() override { w_.Enable_Controls(); }
    void resetFieldColours() override { w_.Reset_all_Textfield_Backgorund_Colors(); }
    bool isTextField(const QString& key) const override
    {
        // Text areas are not TextField; text keys name no control.
        return w_.registry().contains(key) && dynamic_cast<TextField*>(w_.registry().object(key));
    }
    void markTextField(const QString& name) override
    {
        w_.Set_Textfield_Warning(w_.registry().get<TextField>(name));
    }
    bool showIssues(const OrderedMap& issues, const QString& kind) override
    {
        return w_.host().showIssues(issues, kind);
    }

private:
    win_mainwindow& w_;
};

}

bool win_mainwindow::Check_Data(const QString& kind)
{
    WindowSide side(*this);
    WholeReportCheck check(form(), side);
    checkdataissues = OrderedMap();
    const bool result = check.Check_Data(kind);
    checkdataissues = check.checkdataissues;
    return result;
}
