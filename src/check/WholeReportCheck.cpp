/*
 * Rebuilds the report model from the form and decides whether output may go ahead. Check_Data
 * resets the state of the last check, runs the passes through one CheckContext and copies the page
 * results back from it before the issues are shown. The passes run in a fixed order because they
 * share the Racesheet: later ones add to or read what is already there. If the user declines,
 * leadBack uses the stored page and sub-page to return to the form.
 */
#include "check/WholeReportCheck.h"

#include "check/CheckWindow.h"
#include "check/PageChecks.h"
#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"

namespace {

const QString kRacesheet = QStringLiteral("page_Racesheet");
const QString kTimingpart1 = QStringLiteral("page_Timingpart1");

// Keeps the busy window open for the passes; closes it at the end or on any way out.
class ProcessingPhase {
public:
    ProcessingPhase(CheckWindow& w, const ClassLog* log) : window_(w), log_(log)
    {
        window_.showProcessing();
        open_ = true;
    }
    // An exception leaving a destructor would end the program, so a failure to close the window is
    // reported instead.
    ~ProcessingPhase()
    {
        try {
            close();
        } catch (const std::exception& e) {
            reportError(log_, e, QStringLiteral("win_mainwindow.Enable_Controls"));
        }
    }
    void close()
    {
        if (!open_)
            return;
        // Cleared before the call, so if closing throws, the destructor does not try a second
        // time.
        open_ = false;
        window_.closeProcessing();
    }

private:
    CheckWindow& window_;
    const ClassLog* log_;
    bool open_ = false;
};

} // namespace

bool WholeReportCheck::Check_Data(const QString& kind)
{
    bool result = true;
    // Cleared before the try block, so a check that fails early does not leave the previous
    // check's pages behind.
    firstIssuePage_ = -1;
    runSubPage_ = -1;
    competitionData.reset();
    try {
        ProcessingPhase busy(window_, sources_.checkLog());
        window_.resetFieldColours();
        CheckContext ctx(form_, checkdataissues, sources_);
        ctx.checker().Define_Racesheet();
        ctx.checker().Racesheet.insert(QStringLiteral("Prog_version"), sources_.versionNumber);
        checkdataissues = OrderedMap();
        ctx.requestCompetitionData = requestCompetitionData;
        runPasses(ctx);
        competitionData = ctx.competitionData;
        firstIssuePage_ = ctx.firstIssuePage;
        runSubPage_ = ctx.runSubPage;
        ctx.checker().Cleanup_RacesheetValues();
        // Closed here and not left to the destructor, which would run only after the issues window
        // had returned.
        busy.close();

        // Both a page and a message are needed to show the window; otherwise the result stays true
        // and output proceeds.
        if (firstIssuePage_ < 0 || checkdataissues.isEmpty())
            return result;
        markFields(checkdataissues, window_);
        result = window_.showIssues(checkdataissues, kind);
        if (!result)
            leadBack(form_, firstIssuePage_, runSubPage_);
        return result;
    } catch (const std::exception& e) {
        reportError(sources_.checkLog(), e, QStringLiteral("win_mainwindow.Check_Data"));
        return false;
    }
}

void WholeReportCheck::runPasses(CheckContext& ctx)
{
    using namespace PageChecks;

    // Pass 0: event data and officials, then the calendar of the federation.
    if (Check_Data_Raceheader(ctx))
        ctx.takePage(0);
    Check_CompetitionData(ctx);

    // Pass 1 and 2: devices, support systems and software.
    if (Check_Data_TimingDevices(ctx))
        ctx.takePage(1);
    if (Check_Data_TimingSupportDevices(ctx))
        ctx.takePage(2);

    // Pass 3: synchronisation and the four runs; each run with an issue shows its inner page.
    if (Check_Data_Synchronisation(ctx) > -1)
        ctx.takePage(3);
    // The order matters: run 1 starts Runs_used afresh and the later runs append to it.
    for (auto run : {Check_Data_Timing1_run1, Check_Data_Timing1_run2, Check_Data_Timing1_run3,
                     Check_Data_Timing1_run4}) {
        const qint64 subPage = run(ctx);
        if (subPage < 0)
            continue;
        form_.setPanelIndex(kTimingpart1, static_cast<int>(subPage));
        // The last run with an issue wins. With issues in runs 1 and 3, the sub-page is first 0
        // and then 1, and leadBack opens 1.
        ctx.runSubPage = static_cast<int>(subPage);
        ctx.takePage(3);
    }
    Check_FinalsCodex_Runs(ctx);

    // Pass 4: timing part 2 and certification.
    if (Check_Data_Timing2(ctx))
        ctx.takePage(4);
}

void WholeReportCheck::markFields(const OrderedMap& issues, CheckWindow& window)
{
    for (const QString& key : issues.keys()) {
        if (key == QLatin1String("txt_startclock_homologation"))
            continue;
        if (window.isTextField(key))
            window.markTextField(key);
    }
}

void WholeReportCheck::leadBack(FormView& form, int page, int runSubPage)
{
    form.setPanelIndex(kRacesheet, page);
    if (runSubPage < 0)
        return;
    form.setPanelIndex(kTimingpart1, runSubPage);
    // Inner page 1 holds runs 3 and 4, so the button for run 3 is hidden and the one for run 2
    // offered, provided that run's group is visible. The other branch mirrors this for inner page
    // 0.
    if (runSubPage == 1) {
        form.setVisible(QStringLiteral("btn_run3time"), false);
        if (form.visible(QStringLiteral("grp_run2")))
            form.setVisible(QStringLiteral("btn_run2time"), true);
    } else {
        if (form.visible(QStringLiteral("grp_run3")))
            form.setVisible(QStringLiteral("btn_run3time"), true);
        form.setVisible(QStringLiteral("btn_run2time"), false);
    }
}
