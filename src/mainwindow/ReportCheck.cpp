// The whole-report check in front of every output, run over this window: the busy window, the
// field colours and the issues window come from the window and its dialog host.
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/win_mainwindow.h"

#include "check/CheckWindow.h"
#include "check/WholeReportCheck.h"
#include "data/ClassDatabaseOperation.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"

#include <QEventLoop>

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
        return w_.dialogs().showIssues(issues, kind);
    }

private:
    win_mainwindow& w_;
};

}

bool win_mainwindow::Check_Data(const QString& kind)
{
    WindowSide side(*this);
    WholeReportCheck check(form(), side, {&context_.checker, &context_.session.race.competition, &context_.session.race.category, &context_.lists.disciplines,
                                          context_.database, context_.log, &context_.formats,
                                          context_.version.number});
    check.requestCompetitionData = [this](const QString& sector, const QString& season, const QString& codex) {
        return awaitCompetitionData(sector, season, codex);
    };
    checkdataissues = OrderedMap();
    const bool result = check.Check_Data(kind);
    checkdataissues = check.checkdataissues;
    services_.database->keepCompetitionData(check.competitionData.value_or(OrderedMap()));
    return result;
}

// The check's calendar request runs on a worker of its own; meanwhile the user-interface thread
// goes on with its events (the user's input waits: the busy window is up) until the answer is in.
std::optional<OrderedMap> win_mainwindow::awaitCompetitionData(const QString& sector, const QString& season, const QString& codex)
{
    ClassDatabaseOperation* db = context_.database;
    if (!db)
        throw RuntimeException(QStringLiteral("the database service does not exist"), 0, "NilObjectException");
    std::optional<OrderedMap> answer; // written by the worker, read after it has ended
    WorkerThread worker;
    worker.runRoutine = [&](WorkerThread& t) {
        answer = db->MySQL_Get_CompetitionData(sector, season, codex, {&t.cancellation()});
    };
    spareRequests_.removeAll(nullptr);
    spareRequests_.append(&worker); // closing the window ends the request
    QEventLoop loop;
    connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return answer;
}
